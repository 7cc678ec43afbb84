"""Speed and memory of the Python module dorva, against dorva-render. Not a test: it prints
figures. Run it with Debian's interpreter on the built module, on a quiet machine:

    PYTHONPATH=build/source/python/module /usr/bin/python3 bench/python_bench.py \\
        --tool build/tools/render/dorva-render [--workers 8]

1. One render on one core: the module's time for a render against dorva-render's for the same
   job (the tool's start-up and the WAV file included, as a user meets them).
2. render_many on N workers against one worker: how many times the renders per second; and
   Python threads each calling Instrument.render, against the same renders one after another.
3. A ten-minute render: the process's peak resident size above the array's own bytes, after a
   short render has brought the module's code and the instrument's own memory in.
4. 10,000 short renders: the resident size after each thousand (it should stay flat).
5. render_stream against render_many on the same jobs: its renders per second (the goal:
   within 5 %), and its peak resident size against render_many's, each in a process of its own.
6. Ctrl-C: how long after SIGINT render, render_many and render_stream raise KeyboardInterrupt
   (the goal: a small fraction of a second).
"""

import argparse
import os
import signal
import threading
import subprocess
import sys
import tempfile
import time

import dorva

NOTES = [(0.25 * i, 0.2, 40 + (i * 7) % 24, 100) for i in range(120)]  # 30 seconds of notes


def best_of(repeats, action):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def resident_kib():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def one_core(tool, repeats):
    instrument = dorva.Instrument()
    module = best_of(repeats, lambda: instrument.render(demo=True))
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "demo.wav")
        command = best_of(repeats, lambda: subprocess.run([tool, "--demo", output], check=True))
    seconds = instrument.render(demo=True).shape[1] / instrument.rate
    print(f"one render of the demo ({seconds:.1f} s of audio), best of {repeats}:")
    print(f"  module {module * 1000:.0f} ms, dorva-render {command * 1000:.0f} ms: "
          f"the module takes {module / command * 100:.1f} % of the command's time")


def many(workers, jobs_per_worker):
    jobs = [{"program": 1 + k % 264, "notes": NOTES[:40], "tail": 0.5} for k in range(workers * jobs_per_worker)]
    one = best_of(2, lambda: dorva.render_many(jobs, workers=1))
    all_of_them = best_of(2, lambda: dorva.render_many(jobs, workers=workers))
    print(f"render_many of {len(jobs)} jobs of 10.5 s: one worker {one:.2f} s, {workers} workers {all_of_them:.2f} s: "
          f"{one / all_of_them:.2f} times ({one / all_of_them / workers:.2f} x {workers})")


def python_threads(threads):
    import concurrent.futures

    instruments = [dorva.Instrument() for _ in range(threads)]
    render = lambda instrument: instrument.render(notes=NOTES[:40], tail=0.5)  # noqa: E731
    one_after_another = best_of(2, lambda: [render(i) for i in instruments])
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        side_by_side = best_of(2, lambda: list(pool.map(render, instruments)))
    print(f"{threads} Python threads, each Instrument.render: {one_after_another / side_by_side:.2f} times "
          f"the renders one after another (the GIL is released while rendering)")


def ten_minutes():
    # In a process of its own, so that its peak is this render's alone (VmHWM, the peak resident
    # size of the process's own memory; ru_maxrss would carry the parent's over).
    code = (
        "import dorva\n"
        "def kib(field):\n"
        "    return next(int(l.split()[1]) for l in open('/proc/self/status') if l.startswith(field))\n"
        "inst = dorva.Instrument()\n"
        "inst.render(notes=[(0, 0.4, 45, 100)], tail=0)\n"  # the module's code and the instrument's memory in place
        "before = kib('VmRSS')\n"
        "audio = inst.render(notes=[(0.5 * i, 0.4, 45 + i % 12, 100) for i in range(1200)], tail=0)\n"
        "print(audio.shape[1] / inst.rate, audio.nbytes // 1024, before, kib('VmHWM'))\n")
    seconds, array, before, peak = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                                                  text=True).stdout.split()
    extra = int(peak) - int(before) - int(array)
    print(f"a render of {float(seconds) / 60:.1f} minutes: array {int(array) / 1024:.1f} MiB, peak resident size "
          f"{(int(peak) - int(before)) / 1024:.1f} MiB above the start: {extra / 1024:.1f} MiB besides the array")


def short_renders(count):
    instrument = dorva.Instrument()
    sizes = []
    for k in range(1, count + 1):
        instrument.render(notes=[(0, 0.01, 60, 100)], tail=0.01)
        if k % 1000 == 0:
            sizes.append(resident_kib())
    print(f"{count} short renders: resident size after each thousand (MiB): "
          + " ".join(f"{size / 1024:.1f}" for size in sizes))


def streaming(workers, count):
    jobs = [{"program": 1 + k % 264, "notes": NOTES[:8], "tail": 0.5} for k in range(count)]
    listed = best_of(2, lambda: dorva.render_many(jobs, workers=workers))
    streamed = best_of(2, lambda: [None for _ in dorva.render_stream(jobs, workers=workers)])
    print(f"{count} jobs of 2.5 s on {workers} workers: render_many {listed:.2f} s, render_stream {streamed:.2f} s "
          f"({(streamed / listed - 1) * 100:+.1f} %)")
    code = (
        "import sys, dorva\n"
        f"jobs = [{{'program': 1 + k % 264, 'notes': [(0.25 * i, 0.2, 48, 100) for i in range(8)], 'tail': 0.5}} "
        f"for k in range({count})]\n"
        f"results = dorva.render_many(jobs, workers={workers}) if sys.argv[1] == 'many' else "
        f"[a.shape for a in dorva.render_stream(jobs, workers={workers})]\n"
        "print(next(int(l.split()[1]) for l in open('/proc/self/status') if l.startswith('VmHWM')))\n")
    peaks = {way: int(subprocess.run([sys.executable, "-c", code, way], check=True, capture_output=True,
                                     text=True).stdout) for way in ("many", "stream")}
    print(f"  peak resident size: render_many {peaks['many'] / 1024:.0f} MiB, render_stream {peaks['stream'] / 1024:.0f} MiB")


def interrupts(repeats):
    long_notes = [(0, 3000, 48, 100)]
    long_jobs = [{"rate": 8000, "notes": [(0, 300, 40 + k, 100)], "tail": 0} for k in range(16)]
    calls = {
        "render": lambda: dorva.Instrument(rate=8000).render(notes=long_notes, tail=0),
        "render_many": lambda: dorva.render_many(long_jobs, workers=2),
        "render_stream": lambda: [None for _ in dorva.render_stream(long_jobs, workers=2)],
    }
    for name, call in calls.items():
        latencies = []
        for _ in range(repeats):
            sent = []
            timer = threading.Timer(0.3, lambda: (sent.append(time.perf_counter()), os.kill(os.getpid(), signal.SIGINT)))
            timer.start()
            try:
                call()
            except KeyboardInterrupt:
                latencies.append(time.perf_counter() - sent[0])
            timer.join()
        latencies.sort()
        print(f"Ctrl-C during {name}: KeyboardInterrupt after {latencies[len(latencies) // 2] * 1000:.1f} ms "
              f"(median of {repeats}), at most {latencies[-1] * 1000:.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, help="the built dorva-render")
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--repeats", type=int, default=5)
    arguments = parser.parse_args()

    one_core(arguments.tool, arguments.repeats)
    many(arguments.workers, 4)
    python_threads(min(4, arguments.workers))
    ten_minutes()
    short_renders(10000)
    streaming(arguments.workers, 8 * arguments.workers)
    interrupts(arguments.repeats)


if __name__ == "__main__":
    main()

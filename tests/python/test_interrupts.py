"""Long work can be watched and stopped: Python's other threads run while a render runs (the GIL
is let go), Ctrl-C stops any render within a fraction of a second and leaves no thread behind,
render_many reports progress, and render_stream gives the results one by one, in order, in
the memory of a few."""

import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pytest

import dorva

# Renders of some seconds that hold little memory: a low rate.
LONG_NOTES = [(0, 3000, 48, 100)]
LONG_JOBS = [{"rate": 8000, "notes": [(0, 300, 40 + k, 100)], "tail": 0} for k in range(16)]


def threads_now():
    """The module's own worker threads running in the process (JUCE's come and go by themselves)."""
    names = []
    for task in os.listdir("/proc/self/task"):
        try:
            with open(f"/proc/self/task/{task}/comm") as comm:
                names.append(comm.read().strip())
        except FileNotFoundError:  # ended meanwhile
            pass
    return names.count("dorva-render")


def stream_all(jobs, **arguments):
    with dorva.render_stream(jobs, **arguments) as stream:
        return [result for result in stream]


# (case, a call that renders for about a second)
ABOUT_A_SECOND = [
    ("render", lambda: dorva.Instrument().render(notes=[(0, 60, 45, 100)], tail=0)),
    ("render_job", lambda: dorva.render_job({"notes": [(0, 60, 45, 100)], "tail": 0})),
    ("render_many", lambda: dorva.render_many([{"notes": [(0, 60, 45, 100)], "tail": 0}], workers=1)),
    ("render_stream", lambda: stream_all([{"notes": [(0, 60, 45, 100)], "tail": 0}], workers=1)),
]


@pytest.mark.parametrize("case, call", ABOUT_A_SECOND, ids=[c[0] for c in ABOUT_A_SECOND])
def test_python_threads_run_while_a_render_runs(case, call):
    started, finished = threading.Event(), threading.Event()

    def render():
        started.set()
        call()
        finished.set()

    thread = threading.Thread(target=render)
    thread.start()
    started.wait()
    # Each tick needs the GIL again after its sleep: with the GIL held by the render, the ticks
    # wait for its end.
    ticks = 0
    while not finished.is_set():
        time.sleep(0.005)
        ticks += 1
    thread.join()
    assert ticks >= 20


# (case, a call that renders for many seconds unless stopped)
STOPPABLE = [
    ("render", lambda: dorva.Instrument(rate=8000).render(notes=LONG_NOTES, tail=0)),
    ("render_job", lambda: dorva.render_job({"rate": 8000, "notes": LONG_NOTES, "tail": 0})),
    ("render_many", lambda: dorva.render_many(LONG_JOBS, workers=2)),
    ("render_stream", lambda: stream_all(LONG_JOBS, workers=2)),
    ("render_stream_unordered", lambda: stream_all(LONG_JOBS, workers=2, ordered=False)),
]


@pytest.mark.parametrize("case, call", STOPPABLE, ids=[c[0] for c in STOPPABLE])
def test_ctrl_c_stops_a_render_at_once_and_leaves_no_thread(case, call):
    before, python_before = threads_now(), set(threading.enumerate())
    sent = []

    def interrupt():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.3, interrupt)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        call()
    stopped = time.monotonic()
    timer.join()

    assert stopped - sent[0] < 0.5
    assert threads_now() == before and set(threading.enumerate()) == python_before
    assert dorva.render_many([{"notes": [(0, 0.1, 60, 100)], "tail": 0}] * 3)[2].shape == (2, 4800)


def test_an_exception_of_the_progress_function_stops_render_many():
    before = threads_now()
    told = []

    def progress(done, total):
        told.append((done, total, threads_now() - before))
        if done == 2:
            raise LookupError("enough")

    with pytest.raises(LookupError, match="enough"):
        dorva.render_many(LONG_JOBS[:1] * 6, workers=2, progress=progress)
    assert [(done, total) for done, total, _ in told] == [(1, 6), (2, 6)]
    assert told[0][2] == 2  # two workers of the module's own while it ran
    assert threads_now() == before


SHORT_JOBS = [{"program": 1 + 37 * k % 264, "notes": [(0, 0.05 * (k % 5 + 1), 40 + k, 100)], "tail": 0.1 * (k % 3)}
              for k in range(14)]


def test_progress_counts_every_job_and_the_results_stay_in_order():
    told = []
    many = dorva.render_many(SHORT_JOBS, workers=3, progress=lambda done, total: told.append((done, total)))
    assert told == [(done, len(SHORT_JOBS)) for done in range(1, len(SHORT_JOBS) + 1)]
    assert [a.tobytes() for a in many] == [dorva.render_job(job).tobytes() for job in SHORT_JOBS]


def test_a_stream_gives_the_results_of_render_many():
    expected = [a.tobytes() for a in dorva.render_many(SHORT_JOBS)]
    assert [a.tobytes() for a in dorva.render_stream(job for job in SHORT_JOBS)] == expected
    unordered = list(dorva.render_stream(SHORT_JOBS, workers=4, ordered=False))
    assert sorted(index for index, _ in unordered) == list(range(len(SHORT_JOBS)))
    assert all(array.tobytes() == expected[index] for index, array in unordered)


def test_a_bad_job_in_a_stream_ends_it_after_the_jobs_before_it():
    before = threads_now()
    jobs = SHORT_JOBS[:5] + [{"notes": [(0, 1, 60, 100)], "tail": -1}] + SHORT_JOBS[5:]
    given = []
    with pytest.raises(ValueError, match="^job 5: tail: "):
        for array in dorva.render_stream(iter(jobs), workers=2):
            given.append(array)
    assert len(given) <= 5
    assert threads_now() == before


def test_a_stream_left_early_stops_its_workers():
    before = threads_now()
    with dorva.render_stream(LONG_JOBS, workers=2) as stream:
        assert next(stream).shape == (2, 300 * 8000)
        assert threads_now() == before + 2
    assert threads_now() == before
    assert list(stream) == []


@pytest.mark.parametrize("count", [1, 2])
def test_the_default_workers_are_the_cpus_the_process_may_use(count):
    usable = sorted(os.sched_getaffinity(0))
    if len(usable) < count + 1:
        pytest.skip("fewer CPUs than the case needs")
    before = threads_now()
    seen = []
    try:
        os.sched_setaffinity(0, usable[:count])
        dorva.render_many(SHORT_JOBS, progress=lambda done, total: seen.append(threads_now() - before))
    finally:
        os.sched_setaffinity(0, usable)
    assert set(seen) == {count}


STREAMED = textwrap.dedent("""
    import dorva

    def peak():
        # The peak resident size of this process's memory (ru_maxrss would carry the parent's over).
        return next(int(line.split()[1]) * 1024 for line in open("/proc/self/status") if line.startswith("VmHWM:"))

    def jobs():
        return ({"rate": 16000, "notes": [(0, 2, 40 + k % 40, 100)], "tail": 0} for k in range(100))

    size = dorva.render_job(next(jobs())).nbytes
    before = peak()
    total = sum(samples.nbytes for samples in dorva.render_stream(jobs(), workers=2))
    streamed = peak() - before
    held = sum(samples.nbytes for samples in dorva.render_many(list(jobs()), workers=2))
    print(size, total, held, streamed, peak() - before)
""")


def test_a_streamed_data_set_holds_a_few_results_at_a_time():
    done = subprocess.run([sys.executable, "-c", STREAMED], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    size, total, held, streamed, listed = map(int, done.stdout.split())
    assert total == held == 100 * size
    assert listed >= held  # the measure sees what render_many holds
    # Two workers hold at most four results at once, with their arrays on the way out.
    assert streamed < 20 * size

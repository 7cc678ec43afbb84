"""A render whose array cannot be had is refused at once with MemoryError, before it renders:
each case runs in a child interpreter under a limit the test sets (the address space or the
data segment), so that the machine's own memory plays no part."""

import os
import resource
import subprocess
import sys
import textwrap

import pytest

GIB = 1 << 30

# Six hours of notes at 48000 Hz: 8.3 GB of samples.
CHILD = textwrap.dedent("""
    import sys, time
    import dorva
    which = sys.argv[1]
    six_hours = [(0, 6 * 3600 - 1, 60, 100)]
    started = time.process_time()
    try:
        if which == "render":
            dorva.Instrument().render(notes=six_hours, tail=0)
        elif which == "render_exactly_six_hours":
            dorva.Instrument().render(notes=[(0, 1, 60, 100)], duration=6 * 3600 - 1)
        elif which == "render_many":
            # Four jobs of an hour: each fits alone, not all four together.
            dorva.render_many([{"rate": 44100, "notes": [(0, 3600, 60, 100)], "tail": 0}] * 4)
        else:
            next(iter(dorva.render_stream([{"notes": six_hours, "tail": 0}])))
    except MemoryError as error:
        print(f"{time.process_time() - started:.3f}")
        print(error)
    # What fits still renders.
    print(dorva.Instrument().render(notes=[(0, 1, 60, 100)], tail=0).shape)
""")

LIMITS = [("address_space", resource.RLIMIT_AS, 4 * GIB), ("data", resource.RLIMIT_DATA, 3 * GIB)]


@pytest.mark.parametrize("call", ["render", "render_exactly_six_hours", "render_many", "render_stream"])
@pytest.mark.parametrize("name, limit, size", LIMITS, ids=[c[0] for c in LIMITS])
def test_a_render_too_large_for_the_limit_is_refused_before_it_starts(call, name, limit, size):
    done = subprocess.run([sys.executable, "-c", CHILD, call], capture_output=True, text=True, timeout=120,
                          preexec_fn=lambda: resource.setrlimit(limit, (size, size)), env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    seconds, message, shape = done.stdout.splitlines()
    # Refused before any rendering: a second's rendering would be a minute of audio.
    assert float(seconds) < 1.0
    assert ("limit (RLIMIT_AS" if name == "address_space" else "limit (RLIMIT_DATA") in message
    assert "need at least " + ("8.3 GB" if call != "render_many" else "5.1 GB") in message
    assert shape == "(2, 48000)"

"""Bad input raises an exception of the fitting type, with the sentence the command line prints
for the same value; nothing brings the interpreter down."""

import math
import random
import re
import struct

import numpy
import pytest

import dorva
from conftest import midi_file, run_tool


def raised(action):
    with pytest.raises(Exception) as caught:
        action()
    return caught.value


def message_of(error):
    return error.args[0] if error.args else str(error)


def tool_message(*options):
    """What dorva-render says of a bad option value, after its name and the option's."""
    status, errors = run_tool(*options)
    assert status != 0
    first = errors.splitlines()[0]
    assert first.startswith("dorva-render: ")
    return first[len("dorva-render: "):]


def set_param(key, value):
    dorva.Instrument().params[key] = value


def demo(**arguments):
    return lambda: dorva.Instrument().render(demo=True, **arguments)


# (case, the call, its exception, its label, the command line that refuses the same value)
SAME_AS_THE_COMMAND_LINE = [
    ("low_rate", lambda: dorva.Instrument(rate=100), ValueError, "rate", ["--rate", "100", "--demo", "x.wav"]),
    ("fractional_rate", lambda: dorva.Instrument(rate=44100.5), ValueError, "rate",
     ["--rate", "44100.5", "--demo", "x.wav"]),
    ("empty_block", lambda: dorva.Instrument(block=0), ValueError, "block", ["--block", "0", "--demo", "x.wav"]),
    ("large_block", lambda: dorva.Instrument(block=65537), ValueError, "block", ["--block", "65537", "--demo", "x.wav"]),
    ("negative_tail", demo(tail=-1), ValueError, "tail", ["--tail", "-1", "--demo", "x.wav"]),
    ("endless_tail", demo(tail=math.inf), ValueError, "tail", ["--tail", "inf", "--demo", "x.wav"]),
    ("no_max_length", demo(max_length=0), ValueError, "max_length", ["--max-length", "0", "--demo", "x.wav"]),
    ("program_0", lambda: setattr(dorva.Instrument(), "program", 0), ValueError, "program", ["--program", "0", "--list"]),
    ("program_265", lambda: setattr(dorva.Instrument(), "program", 265), ValueError, "program",
     ["--program", "265", "--list"]),
    ("value_not_a_number", lambda: set_param(12, math.nan), ValueError, "params", ["--set", "12=nan", "--list"]),
    ("value_too_large_for_a_float", lambda: set_param("CUTOFF", 1e39), ValueError, "params",
     ["--set", "12=1e39", "--list"]),
    ("index_96", lambda: set_param(96, 0.5), KeyError, None, ["--set", "96=0.5", "--list"]),
    ("id_r200", lambda: set_param("r200", 0.5), KeyError, None, ["--set", "r200=0.5", "--list"]),
    ("controller_120", demo(cc={120: 12}), ValueError, "cc", ["--cc", "120=12", "--list"]),
    ("narrow_face", lambda: dorva.Instrument().snapshot(width=100), ValueError, "width",
     ["--snapshot", "x.png", "--width", "100"]),
]


@pytest.mark.parametrize("case, action, kind, label, options", SAME_AS_THE_COMMAND_LINE,
                         ids=[c[0] for c in SAME_AS_THE_COMMAND_LINE])
def test_refused_as_the_command_line_refuses(tmp_path, monkeypatch, case, action, kind, label, options):
    monkeypatch.chdir(tmp_path)
    error = raised(action)
    assert type(error) is kind
    said = tool_message(*options)
    why = said.split(": ", 1)[1].replace("see --list", "see dorva.programs()")  # after the option's name
    assert message_of(error) == (f"{label}: {why}" if label else why)


def test_a_damaged_midi_file_is_told_with_its_track_and_byte(tmp_path):
    # A whole track chunk whose events end inside a note-on.
    header = midi_file([[(0, [0x90, 60, 100])]])[:14]
    damaged = header + b"MTrk" + struct.pack(">I", 3) + bytes([0x00, 0x90, 60])
    path = tmp_path / "damaged.mid"
    path.write_bytes(damaged)

    by_path = raised(lambda: dorva.Instrument().render(midi=path))
    assert type(by_path) is ValueError
    assert message_of(by_path) == tool_message(path, tmp_path / "x.wav")
    assert "track 1, byte" in message_of(by_path)

    by_bytes = raised(lambda: dorva.Instrument().render(midi=damaged))
    assert type(by_bytes) is ValueError
    assert message_of(by_bytes) == "cannot read the MIDI data: " + message_of(by_path).split(": ", 1)[1]


def test_a_missing_midi_file_and_a_foreign_state_are_told(tmp_path):
    missing = tmp_path / "missing.mid"
    error = raised(lambda: dorva.Instrument().render(midi=str(missing)))
    assert type(error) is ValueError and message_of(error) == tool_message(missing, tmp_path / "x.wav")

    foreign = tmp_path / "foreign.state"
    foreign.write_bytes(b"\x02\x00\x00\x00" * 10)
    error = raised(lambda: setattr(dorva.Instrument(), "state", foreign.read_bytes()))
    said = tool_message("--state", foreign, "--demo", tmp_path / "x.wav")
    assert type(error) is ValueError and message_of(error) == "state: " + said.split("': ", 1)[1]


# (case, the call, the words its message holds)
OTHER_REFUSALS = [
    ("unknown_name", lambda: dorva.Instrument().params["FOO"], KeyError, "'FOO' is not a parameter index, id"),
    ("value_out_of_range", lambda: set_param("CUTOFF", 1.5), ValueError,
     "params: the value 1.5 of parameter 12 is out of range (0 to 1)"),
    ("depth_out_of_range", lambda: set_param(40, -1.25), ValueError, "out of range (-1 to 1)"),
    ("float_as_key", lambda: dorva.Instrument().params[1.5], TypeError, "not by float"),
    ("text_as_value", lambda: set_param(1, "0.5"), TypeError, "expected a number, got str"),
    ("text_as_rate", lambda: dorva.Instrument(rate="48000"), TypeError, "expected a number, got str"),
    ("program_as_text", lambda: setattr(dorva.Instrument(), "program", "3"), TypeError, "program"),
    ("text_as_state", lambda: setattr(dorva.Instrument(), "state", "abc"), TypeError, "state: expected bytes"),
    ("nothing_to_play", lambda: dorva.Instrument().render(), TypeError, "give one of midi"),
    ("two_things_to_play", lambda: dorva.Instrument().render(demo=True, notes=[(0, 1, 60, 100)]), TypeError,
     "give one of midi"),
    ("number_as_midi", lambda: dorva.Instrument().render(midi=5), TypeError, "midi: expected a path or the bytes"),
    ("strided_bytes_as_midi", lambda: dorva.Instrument().render(midi=memoryview(b"MThd" * 8)[::-1]), TypeError,
     "expected bytes in one contiguous run"),
    ("note_of_three", lambda: dorva.Instrument().render(notes=[(0, 1, 60)]), TypeError, "notes: note 0 is not"),
    ("notes_as_text", lambda: dorva.Instrument().render(notes="C4"), TypeError, "notes: expected a list"),
    ("no_notes", lambda: dorva.Instrument().render(notes=[]), ValueError, "notes: no notes to play"),
    ("note_128", lambda: dorva.Instrument().render(notes=[(0, 1, 128, 100)]), ValueError,
     "notes: note 0: 128 is not a note number (0 to 127)"),
    ("silent_velocity", lambda: dorva.Instrument().render(notes=[(0, 1, 60, 100), (1, 1, 60, 0)]), ValueError,
     "notes: note 1: 0 is not a velocity (1 to 127)"),
    ("fractional_note", lambda: dorva.Instrument().render(notes=[(0, 1, 60.5, 100)]), ValueError, "not a whole number"),
    ("negative_start", lambda: dorva.Instrument().render(notes=[(-1, 1, 60, 100)]), ValueError,
     "its start -1 is not a time"),
    ("endless_length", lambda: dorva.Instrument().render(notes=[(0, math.inf, 60, 100)]), ValueError,
     "its length inf is not a length"),
    ("too_long", lambda: dorva.Instrument().render(notes=[(0, 30, 60, 100)], max_length=10), ValueError,
     "it ends after 10 seconds"),
    ("controller_as_text", demo(cc={"74": 12}), TypeError, "cc: a controller is a number"),
    ("jobs_as_text", lambda: dorva.render_many("demo"), TypeError, "jobs: expected a list"),
    ("job_as_number", lambda: dorva.render_many([{"demo": True}, 5]), TypeError, "job 1: a job is a dict"),
    ("unknown_job_key", lambda: dorva.render_many([{"demo": True, "speed": 2}]), TypeError, "job 0: unknown key 'speed'"),
    ("bad_job_rate", lambda: dorva.render_many([{"demo": True, "rate": 1}]), ValueError, "job 0: rate: '1' is not"),
    ("bad_job_parameter", lambda: dorva.render_many([{"demo": True, "params": {"FOO": 1}}]), KeyError,
     "job 0: 'FOO' is not"),
    ("no_workers", lambda: dorva.render_many([{"demo": True}], workers=0), ValueError,
     "workers: '0' is not a number of workers (1 to 256)"),
    ("bad_rate_of_one_job", lambda: dorva.render_job({"demo": True, "rate": 1}), ValueError, "rate: '1' is not"),
    ("bad_program_of_one_job", lambda: dorva.render_job({"demo": True, "program": 0}), ValueError,
     "program: 0 is not a program number (1 to 264, see dorva.programs())"),
    ("bad_job_in_a_stream", lambda: list(dorva.render_stream([{"demo": True, "tail": 0}, {"notes": 1}])), TypeError,
     "job 1: notes: expected a list"),
]


@pytest.mark.parametrize("case, action, kind, words", OTHER_REFUSALS, ids=[c[0] for c in OTHER_REFUSALS])
def test_refused_with_a_sentence_that_says_why(case, action, kind, words):
    error = raised(action)
    assert type(error) is kind
    assert words in message_of(error)
    # Python's names only: no option of the command line, no job number for a single job.
    assert not re.search(r"--[a-z]", message_of(error))
    assert message_of(error).startswith("job ") == words.startswith("job ")


def test_random_bytes_as_midi_raise_and_never_crash():
    generator = random.Random(28)
    instrument = dorva.Instrument()
    header = midi_file([[(0, [0x90, 60, 100])]])[:22]
    for _ in range(300):
        garbage = header + bytes(generator.randrange(256) for _ in range(generator.randrange(40)))
        try:
            instrument.render(midi=garbage, tail=0)
        except ValueError as error:
            assert message_of(error).startswith("cannot read the MIDI data: ")


class Refusing:
    """A value whose conversions raise an error of its own."""

    def __float__(self):
        raise LookupError("no float")

    def __index__(self):
        raise LookupError("no index")


HOSTILE = [None, True, -0.0, 2**100, math.nan, math.inf, 1e308, "x", b"x", memoryview(b"abcdef")[::2],
           numpy.zeros((2, 2)), [], [[]], {}, {1: "FOO"}, object(), Refusing(), (n for n in range(3)), lambda: 0]

SLOTS = {
    "rate": lambda v: dorva.Instrument(rate=v),
    "block": lambda v: dorva.Instrument(block=v),
    "program": lambda v: setattr(dorva.Instrument(), "program", v),
    "state": lambda v: setattr(dorva.Instrument(), "state", v),
    "key": lambda v: dorva.Instrument().params[v],
    "value": lambda v: set_param(12, v),
    "midi": lambda v: dorva.Instrument().render(midi=v, tail=0),
    "notes": lambda v: dorva.Instrument().render(notes=v, tail=0),
    "note": lambda v: dorva.Instrument().render(notes=[(0, 0.1, v, 100)], tail=0),
    "tail": lambda v: dorva.Instrument().render(notes=[(0, 0.1, 60, 100)], tail=v),
    "cc": lambda v: dorva.Instrument().render(notes=[(0, 0.1, 60, 100)], tail=0, cc=v),
    "width": lambda v: dorva.Instrument().snapshot(width=v),
    "jobs": lambda v: dorva.render_many(v),
    "job": lambda v: dorva.render_many([v]),
    "workers": lambda v: dorva.render_many([{"notes": [(0, 0.1, 60, 100)], "tail": 0}], workers=v),
    "progress": lambda v: dorva.render_many([{"notes": [(0, 0.1, 60, 100)], "tail": 0}], progress=v),
    "stream": lambda v: list(dorva.render_stream(v)),
    "streamed_job": lambda v: list(dorva.render_stream([v])),
    "ordered": lambda v: list(dorva.render_stream([{"notes": [(0, 0.1, 60, 100)], "tail": 0}], ordered=v)),
    "params_all": lambda v: setattr(dorva.Instrument(), "params", v),
    "value_text": lambda v: dorva.value_text(12, v),
    "value_from_text": lambda v: dorva.value_from_text(v, "0.5"),
}


@pytest.mark.parametrize("slot", SLOTS)
def test_whatever_is_passed_raises_a_python_error_or_is_taken(slot):
    for value in HOSTILE:
        try:
            SLOTS[slot](value)
        except (TypeError, ValueError, LookupError):  # LookupError: KeyError, and the value's own
            pass

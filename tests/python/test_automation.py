"""Parameters moving over a render, controls beside notes and exact lengths: the module plays
them as dorva-render plays the same points from a file, and times become samples by one rule."""

import random

import numpy
import pytest

import dorva
from conftest import midi_file, tool_render

NOTES = [(0.0, 0.4, 45, 100), (0.35, 0.5, 52, 90), (0.9, 0.3, 57, 120)]


def csv_files(folder, automation):
    """The files of dorva-render --automation for the module's curves: one of breakpoints and
    one of steps (every value of an array at its frame, repeats and all)."""
    breakpoints, steps = ["parameter,seconds,value"], ["parameter,frame,value"]
    for parameter, curve in automation.items():
        if isinstance(curve, numpy.ndarray):
            curve = (curve, 1)
        if isinstance(curve, tuple):
            values, frames = curve
            steps += [f"{parameter},{i * frames},{float(v)!r}" for i, v in enumerate(values.astype(numpy.float32))]
        else:
            breakpoints += [f"{parameter},{seconds!r},{value!r}" for seconds, value in curve]
    options = []
    for name, lines in (("breakpoints", breakpoints), ("steps", steps)):
        if len(lines) > 1:
            path = folder / f"{name}.csv"
            path.write_text("\n".join(lines) + "\n")
            options += ["--automation", str(path)]
    return options


def notes_file(folder, notes, events=()):
    """The notes (and events) as a MIDI file with 1 ms ticks: 500 ticks a beat at 120 beats per minute, as a list plays.
    At one tick: note-offs, then the events, then note-ons, as a note list plays them."""
    timed = [(round((start + length) * 1000), 0, i, [0x80, note, 0]) for i, (start, length, note, _) in enumerate(notes)]
    timed += [(round(seconds * 1000), 1, i, bytes_) for i, (seconds, bytes_) in enumerate(events)]
    timed += [(round(start * 1000), 2, i, [0x90, note, velocity]) for i, (start, _, note, velocity) in enumerate(notes)]
    timed.sort(key=lambda t: t[:3])
    tempo = [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]
    path = folder / "notes.mid"
    path.write_bytes(midi_file([[(0, tempo)] + [(t[0], t[3]) for t in timed]], ticks_per_quarter=500))
    return path


RAMP = numpy.linspace(0.1, 0.9, 3000, dtype=numpy.float32)

# (name, automation, instrument, render arguments, dorva-render options; PHRASE is the fixture's file)
CURVES = [
    ("step_at_a_sample", {"LEVEL": numpy.r_[numpy.full(12345, 0.5), numpy.full(10, 0.2)]}, {}, {}, []),
    ("ramp_of_breakpoints", {"CUTOFF": [(0.1, 0.2), (0.9, 0.8)]}, {}, {}, []),
    ("breakpoints_held_jumps_and_four_parameters",
     {"r12": [(0.0, 0.1), (0.3, 0.7), (0.3, 0.2), (1.0, 0.9)], "RES": [(0.5, 0.9)], 29: [(0.2, 0.6), (0.7, 0.1)],
      "LFO A > CUT": [(0.0, -1.0), (1.2, 1.0)]}, {"rate": 44100, "block": 100}, {}, ["--rate", "44100", "--block", "100"]),
    ("per_frame_ramp", {"CUTOFF": RAMP}, {"block": 64}, {}, ["--block", "64"]),
    ("per_block_values_beside_breakpoints", {"SHAPE A": (numpy.array([0.0, 0.5, 1.0, 0.25]), 4410), "FM": [(0.4, 0.3), (0.6, 0.9)]},
     {"rate": 44100}, {}, ["--rate", "44100"]),
    ("beside_a_midi_files_controllers", {"RES": [(0.0, 0.1), (1.5, 0.95)], "DRIVE": (numpy.linspace(0, 1, 50), 1000)},
     {"block": 256}, {"midi": "PHRASE", "cc": {74: "CUTOFF"}}, ["--block", "256", "--cc", "74=12", "PHRASE"]),
]


@pytest.mark.parametrize("name, automation, construct, arguments, options", CURVES, ids=[c[0] for c in CURVES])
def test_curves_render_as_the_command_line_plays_their_file(tmp_path, phrase, name, automation, construct, arguments, options):
    arguments = {k: (str(phrase) if v == "PHRASE" else v) for k, v in arguments.items()}
    options = [str(phrase) if o == "PHRASE" else o for o in options]
    if "midi" not in arguments:
        arguments.update(notes=NOTES, duration=1.6)
        options = [*options, "--duration", "1.6", str(notes_file(tmp_path, NOTES))]

    samples = dorva.Instrument(**construct).render(automation=automation, **arguments)

    without = dorva.Instrument(**construct).render(**arguments)
    assert not numpy.array_equal(samples, without)
    assert samples.T.tobytes() == tool_render(tmp_path, *csv_files(tmp_path, automation), *options)


@pytest.mark.parametrize("parameter, value", [("CUTOFF", 0.83), ("LEVEL", 0.2), ("LFO A > CUT", -0.4)],
                         ids=["cutoff", "level", "depth"])
def test_a_constant_curve_is_the_parameter_set_to_it(parameter, value):
    set_instrument = dorva.Instrument()
    set_instrument.params[parameter] = value
    expected = set_instrument.render(notes=NOTES, duration=1.4)

    for curve in ([(0.7, value)], numpy.full(100, value), (numpy.full(3, value), 512)):
        assert numpy.array_equal(dorva.Instrument().render(notes=NOTES, duration=1.4, automation={parameter: curve}), expected)


# (name, rate, block, the curve, the frame it first changes the sound at)
FIRST_CHANGES = [
    ("step_inside_a_block", 48000, 512, numpy.r_[numpy.full(20000, 0.55), [0.1]], 20000),
    ("step_on_a_block_start", 48000, 512, numpy.r_[numpy.full(512 * 30, 0.55), [0.1]], 512 * 30),
    ("step_in_blocks_of_one", 44100, 1, numpy.r_[numpy.full(777, 0.55), [0.9]], 777),
    ("jump_of_breakpoints_at_a_half_sample", 44100, 128, [(0.0, 0.55), (0.265, 0.55), (0.265, 0.3)], 11687),
    ("ramp_starts_at_its_breakpoint", 48000, 512, [(0.25, 0.55), (0.75, 0.9)], 12032),
]


@pytest.mark.parametrize("name, rate, block, curve, frame", FIRST_CHANGES, ids=[c[0] for c in FIRST_CHANGES])
def test_the_first_changed_sample_is_where_the_curve_changes(name, rate, block, curve, frame):
    instrument = dorva.Instrument(rate=rate, block=block)
    instrument.params["LEVEL"] = 0.55
    held = [(0.0, 1.0, 45, 100)]
    plain = instrument.render(notes=held, duration=0.9)
    moved = instrument.render(notes=held, duration=0.9, automation={"LEVEL": curve})
    changed = numpy.flatnonzero((plain != moved).any(axis=0))
    assert changed.size and changed[0] == frame


def frames_at(seconds, rate):
    """The rule: the time to the nearest nanosecond, then the nearest sample, halves later."""
    nanoseconds = round(seconds * 1e9)
    return (nanoseconds * rate + 500_000_000) // 1_000_000_000


@pytest.mark.parametrize("rate", [8000, 22050, 44100, 48000, 88200, 96000, 384000])
def test_an_exact_length_gives_the_frames_asked_for(tmp_path, rate):
    instrument = dorva.Instrument(rate=rate)
    short, long = [(0.0, 0.1, 60, 100)], [(0.0, 3.0, 60, 100)]
    for notes, duration in ((short, 1.265), (long, 1.265), (short, 0.0001), (long, 2.5)):
        assert instrument.render(notes=notes, duration=duration).shape == (2, frames_at(duration, rate))
    assert instrument.render(notes=long, frames=12345).shape == (2, 12345)
    options = ["--rate", str(rate), "--duration", "1.265", "--demo"]
    assert instrument.render(demo=True, duration=1.265).T.tobytes() == tool_render(tmp_path, *options)


def test_note_end_and_tail_are_rounded_together():
    # Ends and tails at half samples adding up to 2.5 s: every render 110,250 frames long.
    instrument = dorva.Instrument(rate=44100)
    for end in (0.5005, 1.0005, 0.2505, 1.7495):
        samples = instrument.render(notes=[(0.0, end, 60, 100)], tail=2.5 - end)
        assert samples.shape == (2, 110250), end


RANDOM = random.Random(1265)
HALF_SAMPLES = [
    ("note_end_at_1_265", [(1.0, 0.265, 60, 100)], 0.5),
    ("starts_and_ends_at_halves", [(0.005, 0.01, 48, 90), (0.025, 0.3, 55, 100), (0.335, 0.93, 62, 127)], 0.2455),
    ("random_milliseconds", [(RANDOM.randrange(0, 2000) / 1000, RANDOM.randrange(5, 900, 10) / 1000, RANDOM.randrange(36, 84),
                              RANDOM.randrange(1, 128)) for _ in range(12)], 0.0365),
]


@pytest.mark.parametrize("name, notes, tail", HALF_SAMPLES, ids=[c[0] for c in HALF_SAMPLES])
def test_a_note_list_renders_as_the_same_notes_in_a_midi_file(tmp_path, name, notes, tail):
    path = notes_file(tmp_path, notes)
    instrument = dorva.Instrument(rate=44100, block=64)
    from_list = instrument.render(notes=notes, tail=tail)
    assert numpy.array_equal(from_list, instrument.render(midi=str(path), tail=tail))
    assert from_list.T.tobytes() == tool_render(tmp_path, "--rate", "44100", "--block", "64", "--tail", str(tail), path)


def test_events_beside_notes_play_as_the_same_events_in_a_midi_file(tmp_path):
    events = [(0.0, "mod_wheel", 0.5), (0.2, "pitch_bend", -1.0), (0.35, "pitch_bend", 0.25), (0.35, "cc", 74, 100),
              (0.6, "cc", 74, 3.0), (0.9, "pitch_bend", 1.0), (0.9, "mod_wheel", 1.0), (1.3, "cc", 64, 127)]
    midi_events = [(0.0, [0xB0, 1, 64]), (0.2, [0xE0, 0, 0]), (0.35, [0xE0, 0, 80]), (0.35, [0xB0, 74, 100]),
                   (0.6, [0xB0, 74, 3]), (0.9, [0xE0, 0x7F, 0x7F]), (0.9, [0xB0, 1, 127]), (1.3, [0xB0, 64, 127])]
    path = notes_file(tmp_path, NOTES, midi_events)
    instrument = dorva.Instrument()

    played = instrument.render(notes=NOTES, events=events, cc={74: "CUTOFF"}, tail=0.5)
    assert not numpy.array_equal(played, instrument.render(notes=NOTES, tail=0.5))
    assert numpy.array_equal(played, instrument.render(midi=str(path), cc={74: "CUTOFF"}, tail=0.5))
    assert played.T.tobytes() == tool_render(tmp_path, "--cc", "74=12", "--tail", "0.5", path)


def test_render_many_takes_the_same_arguments():
    job = {"notes": NOTES, "events": [(0.1, "pitch_bend", 0.5)], "automation": {"CUTOFF": [(0.0, 0.2), (1.0, 0.7)]},
           "frames": 50000}
    single = dorva.Instrument().render(**{k: v for k, v in job.items()})
    assert numpy.array_equal(dorva.render_many([job, {**job, "frames": 100}], workers=2)[0], single)


# (name, render's arguments, the error, a part of its message)
REFUSALS = [
    ("value_out_of_range", {"automation": {"CUTOFF": [(0.0, 1.5)]}}, ValueError, "out of the parameter's range (0 to 1)"),
    ("times_backwards", {"automation": {12: [(0.5, 0.1), (0.2, 0.3)]}}, ValueError, "comes before"),
    ("not_finite", {"automation": {12: numpy.array([0.1, numpy.nan])}}, ValueError, "not a finite number"),
    ("empty_curve", {"automation": {12: []}}, ValueError, "no points"),
    ("array_of_two_dimensions", {"automation": {12: numpy.zeros((2, 3))}}, TypeError, "1-D array"),
    ("frames_a_value_zero", {"automation": {12: (numpy.zeros(3), 0)}}, ValueError, "number of frames a value"),
    ("no_such_parameter", {"automation": {"WOBBLE": [(0.0, 0.1)]}}, KeyError, "WOBBLE"),
    ("not_a_dict", {"automation": [(0.0, 0.1)]}, TypeError, "automation: expected a dict"),
    ("curve_and_controller", {"automation": {"CUTOFF": [(0.0, 0.1)]}, "cc": {74: 12}}, ValueError, "controller 74"),
    ("duration_and_tail", {"duration": 1.0, "tail": 0.5}, ValueError, "both set the length"),
    ("duration_and_frames", {"duration": 1.0, "frames": 100}, ValueError, "both set the length"),
    ("no_frames", {"frames": 0}, ValueError, "not a number of frames"),
    ("fractional_frames", {"frames": 10.5}, ValueError, "frames: '10.5' is not a number of frames"),
    ("frames_as_a_bool", {"frames": True}, TypeError, "frames: expected a number, got bool"),
    ("negative_duration", {"duration": -1}, ValueError, "not a length in seconds"),
    ("events_beside_a_midi_file", {"notes": None, "midi": b"MThd", "events": []}, TypeError, "only beside notes"),
    ("unknown_event", {"events": [(0.1, "aftertouch", 3)]}, ValueError, "not an event"),
    ("bend_beyond_the_wheel", {"events": [(0.1, "pitch_bend", 1.5)]}, ValueError, "event 0: the pitch bend 1.5"),
    ("mode_message_controller", {"events": [(0.1, "cc", 123, 0)]}, ValueError, "123 is not a controller number"),
    ("controller_value_not_whole", {"events": [(0.1, "cc", 7, 1.5)]}, ValueError, "not a whole number"),
    ("cc_event_without_its_value", {"events": [(0.1, "cc", 7)]}, TypeError, "controller, value"),
]


@pytest.mark.parametrize("name, arguments, error, message", REFUSALS, ids=[c[0] for c in REFUSALS])
def test_refuses_what_cannot_be_played(name, arguments, error, message):
    with pytest.raises(error, match=None) as raised:
        dorva.Instrument().render(**{"notes": NOTES, **arguments})
    assert message in str(raised.value)

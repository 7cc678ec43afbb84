"""Every argument reads numbers by one rule: whatever Python counts as a number is taken as its
real value (never truncated), a float holding a whole number is that whole number, a bool is
no number. And no call on an object that was never set up, nor any odd argument, brings the
interpreter down or half-applies what it was given."""

import fractions
import math
import pathlib
import pickle

import numpy
import pytest

import dorva


def cutoff_after(value):
    instrument = dorva.Instrument()
    instrument.params["CUTOFF"] = value
    return instrument.params["CUTOFF"]


def tail_frames(value):
    return dorva.Instrument(rate=8000).render(notes=[(0, 0.25, 60, 100)], tail=value).shape[1]


def rate_of(value):
    return dorva.Instrument(rate=value).rate


def program_after(value):
    instrument = dorva.Instrument()
    instrument.program = value
    return instrument.program


def velocity_render(value):
    return dorva.Instrument(rate=8000).render(notes=[(0, 0.1, 60, value)], tail=0).shape


def length_of(**length):
    return dorva.Instrument(rate=8000).render(notes=[(0, 0.1, 60, 100)], **length).shape[1]


rng = numpy.random.default_rng(7)

# (case, the call, the value given, what it gives)
TAKEN = [
    ("value_as_size_1_array", cutoff_after, rng.uniform(0.7, 0.7, 1), numpy.float32(0.7)),
    ("value_as_0_d_array", cutoff_after, numpy.array(0.7), numpy.float32(0.7)),
    ("value_as_numpy_float32", cutoff_after, numpy.float32(0.3), numpy.float32(0.3)),
    ("value_as_fraction", cutoff_after, fractions.Fraction(1, 4), numpy.float32(0.25)),
    ("value_as_whole_int", cutoff_after, 1, numpy.float32(1.0)),
    ("tail_as_0_d_array", tail_frames, numpy.array(0.5), 2000 + 4000),
    ("tail_as_size_1_array", tail_frames, numpy.array([0.5]), 2000 + 4000),
    ("rate_as_whole_float", rate_of, 48000.0, 48000),
    ("rate_as_whole_0_d_array", rate_of, numpy.array(44100.0), 44100),
    ("rate_as_numpy_int", rate_of, numpy.int16(22050), 22050),
    ("program_as_whole_float", program_after, 3.0, 3),
    ("program_as_size_1_array", program_after, numpy.array([200]), 200),
    ("velocity_as_whole_float", velocity_render, 100.0, (2, 800)),
    ("velocity_as_numpy_uint8", velocity_render, numpy.uint8(100), (2, 800)),
    ("frames_as_whole_float", lambda v: length_of(frames=v), 4800.0, 4800),
    ("duration_as_size_1_array", lambda v: length_of(duration=v), numpy.array([0.25]), 2000),
]


@pytest.mark.parametrize("case, call, value, expected", TAKEN, ids=[c[0] for c in TAKEN])
def test_a_number_is_taken_as_its_real_value(case, call, value, expected):
    assert call(value) == expected


def render_notes(note):
    dorva.Instrument(rate=8000).render(notes=[note], tail=0)


def set_key(key):
    dorva.Instrument().params[key] = 0.5


# (case, the call, the exception, the words of its message)
REFUSED = [
    ("value_array_below_range", lambda: cutoff_after(numpy.array([-0.5])), ValueError, "params: the value -0.5"),
    ("value_array_of_two", lambda: cutoff_after(numpy.array([0.5, 0.6])), TypeError, "params: expected one number"),
    ("value_as_bool", lambda: cutoff_after(True), TypeError, "params: expected a number, got bool"),
    ("value_as_numpy_bool", lambda: cutoff_after(numpy.bool_(True)), TypeError, "numpy.bool_"),
    ("value_as_complex_array", lambda: cutoff_after(numpy.array(0.5 + 0j)), TypeError, "complex"),
    ("value_nan_array", lambda: cutoff_after(numpy.array(math.nan)), ValueError, "params: "),
    ("tail_nan", lambda: tail_frames(numpy.float64(math.nan)), ValueError, "tail: 'nan'"),
    ("tail_inf_array", lambda: tail_frames(numpy.array([math.inf])), ValueError, "tail: 'inf'"),
    ("tail_as_numpy_bool", lambda: tail_frames(numpy.bool_(False)), TypeError, "tail: expected a number"),
    ("rate_fractional_array", lambda: rate_of(numpy.array(44100.7)), ValueError, "rate: '44100.7' is not a sample rate"),
    ("rate_fractional_float", lambda: rate_of(44100.5), ValueError, "rate: '44100.5'"),
    ("block_as_bool", lambda: dorva.Instrument(block=True), TypeError, "block: expected a number, got bool"),
    ("program_fractional", lambda: program_after(3.5), ValueError, "program: '3.5'"),
    ("note_as_bool", lambda: render_notes((0, 0.1, True, 100)), TypeError, "the note number: expected a number, got bool"),
    ("velocity_as_numpy_bool", lambda: render_notes((0, 0.1, 60, numpy.bool_(True))), TypeError, "the velocity"),
    ("note_fractional_array", lambda: render_notes((0, 0.1, numpy.array(60.5), 100)), ValueError, "60.5 is not a whole"),
    ("note_huge", lambda: render_notes((0, 0.1, 2**40, 100)), ValueError, "the note number: 1099511627776 is out of range"),
    ("start_as_text", lambda: render_notes(("0", 0.1, 60, 100)), TypeError, "note 0: the start: expected a number"),
    ("length_nan_array", lambda: render_notes((0, numpy.array([math.nan]), 60, 100)), ValueError, "its length nan"),
    ("key_as_bool", lambda: set_key(True), TypeError, "not by bool"),
    ("key_fractional", lambda: set_key(12.5), TypeError, "not by float 12.5"),
    ("controller_as_bool", lambda: dorva.Instrument().render(demo=True, cc={True: 12}), TypeError, "cc: expected a number"),
    ("workers_as_bool", lambda: dorva.render_many([], workers=True), TypeError, "workers: expected a number"),
    ("workers_fractional", lambda: dorva.render_many([], workers=2.5), ValueError, "workers: '2.5'"),
    ("ordered_as_number", lambda: dorva.render_stream([], ordered=1), TypeError, "ordered: expected True or False"),
    ("demo_as_number", lambda: dorva.Instrument().render(demo=1), TypeError, "demo: expected True or False"),
    ("width_fractional", lambda: dorva.Instrument().snapshot(width=800.5), ValueError, "width: '800.5'"),
]


@pytest.mark.parametrize("case, action, kind, words", REFUSED, ids=[c[0] for c in REFUSED])
def test_a_number_that_is_not_one_is_refused_never_truncated(case, action, kind, words):
    with pytest.raises(kind) as caught:
        action()
    assert words in str(caught.value)


def test_a_whole_float_key_names_the_parameter_as_its_index():
    instrument = dorva.Instrument()
    instrument.params[12.0] = 0.25
    assert instrument.params[numpy.int64(12)] == 0.25 and instrument.params[numpy.array([12])] == 0.25


UNREADY_CALLS = {
    "state": lambda unready: unready.state,
    "set_state": lambda unready: setattr(unready, "state", dorva.Instrument().state),
    "program": lambda unready: unready.program,
    "set_program": lambda unready: setattr(unready, "program", 2),
    "params": lambda unready: unready.params["CUTOFF"],
    "params_array": lambda unready: unready.params.array,
    "rate": lambda unready: unready.rate,
    "block": lambda unready: unready.block,
    "render": lambda unready: unready.render(demo=True),
    "snapshot": lambda unready: unready.snapshot(),
    "load_preset": lambda unready: unready.load_preset("x.dorvapreset"),
    "save_preset": lambda unready: unready.save_preset("x"),
    "pickle": lambda unready: pickle.dumps(unready),
    "as_a_job": lambda unready: dorva.render_many([{"instrument": unready, "demo": True}]),
    "render_job": lambda unready: dorva.render_job({"instrument": unready, "demo": True}),
}


@pytest.mark.parametrize("call", UNREADY_CALLS)
def test_an_instrument_never_set_up_raises_on_every_call(call):
    unready = dorva.Instrument.__new__(dorva.Instrument)
    with pytest.raises(TypeError, match="was never set up"):
        UNREADY_CALLS[call](unready)
    assert "not set up" in repr(unready)


@pytest.mark.parametrize("kind", [dorva.Parameters, dorva.RenderStream])
def test_other_objects_never_set_up_raise(kind):
    unready = kind.__new__(kind)
    with pytest.raises(TypeError, match="was never set up"):
        next(iter(unready)) if kind is dorva.RenderStream else unready["CUTOFF"]


NUL_PATHS = {
    "midi": lambda path: dorva.Instrument().render(midi=path),
    "preset": lambda path: dorva.Instrument().load_preset(path),
}


@pytest.mark.parametrize("kind", [str, pathlib.Path])
@pytest.mark.parametrize("argument", NUL_PATHS)
def test_a_path_holding_a_nul_byte_is_refused(tmp_path, kind, argument):
    (tmp_path / "a").write_bytes(b"MThd")  # what the path would name, cut at the NUL
    with pytest.raises(ValueError, match=f"{argument}: the path .* holds a NUL byte"):
        NUL_PATHS[argument](kind(str(tmp_path / "a\0b.dorvapreset")))


BAD_PICKLES = [
    ("settings_as_lists", (48000, 512, None, None, [[12, 0.5]])),
    ("setting_of_three", (48000, 512, None, None, [(12, 0.5, 1)])),
    ("settings_as_a_tuple", (48000, 512, None, None, ((12, 0.5),))),
    ("too_short", (48000, 512)),
    ("not_a_tuple", [48000, 512, None, None, []]),
    ("bad_value", (48000, 512, None, None, [(12, 5.0)])),
]


@pytest.mark.parametrize("case, pickled", BAD_PICKLES, ids=[c[0] for c in BAD_PICKLES])
def test_a_damaged_pickle_raises_a_plain_error(case, pickled):
    instrument = dorva.Instrument()
    with pytest.raises((TypeError, ValueError)):
        instrument._restore(pickled)
    assert instrument.params["CUTOFF"] == pytest.approx(0.39)  # untouched


@pytest.mark.parametrize("key", [None, 1.5, "FOO", 96, -1, b"r12", (12,), True], ids=repr)
def test_what_names_no_parameter_is_not_in_params(key):
    assert key not in dorva.Instrument().params


UPDATES = [
    ("bad_value_last", {"CUTOFF": 0.1, "RES": 0.2, "DRIVE": 5.0}, ValueError),
    ("bad_key_last", {"CUTOFF": 0.1, "FOO": 0.2}, KeyError),
    ("bad_type_last", {"CUTOFF": 0.1, "RES": "0.2"}, TypeError),
    ("ninety_five_values", [0.5] * 95, ValueError),
    ("bad_value_in_an_array", numpy.r_[numpy.full(95, 0.5), 2.0], ValueError),
    ("array_of_rows", numpy.full((2, 96), 0.5), TypeError),
    ("text", "0.5" * 96, TypeError),
]


@pytest.mark.parametrize("case, values, kind", UPDATES, ids=[c[0] for c in UPDATES])
def test_update_applies_all_or_none(case, values, kind):
    instrument = dorva.Instrument()
    before = instrument.params.values()
    with pytest.raises(kind):
        instrument.params.update(values)
    with pytest.raises(kind):
        dorva.render_job({"params": values, "demo": True})
    assert instrument.params.values() == before

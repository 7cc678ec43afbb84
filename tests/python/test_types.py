"""What editors and tooling see of the module: type stubs that match it (checked by mypy's
stubtest), signatures on every call, the version, reprs that say what an object is, the
parameters as an array of 96 values, and the facts of each parameter."""

import inspect
import os
import pathlib
import pickle
import re
import subprocess
import sys

import numpy
import pytest

import dorva

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def test_the_stubs_match_the_module(tmp_path):
    package = pathlib.Path(dorva.__file__).parent
    assert (package / "py.typed").is_file() and (package / "__init__.pyi").is_file()
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "dorva", "--allowlist",
                           str(SOURCE / "tests/python/stubtest-allowlist.txt")],
                          capture_output=True, text=True, timeout=300, cwd=tmp_path,
                          env=dict(os.environ, MYPY_CACHE_DIR=str(tmp_path / "cache"), PYTHONPATH=str(package.parent)))
    assert done.returncode == 0, done.stdout + done.stderr


SIGNATURES = [
    (dorva.programs, "()"),
    (dorva.parameters, "()"),
    (dorva.value_text, "(parameter, value)"),
    (dorva.value_from_text, "(parameter, text)"),
    (dorva.user_presets, "()"),
    (dorva.Instrument.load_preset, "(self, path_or_name)"),
    (dorva.Instrument.save_preset, "(self, name, replace=False)"),
    (dorva.render_many, "(jobs, workers=None, *, progress=None)"),
    (dorva.render_stream, "(jobs, workers=None, *, ordered=True)"),
    (dorva.render_job, "(job)"),
    (dorva.Instrument, "(rate=48000, block=512)"),
    (dorva.Instrument.render, "(self, *, midi=None, notes=None, demo=False, tail=None, cc=None, max_length=None, "
                              "automation=None, events=None, duration=None, frames=None)"),
    (dorva.Instrument.snapshot, "(self, *, width=None, english=False, demo=False)"),
    (dorva.Parameters, "(instrument)"),
    (dorva.Parameters.update, "(self, values)"),
    (dorva.Parameters.info, "(self, key)"),
    (dorva.Parameters.get, "(self, key, default=None)"),
]


@pytest.mark.parametrize("call, signature", SIGNATURES, ids=[c[0].__qualname__ for c in SIGNATURES])
def test_every_call_has_its_signature(call, signature):
    assert str(inspect.signature(call)) == signature
    assert call.__doc__


def test_the_version_is_the_projects():
    declared = re.search(r"project\(DORVA VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()).group(1)
    assert dorva.__version__ == declared


def test_reprs_say_what_an_object_is():
    instrument = dorva.Instrument(rate=44100, block=64)
    instrument.program = 9
    name = dorva.programs()[8]["name"].split(None, 1)[-1]
    assert repr(instrument) == f"<dorva.Instrument rate=44100 block=64 program=9 ({name})>"
    assert repr(instrument.params).startswith(f"<dorva.Parameters of {instrument!r}: r0=")


def same_values(read, given):
    # Bit for bit, the float32 values given.
    assert numpy.array_equal(read, numpy.asarray(given, dtype=numpy.float32))


def test_params_read_and_write_as_an_array_of_96_values():
    instrument = dorva.Instrument()
    values = numpy.linspace(0, 1, 96, dtype=numpy.float32)
    values[32:] -= 0.5
    instrument.params.array = values
    assert instrument.params.array.dtype == numpy.float32 and instrument.params.array.shape == (96,)
    same_values(instrument.params.array, values)
    same_values(numpy.asarray(instrument.params), values)

    for given in (list(values[::-1] * 0.5), tuple(values * 0.25), values.astype(numpy.float64)):
        instrument.params = given
        same_values(instrument.params.array, given)

    instrument.params.update({"CUTOFF": 0.5})
    assert instrument.params["CUTOFF"] == 0.5


def test_parameters_pickle_with_their_instrument():
    instrument = dorva.Instrument(rate=32000)
    instrument.program = 40
    instrument.params["RES"] = 0.125
    copied = pickle.loads(pickle.dumps(instrument.params))
    assert type(copied) is dorva.Parameters
    assert copied.values() == instrument.params.values() and copied.instrument.rate == 32000
    copied["RES"] = 0.5
    assert instrument.params["RES"] == 0.125  # a copy of its own


def test_value_texts_read_back_as_their_values():
    for info in dorva.parameters():
        for value in (info["minimum"], info["default"], 0.375):
            text = dorva.value_text(info["id"], value)
            assert dorva.value_from_text(info["index"], text) == pytest.approx(value, abs=1e-6), text
    with pytest.raises(ValueError, match="text: 'loud' is not a value of r12"):
        dorva.value_from_text("CUTOFF", "loud")


def render_with(index, value):
    instrument = dorva.Instrument(rate=16000)
    instrument.params[index] = value
    return instrument.render(notes=[(0, 0.3, 57, 100)], tail=0).tobytes()


@pytest.mark.parametrize("info", [i for i in dorva.parameters() if i["steps"]], ids=lambda info: info["english"])
def test_a_stepped_parameter_sounds_the_same_within_a_step_and_differs_across(info):
    assert (info["english"], info["steps"]) in {("INTERVAL", 49), ("LFO B", 9)}
    step = 1.0 / (info["steps"] - 1)
    centre = step * (info["steps"] // 2 + 1)
    assert render_with(info["index"], centre) == render_with(info["index"], centre + 0.4 * step)
    assert render_with(info["index"], centre) != render_with(info["index"], centre + step)

"""Programs, parameters by index, id and both names, and the state as the plug-ins save it."""

import math
import struct

import numpy
import pytest

import dorva


def test_programs_are_the_bank_as_the_command_line_lists_it():
    from conftest import TOOL
    import subprocess

    listed = subprocess.run([TOOL, "--list"], capture_output=True, text=True, check=True).stdout.splitlines()
    programs = dorva.programs()
    assert [program["name"] for program in programs] == listed
    assert [program["number"] for program in programs] == list(range(1, 265))
    # The factory programs, then sixteen groups of sixteen, as the program menu groups them.
    assert [(p["english_group"], p["swedish_group"]) for p in programs[7:9]] == [("Original", "Original"),
                                                                              ("Sub bass", "Subbas")]
    assert programs[-1]["english_group"] == "Space" and programs[-17]["english_group"] == "Wavefold"


def test_each_parameter_is_found_by_index_id_and_both_names():
    instrument = dorva.Instrument()
    for info in dorva.parameters():
        index = info["index"]
        instrument.params[index] = info["minimum"] + 0.25 * (info["maximum"] - info["minimum"])
        value = instrument.params[index]
        for key in (info["id"], str(index), info["english"], info["swedish"]):
            assert instrument.params.info(key)["index"] == index, key
            assert instrument.params[key] == value, key


def test_parameters_read_their_ranges_defaults_and_program_values():
    instrument = dorva.Instrument()
    params = instrument.params
    assert len(params) == 96 and list(params)[:2] == ["r0", "r1"]
    assert params.info("CUTOFF") == {"index": 12, "id": "r12", "english": "CUTOFF", "swedish": "FILTER",
                                     "minimum": 0.0, "maximum": 1.0, "default": pytest.approx(0.39), "unit": "Hz",
                                     "steps": None, "section": "CORE", "swedish_section": "K\u00c4RNA"}
    assert (params.info(40)["minimum"], params.info(40)["maximum"]) == (-1.0, 1.0)
    assert params.values() == [pytest.approx(info["default"]) for info in dorva.parameters()]

    instrument.program = 7
    loaded = params.values()
    params.update({"CUTOFF": 0.1, "r13": numpy.float32(0.2)})
    assert (params[12], params[13]) == (pytest.approx(0.1), pytest.approx(0.2))
    instrument.program = 7  # a program load puts every value back
    assert params.values() == loaded and instrument.program == 7
    assert "FILTER" in params and "FOO" not in params


def test_state_round_trips_between_instruments():
    first = dorva.Instrument()
    first.program = 100
    first.params["SUSTAIN"] = 0.7
    second = dorva.Instrument(rate=44100)
    second.state = bytearray(first.state)
    assert second.program == 100 and second.params.values() == first.params.values()
    assert second.state == first.state
    # The older record (392 bytes, version 1) is still read.
    older = bytearray(first.state[:392])
    older[0] = 1
    third = dorva.Instrument()
    third.state = bytes(older)
    assert third.params.values() == first.params.values()


def test_a_state_comes_back_bit_for_bit():
    # Depths near 0, whose normalised form (v + 1) / 2 in single precision would round them.
    values = [math.fmod(0.618034 * (i + 1), 1.0) if i < 32 else 1e-7 * (i - 63) if i % 3 == 0 else 0.9 * math.sin(1.7 * i)
              for i in range(96)]
    record = struct.pack("<2i96f2i", 2, 17, *values, 1, 1300)
    instrument = dorva.Instrument()
    instrument.state = record
    assert instrument.state == record
    assert struct.pack("<96f", *instrument.params.values()) == record[8:392]


def test_a_state_saved_by_the_vst3_loads_with_the_same_values(hosted_state):
    record, values, program = hosted_state
    instrument = dorva.Instrument()
    instrument.state = record
    assert instrument.program == program
    assert all(math.isclose(a, b, abs_tol=1e-6) for a, b in zip(instrument.params.values(), values))

"""The user's presets from Python: saved where the faces find them, listed, loaded by name or
path with every value back bit for bit, and refused with their reason when bad."""

import os
import struct

import pytest

import dorva


@pytest.fixture
def data_home(tmp_path, monkeypatch):
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    return tmp_path / "Kvarnlo" / "DORVA"


def bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def file_values(path):
    values = {}
    for line in open(path, encoding="utf-8"):
        key, _, value = line.rstrip("\n").partition(" ")
        if key.startswith("r"):
            values[int(key[1:])] = bits(float(value))
    return values


def test_saved_listed_and_loaded_by_name_and_path_bit_for_bit(data_home):
    made = dorva.Instrument()
    made.program = 77
    made.params["CUTOFF"] = 0.1 + 1e-7
    made.params["LFO A > PITCH"] = -0.3
    path = made.save_preset("Varm bas \u00e5")
    assert path == str(data_home / "Varm bas \u00e5.dorvapreset")
    assert dorva.user_presets() == ["Varm bas \u00e5"]

    expected = [bits(v) for v in made.params.values()]
    assert [file_values(path)[i] for i in range(96)] == expected

    for source in ("Varm bas \u00e5", path, data_home / "Varm bas \u00e5.dorvapreset"):
        loaded = dorva.Instrument()
        loaded.load_preset(source)
        assert [bits(v) for v in loaded.params.values()] == expected
        assert loaded.program == 77
        # The instrument is its state from then on: a copy and a pickle keep the preset.
        again = dorva.Instrument()
        again.state = loaded.state
        assert [bits(v) for v in again.params.values()] == expected


def test_a_name_taken_is_replaced_only_when_asked_and_bad_names_are_refused(data_home):
    instrument = dorva.Instrument()
    instrument.save_preset("Lead")
    instrument.params["DRIVE"] = 0.75
    with pytest.raises(FileExistsError, match="Lead"):
        instrument.save_preset("Lead")
    instrument.save_preset("Lead", replace=True)
    loaded = dorva.Instrument()
    loaded.load_preset("Lead")
    assert loaded.params["DRIVE"] == 0.75

    for bad in ("a/b", "two\nlines", "", ".hidden"):
        with pytest.raises(ValueError):
            instrument.save_preset(bad)
    with pytest.raises(TypeError):
        instrument.save_preset(7)
    assert dorva.user_presets() == ["Lead"]


def test_bad_files_are_refused_with_their_reason_and_change_nothing(data_home, tmp_path):
    broken = tmp_path / "broken.dorvapreset"
    broken.write_text("dorvapreset 1\nname Broken\nprogram 1\n")
    binary = tmp_path / "binary.dorvapreset"
    binary.write_bytes(b"dorvapreset 1\n\x00\x01\x02")
    fifo = tmp_path / "endless.dorvapreset"
    os.mkfifo(fifo)

    instrument = dorva.Instrument()
    instrument.program = 12
    before = instrument.params.values()
    for source, reason in ((broken, "r0 is missing"), (binary, "not a text file"), (fifo, "not a regular file"),
                           ("Nobody", "no user preset 'Nobody'"), (tmp_path / "absent.dorvapreset", "cannot read")):
        with pytest.raises(ValueError, match=reason):
            instrument.load_preset(source)
        assert instrument.params.values() == before and instrument.program == 12
    with pytest.raises(TypeError):
        instrument.load_preset(3)

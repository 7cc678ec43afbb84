#!/usr/bin/env python3
"""Writes the starting inputs of the saved-state fuzz target and replay test into corpus/.

Each file is one record as a host would hand it to setStateInformation: valid version 2 and
version 1 records, a program record (version 3, as the presets carry it), version 4 records (a
user preset and learned controllers), records of the wrong size or version, and values that are
not finite or out of range. Run it again after changing the list; the files are committed.
"""

import math
import pathlib
import struct

PARAMETERS = 96
KNOBS = 32


def values(patch=None):
    """96 plain values: knobs in [0, 1], depths in [-1, 1], each distinct."""
    out = []
    for i in range(PARAMETERS):
        if i < KNOBS:
            out.append(((i * 7) % 33) / 32.0)
        else:
            out.append(((i % 33) - 16) / 16.0)
    for index, value in (patch or {}).items():
        out[index] = value
    return out


def record(version, program, patch=None, tail=None):
    data = struct.pack("<ii", version, program) + struct.pack("<96f", *values(patch))
    if tail is not None:
        data += struct.pack("<ii", *tail)
    return data


def sounds(program, reference_patch=None, controllers=None, name=b"", name_length=None):
    """A version 4 record: version 2's fields, the references, 120 controller bytes, the name."""
    data = record(4, program, tail=(1, 1234)) + struct.pack("<96f", *values(reference_patch))
    slots = bytearray(b"\xff" * 120)
    for controller, parameter in (controllers or {}).items():
        slots[controller] = parameter
    length = len(name) if name_length is None else name_length
    return data + bytes(slots) + struct.pack("<I", length) + name.ljust(64, b"\0")[:64]


CUTOFF, RES, DRIVE = 12, 13, 11
ENV_TO_CUT = 32 + 8 * 3 + 4

INPUTS = {
    "current": record(2, 201, tail=(1, 1234)),
    "current_swedish": record(2, 0, tail=(0, 1060)),
    "older": record(1, 5),
    "older_program_beyond_factory": record(1, 12),
    "not_finite_values": record(2, 3, {CUTOFF: math.nan, RES: -math.inf, DRIVE: math.inf}, (0, 1060)),
    "out_of_range_fields": record(2, -3, {DRIVE: 1.25, ENV_TO_CUT: -3.0}, (7, 500)),
    "program_and_width_too_high": record(2, 5000, tail=(0, 5000)),
    "older_version_at_current_size": record(1, 5, tail=(1, 1234)),
    "current_version_at_older_size": record(2, 5),
    "between_sizes": record(2, 5, tail=(1, 1234))[:396],
    "one_byte_long": record(2, 5, tail=(1, 1234)) + b"\0",
    "program_alone": record(3, 200),
    "program_version_at_current_size": record(3, 200, tail=(1, 1234)),
    "unknown_version": record(5, 5, tail=(1, 1234)),
    "negative_version": record(-2, 5, tail=(1, 1234)),
    "empty": b"",
    "sounds": sounds(40, {CUTOFF: 0.25}, {20: CUTOFF, 74: RES}, "Varm bas \u00e5".encode()),
    "sounds_odd_fields": sounds(40, {CUTOFF: math.nan, RES: -4.0}, {1: DRIVE, 20: CUTOFF, 21: CUTOFF, 22: 96, 23: 0x7f},
                                b"a/b"),
    "sounds_name_too_long": sounds(7, name=b"x" * 64, name_length=65),
    "sounds_version_at_current_size": record(4, 5, tail=(1, 1234)),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus"
    folder.mkdir(exist_ok=True)
    for name, data in INPUTS.items():
        (folder / (name + ".bin")).write_bytes(data)


if __name__ == "__main__":
    main()

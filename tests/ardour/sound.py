#!/usr/bin/env python3
"""The note the Ardour tests play, as a Standard MIDI File for dorva-render, and the level of
WAV files (RMS over both channels, in dBFS):
    sound.py note FILE.mid KEY VELOCITY START LENGTH     (seconds, at 120 beats a minute)
    sound.py level FILE.wav...                            (one level a line)"""

import array
import math
import struct
import sys

TICKS = 480  # a beat's ticks; 120 beats a minute: 960 ticks a second


def variable(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def note(path, key, velocity, start, length):
    on = round(start * 2 * TICKS)
    off = round((start + length) * 2 * TICKS)
    events = (variable(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big")
              + variable(on) + bytes([0x90, key, velocity])
              + variable(off - on) + bytes([0x80, key, 0])
              + variable(0) + b"\xff\x2f\x00")
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


def samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is no WAV file")
    at, fmt, frames = 12, None, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            frames = body
        at += 8 + size + (size & 1)
    if fmt is None or frames is None:
        raise ValueError(f"{path} has no format or no data")
    code, channels, _, _, _, bits = fmt
    if code == 0xFFFE:  # extensible: the sub-format's code
        code = struct.unpack("<H", data[data.index(b"fmt ") + 8 + 24:][:2])[0]
    if code == 3 and bits == 32:
        values = array.array("f", frames)
    elif code == 1 and bits == 16:
        values = [v / 32768.0 for v in array.array("h", frames)]
    elif code == 1 and bits == 24:
        values = [int.from_bytes(frames[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range(0, len(frames) - 2, 3)]
    else:
        raise ValueError(f"{path}: sample format {code}/{bits} bits is not read here")
    return values


def level(path):
    values = samples(path)
    power = math.fsum(v * v for v in values) / len(values) if values else 0.0
    return 10 * math.log10(power) if power > 0 else -math.inf


def main(argv):
    if len(argv) == 7 and argv[1] == "note":
        note(argv[2], int(argv[3]), int(argv[4]), float(argv[5]), float(argv[6]))
    elif len(argv) >= 3 and argv[1] == "level":
        for path in argv[2:]:
            print(f"{level(path):.3f}")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

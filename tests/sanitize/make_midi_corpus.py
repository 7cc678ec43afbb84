#!/usr/bin/env python3
"""Writes the starting inputs of the MIDI file fuzz target into midi-corpus/.

Each file is a small Standard MIDI File as dorva-render reads it: formats 0 and 1, tempo and
time signature changes, running status, simultaneous notes, SMPTE time, a RIFF wrapper, an
unknown chunk, system exclusive, and damaged ones. Run it again after changing the list; the
files are committed.
"""

import pathlib
import struct


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body


def header(fmt, tracks, division):
    return chunk(b"MThd", struct.pack(">HHH", fmt, tracks, division))


def track(*events):
    return chunk(b"MTrk", b"".join(events) + b"\x00\xff\x2f\x00")


NOTE = b"\x00\x90\x3c\x40" + b"\x83\x60\x80\x3c\x00"
TEMPO_100 = b"\x00\xff\x51\x03\x09\x27\xc0"
TIME_SIGNATURE = b"\x00\xff\x58\x04\x04\x02\x18\x08"

FILES = {
    "one_note.mid": header(0, 1, 480) + track(NOTE),
    "format_1_tempo_track.mid": header(1, 2, 96)
    + track(TEMPO_100, TIME_SIGNATURE, b"\x60\xff\x51\x03\x07\xa1\x20")
    + track(NOTE, b"\x00\xe0\x00\x40\x10\xb0\x01\x7f"),
    "running_status.mid": header(0, 1, 480) + track(b"\x00\x90\x3c\x40\x10\x3e\x40\x10\x3c\x00\x10\x3e\x00"),
    "simultaneous_on_and_off.mid": header(0, 1, 480)
    + track(b"\x00\x90\x3c\x40\x60\x90\x3c\x40\x00\x80\x3c\x00\x00\x90\x3c\x00"),
    "smpte_25.mid": header(0, 1, 0xE728) + track(NOTE),
    "riff_wrapped.mid": b"RIFF" + struct.pack("<I", 40) + b"RMIDdata" + struct.pack("<I", 30)
    + header(0, 1, 480) + track(NOTE),
    "unknown_chunk.mid": header(1, 1, 480) + chunk(b"XFIH", b"\x01\x02") + track(NOTE),
    "sysex_and_text.mid": header(0, 1, 480)
    + track(b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7", b"\x00\xff\x01\x04text", NOTE),
    "note_129.mid": header(0, 1, 480) + track(b"\x00\x90\x81\x40"),
    "huge_delta.mid": header(0, 1, 480) + track(NOTE, b"\xff\xff\xff\x7f\x90\x3c\x40"),
    "cut_short.mid": header(0, 1, 480) + b"MTrk" + struct.pack(">I", 40) + NOTE,
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "midi-corpus"
    folder.mkdir(exist_ok=True)
    for name, data in FILES.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()

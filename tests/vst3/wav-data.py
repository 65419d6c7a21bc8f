"""Prints the bytes of a WAV file's data chunk (for a float WAV: its samples as they are, none clipped)."""
import struct
import sys

with open(sys.argv[1], "rb") as f:
    riff = f.read()
if riff[:4] != b"RIFF" or riff[8:12] != b"WAVE":
    sys.exit("not a WAV file")
at = 12
while at + 8 <= len(riff):
    kind, size = riff[at : at + 4], struct.unpack("<I", riff[at + 4 : at + 8])[0]
    if kind == b"data":
        sys.stdout.buffer.write(riff[at + 8 : at + 8 + size])
        sys.exit(0)
    at += 8 + size + (size & 1)
sys.exit("no data chunk")

"""Ardour's exported tracks, each a float WAV whose first channel is the plug-in's output and whose second is
the sine that went into it, unprocessed.

  exported.py input EXPORT IN       the second channel as a mono float WAV, for vlhost process --in
  exported.py compare EXPORT REF    the first channel against REF's samples (vlhost process --out): prints
                                    the largest difference; fails beyond 0.01 dB of full scale, or where
                                    the input is silent
"""
import struct
import sys

TOLERANCE = 10 ** (0.01 / 20) - 1  # 0.01 dB of full scale, as the meters are read


def chunks(path):
    with open(path, "rb") as f:
        riff = f.read()
    if riff[:4] != b"RIFF" or riff[8:12] != b"WAVE":
        sys.exit(path + ": not a WAV file")
    found, at = {}, 12
    while at + 8 <= len(riff):
        kind, size = riff[at : at + 4], struct.unpack("<I", riff[at + 4 : at + 8])[0]
        found[kind] = riff[at + 8 : at + 8 + size]
        at += 8 + size + (size & 1)
    return found


def channels(path):
    """The file's channels of 32-bit float samples."""
    found = chunks(path)
    kind, count, _, _, _, bits = struct.unpack("<HHIIHH", found[b"fmt "][:16])
    if kind not in (3, 0xFFFE) or bits != 32:
        sys.exit(path + ": not 32-bit float")
    data = found[b"data"]
    samples = struct.unpack("<%df" % (len(data) // 4), data[: len(data) // 4 * 4])
    return [samples[c::count] for c in range(count)]


def write_mono(path, samples, rate=48000):
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


if sys.argv[1] == "input":
    write_mono(sys.argv[3], channels(sys.argv[2])[1])
else:
    exported = channels(sys.argv[2])
    got, want = exported[0], channels(sys.argv[3])[0]
    if len(got) != len(want) or not got:
        sys.exit("%d samples exported, %d predicted" % (len(got), len(want)))
    if max(abs(x) for x in exported[1]) < 0.1:
        sys.exit("the input is silent: the comparison would show nothing")
    worst = max(abs(a - b) for a, b in zip(got, want))
    print("%d samples, largest difference %.3g" % (len(got), worst))
    if worst > TOLERANCE:
        sys.exit("beyond the tolerance %.3g" % TOLERANCE)

#!/usr/bin/env python3
"""vlhost.exe process (the host's own WAV reader and writer, under Wine) against native vlhost process
(libsndfile) on the same files and curve: the written samples must be equal bit for bit.

usage: wine-matches-native.py NATIVE_VLHOST WINDOWS_VLHOST WORK_FOLDER
Exits 77 (skipped) when the native build is not there: configure and build the native preset beside the
win32 one (build/native) to run it."""

import math
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

SKIPPED = 77


def wav(path, tag, bits, channels, rate, samples):
    """A WAV file of interleaved samples in [-1, 1] (beyond for float), each encoded as the format holds it."""
    if tag == 3:
        data = struct.pack("<%d%s" % (len(samples), "f" if bits == 32 else "d"), *samples)
    else:
        top = 1 << (bits - 1)
        ints = [max(-top, min(top - 1, int(round(s * top)))) for s in samples]
        if bits == 8:
            data = bytes(i + 128 for i in ints)  # 8-bit PCM is unsigned
        else:
            data = b"".join(i.to_bytes(bits // 8, "little", signed=True) for i in ints)
    width = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * width, width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\0"
    pathlib.Path(path).write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


def data_chunk(path):
    """The bytes of a WAV file's data chunk, found by walking its chunks."""
    b = pathlib.Path(path).read_bytes()
    at = 12
    while at + 8 <= len(b):
        size = struct.unpack_from("<I", b, at + 4)[0]
        if b[at:at + 4] == b"data":
            return b[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise SystemExit("%s: no data chunk" % path)


def run(command, folder):
    # Into a file, not a pipe: Wine with both of its outputs on pipes takes 2.5 s longer to end.
    with tempfile.TemporaryFile() as said:
        done = subprocess.run(command, cwd=folder, stdout=said, stderr=said, stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            said.seek(0)
            raise SystemExit("%s: exit %d\n%s" % (" ".join(command), done.returncode, said.read().decode()))


def main():
    native, windows, folder = sys.argv[1:4]
    if not os.access(native, os.X_OK):
        print("SKIP: no native vlhost at %s (build the native preset beside this one)" % native)
        return SKIPPED
    folder = pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)

    rate, frames = 48000, 12345
    # Two channels: a sine rising to full scale across the curve's range, and one swept fast; the ends of
    # the scale included.
    samples = []
    for f in range(frames):
        level = f / (frames - 1)
        samples += [level * math.sin(2 * math.pi * 220 * f / rate), math.sin(2 * math.pi * 3000 * f * f / rate / frames)]
    samples[0:4] = [1.0, -1.0, 0.99999, -0.99999]
    cases = [("pcm8", 1, 8), ("pcm16", 1, 16), ("pcm24", 1, 24), ("pcm32", 1, 32), ("float32", 3, 32),
             ("float64", 3, 64)]
    failed = 0
    for name, tag, bits in cases:
        source = "%s.wav" % name
        wav(folder / source, tag, bits, 2, rate, samples if tag != 3 else [1.25 * s for s in samples])
        for curve in (["--shape", "(-5,-5)(-1,-4)(0,0)(1,4)(5,5)"], ["--shape", "", "--gain", "3"]):
            options = ["--block", "300"] + curve
            run([native, "process", "--in", source, "--out", "native.wav"] + options, folder)
            run(["wine", windows, "process", "--in", source, "--out", "windows.wav"] + options, folder)
            a, b = data_chunk(folder / "native.wav"), data_chunk(folder / "windows.wav")
            same = a == b and len(a) == frames * 2 * 4
            print("%-8s %-40s %s (%d bytes)" % (name, " ".join(curve), "equal" if same else "DIFFERENT", len(b)))
            failed += not same
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

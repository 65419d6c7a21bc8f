"""vlhost play's sound, recorded through SDL's disk audio driver, against vlhost process given the same
input, shape, gain and block size: the samples are exactly equal, bypass plays the input, a drag during
the run is heard from the run after the pin write on, the device's buffer is 20 ms whatever the block, and
exactly --seconds of sound plays, whatever the buffer.

Usage: sound-tests.py VLHOST WORKDIR   (under a virtual display: xvfb-run)
"""
import os
import re
import shutil
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound  # noqa: E402

vlhost, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
os.chdir(work)

SHAPE = "(-5,-5)(-4,-4.9)(-3,-4.5)(-2,-3.5)(-1,-2)(0,0)(1,2)(2,3.5)(3,4.5)(4,4.9)(5,5)"
failures = []


def check(ok, name, message):
    print(("ok   " if ok else "FAIL ") + name + ": " + message)
    if not ok:
        failures.append(name)


def play(name, args, real_time=False, during=None):
    """Runs play on the disk driver; returns (recorded frames, played frame count, stderr, stdout)."""
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=f"{name}.raw")
    if not real_time:
        env["SDL_DISKAUDIODELAY"] = "0"  # as fast as the callback fills buffers
    proc = subprocess.Popen([vlhost, "play", *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if during:
        during()
    out, err = proc.communicate(timeout=60)
    if proc.returncode != 0:
        raise RuntimeError(f"{name}: play exited with {proc.returncode}: {err}")
    played = int(re.search(r"played (\d+) frames", err).group(1))
    return sound.read_recording(f"{name}.raw", channels_of(args)), played, err, out.strip()


def channels_of(args):
    return sound.read_wav(args[args.index("--in") + 1])[0].shape[1] if "--in" in args else 2


def process(name, args):
    subprocess.run([vlhost, "process", *args, "--out", f"{name}.wav", "--save-input", f"{name}-in.wav"],
                   check=True, stdout=subprocess.DEVNULL)
    return sound.read_wav(f"{name}.wav")[0], sound.read_wav(f"{name}-in.wav")[0]


def rate_of(args):
    return sound.read_wav(args[args.index("--in") + 1])[1] if "--in" in args else 44100


def played_part(recorded, played, args, own=()):
    """The device buffer is 20 ms by default whatever the block (--buffer changes it): SDL's silent buffers
    come in that size."""
    ms = float(own[own.index("--buffer") + 1]) if "--buffer" in own else 20.0
    return sound.strip_device_silence(recorded, round(rate_of(args) * ms / 1000.0), played)


subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "16", "input.wav", "synth", "1.5",
                "sine", "220", "sine", "330", "gain", "-2"], check=True)
subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", "long.wav", "synth", "4",
                "sine", "110", "gain", "-1"], check=True)

with open("steep.txt", "w") as f:
    f.write("(-5,-5)(-4,-5)(-3,-5)(-2,-5)(-1,-4)(0,0)(1,4)(2,5)(3,5)(4,5)(5,5)\n")

# name, play's and process's common arguments, play's own, seconds
cases = [
    ("file-gain-block256", ["--in", "input.wav", "--shape", SHAPE, "--gain", "-3", "--block", "256"], [], 4.5),
    ("tone-block128", ["--shape", SHAPE, "--block", "128"], [], 4.5),
    ("tone-block1024-buffer50", ["--shape", SHAPE, "--block", "1024"], ["--buffer", "50"], 4.5),
    ("mono-shape-file-block64", ["--in", "long.wav", "--shape-file", "steep.txt", "--gain", "4", "--block", "64"],
     [], 4.5),
    # A device buffer of a second ends a tenth of a second in: cut there.
    ("tone-block4096-buffer1000-short", ["--shape", SHAPE, "--block", "4096"], ["--buffer", "1000"], 0.1),
]
for name, common, own, seconds in cases:
    recorded, played, _, _ = play(name, [*common, *own, "--size", "200x100", "--seconds", str(seconds)])
    expected, _ = process(name, common)
    want = round(seconds * rate_of(common))
    got = played_part(recorded, played, common, own)
    n = min(len(got), len(expected))
    check(played == want and np.array_equal(got[:n], expected[:n]), name,
          f"{played} frames played and recorded ({want} asked), the first {n} equal to process's")

# Bypass: what plays is the input after the gain, as process saw it.
common = ["--in", "input.wav", "--shape", SHAPE, "--gain", "-3", "--block", "256"]
recorded, played, _, _ = play("bypass", [*common, "--bypass", "--seconds", "2"])
_, given = process("bypass", common)
got = played_part(recorded, played, common)[:len(given)]
check(np.array_equal(got, given), "bypass", f"{len(given)} frames equal to the input process received")


# A drag during a real-time run: the old shape up to the block that heard the first pin write, the final
# shape from the block that heard the last one on.
def drag():
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Waveshaper"],
                         capture_output=True, text=True, timeout=20).stdout.split()[0]
    time.sleep(0.6)
    subprocess.run(["xdotool", "mousemove", "--window", wid, "100", "50", "mousedown", "1",
                    "mousemove", "--window", wid, "104", "40", "mousemove", "--window", wid, "108", "30",
                    "mouseup", "1"], check=True)


common = ["--in", "long.wav", "--shape", SHAPE, "--block", "256"]
recorded, played, err, final = play("drag", [*common, "--size", "200x100", "--seconds", "3"],
                                    real_time=True, during=drag)
heard = re.search(r"(\d+) pin texts heard, the first from frame (\d+), the latest from frame (\d+)", err)
check(heard is not None, "drag-heard", err.strip().splitlines()[-1])
if heard:
    first, last = int(heard.group(2)), int(heard.group(3))
    got = played_part(recorded, played, common)
    before, _ = process("drag-before", common)
    after, _ = process("drag-after", ["--in", "long.wav", "--shape", final, "--block", "256"])
    sound.check_drag(check, got, before, after, first, last, final)

shutil.rmtree(work, ignore_errors=True) if not failures else None
sys.exit(1 if failures else 0)

"""What vlhost play sends to a sound server, as a person would hear it: a private PulseAudio server records
the sink's whole timeline into a file (see pulse.py). Each row plays a file at its rate and channels with
a block size, and a drag during the run. The played part, silences among it taken out, equals vlhost
process on the same input and block sample for sample, with the starting curve up to the run that heard
the drag's first pin text and the final curve from the one that heard its last; the silences among it are
gaps. Under Wine (vlhost.exe, wave-out through Wine's PulseAudio driver) no gap is allowed; natively (SDL's
PulseAudio driver) they are counted and reported. Exactly --seconds of sound is played, and what the sink
took of it lasts --seconds to within 20 ms. The time from the mouse's release to the first sample of the
final curve at the sink is printed for every row.

Usage: pulse-sound-tests.py VLHOST VLHOST_PROCESS WORKDIR [wine] [all]   (under a virtual display)
VLHOST plays (vlhost.exe under Wine with "wine"); VLHOST_PROCESS is the native vlhost that makes the
expected sound. "all" plays every block at both rates (pulse-sound-matrix.sh), otherwise a few rows
that cover each block and each rate once. Exits 77 (skipped) without pulseaudio, pactl or xdotool.
"""
import atexit
import os
import re
import shutil
import struct
import subprocess
import sys
import threading
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pulse  # noqa: E402
import sound  # noqa: E402

vlhost, native, work = sys.argv[1], sys.argv[2], sys.argv[3]
wine = "wine" in sys.argv[4:]
every_row = "all" in sys.argv[4:]
for tool in ["pulseaudio", "pactl", "xdotool"] + (["wine", "wineserver"] if wine else []):
    if not shutil.which(tool):
        print(f"pulse-sound-tests: {tool} missing, skipped")
        sys.exit(77)
if not os.path.exists(native):
    print(f"pulse-sound-tests: no native vlhost at {native} to make the expected sound (build the native "
          "preset first), skipped")
    sys.exit(77)
os.makedirs(work, exist_ok=True)
os.chdir(work)
where = "wine" if wine else "native"

SHAPE = "(-5,-5)(-4,-4.9)(-3,-4.5)(-2,-3.5)(-1,-2)(0,0)(1,2)(2,3.5)(3,4.5)(4,4.9)(5,5)"
failures = []


def check(ok, name, message):
    print(("ok   " if ok else "FAIL ") + f"{where} {name}: {message}", flush=True)
    if not ok:
        failures.append(name)


def write_wav(path, frames, rate):
    data = frames.astype("<f4").tobytes()
    channels = frames.shape[1]
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 3, channels, rate, rate * 4 * channels, 4 * channels, 32) +
                b"data" + struct.pack("<I", len(data)) + data)


# Sines around a DC offset: no input frame and so no output frame of an odd curve is silent, and every
# silent frame in a recording is one that the device played as a gap.
def offset_sines(path, rate, seconds, freqs, offsets):
    t = np.arange(int(rate * seconds)) / rate
    write_wav(path, np.stack([o + 0.45 * np.sin(2 * np.pi * f * t) for f, o in zip(freqs, offsets)], 1), rate)


offset_sines("stereo48.wav", 48000, 3.0, [220, 330], [0.1, -0.1])
offset_sines("mono44.wav", 44100, 3.0, [110], [0.2])
offset_sines("stereo44.wav", 44100, 3.0, [220, 330], [0.1, -0.1])

server = pulse.PulseServer(work)
atexit.register(server.stop)  # also when a run fails with an exception
env = pulse.player_env(server, work, wine)


def stream_sample_format(proc, seen):
    """[thread] The sample formats of the streams that play to the server while proc runs, each once. (Wine
    may open a short stream at its own default format before the player's.)"""
    while proc.poll() is None:
        out = server.pactl("list", "short", "sink-inputs", check=False).stdout
        for m in re.finditer(r"(float32le|s16le|s32le|float32be)\s+(\d+)ch\s+(\d+)Hz", out):
            found = (m.group(1), int(m.group(2)), int(m.group(3)))
            if found not in seen:
                seen.append(found)
        time.sleep(0.05)


def play(name, wav, rate, channels, args, during=None):
    """Plays wav through vlhost play to a fresh sink; returns (recording, stderr, the stream's format, the
    recording object)."""
    recording = server.record(f"{where}-{name}", rate, channels)
    command = (["wine"] if wine else []) + [vlhost, "play", "--in", wav, "--size", "200x100", *args]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seen = []
    poller = threading.Thread(target=stream_sample_format, args=(proc, seen), daemon=True)
    poller.start()
    extra = during() if during else None
    out, err = proc.communicate(timeout=60)
    poller.join(5)
    time.sleep(0.1)  # the sink's last chunk
    recorded = recording.stop()
    if proc.returncode != 0:
        raise RuntimeError(f"{name}: play exited with {proc.returncode}: {err}")
    return recorded, err, out.strip(), seen, recording, extra


def process(name, args):
    subprocess.run([native, "process", *args, "--out", f"{where}-{name}.wav"], check=True,
                   stdout=subprocess.DEVNULL)
    return sound.read_wav(f"{where}-{name}.wav")[0]


def played_frames(err):
    return int(re.search(r"played (\d+) frames", err).group(1))


def gap_text(gaps):
    return f"{len(gaps)} gaps" + (f" ({sum(g[1] for g in gaps)} frames, longest {max(g[1] for g in gaps)})"
                                  if gaps else "")


# A drag: press and moves first, then after a pause the last move with the release, timed.
def drag():
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Waveshaper"],
                         capture_output=True, text=True, timeout=30).stdout.split()[0]
    time.sleep(0.7)
    subprocess.run(["xdotool", "mousemove", "--window", wid, "100", "50", "mousedown", "1",
                    "mousemove", "--window", wid, "104", "40"], check=True)
    time.sleep(0.3)
    released = time.monotonic()
    subprocess.run(["xdotool", "mousemove", "--window", wid, "108", "30", "mouseup", "1"], check=True)
    return released


SECONDS = 2.5


def drag_row(name, wav, rate, channels, block):
    """One run with a drag: its checks as (ok, name, message), its gaps, the latency in ms or None."""
    results = []

    def note(ok, check_name, message):
        results.append((ok, f"{name}-{check_name}", message))

    recorded, err, final, stream_format, recording, released = play(
        name, wav, rate, channels, ["--shape", SHAPE, "--block", str(block), "--seconds", str(SECONDS)],
        during=drag)
    note(("float32le", channels, rate) in stream_format, "stream",
         f"the streams to the server are {stream_format}, one at the file's rate and channels")
    played = played_frames(err)
    part, gaps, lead = pulse.played_part(recorded)
    want = round(SECONDS * rate)
    note(played == want and abs(len(part) - want) <= rate // 50, "length",
         f"{played} frames played ({want} asked), {len(part)} heard: "
         f"{(len(part) - want) * 1000.0 / rate:+.1f} ms against --seconds")
    heard = re.search(r"(\d+) pin texts heard, the first from frame (\d+), the latest from frame (\d+)", err)
    note(heard is not None, "drag-heard", err.strip().splitlines()[-1])
    latency = None
    if heard:
        first, last = int(heard.group(2)), int(heard.group(3))
        before = process(f"{name}-before", ["--in", wav, "--shape", SHAPE, "--block", str(block)])
        after = process(f"{name}-after", ["--in", wav, "--shape", final, "--block", str(block)])
        sound.check_drag(note, part, before, after, first, last, final)
        # The recording's frame of the final shape's first sample: the played part's frame `last`, moved
        # on by the lead silence and any gaps before it.
        at = lead + last
        for start, frames in gaps:
            if start <= at:
                at += frames
        sounded = recording.time_of(at)
        if sounded is not None:
            latency = (sounded - released) * 1000.0
    return results, gaps, latency


# name, file, rate, channels, block; the main suite's rows cover each block and each rate once
rows = [
    ("block16-48k", "stereo48.wav", 48000, 2, 16),
    ("block256-44k-mono", "mono44.wav", 44100, 1, 256),
    ("block1024-44k", "stereo44.wav", 44100, 2, 1024),
    ("block4096-48k", "stereo48.wav", 48000, 2, 4096),
]
if every_row:
    rows = [(f"block{b}-{r // 1000}k", f"stereo{r // 1000}.wav", r, 2, b)
            for r in (44100, 48000) for b in (16, 256, 1024, 4096)]

reported = []
for name, wav, rate, channels, block in rows:
    results, gaps, latency = drag_row(name, wav, rate, channels, block)
    failed = [r for r in results if not r[0]]
    if failed or (wine and gaps):
        # Wine's stream to the server now and then runs dry for exactly 5 ms while vlhost's queue is
        # full (measured: never more than one buffer handed back at a time), at rates where 5 ms is no
        # whole number of frames alone: in 10-second runs 220-frame gaps at 44.1 kHz (0 to 4 a run),
        # 110-frame ones at 22.05 kHz, none at 32, 48, 88.2 or 96 kHz, whatever vlhost's buffers. On a
        # loaded machine Wine's threads also run late now and then; natively, on two loaded cores, a
        # 16-sample run once heard frames that were not process's, without a gap. A second run tells that
        # from a fault of ours, which shows in every run (a queue too short gave dozens of gaps a second).
        print(f"[ figures  ] {where} {name}, first run: {gap_text(gaps)}, "
              f"{', '.join(r[1] for r in failed) or 'no check failed'}; run again", flush=True)
        reported.append(f"{name} first run: {gap_text(gaps)}")
        results, gaps, latency = drag_row(name + "-again", wav, rate, channels, block)
    for ok, check_name, message in results:
        check(ok, check_name, message)
    if wine:
        check(not gaps, f"{name}-no-gap", gap_text(gaps))
    latency_text = f"release to sound {latency:.0f} ms" if latency is not None else "release to sound unmeasured"
    print(f"[ figures  ] {where} {name}: {gap_text(gaps)}, {latency_text}", flush=True)
    reported.append(f"{name}: {gap_text(gaps)}, {latency_text}")

print(f"[ figures  ] {where}: " + "; ".join(reported), flush=True)
server.stop()
if not failures:
    server.remove()
sys.exit(1 if failures else 0)

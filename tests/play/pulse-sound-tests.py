"""What vlhost play sends to a sound server, as a person would hear it: a private PulseAudio server records
the sink's whole timeline into a file (see pulse.py). The played part, silences among it taken out, equals
vlhost process on the same input, curve and block sample for sample, at the file's rate and channels; the
silences among it are gaps. Under Wine (vlhost.exe, wave-out through Wine's PulseAudio driver) no gap is
allowed; natively (SDL's PulseAudio driver) they are counted and reported. A drag during the run changes
the sound from one block on, and the time from the mouse's release to the first changed sample that the
sink takes is measured.

Usage: pulse-sound-tests.py VLHOST VLHOST_PROCESS WORKDIR [wine]   (under a virtual display)
VLHOST plays (vlhost.exe under Wine with "wine"); VLHOST_PROCESS is the native vlhost that makes the
expected sound. Exits 77 (skipped) without pulseaudio, pactl or xdotool.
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
wine = len(sys.argv) > 4 and sys.argv[4] == "wine"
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


# name, file, rate, channels, block
cases = [
    ("block16", "stereo48.wav", 48000, 2, 16),
    ("block256", "stereo48.wav", 48000, 2, 256),
    ("block1024", "stereo48.wav", 48000, 2, 1024),
    ("mono44-block256", "mono44.wav", 44100, 1, 256),
]
def gap_text(gaps):
    return f"{len(gaps)} gaps" + (f" ({sum(g[1] for g in gaps)} frames, longest {max(g[1] for g in gaps)})"
                                  if gaps else "")


def block_case(name, wav, rate, channels, block):
    """One run: (the stream's format, frames heard, frames played, equal to process's, the gaps)."""
    recorded, err, _, stream_format, _, _ = play(name, wav, rate, channels,
                                        ["--shape", SHAPE, "--block", str(block), "--seconds", "1.5"])
    expected = process(name, ["--in", wav, "--shape", SHAPE, "--block", str(block)])
    part, gaps, _ = pulse.played_part(recorded)
    played = played_frames(err)
    n = min(len(part), len(expected))
    # What is still queued at the end is not played: the played part is most of what was rendered.
    equal = played - rate // 5 <= len(part) <= played and np.array_equal(part[:n], expected[:n])
    return stream_format, len(part), played, equal, gaps


reported = []
for name, wav, rate, channels, block in cases:
    stream_format, heard, played, equal, gaps = block_case(name, wav, rate, channels, block)
    if not equal or (wine and gaps):
        # On a loaded machine (other users) Wine's own threads between wave-out and the server now and
        # then run late and the server plays 5 or 10 ms of silence, while vlhost's queue is still full
        # (measured: never more than one buffer handed back at a time); natively, on two loaded cores, a
        # 16-sample run once heard frames that were not process's, without a gap. A second run tells that from a fault of ours, which shows in every run (a queue too short
        # gave dozens of gaps a second).
        print(f"[ figures  ] {where} {name}, first run: {gap_text(gaps)}, "
              f"{'equal' if equal else 'not equal'}; run again", flush=True)
        reported.append(f"{name} first run: {gap_text(gaps)}")
        stream_format, heard, played, equal, gaps = block_case(name + "-again", wav, rate, channels, block)
    check(("float32le", channels, rate) in stream_format, f"{name}-stream",
          f"the streams to the server are {stream_format}, one at the file's rate and channels")
    check(equal, f"{name}-equal", f"{heard} frames heard of {played} played, equal to process's sample for sample")
    if wine:
        check(not gaps, f"{name}-no-gap", gap_text(gaps))
    else:
        print(f"[ figures  ] native {name}: {gap_text(gaps)} in {heard} frames", flush=True)
    reported.append(f"{name}: {gap_text(gaps)}")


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


common = ["--in", "stereo48.wav", "--shape", SHAPE, "--block", "256"]
recorded, err, final, _, recording, released = play("drag", "stereo48.wav", 48000, 2,
                                                    ["--shape", SHAPE, "--block", "256", "--seconds", "2.5"],
                                                    during=drag)
heard = re.search(r"(\d+) pin texts heard, the first from frame (\d+), the latest from frame (\d+)", err)
check(heard is not None, "drag-heard", err.strip().splitlines()[-1])
if heard:
    first, last = int(heard.group(2)), int(heard.group(3))
    part, gaps, lead = pulse.played_part(recorded)
    before = process("drag-before", common)
    after = process("drag-after", ["--in", "stereo48.wav", "--shape", final, "--block", "256"])
    sound.check_drag(check, part, before, after, first, last, final)
    reported.append(f"drag: {gap_text(gaps)}")
    # The recording's frame of the final shape's first sample: the played part's frame `last`, moved on
    # by the lead silence and any gaps before it.
    at = lead + last
    for start, frames in gaps:
        if start <= at:
            at += frames
    sounded = recording.time_of(at)
    if sounded is not None:
        latency = (sounded - released) * 1000.0
        print(f"[ figures  ] {where}: mouse release to the first sample of the new shape at the sink: "
              f"{latency:.0f} ms (block 256 at 48 kHz)", flush=True)
        reported.append(f"release to sound {latency:.0f} ms")

print(f"[ figures  ] {where}: " + "; ".join(reported), flush=True)
server.stop()
if not failures:
    server.remove()
sys.exit(1 if failures else 0)

"""vlhost play as users run it, one row a fault once found: the command, its exit code and the words it
says. Each row runs under this virtual display with a private PulseAudio server as the sound device
(natively through SDL's PulseAudio driver, under Wine through Wine's), so that sound opens as on a desktop.

Usage: play-rows.py VLHOST WORKDIR [wine]   (under a virtual display)
Exits 77 (skipped) without pulseaudio or xdotool.
"""
import atexit
import os
import shlex
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pulse  # noqa: E402

vlhost, work = sys.argv[1], sys.argv[2]
wine = len(sys.argv) > 3 and sys.argv[3] == "wine"
for tool in ["pulseaudio", "pactl", "xdotool", "xwininfo"] + (["wine", "wineserver"] if wine else []):
    if not shutil.which(tool):
        print(f"play-rows: {tool} missing, skipped")
        sys.exit(77)
os.makedirs(work, exist_ok=True)
os.chdir(work)


def write_wav(path, channels, frames, rate=48000):
    """32-bit float, a quiet ramp in every channel."""
    data = b"".join(struct.pack("<f", 0.001 * (f % 100)) * channels for f in range(frames))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 3, channels, rate, rate * 4 * channels, 4 * channels, 32) +
                b"data" + struct.pack("<I", len(data)) + data)


for channels in (8, 9, 256, 257):
    write_wav(f"ch{channels}.wav", channels, 4800)

server = pulse.PulseServer(work)
atexit.register(server.stop)  # also when a run fails with an exception
env = pulse.player_env(server, work, wine)
recording = server.record("rows", 48000, 2)  # a default sink for every row; its sound is not looked at


def resize_beyond_the_largest_panel(proc):
    """[during] The window is made far larger than the largest panel from outside; it goes back within
    4096 pixels a side (or its surface alone would take gigabytes)."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Waveshaper"],
                           capture_output=True, text=True, timeout=30).stdout.split()
    if not found:
        return "no window found"
    subprocess.run(["xdotool", "windowsize", found[0], "20000", "20000"], check=True)
    time.sleep(0.5)
    info = subprocess.run(["xwininfo", "-id", found[0]], capture_output=True, text=True).stdout
    width = int(info.split("Width:")[1].split()[0])
    height = int(info.split("Height:")[1].split()[0])
    return f"window {width}x{height}" + ("" if width <= 4096 and height <= 4096 else " beyond 4096")


def window_named(prefix):
    """[during] The id of the visible window whose title starts with prefix, or None."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + prefix],
                           capture_output=True, text=True, timeout=30).stdout.split()
    return found[0] if found else None


def title_says_no_editor(proc):
    """[during] A module without an editor plays in a window whose title says why its panel is blank."""
    return "" if window_named("Level generator \\(plain C\\) \\(the module refuses to create an editor\\)") else "no title"


def press_right_half_save_and_reset(proc):
    """[during] A press in the mixer's right half sets level B, the pin after pin 0's neighbour; S prints
    every text pin, R takes them all back to the start."""
    window = window_named("Two Level Mixer")
    if not window:
        return "no window found"
    subprocess.run(["xdotool", "mousemove", "--window", window, "150", "99", "click", "1"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--window", window, "s"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--window", window, "r"], check=True)
    return ""


# The fixture modules beside vlhost: a source with text pins at 2, 3 and 9 and no editor, and a mixer of two
# inputs with text pins at 2 and 3 and an editor.
library_folder = os.path.dirname(os.path.abspath(vlhost))
suffix = ".dll" if wine else ".so"
generator = shlex.quote(os.path.join(library_folder, "LevelGenerator" + suffix))
mixer = shlex.quote(os.path.join(library_folder, "two_level_mixer" + suffix))

BOTH, NATIVE, WINE = "both", "native", "wine"
# where, arguments, exit code, words said (each of them), what to do while it runs
rows = [
    # 256 channels were played as garbage through SDL's default stereo device (the count wrapped in a
    # byte), 257 as one channel that never ended; from 9 up SDL's audio takes none. Wave-out took no more
    # than two channels at all (more need its extensible format), and says how many it takes.
    (NATIVE, "play --in ch256.wav --seconds 1", 1, ["vlhost: the audio device plays at most 8 channels, not 256"]),
    (NATIVE, "play --in ch257.wav --seconds 1", 1, ["at most 8 channels, not 257", "--no-audio"]),
    (NATIVE, "play --in ch9.wav --seconds 1", 1, ["at most 8 channels, not 9"]),
    (WINE, "play --in ch256.wav --seconds 1", 1, ["vlhost: the audio device plays at most", "channels, not 256"]),
    (WINE, "play --in ch9.wav --seconds 0.3", 0, ["vlhost: played"]),
    (BOTH, "play --in ch8.wav --seconds 0.3", 0, ["vlhost: played"]),
    (BOTH, "play --in ch257.wav --no-audio --seconds 0.3", 0, ["(0.0,0.0)"]),
    # The device's buffer is its own, apart from the block.
    (BOTH, "play --buffer 0", 2, ["--buffer: '0' is not a number from 1 to 1000"]),
    (BOTH, "play --buffer nan", 2, ["--buffer: 'nan' is not a number"]),
    (BOTH, "play --block 16 --buffer 30 --seconds 0.3", 0, ["vlhost: played", "blocks; 0 pin texts heard"]),
    # The Win32 window said nothing of what it played; it says what the SDL one says.
    (BOTH, "play --seconds 0.3", 0, ["vlhost: played", "frames in", "blocks; 0 pin texts heard"]),
    (BOTH, "play --block 1024 --seconds 0.3", 0, ["vlhost: played"]),
    # A window of 16384 x 16384 took 5.3 GB; a resized one gave the editor any size.
    (BOTH, "play --size 16384x16384", 2, ["'16384x16384' is not WxH with each side from 1 to 4096 pixels"]),
    (BOTH, "play --size 4097x100", 2, ["from 1 to 4096 pixels"]),
    (BOTH, "play --size 4096x10 --seconds 0.3", 0, ["vlhost: played"]),
    (NATIVE, "play --seconds 2", 0, ["vlhost: played", "window 4096x4096"], resize_beyond_the_largest_panel),
    # A source without an editor was refused ("the module refuses to create an editor"); it plays, and the
    # last lines are its texts as --pin takes them.
    (BOTH, f"play --lib {generator} --seconds 1 --pin level=0.25", 0,
     ["vlhost: played", "level=0.25\nmode=\n"], title_says_no_editor),
    (BOTH, f"play --lib {generator} --in ch8.wav --seconds 0.3", 1, ["has no audio input, so --in has nowhere"]),
    # The mixer's level B was never heard (only pin 0 was forwarded), and S and R knew pin 0 alone.
    (BOTH, f"play --lib {mixer} --size 200x100 --seconds 2 --pin 'level A=0.5'", 0,
     ["level A=0.5\nlevel B=0.00\n", "2 pin texts heard", "level A=0.5\nlevel B=\n"],
     press_right_half_save_and_reset),
]

failures = 0
for entry in rows:
    where, arguments, code, words = entry[:4]
    during = entry[4] if len(entry) > 4 else None
    if where == (NATIVE if wine else WINE):
        continue
    command = (["wine"] if wine else []) + [vlhost, *shlex.split(arguments)]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    said = during(proc) if during else ""
    try:
        out, _ = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
        out += "\n(killed after 60 s)"
    out = out.replace("\r", "") + "\n" + said
    missing = [w for w in words if w not in out]
    ok = proc.returncode == code and not missing
    print(("ok   " if ok else "FAIL ") + f"vlhost {arguments}: exit {proc.returncode}"
          + ("" if ok else f" (expected {code}), missing {missing} in:\n{out}"), flush=True)
    failures += 0 if ok else 1

recording.stop()
server.stop()
if not failures:
    server.remove()
sys.exit(1 if failures else 0)

"""A private PulseAudio server for one test run, and what a client plays to it, as a file.

The server runs with its own HOME, XDG_RUNTIME_DIR and unix socket, so that it never meets a user's
server or another test's. Each recording is a module-pipe-sink in float32 at the rate and channels asked,
made the default sink and timed by the system clock: it consumes sound in real time whether a client plays
or not, so the file it fills is the sink's whole timeline, silences included. A reader copies the sink's
FIFO into the file; the pipe is shrunk to 4096 bytes, or the sink writes in steps of 170 ms and the
reader's timestamps say little. Each chunk read is stamped with the monotonic clock, so that a frame of
the file can be placed in time (to within one chunk).
"""
import fcntl
import os
import shutil
import subprocess
import tempfile
import threading
import time

import numpy as np

F_SETPIPE_SZ = 1031


class PulseServer:
    def __init__(self, work):
        self.root = tempfile.mkdtemp(prefix="pulse-", dir=work)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        self.socket = os.path.join(self.root, "native")
        config = os.path.join(self.root, "server.pa")
        with open(config, "w") as f:
            f.write(f"load-module module-native-protocol-unix socket={self.socket} auth-anonymous=1\n")
            f.write("load-module module-null-sink sink_name=idle\n")
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                        PULSE_SERVER=f"unix:{self.socket}")
        self.env.pop("PULSE_SINK", None)
        self.log = open(os.path.join(self.root, "server.log"), "w")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(100):
            if self.pactl("info", check=False).returncode == 0:
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("the private PulseAudio server did not start: " + open(self.log.name).read())

    def pactl(self, *args, check=True):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, check=check,
                              timeout=20)

    def record(self, name, rate, channels, channel_map=None):
        return Recording(self, name, rate, channels, channel_map)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Recording:
    """A pipe sink made the default one, recorded into NAME.f32 until stop()."""

    def __init__(self, server, name, rate, channels, channel_map=None):
        self.server, self.rate, self.channels = server, rate, channels
        self.path = os.path.abspath(f"{name}.f32")
        self.fifo = os.path.join(server.root, f"{name}.fifo")
        self.sink = f"rec_{name.replace('-', '_')}"
        self.stamps = []  # (monotonic seconds, bytes in the file after the chunk)
        os.mkfifo(self.fifo)
        # The reader's end first: the sink then opens the FIFO it finds, and the reader's open returns.
        self.reader = threading.Thread(target=self._copy, daemon=True)
        self.opened = threading.Event()
        self.reader.start()
        self.module = server.pactl(
            "load-module", "module-pipe-sink", f"file={self.fifo}", f"sink_name={self.sink}",
            "format=float32le", f"rate={rate}", f"channels={channels}",
            "use_system_clock_for_timing=yes",
            *([f"channel_map={channel_map}"] if channel_map else [])).stdout.strip()
        server.pactl("set-default-sink", self.sink)
        if not self.opened.wait(10):
            raise RuntimeError(f"{name}: the pipe sink did not open its FIFO")

    def _copy(self):
        fd = os.open(self.fifo, os.O_RDONLY)
        try:
            fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
        except OSError:
            pass
        self.opened.set()
        total = 0
        with open(self.path, "wb") as out:
            while True:
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                out.write(chunk)
                total += len(chunk)
                self.stamps.append((time.monotonic(), total))
        os.close(fd)

    def stop(self):
        """The sink goes; returns the recorded frames, float32, one row a frame."""
        self.server.pactl("set-default-sink", "idle", check=False)
        self.server.pactl("unload-module", self.module, check=False)
        self.reader.join(10)
        data = np.fromfile(self.path, dtype="<f4")
        frames = len(data) // self.channels
        return data[:frames * self.channels].reshape(-1, self.channels)

    def time_of(self, frame):
        """When the sink took the given frame of the file, by the reader's clock."""
        byte = (frame + 1) * 4 * self.channels
        for when, total in self.stamps:
            if total >= byte:
                return when
        return None



def player_env(server, work, wine):
    """The environment a player runs in to reach server: for Wine a prefix of the run's own (WINEPREFIX, or
    one in work), started and waited for, or the first run stalls on services still starting, with Wine's
    PulseAudio driver chosen; natively SDL's PulseAudio driver. The prefix's server is stopped at exit."""
    import atexit
    env = dict(server.env)
    if not wine:
        env["SDL_AUDIODRIVER"] = "pulseaudio"
        return env
    env.update(WINEPREFIX=os.environ.get("WINEPREFIX", os.path.join(work, "wineprefix")), WINEDEBUG="-all")
    if not os.path.isdir(env["WINEPREFIX"]):
        subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=120)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d", "pulse", "/f"],
                   env=env, capture_output=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    atexit.register(lambda: subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30))
    return env

def played_part(recorded):
    """The frames between the first and the last sounding frame, without the silent runs among them,
    and those runs as (frame in the recording, length) pairs. The input of the sound tests never gives a
    silent output frame, so every silent frame among sounding ones is a gap."""
    sounding = np.any(recorded != 0, axis=1)
    where = np.flatnonzero(sounding)
    if len(where) == 0:
        return recorded[:0], [], 0
    first, last = where[0], where[-1] + 1
    inner = sounding[first:last]
    edges = np.flatnonzero(np.diff(inner.astype(np.int8)))
    gaps = []
    # A gap starts where sounding turns silent (edge +1 -> index of the first silent frame).
    starts = [e + 1 for e in edges if inner[e]]
    for s in starts:
        end = s
        rest = np.flatnonzero(inner[s:])
        end = s + (rest[0] if len(rest) else len(inner) - s)
        gaps.append((first + s, end - s))
    return recorded[first:last][inner], gaps, first

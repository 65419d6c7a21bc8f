"""vlhost.exe play at the system's DPI, under Wine with the prefix's LogPixels set: the window's client area
is --size scaled by DPI / 96 (the panel drawn at the screen's own pixels), and the title is the longest
form of the status that the caption's font fits in the window, down to the module's name alone.

Usage: dpi-window-tests.py VLHOST_EXE WORKDIR   (under a virtual display of at least 1024 x 768)
The Wine prefix is WORKDIR/wineprefix, made on the first run. Exits 77 (skipped) without wine or xdotool.
"""
import os
import re
import shutil
import subprocess
import sys
import time

vlhost, work = sys.argv[1], sys.argv[2]
for tool in ["wine", "wineserver", "xdotool"]:
    if not shutil.which(tool):
        print(f"dpi-window-tests: {tool} missing, skipped")
        sys.exit(77)
os.makedirs(work, exist_ok=True)
env = dict(os.environ, WINEPREFIX=os.path.join(work, "wineprefix"), WINEDEBUG="-all")
if not os.path.isdir(env["WINEPREFIX"]):
    subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=180)
failures = []

FULL, NAME = "Waveshaper (vlm)  bypass off", "Waveshaper (vlm)"
# DPI, --size, the client area, the title
rows = [
    (96, "400x300", "400x300", FULL),
    (96, "200x100", "200x100", NAME),
    (144, "400x300", "600x450", FULL),
    (192, "400x300", "800x600", FULL),
    (192, "200x100", "400x200", NAME),
]
current = None
for dpi, size, client, title in rows:
    if dpi != current:
        current = dpi
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], env=env, capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)  # the next start reads it
    proc = subprocess.Popen(["wine", vlhost, "play", "--no-audio", "--seconds", "10", "--size", size], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Waveshaper"],
                           capture_output=True, text=True, timeout=30, env=env).stdout.split()
    seen, shown = "", ""
    if found:
        time.sleep(0.5)
        seen = subprocess.run(["xdotool", "getwindowname", found[0]], capture_output=True, text=True,
                              env=env).stdout.strip()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", found[0]], capture_output=True, text=True,
                                  env=env).stdout
        match = re.search(r"Geometry: (\d+x\d+)", geometry)
        shown = match.group(1) if match else ""
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "key", "Escape"], env=env, timeout=20)
    proc.communicate(timeout=30)
    ok = proc.returncode == 0 and shown == client and seen == title
    print(("ok   " if ok else "FAIL ") + f"{dpi} DPI, --size {size}: client {shown} ({client} wanted), "
          f"title '{seen}' ('{title}' wanted)", flush=True)
    if not ok:
        failures.append(f"{dpi} {size}")
subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30)
sys.exit(1 if failures else 0)

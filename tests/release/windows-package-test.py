"""The Windows package as a user gets it: cpack's zip unpacked into a fresh folder (one plain, one whose name
has spaces and letters beyond ASCII), its text files with Windows line ends, its install words for Windows
alone, and every command that INSTALL.txt gives typed as it stands in the unpacked folder, under Wine,
with what the words say it shows. Step 2 of Install (the DLLs copied into a module folder) is followed
too, and the copies load from there.

Usage: windows-package-test.py BUILD_DIR PACKAGE_NAME VERSION   (under a virtual display)
The Wine prefix is BUILD_DIR/wineprefix-package, made on the first run: one of the test's own, as Wine
opens windows on the display of whoever started the prefix's server.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

build, package, version = sys.argv[1:4]
for tool in ["wine", "wineserver", "xdotool", "cpack"]:
    if not shutil.which(tool):
        print(f"windows-package-test: {tool} missing, skipped")
        sys.exit(77)
env = dict(os.environ, WINEDEBUG="-all", WINEPREFIX=os.path.join(build, "wineprefix-package"))
if not os.path.isdir(env["WINEPREFIX"]):
    subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=180)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
failures = []


def check(ok, name, message):
    print(("ok   " if ok else "FAIL ") + f"{name}: {message}", flush=True)
    if not ok:
        failures.append(name)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


work = tempfile.mkdtemp(prefix="package-")
subprocess.run(["cpack", "-B", work], cwd=build, check=True, stdout=subprocess.DEVNULL)
archive = os.path.join(work, package + ".zip")
check(os.path.exists(archive), "zip", f"cpack made {os.path.basename(archive)}")
if not os.path.exists(archive):
    sys.exit(1)

# The shape text of each preset, from the build's own copies, for what play prints at its end.
shapes = {}
for name in os.listdir(os.path.join(build, "presets")):
    if name.endswith(".shape"):
        with open(os.path.join(build, "presets", name)) as f:
            shapes[name[:-6]] = f.read().splitlines()[1].strip()


def run(folder, command, timeout=60, during=None):
    """A command line of INSTALL.txt as cmd would run it in the folder: wine in front, the words split.
    Wine's sound drivers are left out: the shared prefix's device may or may not take the tone's format,
    and without one play says so and goes on with the window alone, as it does for a user."""
    quiet = dict(env, WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d")
    proc = subprocess.Popen(["wine", *shlex.split(command)], cwd=folder, env=quiet, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, errors="replace")
    if during:
        during(proc)
    out, err = proc.communicate(timeout=timeout)
    return proc.returncode, out.replace("\r\n", "\n"), err.replace("\r\n", "\n")


def quit_window(proc):
    """Esc to the play window once it shows, as the words say (nothing if the program ends first)."""
    deadline = time.monotonic() + 30
    while proc.poll() is None and time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Waveshaper"],
                               capture_output=True, text=True, timeout=20, env=env).stdout.split()
        if found:
            time.sleep(0.5)
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "key", "Escape"], env=env, timeout=20)
            return
        time.sleep(0.2)


# What each command INSTALL.txt gives must show: (pattern of the command, its check on (code, out, err)
# made from the command, what runs meanwhile). Each runs in every folder, however it is named: vlhost.exe
# holds paths as UTF-8 and hands them to the system through its wide calls.
def shows_file_version(code, out, err):
    return code == 0 and f"file version    {version}.0\n" in out and "product         Waveshaper" in out


def shows_version(code, out, err):
    return code == 0 and out == f"vlhost {version}\n"


def lists_every_preset(code, out, err):
    return code == 0 and all(re.search(rf"^\s*{re.escape(name)}\b", out, re.M) for name in shapes)


def plays_the_preset(command):
    name = command.split("--preset", 1)[1].split()[0]
    return lambda code, out, err: code == 0 and out.strip().splitlines()[-1:] == [shapes.get(name)]


expectations = [
    (r"vlhost\.exe info --lib waveshaper\.dll$", lambda c: shows_file_version, None),
    (r"vlhost\.exe --version$", lambda c: shows_version, None),
    (r"vlhost\.exe presets$", lambda c: lists_every_preset, None),
    (r"vlhost\.exe play --preset [\w-]+$", plays_the_preset, quit_window),
]

for folder_name in ["fresh", "Wave shaper Jürgens Ördner 音楽"]:
    where = os.path.join(work, folder_name)
    os.makedirs(where)
    with zipfile.ZipFile(archive) as z:
        z.extractall(where)
    folder = os.path.join(where, package)
    tag = "plain folder" if folder_name == "fresh" else "folder with spaces, ü/Ö and 音楽"

    texts = [os.path.join(folder, "INSTALL.txt")] + [
        os.path.join(folder, "presets", n) for n in sorted(os.listdir(os.path.join(folder, "presets")))]
    bare = [os.path.relpath(t, folder) for t in texts
            if (lambda b: b.count(b"\n") != b.count(b"\r\n") or not b.endswith(b"\r\n"))(open(t, "rb").read())]
    check(not bare, f"{tag}: line ends", f"{len(texts)} text files, every line ended by CR LF" +
          (f"; not so: {bare}" if bare else ""))

    words = open(os.path.join(folder, "INSTALL.txt"), encoding="utf-8").read().replace("\r\n", "\n")
    foreign = [w for w in ["Linux", ".so", "./vlhost", "tar.gz"] if w in words]
    check(not foreign, f"{tag}: Windows words", "INSTALL.txt speaks of Windows alone" +
          (f"; it names {foreign}" if foreign else ""))
    named = sorted(set(re.findall(r"\b[\w-]+\.(?:dll|exe)\b", words)) | {"presets"})
    missing = [n for n in named if not os.path.exists(os.path.join(folder, n))]
    check(not missing, f"{tag}: what the words name", f"{named} all in the folder" +
          (f"; missing {missing}" if missing else ""))
    check(".shape" in words and '"shape" pin' in words, f"{tag}: named curves",
          "INSTALL.txt says how a .shape file's curve reaches the module in the host")

    commands = re.findall(r"^ {4}(vlhost\.exe\b.*?)\s*$", words, re.M)
    check(len(commands) > 0, f"{tag}: commands", f"INSTALL.txt gives {len(commands)} commands")
    for command in commands:
        known = [(make, during) for pattern, make, during in expectations if re.fullmatch(pattern, command)]
        if not known:
            check(False, f"{tag}: {command}", "a command this test does not know what to expect of")
            continue
        make, during = known[0]
        code, out, err = run(folder, command, during=during)
        check(make(command)(code, out, err), f"{tag}: {command}",
              f"exit {code}, " + (out.strip().splitlines() or [""])[-1][:100] +
              (f" (stderr: {err.strip()[:200]})" if code else ""))

    # Beyond the words: validate starts itself again for each check, and process writes a file of a name
    # beyond ASCII, both from this folder.
    code, out, _ = run(folder, "vlhost.exe validate --only library.pinsAreDescribed")
    check(code == 0 and "PASS library.pinsAreDescribed" in out, f"{tag}: validate", f"exit {code}")
    code, out, _ = run(folder, 'vlhost.exe process --seconds 0.01 --out "Töne 音.wav"')
    written = os.path.join(folder, "Töne 音.wav")
    check(code == 0 and os.path.exists(written) and os.path.getsize(written) > 44, f"{tag}: process --out",
          f"exit {code}, wrote Töne 音.wav")

    # Install, step 2: the DLLs copied into a module folder load from there.
    modules = os.path.join(where, "Host modules")
    os.makedirs(modules)
    for dll, module_name in [("waveshaper.dll", "Waveshaper"), ("drive.dll", "Drive")]:
        shutil.copy(os.path.join(folder, dll), modules)
        code, out, _ = run(folder, f'vlhost.exe info --lib "{windows_path(os.path.join(modules, dll))}"')
        # The library line names the folder as it is named.
        check(code == 0 and re.search(rf"^  name +{module_name}\b", out, re.M) is not None
              and re.search(rf"^library +.*{re.escape(folder_name)}", out, re.M) is not None,
              f"{tag}: {dll} from the module folder", f"exit {code}, loads as {module_name}" +
              ("" if folder_name in out else f"; the library line: {[l for l in out.splitlines() if l.startswith('library')]}"))

subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30)
if not failures:
    shutil.rmtree(work, ignore_errors=True)
else:
    print(f"left in {work}")
sys.exit(1 if failures else 0)

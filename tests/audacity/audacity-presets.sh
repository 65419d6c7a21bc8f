#!/usr/bin/env bash
# Audacity 3.2, headless: its own virtual display, a private HOME and XDG folders whose audacity.cfg enables
# the scripting module, and the build's LV2 folder as LV2_PATH. Driven through the scripting pipe:
#  1. both bundles are listed as effects, under their publisher in the Effect menu (grouped by publisher);
#  2. the waveshaper applied to an imported WAV exports what vlhost process makes of the same file, sample
#     for sample: with Audacity's factory defaults (the preset port at 0, "as set": the module's default
#     curve), with each preset chosen by name (Audacity's factory presets), and with each preset chosen by
#     the "Preset" port alone (Audacity user presets that hold nothing but the port's value, as Audacity
#     writes them when a user saves one).
# Each row's preset differs from the one before, so a choice that did not reach the plug-in fails its row.
# Audacity 3.2 does not read an LV2 effect's port values from a scripted command (Preset=N is ignored, as for
# every LV2 plug-in), nor can a script put an effect on a track's realtime stack: neither is tried.
# The pipes are /tmp/audacity_script_pipe.to.UID and .from.UID, one pair per user: the test refuses to run
# beside another Audacity of the same user.
# Usage: audacity-presets.sh VLHOST LV2_DIR PRESET_DIR WORK_DIR
set -euo pipefail
vlhost=$1 lv2=$2 presets=$3 work=$4
for tool in audacity Xvfb xdotool xwininfo import sox; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
module=
for dir in /usr/lib/audacity/modules /usr/lib/x86_64-linux-gnu/audacity/modules \
  /usr/local/lib/audacity/modules; do
  [ -f "$dir/mod-script-pipe.so" ] && module=$dir/mod-script-pipe.so && break
done
[ -n "$module" ] || { echo "Audacity's scripting module missing, skipped"; exit 77; }
uid=$(id -u)
to_pipe=/tmp/audacity_script_pipe.to.$uid from_pipe=/tmp/audacity_script_pipe.from.$uid
if pgrep -u "$uid" -x audacity >/dev/null; then
  echo "FAIL: an Audacity of this user is running: its script pipe is the one this test would drive"
  exit 1
fi
rm -f "$to_pipe" "$from_pipe" # left by an Audacity that was killed: the new one makes them afresh

rm -rf "$work" && mkdir -p "$work"
bundle=$lv2/waveshaper.lv2
source "$(dirname "$0")/../lv2/samples.sh" # HOME=$work/home, LV2_PATH=$lv2, uri, same_samples
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
export XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_CONFIG_HOME/audacity" "$work/temp"
# The module loads without asking only when its path and file date are the ones recorded; the project rate
# is the input's, WAV exports are 32-bit float (libsndfile's SF_FORMAT_FLOAT, 6), effects are grouped by
# publisher, and Audacity's scratch files stay in the work folder.
write_settings() {
  rm -rf "$work/temp" && mkdir -p "$work/temp"
  cat >"$XDG_CONFIG_HOME/audacity/audacity.cfg" <<CFG
PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/temp
[SamplingRate]
DefaultProjectSampleRate=48000
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
[Effects]
GroupBy=publisher
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
CFG
}

pids=()
# stop PID: ended by its id, given 5 s to go before it is killed.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() {
  local p
  for p in "${pids[@]}"; do stop "$p"; done
  rm -f "$to_pipe" "$from_pipe"
}
trap stop_all EXIT
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

# fail WHY: the reason, Audacity's screen and its log's end, on the test's output (9) wherever stdout goes.
exec 9>&1
fail() {
  import -window root "$work/screen.png" 2>/dev/null || true
  tail -n 5 "$work/audacity.log" >&9
  echo "FAIL: $1 (the screen: $work/screen.png)" >&9
  exit 1
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
# start_audacity: Audacity ($audacity) with its main window shown.
start_audacity() {
  audacity >>"$work/audacity.log" 2>&1 &
  audacity=$!
  pids=("$audacity" "${pids[@]}") # Audacity goes before its display
  for _ in $(seq 600); do
    [ -n "$(visible '^Audacity$')" ] && break
    kill -0 "$audacity" 2>/dev/null || fail "Audacity ended"
    sleep 0.1
  done
  [ -n "$(visible '^Audacity$')" ] || fail "Audacity's window did not show in 60 s"
  # Plug-ins elsewhere on the system that fail the scan are listed in a modal dialog, which would hold every
  # scripted command until it closes: its Continue button sits at the dialog's lower right corner.
  sleep 1
  local dialog
  dialog=$(visible '^New Plugins$')
  if [ -n "$dialog" ]; then
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --window "$dialog" $((WIDTH - 62)) $((HEIGHT - 33)) click 1
  fi
}
# The first start scans the plug-ins in a second Audacity process (--host), which loads the scripting module
# too and makes the pipes anew, leaving the first process's server waiting on pipes no one can open. So
# Audacity runs once to fill its plug-in registry, and is driven in a second run, which scans nothing; the
# settings are written again between them, so that the second run offers no crash recovery.
write_settings
start_audacity
stop "$audacity"
write_settings
# One user preset per preset port value N, "port N", holding the port's value only. Audacity keeps them under
# the effect's id: its family, publisher and name in base64.
mapfile -t names < <(cd "$presets" && ls -- *.shape | sed 's/\.shape$//' | LC_ALL=C sort)
id=$(printf 'Effect_LV2_Velarion_Waveshaper (vlm)' | base64 -w0 | sed 's/=/\\=/g')
for n in $(seq ${#names[@]}); do
  printf '[pluginsettings/base64\\:%s/private/UserPresets/port %d]\nParameters=Preset="%d"\n' "$id" "$n" "$n"
done >>"$XDG_CONFIG_HOME/audacity/pluginsettings.cfg"
rm -f "$to_pipe" "$from_pipe"
start_audacity
for _ in $(seq 100); do [ -p "$to_pipe" ] && [ -p "$from_pipe" ] && break; sleep 0.1; done
[ -p "$to_pipe" ] && [ -p "$from_pipe" ] || fail "no script pipes: the scripting module did not load"
# Audacity opens the first for reading, then the second for writing: each open here waits for its partner.
exec 7>"$to_pipe" 8<"$from_pipe"

# send COMMAND: one scripted command; its reply's lines on stdout. A reply ends with "BatchCommand finished:
# OK" (or another word for a failure) and an empty line.
send() {
  printf '%s\n' "$1" >&7
  local line started=
  while IFS= read -r -t 60 line <&8; do
    case $line in
      "BatchCommand finished: OK") return 0 ;;
      "BatchCommand finished: "*) fail "$1: $line" ;;
      "") [ -z "$started" ] || printf '\n' ;;
      *) started=1 && printf '%s\n' "$line" ;;
    esac
  done
  fail "no reply to $1 in 60 s"
}
send "Help: Command=Help" >/dev/null

# 1. Listed, and under the publisher the bundles name.
send "GetInfo: Type=Commands Format=JSON" >"$work/commands.json"
for name in "Waveshaper (vlm)" "Drive (vlm)"; do
  grep -qF "\"name\":\"$name\"" "$work/commands.json" || fail "$name is not among Audacity's effects"
done
send "GetInfo: Type=Menus Format=Brief" >"$work/menus.txt"
# The Effect menu's publisher entries (depth 1) and the effects under each (depth 2), as "PUBLISHER: EFFECT".
awk '$1 == 1 { split($0, q, "\""); publisher = q[2] }
     $1 == 2 && /Effect_LV2_/ { split($0, q, "\""); print publisher ": " q[2] }' \
  "$work/menus.txt" | grep -F "(vlm)" | sed 's/\.\.\.$//' | sort >"$work/publishers.txt"
printf '%s\n' "Velarion: Drive (vlm)" "Velarion: Waveshaper (vlm)" | cmp -s - "$work/publishers.txt" ||
  { cat "$work/publishers.txt"; fail "the bundles are not both under their publisher Velarion"; }
echo "listed: Drive (vlm) and Waveshaper (vlm), publisher Velarion"

# 2. The waveshaper on the imported file, with Audacity's factory defaults and with each preset by name.
make_input "$work/stereo.wav"
sox "$work/stereo.wav" "$work/in.wav" remix 1 2>/dev/null
# apply PRESET OUT: a fresh track of the input, the waveshaper with PRESET (Use_Preset's value), OUT exported.
apply() {
  send "SelectAll:" >/dev/null
  send "RemoveTracks:" >/dev/null
  send "Import2: Filename=$work/in.wav" >/dev/null
  send "SelectAll:" >/dev/null
  send "Waveshaper(vlm): Use_Preset=\"$1\"" >/dev/null
  send "Export2: Filename=$2 NumChannels=1" >/dev/null
}
apply "<Factory Defaults>" "$work/defaults.audacity.wav"
"$vlhost" process --in "$work/in.wav" --out "$work/defaults.vlhost.wav" --shape "" >/dev/null
same_samples "$work/defaults.audacity.wav" "$work/defaults.vlhost.wav" "factory defaults"
echo "factory defaults: equal to the module's default curve"
for name in "${names[@]}"; do
  "$vlhost" process --in "$work/in.wav" --out "$work/$name.vlhost.wav" --preset "$name" >/dev/null
  apply "Factory Preset:$name" "$work/$name.audacity.wav"
  same_samples "$work/$name.audacity.wav" "$work/$name.vlhost.wav" "preset $name by name"
  echo "$name by name: equal"
done
for n in $(seq ${#names[@]}); do
  name=${names[n - 1]}
  apply "User Preset:port $n" "$work/$name.port.wav"
  same_samples "$work/$name.port.wav" "$work/$name.vlhost.wav" "preset port $n ($name)"
  echo "port $n ($name): equal"
done
cmp -s <(samples "$work/hard-clip.audacity.wav") <(samples "$work/identity.audacity.wav") &&
  fail "hard-clip and identity sound the same"
echo "PASS: ${#names[@]} presets chosen by name and by the preset port in Audacity"

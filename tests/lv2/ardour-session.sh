#!/usr/bin/env bash
# Ardour, headless through its Lua interpreter (ardour7-lua), on a JACK dummy server of this test's own: a
# session with two tracks, each a sine at 0 dBFS (Ardour's own SinGen) into the plug-in with a preset loaded
# by its label while the engine runs. The tracks' peak meters read what vlhost process predicts for the same
# sine and presets; the session saves the presets' texts as the plug-in's state; reloaded, it meters the same.
# A client timeout of 10 s (-t): on a loaded machine the default 500 ms let the server drop the engine.
# Usage: ardour-session.sh VLHOST BUNDLE WORK_DIR
set -euo pipefail
vlhost=$1 bundle=$2 work=$3
source "$(dirname "$0")/../support/retry-once.sh"
for tool in ardour7-lua jackd jack_lsp sox; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
export LV2_PATH=$LV2_PATH:/usr/lib/lv2 # Ardour's own plug-ins beside ours
presets=(hard-clip dead-zone) # neither meters as the default curve would (-6.02 dB)
source "$(dirname "$0")/../support/host-rig.sh"
# Each Ardour run gets a JACK server of its own: one that had served the first run sometimes closed under
# the second on a loaded machine.
start_jack lv2-ardour-create

# What vlhost predicts: the peak of a full-scale sine through each preset, in dBFS.
sox -n -r 48000 -c 1 -b 32 -e float "$work/sine.wav" synth 1 sine 1000 2>/dev/null
predicted=()
for preset in "${presets[@]}"; do
  peak=$("$vlhost" process --in "$work/sine.wav" --preset "$preset" | awk '/^peak out/{print $3}')
  predicted+=("$(awk -v p="$peak" 'BEGIN{printf "%.2f", 20 * log(p) / log(10)}')")
done

# meter_lines: one "meter N DB" line per track, after the sines have run a second.
meters='
ARDOUR.LuaAPI.usleep(1000000)
local n = 1
for t in s:get_tracks():iter() do
  print(string.format("meter %d %.2f", n, t:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)))
  n = n + 1
end'
cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("JACK", "", "")
s = create_session("$work/session", "lv2test", 48000)
assert(s, "no session")
local labels = {"${presets[0]}", "${presets[1]}"}
local tracks = s:new_audio_track(1, 1, nil, 2, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local k = 1
for t in tracks:iter() do
  local sine = ARDOUR.LuaAPI.new_luaproc(s, "SinGen")
  t:add_processor_by_index(sine, 0, nil, true)
  ARDOUR.LuaAPI.set_processor_param(sine, 1, 0) -- gain 0 dB
  local shaper = ARDOUR.LuaAPI.new_plugin(s, "$uri", ARDOUR.PluginType.LV2, "")
  assert(not shaper:isnil(), "the plug-in did not load")
  t:add_processor_by_index(shaper, 1, nil, true)
  local plugin = shaper:to_insert():plugin(0)
  assert(plugin:load_preset(plugin:preset_by_label(labels[k])), "preset " .. labels[k])
  k = k + 1
end
$meters
s:save_state("", false, false, false, false, false)
close_session()
LUA
cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("JACK", "", "")
s = load_session("$work/session", "lv2test")
assert(s, "the session did not load")
$meters
close_session()
LUA

check_meters() {
  local log=$1 what=$2
  for k in 0 1; do
    got=$(awk -v n=$((k + 1)) '$1 == "meter" && $2 == n {print $3}' "$log")
    [ "$got" = "${predicted[$k]}" ] ||
      { cat "$log"; echo "FAIL: $what: track $((k + 1)) (${presets[$k]}) meters '$got' dB, vlhost predicts ${predicted[$k]}"; exit 1; }
    echo "$what: track $((k + 1)) (${presets[$k]}) meters $got dB as vlhost predicts"
  done
}
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || { cat "$work/create.log"; echo "FAIL: create"; exit 1; }
check_meters "$work/create.log" created
for k in 0 1; do
  text=$(sed -n 2p "$(dirname "$0")/../../presets/${presets[$k]}.shape")
  grep -rqF "\"$text\"" "$work/session/plugins" || { echo "FAIL: the session holds no state '$text'"; exit 1; }
done
echo "saved: the session holds both presets' texts as the plug-in's state"
stop_jack
start_jack lv2-ardour-reload
timeout 120 ardour7-lua "$work/reload.lua" >"$work/reload.log" 2>&1 || { cat "$work/reload.log"; echo "FAIL: reload"; exit 1; }
check_meters "$work/reload.log" reloaded
echo "PASS"

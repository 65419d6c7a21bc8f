#!/usr/bin/env bash
# The Linux VST 3 bundles in Ardour, headless through its Lua interpreter (ardour7-lua), on a JACK dummy
# server of this test's own. Ardour finds the bundles through VST3_PATH (the build's vst3 folder alone) and
# knows them once its own scanner has indexed them into its cache, kept in this test's HOME as every setting
# is. Three stereo tracks, each a sine from Ardour's SinGen on both channels: two into the waveshaper with a
# program chosen by its label while the engine runs, one at -12 dBFS into drive with its default texts; the
# plug-in takes the first channel only and the second passes by, so that each track's export (a float WAV of
# the master, the other tracks muted) holds the plug-in's output beside its input. The output equals vlhost
# process of that input with the same texts, within 0.01 dB of full scale (the LV2 row's meter reading).
# The session saves the programs' texts in the plug-in's state. Before the reload drive's state in the session
# file is replaced by one with another gain, written as Ardour writes it: reloaded, the waveshaper tracks
# export the same and drive's the new gain.
# Usage: ardour-session.sh VLHOST RENDER VST3_DIR WORK_DIR
#   RENDER: vst3-render, which names each bundle's class id; VST3_DIR: the build's folder of bundles.
set -euo pipefail
vlhost=$1 render=$2 vst3=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/../support/retry-once.sh"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in ardour7-lua jackd jack_lsp sox $scanner; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
export HOME=$work/home # Ardour's settings and plug-in cache, not the user's
mkdir -p "$HOME"
export VST3_PATH=$(cd "$vst3" && pwd)
modules=$(dirname "$vlhost")
source "$(dirname "$0")/../support/host-rig.sh"

# Ardour's scanner, as its plug-in manager runs it, writes what each bundle offers into the cache.
for name in waveshaper drive; do
  LD_LIBRARY_PATH=/usr/lib/ardour7 $scanner -f -q "$VST3_PATH/$name.vst3" >"$work/scan-$name.log" 2>&1 ||
    { cat "$work/scan-$name.log"; echo "FAIL: Ardour's scanner refuses $name.vst3"; exit 1; }
done
class_of() { "$render" "$VST3_PATH/$1.vst3" --classes | awk -F'\t' '$1 == "Audio Module Class" {print $3}'; }
waveshaper=$(class_of waveshaper) drive=$(class_of drive)

# Each track: its module, the program loaded by label (none for drive), the sine's gain in dB, and the text
# its state holds on reload (- for the one it saved). Neither curve sounds as the default would.
tracks=("waveshaper hard-clip 0 -" "waveshaper dead-zone 0 -" "drive - -12 gain=6.0")
# A float export of the master: each track alone, the others muted, a second from one second in.
mkdir -p "$HOME/.config/ardour7/export" "$work/exports"
preset=0b7f1b6e-0000-4000-8000-766c76737433
sed "s/75969a1c-3133-4694-864b-a1fa50e43348/$preset/; s/dd4f6f30-f054-4e0a-8d91-67eed5d79153/20b4ab09-6452-4cb3-bd66-b921cdbd2942/" \
  /usr/share/ardour7/export/wav.preset >"$HOME/.config/ardour7/export/vl-float.preset"
export_tracks() {
  cat <<LUA
ARDOUR.LuaAPI.usleep(500000)
local all = {}
for t in s:get_tracks():iter() do all[#all + 1] = t end
for k, track in ipairs(all) do
  for _, t in ipairs(all) do
    t:mute_control():set_value(t == track and 0 or 1, PBD.GroupControlDisposition.NoGroup)
  end
  ARDOUR.LuaAPI.usleep(100000)
  local e = s:simple_export()
  assert(e:set_preset("$preset"), "no export preset")
  e:set_folder("$work/exports")
  e:set_name("$1-" .. k)
  e:set_range(48000, 96000)
  assert(e:run_export(), "export " .. k)
end
for _, t in ipairs(all) do t:mute_control():set_value(0, PBD.GroupControlDisposition.NoGroup) end
LUA
}
lua_tracks=$(for track in "${tracks[@]}"; do
  read -r module program gain _ <<<"$track"
  id=${!module}
  echo "  {\"$id\", \"$program\", $gain},"
done)
cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("JACK", "", "")
s = create_session("$work/session", "vst3test", 48000)
assert(s, "no session")
local plan = {
$lua_tracks
}
local tracks = s:new_audio_track(2, 2, nil, #plan, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local audio = ARDOUR.DataType("audio")
-- map FROM TO: a channel mapping of one audio channel.
local function map(from, to)
  local m = ARDOUR.ChanMapping()
  m:set(audio, from, to)
  return m
end
local k = 1
for t in tracks:iter() do
  local id, program, gain = plan[k][1], plan[k][2], plan[k][3]
  local sine = ARDOUR.LuaAPI.new_luaproc(s, "SinGen")
  t:add_processor_by_index(sine, 0, nil, true)
  ARDOUR.LuaAPI.set_processor_param(sine, 1, gain)
  local plugin = ARDOUR.LuaAPI.new_plugin(s, id, ARDOUR.PluginType.VST3, "")
  assert(not plugin:isnil(), "the plug-in " .. id .. " did not load")
  t:add_processor_by_index(plugin, 1, nil, true)
  local insert = plugin:to_insert()
  insert:set_input_map(0, map(0, 0))
  insert:set_output_map(0, map(0, 0))
  insert:set_thru_map(map(1, 1))
  if program ~= "-" then
    local p = insert:plugin(0)
    assert(p:load_preset(p:preset_by_label(program)), "program " .. program)
  end
  k = k + 1
end
$(export_tracks created)
s:save_state("", false, false, false, false, false)
close_session()
LUA
cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("JACK", "", "")
s = load_session("$work/session", "vst3test")
assert(s, "the session did not load")
$(export_tracks reloaded)
close_session()
LUA

# check_exports WHAT: each track's export against vlhost process of its input with the texts due then.
check_exports() {
  local what=$1 k module program gain text args
  for k in "${!tracks[@]}"; do
    read -r module program gain text <<<"${tracks[$k]}"
    args=()
    [ "$program" = - ] || args+=(--preset "$program")
    [ "$what" = reloaded ] && [ "$text" != - ] && args=(--pin "$text")
    local export=$work/exports/$what-$((k + 1)).wav
    [ -f "$export" ] || { cat "$work/$what.log"; echo "FAIL: $what: track $((k + 1)) exported nothing"; exit 1; }
    python3 "$here/exported.py" input "$export" "$work/$what-in-$k.wav"
    "$vlhost" process --lib "$modules/$module.so" "${args[@]}" --in "$work/$what-in-$k.wav" \
      --out "$work/$what-want-$k.wav" >/dev/null
    figure=$(python3 "$here/exported.py" compare "$export" "$work/$what-want-$k.wav" 2>&1) ||
      { echo "FAIL: $what: track $((k + 1)) (${tracks[$k]}): $figure"; exit 1; }
    echo "$what: track $((k + 1)) ($module ${args[*]:-with its defaults}) exports what vlhost process predicts: $figure"
  done
}
# Each Ardour run gets a JACK server of its own: one that had served the first run sometimes closed under
# the second on a loaded machine.
start_jack vst3-ardour-create
timeout 120 ardour7-lua "$work/create.lua" >"$work/created.log" 2>&1 || { cat "$work/created.log"; echo "FAIL: create"; exit 1; }
check_exports created
# Ardour keeps the component's state in the session file as base64 chunks, one per plug-in.
chunks=$(sed -n 's/.*<chunk>\(.*\)<\/chunk>.*/\1/p' "$work/session/vst3test.ardour" | while read -r chunk; do
  base64 -d <<<"$chunk" | tr -c '[:print:]' '\n'
done)
for program in hard-clip dead-zone; do
  text=$(sed -n 2p "$(dirname "$0")/../../presets/$program.shape")
  grep -qF -- "$text" <<<"$chunks" || { echo "FAIL: the session holds no state '$text'"; exit 1; }
done
echo "saved: the session holds both programs' texts in the plug-in's state"
# Ardour's chunk is a preset file of the format: header, the component's state, a list naming it.
for k in "${!tracks[@]}"; do
  read -r module _ _ text <<<"${tracks[$k]}"
  [ "$text" = - ] && continue
  "$render" "$VST3_PATH/$module.vst3" --seconds 0 --channels 1 --text "$text" --out /dev/null \
    --save-state "$work/state-$k"
  python3 - "$work/session/vst3test.ardour" "${!module}" "$work/state-$k" <<'PY'
import base64, re, struct, sys
session, cid, state = sys.argv[1], sys.argv[2], open(sys.argv[3], "rb").read()
chunk = b"VST3" + struct.pack("<i", 1) + cid.encode() + struct.pack("<q", 48 + len(state)) + state
chunk += b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", 48, len(state))
xml = open(session).read()
pattern = r'(unique-id="%s".*?<chunk>)[^<]*(</chunk>)' % cid
xml, n = re.subn(pattern, lambda m: m.group(1) + base64.b64encode(chunk).decode() + m.group(2), xml, flags=re.S)
assert n == 1, "no chunk of class " + cid
open(session, "w").write(xml)
PY
done
stop_jack
start_jack vst3-ardour-reload
timeout 120 ardour7-lua "$work/reload.lua" >"$work/reloaded.log" 2>&1 || { cat "$work/reloaded.log"; echo "FAIL: reload"; exit 1; }
check_exports reloaded
echo "PASS"

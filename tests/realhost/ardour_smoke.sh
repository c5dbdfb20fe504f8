#!/bin/bash
# Smoke test of the CV Murrel bundle in a real VST3 host: Ardour 7's plug-in
# scanner and its headless Lua session host on the dummy audio backend.
#
#   ardour_smoke.sh <path/to/CV-Murrel.vst3>
#
# ARDOUR_LUA and ARDOUR_VST3_SCANNER may name the host's programs (defaults:
# Debian's ardour7-lua and /usr/lib/ardour7/ardour-vst3-scanner).
# Ardour runs with a HOME, configuration and cache of its own in a temporary
# folder, so the user's plug-ins, settings and scan cache are neither used nor touched.
# Exits 0 only when every check passed.
set -u

bundle_arg=${1:?usage: ardour_smoke.sh <path/to/CV-Murrel.vst3>}
here=$(cd "$(dirname "$0")" && pwd)
lua_host=${ARDOUR_LUA:-$(command -v ardour7-lua)}
scanner=${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
session_name=smoke
plugin_count=2  # one per track the Lua script builds
time_limit=120

passed=0
failed=0
check() {  # check <status> <what>
  if [ "$1" -eq 0 ]; then
    passed=$((passed + 1))
    echo "PASS: $2"
  else
    failed=$((failed + 1))
    echo "FAIL: $2"
  fi
}
finish() {
  echo "ardour_smoke: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit
}

bundle=$(realpath -e "$bundle_arg" 2>/dev/null)
check $? "bundle $bundle_arg exists"
[ -f "$bundle/Contents/x86_64-linux/CV-Murrel.so" ]
check $? "bundle holds Contents/x86_64-linux/CV-Murrel.so"
[ -n "$lua_host" ] && [ -x "$lua_host" ]
check $? "Ardour Lua host found (${lua_host:-none})"
[ -x "$scanner" ]
check $? "Ardour VST3 scanner found ($scanner)"
[ "$failed" -eq 0 ] || finish

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
# ~/.vst3 is one of the folders Ardour searches on Linux.
installed="$HOME/.vst3/CV-Murrel.vst3"
ln -s "$bundle" "$installed"

# The Lua host only reads the scan cache, as Ardour does at start-up; the
# scanner is the program Ardour runs to fill it, one bundle at a time.
# Ardour trusts a cache entry only when its time stamp (whole seconds) is later
# than the module's, so a module linked a moment ago has to age a little first.
module_age=$(($(date +%s) - $(stat -c %Y "$bundle/Contents/x86_64-linux/CV-Murrel.so")))
[ "$module_age" -ge 2 ] || sleep 2
scan_log="$work/scan.log"
LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  timeout "$time_limit" "$scanner" -v "$installed" >"$scan_log" 2>&1
check $? "scanner loads the bundle"
for expected in "FactoryInfo: 'Corvane'" "Class count: 1" "Class: 0 'CV Murrel' 'Audio Module Class'" \
                "Found Plugin: CV Murrel"; do
  grep -qF "$expected" "$scan_log"
  check $? "scanner reports: $expected"
done
cache=$(ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | head -n 1)
for expected in 'name="CV Murrel"' 'vendor="Corvane"' 'version="5.0.4"' 'category="Fx' \
                'n_inputs="2"' 'n_outputs="2"' 'n_midi_inputs="0"'; do
  grep -qF "$expected" "${cache:-/dev/null}"
  check $? "scan cache records $expected"
done
if [ "$failed" -ne 0 ]; then
  cat "$scan_log"
  finish
fi

run_lua() {  # run_lua <mode> <what>
  local log="$work/lua-$1.log"
  (cd "$work" && timeout "$time_limit" "$lua_host" "$here/ardour_smoke.lua" "$1" "$work/session" "$session_name") \
    >"$log" 2>&1
  local status=$?
  grep -E '^(PASS|FAIL): ' "$log" | sed "s/^\(PASS\|FAIL\): /&$2: /"
  passed=$((passed + $(grep -c '^PASS: ' "$log")))
  failed=$((failed + $(grep -c '^FAIL: ' "$log")))
  check $status "$2: Lua host finished cleanly"
  if [ $status -ne 0 ] || grep -q '^FAIL: ' "$log"; then
    echo "---- Lua host output ($1) ----"
    cat "$log"
  fi
}

run_lua create "new session"
session_file="$work/session/$session_name.ardour"
[ -f "$session_file" ]
check $? "session file written"
[ "$failed" -eq 0 ] || finish

run_lua reload "saved values"

# Ardour keeps its own copy of every parameter value (Port and Controllable
# nodes of the plug-in's processor); without them the plug-in's state chunk
# alone has to bring the gain back.
[ "$(grep -c '<chunk>[^<]' "$session_file")" -eq "$plugin_count" ]
check $? "session holds one plug-in state chunk per track"
sed -i '/<Processor [^>]*type="vst3"/,/<\/Processor>/{/<Port id="[0-9]*" value=/d;/<Controllable [^>]*parameter=/d}' \
  "$session_file"
! grep -qE '<Port id="[0-9]+" value=|<Controllable name="Gain"' "$session_file"
check $? "host's copies of the parameter values removed from the session"
run_lua reload "plug-in state only"

finish

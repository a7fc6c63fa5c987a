#!/usr/bin/env bash
# Install what is missing, build, and run the demo scenario: in a window
# when a display is there, otherwise as a batch game without one.  The Java
# dialogs run from the game folder's java/ folder (-Y) and exchange their
# files through its data/ folder (-Z); without a display they answer by
# themselves (script mode).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
ov_install_packages
ov_build_game build

game="$OV_ROOT/build/game"
out="$game/out"
mkdir -p "$out"
rm -f "$out/crash.txt" "$out/ParseErrors.txt"
cd "$game"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Running the demo scenario mini.sdf in a window (folder $game)."
  args=(-L"out/demo" -Yjava -Zdata)
else
  echo "No display: running the demo scenario mini.sdf as a batch game (folder $game)."
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr
  export OV_CLOCK_STEP_MS=${OV_CLOCK_STEP_MS:-20} OV_INPUT_SCRIPT=${OV_INPUT_SCRIPT:-demo-batch.txt}
  args=(-B -S -L"out/demo" -Yjava -Zdata)
fi
echo "Event log: $out/demo-NNN.log   crash report: $out/crash.txt   parse errors: $out/ParseErrors.txt"
set +e
./ostravelle "${args[@]}" "$@"
rc=$?
set -e
echo "ostravelle exited with code $rc"
log=$(ls -1t "$out"/demo-*.log 2>/dev/null | head -n 1)
if [ -n "$log" ]; then
  echo "What happened:"
  "$OV_ROOT/scripts/log_summary.sh" "$log" || true
fi
[ -f "$out/ParseErrors.txt" ] && { echo "Parse errors:"; sed 's/^/  /' "$out/ParseErrors.txt"; }
[ -f "$out/crash.txt" ] && { echo "Crash report:"; tail -n 12 "$out/crash.txt" | sed 's/^/  /'; }
exit $rc

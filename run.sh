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
  # The game refuses to start when sound is on and no sound device opens:
  # ask first, as the game would open it, and play without sound if none.
  if probe=$("$OV_ROOT/build/tools/soundprobe" 2>/dev/null); then
    echo "Sound: $probe."
  else
    echo "Sound: $probe; running without sound (-S)."
    args=(-S "${args[@]}")
  fi
else
  echo "No display: running the demo scenario mini.sdf as a batch game (folder $game)."
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr
  export OV_CLOCK_STEP_MS=${OV_CLOCK_STEP_MS:-20} OV_INPUT_SCRIPT=${OV_INPUT_SCRIPT:-demo-batch.txt}
  args=(-B -S -L"out/demo" -Yjava -Zdata)
fi
echo "Event log: $out/demo-NNN.log   crash report: $out/crash.txt   parse errors: $out/ParseErrors.txt"
# The logs there before this run, so that only this run's are summed up.
before=$(mktemp)
ls -1 "$out"/demo-*.log 2>/dev/null | sort >"$before" || true
set +e
./ostravelle "${args[@]}" "$@"
rc=$?
set -e
echo "ostravelle exited with code $rc"
# A game that loads a saved game goes on in a new log: every log this run
# wrote, oldest first.
mapfile -t logs < <(ls -1tr "$out"/demo-*.log 2>/dev/null | while IFS= read -r f; do
  grep -qxF -- "$f" "$before" || echo "$f"; done)
rm -f "$before"
if [ ${#logs[@]} -eq 0 ]; then
  echo "What happened: this run wrote no event log."
else
  for log in "${logs[@]}"; do
    echo "What happened ($(basename "$log")):"
    "$OV_ROOT/scripts/log_summary.sh" "$log" || true
  done
fi
[ -f "$out/ParseErrors.txt" ] && { echo "Parse errors:"; sed 's/^/  /' "$out/ParseErrors.txt"; }
[ -f "$out/crash.txt" ] && { echo "Crash report:"; tail -n 12 "$out/crash.txt" | sed 's/^/  /'; }
exit $rc

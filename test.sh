#!/usr/bin/env bash
# Install what is missing, build the game twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and run every test in both.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
ov_install_packages

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr
jobs=$(nproc)

echo "== plain build =="
ov_build build -DOV_TESTS=ON
(cd "$OV_ROOT/build" && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== sanitizer build =="
ov_build build-san -DOV_TESTS=ON -DOV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The tests that run the whole program (the game, the scenario tool) also
# check for leaks; the unit tests, which leave their fixtures to the end of
# the process, do not.
whole='^(GameProgram|DemoGame|ScenarioTool|ScenarioMistakes)\.'
(cd "$OV_ROOT/build-san" &&
  ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1 \
    ctest --output-on-failure -j "$jobs" --timeout 900 -E "$whole" &&
  ASAN_OPTIONS=detect_leaks=1:handle_segv=0:allow_user_segv_handler=1 \
    ctest --output-on-failure -j "$jobs" --timeout 900 -R "$whole")

if [ -x "$OV_ROOT/scripts/fuzz.sh" ]; then
  echo "== fuzzing =="
  "$OV_ROOT/scripts/fuzz.sh"
fi

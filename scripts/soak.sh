#!/usr/bin/env bash
# Random play soak: plays new seeds of the random-play harness in the
# sanitizer build and prints the table of outcomes; every failing seed's
# input script follows the table, so it can become a test.
#
#   scripts/soak.sh [--runs N] [--first SEED] [--jobs J] [--events E] [--build DIR]
#
# Defaults: 200 runs from seed 1000, 4 at a time, 3000 events a run, in
# build-san (configure it with -DOV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:handle_segv=0:allow_user_segv_handler=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec python3 "$root/tests/randplay/randplay.py" soak --build "$root/build-san" --events 3000 "$@"

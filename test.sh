#!/usr/bin/env bash
# Install what is missing, build the game twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer and the fuzzers' coverage),
# run every test in both, then the fuzzers.  Each stage ends with a line
# giving its time and the machine's load; the last lines sum them up.
#
# The plain build is g++'s Release one (-O3, whose optimiser warns where
# -O2 does not); both builds fail on a compiler warning (OV_WERROR).
#
# OV_JOBS overrides the parallelism, which is otherwise the cores this run
# may use (nproc honours an affinity mask such as taskset's).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr
# The tests' games take fixed instance names: a scope of this checkout's own
# keeps them apart from another checkout's suite running on the machine.
export OV_INSTANCE_SCOPE=${OV_INSTANCE_SCOPE:-$(printf '%s' "$OV_ROOT" | md5sum | cut -c1-8)}
jobs=${OV_JOBS:-$(nproc)}
export OV_BUILD_JOBS=$jobs OV_FUZZ_JOBS=${OV_FUZZ_JOBS:-$jobs}
# ccache keys on paths below the checkout and not on the build folder, so
# another clone of the tree (a CI checkout in a fresh folder) reuses what an
# earlier one compiled (its debug information then names the first one's
# folder).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$OV_ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

stage_names=()
stage_seconds=()
stage=""
run_start=$(date +%s)
disk_free() { df -h --output=avail "$OV_ROOT" 2>/dev/null | tail -1 | tr -d ' '; }
stage_start() {
  stage=$1
  stage_t0=$(date +%s)
  echo "== $stage =="
}
stage_end() {
  local t=$(($(date +%s) - stage_t0))
  stage_names+=("$stage")
  stage_seconds+=("$t")
  printf '== %s: %dm%02ds (load %s, disk free %s) ==\n' "$stage" $((t / 60)) $((t % 60)) \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(disk_free)"
  stage=""
}
summary() {
  local rc=$?
  [ -n "$stage" ] && echo "== $stage: FAILED after $(($(date +%s) - stage_t0))s (disk free $(disk_free)) =="
  echo "== stage times ($jobs jobs, $(nproc) cores usable) =="
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-20s %dm%02ds\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
  done
  local t=$(($(date +%s) - run_start))
  printf '  %-20s %dm%02ds (load %s)\n' "total" $((t / 60)) $((t % 60)) "$(cut -d' ' -f1-3 /proc/loadavg)"
  exit $rc
}
trap summary EXIT

# ctest starts the tests of highest cost first; a build folder without
# costs of its own (a fresh clone) takes the seconds kept in the tree.
seed_costs() {
  local data="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -s "$data" ] && [ -f "$OV_ROOT/tests/ctest_costs.txt" ]; then
    mkdir -p "$(dirname "$data")"
    cp "$OV_ROOT/tests/ctest_costs.txt" "$data"
  fi
}

stage_start "packages"
ov_install_packages
stage_end

stage_start "plain build"
ov_build build -DOV_TESTS=ON -DCMAKE_BUILD_TYPE=Release -DOV_WERROR=ON
stage_end

stage_start "plain tests"
seed_costs "$OV_ROOT/build"
(cd "$OV_ROOT/build" && ctest --output-on-failure -j "$jobs" --timeout 600)
stage_end

# The sanitizer build is clang's, so that its library also carries the
# fuzzers' coverage: the fuzz targets link it and need no build of their own.
stage_start "sanitizer build"
CC=clang CXX=clang++ ov_build build-san -DOV_TESTS=ON -DOV_SANITIZE=ON -DOV_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
  -DOV_WERROR=ON
stage_end

stage_start "sanitizer tests"
seed_costs "$OV_ROOT/build-san"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The tests that run the whole program (the game, the scenario tool) also
# check for leaks; the unit tests, which leave their fixtures to the end of
# the process, do not.  The leak-checked ones (whole games among them) go
# first, so the longest of the rest are not left to the end.
whole='^(GameProgram|DemoGame|ScenarioTool|ScenarioMistakes)\.'
(cd "$OV_ROOT/build-san" &&
  ASAN_OPTIONS=detect_leaks=1:handle_segv=0:allow_user_segv_handler=1 \
    ctest --output-on-failure -j "$jobs" --timeout 900 -R "$whole" &&
  ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1 \
    ctest --output-on-failure -j "$jobs" --timeout 900 -E "$whole")
stage_end

if [ -x "$OV_ROOT/scripts/fuzz.sh" ]; then
  stage_start "fuzzing"
  OV_FUZZ_BUILD="$OV_ROOT/build-san" "$OV_ROOT/scripts/fuzz.sh"
  stage_end
fi

#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what a fresh Debian machine lacks,
# then configure and build.  Sourced, not run.
set -euo pipefail

OV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OV_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libfreetype-dev
  fonts-dejavu-core fonts-dejavu-extra openjdk-17-jdk-headless libgtest-dev
  libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0 clang libclang-rt-14-dev libxml2-utils python3 ccache
  openjdk-17-jdk xvfb xauth libbenchmark-dev)

ov_install_packages() {
  local missing=()
  for p in "${OV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "Packages: every package the game needs is installed."
  else
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    local log
    log=$(mktemp)
    if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; } \
        >"$log" 2>&1; then
      echo "Installing failed:"
      cat "$log"
      rm -f "$log"
      return 1
    fi
    rm -f "$log"
    echo "Installed."
  fi
}

# ov_build DIR [cmake options...]: configure and build everything, with
# OV_BUILD_JOBS jobs (default: the cores this process may use)
ov_build() {
  local dir=$1; shift
  cmake -S "$OV_ROOT" -B "$OV_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$OV_ROOT/$dir" -j "${OV_BUILD_JOBS:-$(nproc)}"
}

# ov_build_game DIR: configure and build the game folder, the sound probe
# and the scenario tools (sdfdump, attackrun), with one progress line; the
# compiler's output is shown only when the build fails (all of it is kept in
# DIR/build-output.txt).  `cmake --build DIR` builds every other tool.
ov_build_game() {
  local dir=$1; shift
  local out="$OV_ROOT/$dir"
  local log="$out/build-output.txt"
  mkdir -p "$out"
  echo "Configuring the build in $dir/ ..."
  if ! cmake -S "$OV_ROOT" -B "$out" -G Ninja "$@" >"$log" 2>&1; then
    echo "Configuring failed:"
    cat "$log"
    return 1
  fi
  local rc=0 tty=0
  [ -t 1 ] && tty=1
  cmake --build "$out" -j "$(nproc)" --target ostravelle soundprobe sdfdump attackrun 2>&1 | tee -a "$log" | {
    steps=0 total=0
    while IFS= read -r line; do
      if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        steps=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
        [ "$tty" = 1 ] && printf '\rBuilding: step %s of %s' "$steps" "$total"
      fi
    done
    if [ "$tty" = 1 ]; then
      [ "$total" != 0 ] && printf '\n'
    elif [ "$total" != 0 ]; then
      echo "Building: $steps of $total steps"
    fi
  } || rc=$?
  if [ "$rc" != 0 ]; then
    echo "The build failed; the compiler's output:"
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log"
    return "$rc"
  fi
  echo "Build complete: $dir/game/ostravelle"
}

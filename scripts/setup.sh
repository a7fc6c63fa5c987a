#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what a fresh Debian machine lacks,
# then configure and build.  Sourced, not run.
set -euo pipefail

OV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OV_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libfreetype-dev
  fonts-dejavu-core fonts-dejavu-extra openjdk-17-jdk-headless libgtest-dev
  libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0 clang libclang-rt-14-dev libxml2-utils python3 ccache
  libbenchmark-dev)

ov_install_packages() {
  local missing=()
  for p in "${OV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# ov_build DIR [cmake options...]: configure and build everything
ov_build() {
  local dir=$1; shift
  cmake -S "$OV_ROOT" -B "$OV_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$OV_ROOT/$dir" -j "$(nproc)"
}

# ov_build_game DIR: configure and build the game folder only
ov_build_game() {
  local dir=$1; shift
  cmake -S "$OV_ROOT" -B "$OV_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$OV_ROOT/$dir" -j "$(nproc)" --target ostravelle
}

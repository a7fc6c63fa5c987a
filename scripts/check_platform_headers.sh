#!/usr/bin/env bash
# Holds the system's own interfaces to src/platform/: prints every file of
# src/ outside it that includes a POSIX or Linux header (unistd.h, sys/*,
# dirent.h, fcntl.h, dlfcn.h, spawn.h, pthread.h, signal.h, poll.h), and
# exits 1 on any.  The standard C and C++ headers are no platform calls.
#   scripts/check_platform_headers.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
found=$(grep -rnE '^\s*#\s*include\s*<(unistd|dirent|fcntl|dlfcn|spawn|pthread|signal|poll|sys/[a-z_]+)\.h>' \
  "$root" --exclude-dir=platform || true)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
echo "no system header outside platform/"

#!/usr/bin/env bash
# Holds the tables of docs/environment.md to the code: the first lists
# exactly the variables the game, its tools and its Java dialogs read, the
# second exactly those of the tests, benchmarks and scripts. Prints each
# variable read and not listed, or listed and not read, and exits 1 on any.
#   scripts/check_env_table.sh [table file]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
table="${1:-$root/docs/environment.md}"
[ -r "$table" ] || { echo "no table at $table"; exit 1; }
cd "$root"

# The variables of one section of the table (from its heading to the next).
listed() {
  awk -v want="$1" '/^## / { on = ($0 == want) } on' "$table" |
    grep -oE '^\| `[A-Za-z_][A-Za-z0-9_]*`' | tr -d '|` ' | sort -u
}

read_by_game() {
  {
    grep -rhoE '\b(getenv|EnvSet)\("[A-Z_]+' src tools | sed 's/.*("//'
    grep -rhoE 'System\.getenv\("[A-Z_]+' java | sed 's/.*("//'
    # Names read through a loop over a list of them.
    grep -rhoE 'for \(const char \*name : \{[^}]*\}' src tools | grep -oE '"[A-Z_]+"' | tr -d '"'
  } | sort -u
}

read_by_harness() {
  {
    grep -rhoE '\bgetenv\("[A-Z_]+' tests bench | sed 's/.*("//'
    grep -hoE '\$\{[A-Z_]+:-' scripts/*.sh test.sh run.sh | sed 's/^\${//; s/:-$//'
  } | sort -u
}

status=0
compare() {   # section heading, variables read
  local heading=$1 read=$2 have
  have=$(listed "$heading")
  for v in $(comm -23 <(echo "$read") <(echo "$have")); do
    echo "read but not in \"$heading\" of $table: $v"; status=1
  done
  for v in $(comm -13 <(echo "$read") <(echo "$have")); do
    echo "in \"$heading\" of $table but read nowhere: $v"; status=1
  done
}
compare "## The game and its tools" "$(read_by_game)"
compare "## Tests, benchmarks and scripts" "$(read_by_harness)"
[ $status -eq 0 ] && echo "environment table: OK"
exit $status

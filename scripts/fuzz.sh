#!/usr/bin/env bash
# Fuzzes the archive reader, the decoder, the wave reader, the ".hui" build
# files, the image catalogue, the office's model files (objects and
# characters), animation sets, layouts and
# workspace lists, the context menus' answers and the scenario loader with libFuzzer (clang) for a bounded number of inputs from a fixed
# seed, on seed corpora made by the packer and the other tools, and every
# scenario we ship.  Non-zero exit on a finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# OV_FUZZ_BUILD names a build folder configured with clang, OV_SANITIZE=ON
# and OV_FUZZ=ON (test.sh's sanitizer build): its library already carries the
# fuzzers' coverage, so only the fuzz targets are built there.  Without it
# the fuzzers get a folder of their own.
build="${OV_FUZZ_BUILD:-$root/build-fuzz}"
runs="${OV_FUZZ_RUNS:-100000}"
# A scenario load costs far more than one archive read.
sdf_runs="${OV_FUZZ_SDF_RUNS:-3000}"
# The build and the fuzzers run OV_FUZZ_JOBS at a time (default: the cores
# this process may use); each fuzzer's inputs and findings are its own, so
# running side by side changes none of them.
jobs="${OV_FUZZ_JOBS:-$(nproc)}"
mkdir -p "$build"

if [ -z "${OV_FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DOV_FUZZ=ON -DOV_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j "$jobs" --target fuzz_hrf fuzz_explode fuzz_image fuzz_wav fuzz_hui fuzz_catalog fuzz_sdf \
  fuzz_htb fuzz_anb fuzz_layout fuzz_menu_answer hrfpack texgen wavgen huic catalogc officegen

# Seed corpus: small archives (stored, imploded in both literal modes and
# every dictionary size) and bare imploded streams.
work="$build/fuzz-work"
rm -rf "$work"
mkdir -p "$work/files" "$work/hrf" "$work/explode" "$work/wav"
printf 'A' > "$work/files/one.txt"
printf 'AIAIAIAIAIAIA' > "$work/files/aia.txt"
for i in $(seq 1 40); do printf 'the guard checks the badge at the door %d\n' "$i"; done > "$work/files/text.txt"
head -c 600 "$root/content/game/prime.txt" > "$work/files/primes.txt"
pack="$build/tools/hrfpack"
"$pack" -o "$work/hrf/stored.HRF" -m stored -n ONE.TXT "$work/files/one.txt" -n AIA.TXT "$work/files/aia.txt"
n=0
for lit in 0 1; do
  for dict in 4 5 6; do
    n=$((n + 1))
    "$pack" -o "$work/hrf/imploded$n.HRF" -m implode -l "$lit" -d "$dict" \
      -n TEXT.TXT "$work/files/text.txt" -n ONE.TXT "$work/files/one.txt"
    "$pack" -l "$lit" -d "$dict" -z "$work/files/text.txt" "$work/explode/text$n.bin"
    "$pack" -l "$lit" -d "$dict" -z "$work/files/primes.txt" "$work/explode/primes$n.bin"
  done
done
"$pack" -o "$work/hrf/mixed.HRF" -n PRIMES.TXT "$work/files/primes.txt" -n AIA.TXT "$work/files/aia.txt"
printf '\x00\x04\x82\x24\x25\x8f\x80\x7f' > "$work/explode/example.bin"
# Images: the game's own recipes, made small enough for the length limit.
mkdir -p "$work/image" "$work/recipes"
for r in "$root"/content/tex/*.tex; do
  sed -E 's/^size [0-9]+ [0-9]+/size 8 8/; s/^anim .*/anim 4 4 4 5 2 2/' "$r" > "$work/recipes/$(basename "$r")"
done
"$build/tools/texgen" "$work"/recipes/*.tex -o "$work/image"

# Wave seeds made by wavgen: short recipes in the game's operations (the
# game's own sounds are larger than the inputs fuzzed).
printf 'rate 22050\nlength 20\nnote sine 1000 0.8 0 20\n' > "$work/files/note.wav.txt"
printf 'rate 8000\nlength 40\nloop 10\nnoise 0.5 3\nenvelope 0:0 20:1 40:0\n' > "$work/files/noise.wav.txt"
printf 'rate 44100\nlength 10\nsweep square 200 2000 0.6\n' > "$work/files/sweep.wav.txt"
for recipe in "$work"/files/*.wav.txt; do
  "$build/tools/wavgen" "$recipe" "$work/wav/$(basename "$recipe" .txt)"
done

# Build files and catalogues made by huic and catalogc from the game's own
# sources and art.
mkdir -p "$work/hui" "$work/catalog" "$work/tex" "$work/ui"
"$build/tools/texgen" "$root"/content/tex/ui_*.tex "$root"/content/tex/buy_*.tex "$root"/content/tex/net_*.tex -o "$work/tex"
"$build/tools/catalogc" "$root/content/ui/Icons.cat" -i "$work/tex" -o "$work/ui"
cp "$work/ui/Icons.hui" "$work/catalog/Icons.hui"
printf 'entry a.tga window.tga 0 0 8 8\n' > "$work/files/one.cat"
"$build/tools/catalogc" "$work/files/one.cat" -i "$work/tex" -o "$work/catalog" -n one.hui
for src in "$root"/content/ui/*.hui.txt; do
  "$build/tools/huic" --catalog "$work/ui/Icons.hui" "$src" -o "$work/hui/$(basename "$src" .txt)"
done
printf 'header w=10 h=10 title="t"\n' > "$work/files/bare.hui.txt"
"$build/tools/huic" --catalog "$work/ui/Icons.hui" "$work/files/bare.hui.txt" -o "$work/hui/bare.hui"

# Model files made by officegen from the office's sources (its seeds).
"$build/tools/officegen" --src "$root/content/office" --out "$work/office" > /dev/null
# The first byte chooses the reading: even, an object model; odd, a
# character model and the character checks (its seeds: the character models).
mkdir -p "$work/htb"
for m in "$work"/office/seeds/*.htb; do
  { printf '\000'; cat "$m"; } > "$work/htb/$(basename "$m")"
done
for m in "$work"/office/characters/worker.htb "$work"/office/characters/aguard.htb; do
  { printf '\001'; cat "$m"; } > "$work/htb/character-$(basename "$m")"
done
# A small animation set: one bone, one frame, no mesh; and one with a
# mesh of one triangle bound to its bone.
mkdir -p "$work/anb"
zeros() { head -c "$1" /dev/zero; }
{ printf '\001\000\000\000'; zeros 64; printf '\377\377\377\377\377\377\377\377\001\000\000\000'; zeros 24; zeros 4; } > "$work/anb/one.anb"
{ printf '\001\000\000\000'; zeros 64; printf '\377\377\377\377\377\377\377\377\001\000\000\000'; zeros 24
  printf '\001\000\000\000\001\000\000\000\000\000\000\000\377\377\377\377\377\377\377\377\377\377\377\377'; zeros 36; } > "$work/anb/mesh.anb"
# Layouts and lists made by officegen: the first byte chooses the reader
# (odd: a workspace list; a layout's site and offsite kind from the rest).
mkdir -p "$work/layout"
for t in "$work"/office/seeds/*.txt; do
  name="$(basename "$t" .txt)"
  if [ "$name" = workspacelist ]; then
    { printf '\001'; cat "$t"; } > "$work/layout/$name.list"
  else
    { printf '\000'; cat "$t"; } > "$work/layout/$name.main"
    { printf '\012'; cat "$t"; } > "$work/layout/$name.offsite"
  fi
done

# Scenarios: every .sdf we ship; the loader runs in a folder that holds the
# demo's layout files, as the game folder does.
mkdir -p "$work/sdf" "$work/sdf-run"
find "$root/content" "$root/tests" -name '*.sdf' -type f -size -64k | sort | while read -r f; do
  cp "$f" "$work/sdf/$(echo "${f#$root/}" | tr '/' '_')"
done
cp "$work"/office/game/*.txt "$root"/tests/scenario/data/*.txt "$work/sdf-run/"

mkdir -p "$work/layout-run"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Menu answers: the shapes the Java dialog gives, and broken ones.
mkdir -p "$work/menu_answer"
for a in 'Trouble Shoot|Malware Scan|' 'Find user|Alice|' 'Networks|Connect|LAN' 'Buy Stuff|Buy Server|' \
         'Details of this physical zone||' '|' '||' '|||' 'Scrap' ''; do
  printf '%s' "$a" > "$work/menu_answer/$(printf '%s' "$a" | md5sum | cut -c1-8)"
done
# fuzz_one TARGET: its runs, its log in $work/fuzz_TARGET.log and its exit
# code in $work/fuzz_TARGET.rc
fuzz_one() {
  local target=$1 n="$runs" len=4096 dir="$work" rc=0
  [ "$target" = htb ] && len=30000
  [ "$target" = layout ] && len=20000 dir="$work/layout-run"
  [ "$target" = menu_answer ] && len=3000
  if [ "$target" = sdf ]; then n="$sdf_runs" len=65536 dir="$work/sdf-run"; fi
  (cd "$dir" && "$build/fuzz/fuzz_$target" -runs="$n" -seed=1 -max_len="$len" -rss_limit_mb=2048 -timeout=20 \
     -print_final_stats=0 "$work/$target") > "$work/fuzz_$target.log" 2>&1 || rc=$?
  echo "$rc" > "$work/fuzz_$target.rc"
}
targets=(hrf explode image wav hui catalog htb anb layout menu_answer sdf)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  n="$runs"
  [ "$target" = sdf ] && n="$sdf_runs"
  echo "== fuzz_$target: $n runs =="
  tail -n 3 "$work/fuzz_$target.log"
  # The scenario loader runs in the fuzzer's process: its coverage over the
  # shipped scenarios must be the loader's, not a fork's few edges.
  if [ "$target" = sdf ] && [ "$(cat "$work/fuzz_sdf.rc" 2>/dev/null)" = 0 ]; then
    edges=$(grep -o 'cov: [0-9]*' "$work/fuzz_sdf.log" | tail -n 1 | cut -d' ' -f2)
    echo "fuzz_sdf: ${edges:-0} edges on the shipped scenarios and what grew from them"
    if [ "${edges:-0}" -le 1000 ]; then
      echo "fuzz_sdf sees ${edges:-0} edges, not more than 1000: the loader is not under the fuzzer's eye"
      status=1
    fi
  fi
  if [ "$(cat "$work/fuzz_$target.rc" 2>/dev/null)" != 0 ]; then
    echo "fuzz_$target found a problem; see $work/fuzz_$target.log"
    status=1
  fi
done
exit "$status"

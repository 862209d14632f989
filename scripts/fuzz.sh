#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (the whole game library
# instrumented, with the address and undefined-behaviour sanitizers) and runs
# every target for SECONDS each (default 120), seeded from the repo's own data
# and from tests/fuzz/regressions/ (inputs that once found a fault). CI does
# not run this script: it runs every target once on its committed inputs
# (tests/fuzz/seeds/ and tests/fuzz/regressions/, through a small driver under
# ctest), which catches a target that stops compiling or a finding that comes
# back, but explores nothing new. Findings land in build/fuzz/findings/; a
# target that finds something stops early and the script reports it and exits
# non-zero; with no finding it ends with each target's coverage and exits 0.
# FUZZ_JOBS (default 4) sets both the build's jobs and how many targets run at
# once.
# Every path handed to a target is absolute: some targets work in a scratch
# folder of their own.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]     (targets: tests/fuzz/*.cpp names)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-120}"
shift || true
jobs="${FUZZ_JOBS:-4}"
out="$PWD/build/fuzz"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in tests/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DBM_FUZZ=ON -DBM_BENCH=OFF > /dev/null
build_targets=(map_build)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$out" -j "$jobs" --target "${build_targets[@]}"

# Seeds: the committed ones, then the repo's own data for each reader.
seeds="$out/seeds"
rm -rf "$seeds"
for t in "${targets[@]}"; do
    mkdir -p "$seeds/$t"
    for d in "tests/fuzz/seeds/$t" "tests/fuzz/regressions/$t"; do
        if [ -d "$d" ]; then cp "$d"/* "$seeds/$t/" 2>/dev/null || true; fi
    done
done
add_seed() { if [ -d "$seeds/$1" ]; then cp "$2" "$seeds/$1/$3"; fi; }
# The ini and language files go in as pieces (a block, a group of at most 30
# lines): the readers do the same for every line, and a target runs slower
# the longer its inputs are (the whole config.ini held config_ini_fuzz to a
# few hundred runs a second).
if [ -d "$seeds/config_ini_fuzz" ]; then
    for f in *.ini; do
        awk -v out="$seeds/config_ini_fuzz/$(basename "$f" .ini)_" \
            'BEGIN { n = 0 } /^\[/ { n++ } { print > (out n ".ini") }' "$f"
    done
fi
if [ -d "$seeds/lang_file_fuzz" ]; then
    for f in lang/*.lang; do
        piece="$seeds/lang_file_fuzz/$(basename "$f" .lang)_"
        awk -v out="$piece" 'BEGIN { n = 0; l = 0 } /^$/ { n++; l = 0; next }
            { if (++l > 30) { n++; l = 1 } print > (out n ".lang") }' "$f"
        # English, a NUL, then a second language: the first piece twice.
        { cat "${piece}0.lang"; printf '\0'; cat "${piece}0.lang"; } > "$seeds/lang_file_fuzz/two_$(basename "$f")"
    done
fi
for f in mods/*.ini mutators/*.ini; do [ -f "$f" ] && add_seed mod_parse_fuzz "$f" "$(basename "$f")"; done
for f in art/*.png; do
    [ -f "$f" ] || continue
    add_seed sprite_png "$f" "$(basename "$f")"
    add_seed app_icon "$f" "$(basename "$f")"
    add_seed workshop_thumb "$f" "$(basename "$f")"
    add_seed particle_art_fuzz "$f" "$(basename "$f")"
    add_seed steam_preview_fuzz "$f" "$(basename "$f")"
done
add_seed unlock_files unlocks.ini order_unlocks.ini
# The smallest shipped font: large seeds slow every run of a target.
font=$(ls -S fonts/*.ttf fonts/*/*.ttf 2>/dev/null | tail -1 || true)
if [ -n "$font" ]; then add_seed font_file_fuzz "$font" "$(basename "$font")"; fi
if [ -d "$seeds/map_read" ] || [ -d "$seeds/map_list_header" ]; then
    # A real map: the demo city, and one of a few blocks of it (small inputs run faster).
    src=maps/src/neubrandenburg-center-5km.osm.bz2
    "$out/tools/map_build" "$src" "$seeds/demo_city.map" 13.2225,53.5348,13.2981,53.5801 > /dev/null
    "$out/tools/map_build" "$src" "$seeds/blocks.map" 13.2540,53.5540,13.2570,53.5565 > /dev/null
    add_seed map_read "$seeds/demo_city.map" demo_city.map
    add_seed map_read "$seeds/blocks.map" blocks.map
    # The map list reads only a map file's head.
    if [ -d "$seeds/map_list_header" ]; then head -c 4096 "$seeds/blocks.map" > "$seeds/map_list_header/blocks_head.map"; fi
fi
for f in mods/*.ini mutators/*.ini; do
    [ -f "$f" ] || continue
    add_seed mods_scan "$f" "$(basename "$f")"
done

mkdir -p "$out/findings"
rm -f "$out/findings"/*.failed
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# One target's run; a finding leaves TARGET.failed beside its log.
run_one() {
    local t="$1"
    local corpus="$out/corpus/$t"
    mkdir -p "$corpus"
    if ! "$out/fuzz_$t" -max_total_time="$secs" -timeout=20 -rss_limit_mb=4096 \
            -artifact_prefix="$out/findings/$t-" -print_final_stats=1 "$corpus" "$seeds/$t" \
            > "$out/findings/$t.log" 2>&1; then
        touch "$out/findings/$t.failed"
    fi
}
# FUZZ_JOBS targets run at a time (each fuzzer is one process), so the run
# takes about SECONDS times the targets over the jobs.
running=0
for t in "${targets[@]}"; do
    echo "== fuzz_$t for ${secs}s"
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=()
coverage=()
for t in "${targets[@]}"; do
    if [ -f "$out/findings/$t.failed" ]; then
        failed+=("$t")
        echo "== fuzz_$t found something:"
        tail -30 "$out/findings/$t.log"
    fi
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$out/findings/$t.log" | tail -1 || true)
    peak=$(grep -oE '^stat::peak_rss_mb: *[0-9]+' "$out/findings/$t.log" | grep -oE '[0-9]+$' || true)
    coverage+=("$(printf '%-28s %s%s' "$t" "${cov:-no coverage line}" "${peak:+, peak ${peak} MB}")")
done
echo "== coverage (edges and features reached, the last figures of each run)"
printf '%s\n' "${coverage[@]}"
if [ ${#failed[@]} -ne 0 ]; then
    echo "findings in: ${failed[*]} (see $out/findings/)"
    exit 1
fi
echo "no findings"

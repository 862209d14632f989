#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export BRINDLEMARK_NO_DIALOGS=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
jobs=$(nproc)
# The sanitizer build compiles with clang, which needs about a third less CPU
# for it than g++ (CXX set, or a build folder already made, keeps its compiler).
# Landings build with g++, so both compilers stay warning-free.
if [ -z "${CXX:-}" ] && command -v clang++ > /dev/null; then
  export CC=clang CXX=clang++
fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DBM_SANITIZE=ON -DBM_BENCH=ON
cmake --build build/test -j "$jobs"
cd build/test
# ctest runs what is not a GoogleTest case: the fuzz targets on their inputs
# and the floor checks (ctest -L gtest, or -R NAME, still runs single tests).
ctest --output-on-failure -j "$jobs" --timeout 900 -LE gtest
# Each test binary as one process, its tests in a shuffled order: a test that
# leaves state behind for another fails here, not only in the order that
# happens to hide it, and no test pays for a process start of its own. Each run
# draws a fresh order; the seed drawn is printed with any failure, and
# --gtest_random_seed=N repeats that order.
shuffled() {
    local log="shuffled-$1.log"
    if timeout 1800 "./$1" --gtest_shuffle > "$log" 2>&1; then
        rm -f "$log"
        return 0
    fi
    # The leak checker's own tracer can crash at exit on a busy machine after
    # every test passed; that is the tool failing, not a leak (a leak is
    # reported as one). The same order runs once more, and its result holds.
    if grep -q "LeakSanitizer has encountered a fatal error" "$log" && grep -q "^\[  PASSED  \]" "$log" &&
        ! grep -q "^\[  FAILED  \]\|ERROR: LeakSanitizer: detected" "$log"; then
        local first
        first=$(sed -n "s/.*Randomizing tests' orders with a seed of \([0-9]*\).*/\1/p" "$log")
        echo "$1: the leak checker's tracer crashed after every test passed; the same order once more"
        if timeout 1800 "./$1" --gtest_shuffle --gtest_random_seed="${first:-0}" > "$log" 2>&1; then
            rm -f "$log"
            return 0
        fi
    fi
    echo "$1 run whole and shuffled failed (build/test/$log):"
    grep -E "^\[  FAILED  \]" "$log" || tail -n 20 "$log"
    local seed
    seed=$(sed -n "s/.*Randomizing tests' orders with a seed of \([0-9]*\).*/\1/p" "$log")
    echo "the same order again: build/test/$1 --gtest_shuffle --gtest_random_seed=${seed:-?}"
    return 1
}
export -f shuffled
find . -maxdepth 1 -type f -name 'test_*' -perm -u+x -printf '%f\n' | sort | xargs -P "$jobs" -I{} bash -c 'shuffled {}'

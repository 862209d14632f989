#!/usr/bin/env bash
# Installs what is missing, builds the optimised game with its maps and the
# geodata the custom-map screen searches, and starts it on the globe, which
# shows a pin for each campaign. Arguments after the script's go to the game
# (--region NAME loads a place at start-up instead).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The play build compiles with clang and links with ThinLTO and lld: a first
# build takes about a seventh less time than with g++ and its full LTO, and
# the game ticks no slower, with the same state hashes (CXX set, or a build
# folder already made, keeps its compiler).
if [ -z "${CXX:-}" ] && command -v clang++ > /dev/null; then
  export CC=clang CXX=clang++
fi
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BENCH=OFF -DBM_LTO=ON
# Only what playing needs: the game (with its data and sounds), the shipped
# maps and the geodata the custom-map screen searches; the tools, tests and
# benchmarks build by name. The LTO link runs as many jobs as the processors
# this script may use (taskset counts).
targets=(brindlemark demo_maps demo_geodata)
cmake --build build/play --target "${targets[@]}"
game=build/play/game
exec "$game/brindlemark" "$@"

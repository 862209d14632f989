#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it on the
# main menu, which lists the bundled city's campaign first. Arguments after the
# script's go to the game (--region NAME loads a place at start-up instead).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BENCH=OFF -DBM_LTO=ON
cmake --build build/play --target brindlemark demo_maps
game=build/play/game
exec "$game/brindlemark" "$@"

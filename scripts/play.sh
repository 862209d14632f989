#!/usr/bin/env bash
# Installs what is missing, builds the optimised game with its maps and the
# geodata the custom-map screen searches, and starts it on the globe, which
# shows a pin for each campaign. Arguments after the script's go to the game
# (--region NAME loads a place at start-up instead).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BENCH=OFF -DBM_LTO=ON
cmake --build build/play --target brindlemark demo_maps demo_geodata
game=build/play/game
exec "$game/brindlemark" "$@"

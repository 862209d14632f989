#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it on the
# bundled city. The place is named on the command line (--region), so the game
# folder's config.ini stays as shipped: its "[osm] region" line is yours to set
# for another place, and a later build still brings the newer stock text.
# Arguments after the script's go to the game (a later --region wins).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BENCH=OFF -DBM_LTO=ON
cmake --build build/play --target brindlemark demo_maps
game=build/play/game
exec "$game/brindlemark" --region neubrandenburg "$@"

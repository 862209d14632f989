#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BENCH=OFF
cmake --build build/play --target brindlemark demo_maps
game=build/play/game
# The first time, the game is set to open the bundled city: "[osm] region" in
# the game folder's config.ini names it. After that the line is the player's:
# another place, or empty for the menu, is kept (the build keeps an edited
# config.ini as it is).
if [ ! -e "$game/.shipped/region-set" ]; then
  sed -i 's/^region =[[:space:]]*$/region = neubrandenburg/' "$game/config.ini"
  touch "$game/.shipped/region-set"
fi
exec "$game/brindlemark" "$@"

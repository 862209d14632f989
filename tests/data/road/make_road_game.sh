#!/usr/bin/env bash
# usage: bash tests/data/road/make_road_game.sh BUILD_GAME_DIR DEST
# A throwaway game folder for the stage-road pictures: the frame_shot game
# folder (no intro, a small crowd) whose menu lists the short road-test
# campaign first.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
bash /work/mkgame.sh "$1" "$2" >/dev/null
cp "$HERE/road_test.cmp" "$2/campaigns/"
printf 'road_test\nneubrandenburg\n' > "$2/campaigns/order.txt"
echo "road game folder ready: $2"

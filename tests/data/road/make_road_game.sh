#!/usr/bin/env bash
# usage: bash tests/data/road/make_road_game.sh BUILD_GAME_DIR DEST
# A throwaway game folder for the stage-road pictures: the frame_shot game
# folder (no intro, a small crowd) whose menu lists the two short test
# campaigns first: "Road Test" (two stages a handful of zombies cannot
# take) and "Road Siege" (one stage overrun from six points).
#
# A fresh folder opens on the early-access welcome and the difficulty picker:
# put "key:SPACE@1 key:A@2 key:SPACE@3" before the keys of each recipe below.
#
# The whole road, won (stage 1 of Road Test, Next stage, stage 2 in planning,
# back to the menu with stage 1's badge):
#   frame_shot road.png --game DEST --frames 150 --report road.json --keys
#   "click:680,616@10 wait:install@11 key:B@20 wclick:1065,1066@25
#   wclick:1365,1066@30 wclick:1365,1366@35 wclick:1065,1366@40
#   wclick:1065,1066@45 key:ESCAPE@50 key:SPACE@60 key:F4@70 wait:end@71
#   click:796,514@80 wait:install@81 key:ESCAPE@120 click:887,166@125"
# A lost stage and RETRY (Road Siege with a small zone: the READY question
# answered with a second SPACE, the end screen's Retry, the zone laid again):
#   frame_shot lost.png --game DEST --frames 120 --report lost.json --keys
#   "click:260,177@5 click:680,616@10 wait:install@11 key:B@20
#   wclick:1160,1140@25 wclick:1210,1140@30 wclick:1210,1190@35
#   wclick:1160,1190@40 wclick:1160,1140@45 key:ESCAPE@50 key:SPACE@60
#   key:SPACE@63 key:F4@70 wait:end@71 click:640,514@80 wait:install@81"
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
bash /work/mkgame.sh "$1" "$2" >/dev/null
cp "$HERE/road_test.cmp" "$HERE/road_siege.cmp" "$2/campaigns/"
printf 'road_test\nroad_siege\nneubrandenburg\n' > "$2/campaigns/order.txt"
echo "road game folder ready: $2"

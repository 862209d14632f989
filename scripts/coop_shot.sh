#!/usr/bin/env bash
# Two games at once on this machine, host and guest of one co-op session over
# 127.0.0.1, each pictured by frame_shot with its report:
#
#   scripts/coop_shot.sh HOST_GAME GUEST_GAME OUT_DIR [--tool FRAME_SHOT] [--port P]
#                        [--menu] [--lobby] [--scenario FILE] [--frames N]
#                        [--host-keys WORDS] [--guest-keys WORDS]
#                        [--host-arg ARG]... [--guest-arg ARG]...
#
# HOST_GAME and GUEST_GAME are two game folders (made from one build); OUT_DIR
# gets host.png, host.json, host.txt and the guest's three. The host hosts a
# direct link (or, with --lobby, opens a lobby through "coop invite" and the
# guest joins it with +connect_lobby and the id its invite printed); the guest
# joins with the session code the host printed and waits for the greeting
# (wait:coop). The host plays the bundled campaign (--scenario, a path inside
# the game folder) and the guest follows it into its first stage.
# --menu: the host goes back to the menu some frames after its map is in, so
# the guest's picture shows it out of its run and still in the session.
# --frames: the guest's frames after its map is in (default 60).
# --host-keys, --guest-keys: more key words for that side, after its own
# (frames counted as theirs are, so after its waits; two games at once run
# slowly, so begin with "wait:idle@3 key:N@4 wait:idle@6" before clicking on
# the map: the intros and the map welcome swallow clicks); --host-arg, --guest-arg:
# one more frame_shot argument for that side, after the script's own (a later
# --frames or --console wins), e.g. --guest-arg --battle --guest-arg 900.
# Both games share one local Steam folder, OUT_DIR/steam (their lobbies live
# there). Prints both reports' co-op blocks at the end.
set -euo pipefail

usage() {
    echo "usage: $0 HOST_GAME GUEST_GAME OUT_DIR [--tool FRAME_SHOT] [--port P] [--menu] [--lobby]" \
         "[--scenario FILE] [--frames N] [--host-keys WORDS] [--guest-keys WORDS] [--host-arg ARG]..." \
         "[--guest-arg ARG]..." >&2
    exit 2
}
[ $# -ge 3 ] || usage
HOST_GAME=$(cd "$1" && pwd)
GUEST_GAME=$(cd "$2" && pwd)
OUT=$3
shift 3
HERE=$(cd "$(dirname "$0")/.." && pwd)
TOOL=$HERE/build/dev/tools/frame_shot
PORT=27031
MENU=0
LOBBY=0
SCENARIO=campaigns/neubrandenburg.cmp
FRAMES=60
HOST_MORE=""
GUEST_MORE=""
HOST_ARGS=()
GUEST_ARGS=()
while [ $# -gt 0 ]; do
    case $1 in
        --tool) TOOL=$2; shift 2 ;;
        --port) PORT=$2; shift 2 ;;
        --menu) MENU=1; shift ;;
        --lobby) LOBBY=1; shift ;;
        --scenario) SCENARIO=$2; shift 2 ;;
        --frames) FRAMES=$2; shift 2 ;;
        --host-keys) HOST_MORE=" $2"; shift 2 ;;
        --guest-keys) GUEST_MORE=" $2"; shift 2 ;;
        --host-arg) HOST_ARGS+=("$2"); shift 2 ;;
        --guest-arg) GUEST_ARGS+=("$2"); shift 2 ;;
        *) usage ;;
    esac
done
[ -x "$TOOL" ] || { echo "coop_shot: no frame_shot at $TOOL (--tool)" >&2; exit 1; }
mkdir -p "$OUT/steam"
OUT=$(cd "$OUT" && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export BRINDLEMARK_NO_DIALOGS=1
export BRINDLEMARK_STEAM_DIR=$OUT/steam
rm -f "$OUT"/host.* "$OUT"/guest.*

# The guest's map install starts as it greets (the host's Where comes first);
# its picture is FRAMES frames after that install (200 more with --menu, for
# the host to leave for the menu FOLLOW + FRAMES frames after its own map is
# in). The host is pictured later; the guest, pictured first, stays in the
# session until the host has quit.
FOLLOW=20
HOST_FRAMES=$((FOLLOW + FRAMES + 400))
HOST_CONSOLE=()
GUEST_FRAMES=$((FOLLOW + FRAMES))
if [ "$MENU" = 1 ]; then
    HOST_CONSOLE=(--console "world map@$((FOLLOW + FRAMES))")
    GUEST_FRAMES=$((FOLLOW + FRAMES + 200))
fi
# The host starts its campaign at once and is joined while its map loads: the
# guest's first Where names the campaign, so the guest follows as it greets.
HOST_LINK=(--coop-host "$PORT")
HOST_KEYS="wait:install@1 wait:coop@2"
if [ "$LOBBY" = 1 ]; then
    # The invite hosts the lobby's direct link itself; console lines run once
    # the map is in, so the host invites then.
    HOST_LINK=()
    HOST_CONSOLE=(--console "coop invite $PORT@0")
    [ "$MENU" = 1 ] && HOST_CONSOLE=(--console "coop invite $PORT@0;world map@$((FOLLOW + FRAMES))")
fi

(cd "$HOST_GAME" && nice -n 19 "$TOOL" "$OUT/host.png" --game "$HOST_GAME" "${HOST_LINK[@]}" \
    --scenario "$SCENARIO" "${HOST_CONSOLE[@]}" --keys "$HOST_KEYS$HOST_MORE" \
    --frames "$HOST_FRAMES" --report "$OUT/host.json" "${HOST_ARGS[@]}" > "$OUT/host.txt" 2>&1) &
HOST_PID=$!

# What the guest needs from the host's console: the session code, or the
# lobby's join line.
JOIN=()
for _ in $(seq 1 600); do
    if [ "$LOBBY" = 1 ]; then
        id=$(grep -o '+connect_lobby [0-9]*' "$OUT/host.txt" 2>/dev/null | head -1 | cut -d' ' -f2 || true)
        [ -n "$id" ] && JOIN=(+connect_lobby "$id")
    else
        code=$(grep -o 'session code [A-Z0-9]*' "$OUT/host.txt" 2>/dev/null | head -1 | cut -d' ' -f3 || true)
        [ -n "$code" ] && JOIN=(--coop-join "127.0.0.1:$PORT" --coop-code "$code")
    fi
    [ ${#JOIN[@]} -gt 0 ] && break
    kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.5
done
if [ ${#JOIN[@]} -eq 0 ]; then
    echo "coop_shot: the host never printed how to join:" >&2
    cat "$OUT/host.txt" >&2
    kill "$HOST_PID" 2>/dev/null || true
    wait "$HOST_PID" 2>/dev/null || true
    exit 1
fi
echo "coop_shot: guest joins with ${JOIN[*]}"

set +e
(cd "$GUEST_GAME" && nice -n 19 "$TOOL" "$OUT/guest.png" --game "$GUEST_GAME" "${JOIN[@]}" \
    --keys "wait:coop@0 wait:install@$FOLLOW$GUEST_MORE" --frames "$GUEST_FRAMES" --coop-hold 3000 \
    --report "$OUT/guest.json" "${GUEST_ARGS[@]}" > "$OUT/guest.txt" 2>&1)
GUEST_RC=$?
wait "$HOST_PID"
HOST_RC=$?
set -e
for side in host guest; do
    echo "== $side: $(head -1 "$OUT/$side.txt" 2>/dev/null | cut -c1-200)"
    [ -f "$OUT/$side.json" ] && python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["coop"]))' \
        "$OUT/$side.json"
done
echo "coop_shot: host exit $HOST_RC, guest exit $GUEST_RC; pictures $OUT/host.png $OUT/guest.png"
[ "$HOST_RC" = 0 ] && [ "$GUEST_RC" = 0 ]

#!/usr/bin/env bash
# Puts one item into the local Workshop of a Steam folder, for tests and
# frame_shot runs:
#   bash scripts/workshop_seed.sh [options] STEAM_DIR ID TITLE [FILE...]
# STEAM_DIR is the folder the game's local Steam uses (BRINDLEMARK_STEAM_DIR);
# ID a decimal item id (not 0); the FILEs are copied into the item's content
# folder, which is what the game sees as the installed item.
# Options:
#   --tags T          comma-separated tags (default "Mod")
#   --description D   the short description
#   --metadata M      the metadata text (key=value lines; "\n" between lines)
#   --preview PNG     the preview image
#   --owner N         the owner's Steam ID (default 76561197960265729)
#   --subscribe       subscribe the player too (installed at once)
# A mod item holds one .ini file; a map item its .map (and .cmp) files.
# Example: BRINDLEMARK_STEAM_DIR=/tmp/me/steam, then
#   bash scripts/workshop_seed.sh --subscribe /tmp/me/steam 1001 "Glass Cannon" glass.ini
set -euo pipefail
tags=Mod description= metadata= preview= owner=76561197960265729 subscribe=0
while [ $# -gt 0 ]; do
    case "$1" in
        --tags) tags=$2; shift 2 ;;
        --description) description=$2; shift 2 ;;
        --metadata) metadata=$2; shift 2 ;;
        --preview) preview=$2; shift 2 ;;
        --owner) owner=$2; shift 2 ;;
        --subscribe) subscribe=1; shift ;;
        --) shift; break ;;
        -*) echo "workshop_seed: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 3 ]; then
    sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
dir=$1 id=$2 title=$3
shift 3
case "$id" in '' | 0 | *[!0-9]*) echo "workshop_seed: the id must be a decimal number, not 0" >&2; exit 2 ;; esac
# The record's texts: "\" doubled, line ends as "\n" (a literal "\n" given in
# --metadata stays a line end).
esc() { printf '%s' "$1" | sed -e 's/\\/\\\\/g' | awk 'NR > 1 { printf "\\n" } { printf "%s", $0 }'; }
item="$dir/workshop/items/$id"
mkdir -p "$item/content"
{
    echo "brindlemark workshop item 1"
    echo "title $(esc "$title")"
    echo "description $(esc "$description")"
    echo "tags $tags"
    echo "owner $owner"
    echo "time $(date +%s)"
    echo "up 0"
    echo "down 0"
    echo "metadata $(esc "$metadata" | sed -e 's/\\\\n/\\n/g')"
} > "$item/item.txt"
for f in "$@"; do cp -- "$f" "$item/content/"; done
if [ -n "$preview" ]; then cp -- "$preview" "$item/preview.png"; fi
if [ "$subscribe" = 1 ]; then
    subs="$dir/workshop/subscriptions.txt"
    ids=()
    if [ -f "$subs" ]; then mapfile -t ids < <(tail -n +3 "$subs"); fi
    found=0
    for x in "${ids[@]}"; do [ "$x" = "$id" ] && found=1; done
    [ $found = 1 ] || ids+=("$id")
    {
        echo "brindlemark workshop subscriptions 1"
        echo "count ${#ids[@]}"
        for x in "${ids[@]}"; do echo "$x"; done
    } > "$subs.tmp"
    mv "$subs.tmp" "$subs"
fi
echo "workshop_seed: item $id in $item$([ "$subscribe" = 1 ] && echo ', subscribed')"

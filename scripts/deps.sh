#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing,
# and the pinned npm packages (world land for tools/globe_build, the map data
# licence texts).
set -euo pipefail
PACKAGES=(
  build-essential clang lld cmake ninja-build pkg-config ccache git
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libstb-dev libfreetype-dev zlib1g-dev
  libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev curl
  libosmium2-dev libexpat1-dev libbz2-dev libprotozero-dev liblz4-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm fetches the pinned packages below; Debian's is taken where none is on the PATH.
if ! command -v npm > /dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Two pinned npm packages under build/npm: the Natural Earth land that
# tools/globe_build makes maps/world.globe from (the file ships built; this is
# only needed to rebuild it), and the licence texts the build writes beside the
# maps (a map made from open map data is published with them).
NPM_DIR="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
npm_pinned() {  # package, version, what needs it
  if command -v npm > /dev/null && ! grep -qs "\"version\": \"$2\"" "$NPM_DIR/node_modules/$1/package.json"; then
    mkdir -p "$NPM_DIR"
    npm install --silent --no-audit --no-fund --prefix "$NPM_DIR" "$1@$2" || echo "$1 not installed ($3)"
  fi
}
npm_pinned world-atlas 2.0.2 "only tools/globe_build needs it"
npm_pinned spdx-license-list 6.12.0 "publishing a map made from open map data needs its licence texts"

#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing,
# and the pinned npm package of world land data that tools/globe_build reads.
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
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Natural Earth land that tools/globe_build makes maps/world.globe from
# (the file ships built; this is only needed to rebuild it).
WORLD_ATLAS_VERSION=2.0.2
NPM_DIR="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
if command -v npm > /dev/null && ! grep -qs "\"version\": \"${WORLD_ATLAS_VERSION}\"" "$NPM_DIR/node_modules/world-atlas/package.json"; then
  mkdir -p "$NPM_DIR"
  npm install --silent --no-audit --no-fund --prefix "$NPM_DIR" "world-atlas@${WORLD_ATLAS_VERSION}" ||
    echo "world-atlas not installed (only tools/globe_build needs it)"
fi

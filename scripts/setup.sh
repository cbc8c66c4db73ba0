#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: prints nothing and touches nothing when all is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libspdlog-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libimgui-dev
  libbullet-dev libstb-dev librsvg2-dev libcairo2-dev nettle-dev libsqlite3-dev libcurl4-openssl-dev libzip-dev
  libfreetype-dev libharfbuzz-dev fonts-dosis
  fonts-dejavu-core fonts-droid-fallback openssl xauth
  librsvg2-bin desktop-file-utils appstream
  gettext python3 abcmidi fluidsynth fluid-soundfont-gm vorbis-tools
  libgl1-mesa-dri libegl1 libegl-mesa0 libgl1 libgles2
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  asRoot=()
elif command -v sudo >/dev/null 2>&1; then
  asRoot=(sudo)
else
  echo "These packages are missing and there is neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${asRoot[@]}" apt-get update -qq
"${asRoot[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Builds the release game and makes the Debian package build/package/towerconquest_<version>_<arch>.deb,
# then checks it with lintian (errors fail the script). Install it with
#   sudo apt-get install ./build/package/towerconquest_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v lintian >/dev/null 2>&1; then
  echo "Installing: lintian"
  if [ "$(id -u)" -eq 0 ]; then asRoot=(); else asRoot=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${asRoot[@]}" apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi

folder=build/package
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_INSTALL_SYSTEM_FONTS=ON >/dev/null
cmake --build "$folder" --parallel "$(nproc)"
(cd "$folder" && cpack -G DEB >/dev/null)
package=$(ls -t "$folder"/towerconquest_*.deb | head -n 1)
echo "Package: $package"
lintian --fail-on error "$package"

#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. "--sanitize" uses the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
[ "${1:-}" = "--sanitize" ] && preset=asan
scripts/setup.sh
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel "$(nproc)"

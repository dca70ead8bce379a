#!/usr/bin/env bash
# Installs what is missing, builds everything (game, assets, hosts, tests, the browser build)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset default -j "$(nproc)"

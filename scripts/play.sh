#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window.
#   scripts/play.sh --web    builds the browser version and serves it on 127.0.0.1:8080
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ "${1:-}" = "--web" ]; then
  cmake --preset web >/dev/null
  cmake --build --preset web
  exec node tests/web/serve.mjs build-web/site 8080
fi
if [ -x build/bin/veska ]; then
  exec build/bin/veska "$@"
fi
# Until the window exists, the headless driver plays a short demo.
exec build/bin/veska-driver scripts/demo.veska

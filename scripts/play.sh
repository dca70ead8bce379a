#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x build/bin/veska ]; then
  exec build/bin/veska "$@"
fi
# Until the window exists, the headless driver plays a short demo.
exec build/bin/veska-driver scripts/demo.veska

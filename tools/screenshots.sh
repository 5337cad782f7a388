#!/usr/bin/env bash
# Pictures of every page of the window program with a sample document open,
# taken in a real X server (Xvfb), into docs/screenshots/ for the README.
#   tools/screenshots.sh [BUILD] [DOCUMENT.DCX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
document=${2:-examples/Negozio.DCX}
cmake --build "$build" --target vx9dico-screenshots vx9data
rm -f docs/screenshots/*.png
xvfb-run -a -s "-screen 0 1280x800x24" "$build/VX9Dico/vx9dico-screenshots" "$(realpath "$document")" docs/screenshots

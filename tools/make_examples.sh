#!/bin/sh
# Regenerates the sample documents under examples/: first the pictures and PDF
# files they carry, then each document from its readable description, entered
# through the program's own record rules by "vx9dico-tool compose".
#
# Usage: tools/make_examples.sh [BUILD_DIR]     (default: build)
#
# Build vx9dico-tool first (cmake --build build --target vx9dico-tool); the
# program folder must hold the panel certificate templates, which the record
# rules read. Composing also records the company data in the program folder's
# VX9Dico.ini, as the program does whenever a declaration is posted.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in
/*) ;;
*) build=$root/$build ;;
esac
tool=$build/VX9Dico/vx9dico-tool
[ -x "$tool" ] || { echo "make_examples.sh: $tool non trovato: compilare prima vx9dico-tool" >&2; exit 1; }

/usr/bin/python3 "$root/tools/make_example_assets.py" "$root/examples/sources/assets"

for name in Appartamento Negozio Officina_FV; do
    "$tool" compose "$root/examples/sources/$name.json" "$root/examples/$name.DCX"
    echo "examples/$name.DCX"
done

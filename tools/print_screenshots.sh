#!/usr/bin/env bash
# Pictures of the printed document, one page of each section, for the README:
# prints a sample with vx9dico-tool and turns chosen pages into PNG files in
# docs/screenshots/ with Ghostscript.
#   tools/print_screenshots.sh [BUILD] [DOCUMENT.DCX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
document=${2:-examples/Negozio.DCX}
cmake --build "$build" --target vx9dico-tool vx9data vx9report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/VX9Dico/vx9dico-tool" print "$document" -o "$work/doc.pdf" --copia Committente
rm -f docs/screenshots/stampa-*.png
# page number and name of each picture: the sample's first copy
while read -r page name; do
  gs -q -dNOPAUSE -dBATCH -sDEVICE=png16m -r60 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
     -dFirstPage="$page" -dLastPage="$page" -o "docs/screenshots/stampa-$name.png" "$work/doc.pdf"
done <<'PAGES'
1 1-frontespizio
2 2-dichiarazione-conformita
3 3-legenda
4 4-rispondenza
5 5-materiali
6 6-relazioni
15 7-quadro
PAGES
echo "pictures in docs/screenshots/stampa-*.png"

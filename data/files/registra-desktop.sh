#!/bin/sh
# Registers VX9 Dico for the user who runs it: the .DCX file type, the
# desktop entry that opens documents with this program folder's vx9dico,
# and that entry as the type's default. Run it again after moving the folder.
set -eu

dir=$(cd "$(dirname "$0")" && pwd)
case "$dir" in
*[\"\`\$\\\|%]*)
    echo "registra-desktop.sh: la cartella \"$dir\" contiene caratteri che una voce del desktop non ammette; spostare il programma in un'altra cartella." >&2
    exit 1
    ;;
esac
data=${XDG_DATA_HOME:-$HOME/.local/share}

mkdir -p "$data/mime/packages" "$data/applications"
cp "$dir/vx9dico-mime.xml" "$data/mime/packages/vx9dico.xml"
update-mime-database "$data/mime"

sed -e "s|^Exec=vx9dico |Exec=\"$dir/vx9dico\" |" \
    -e "s|^Icon=.*|Icon=$dir/vx9dico.png|" \
    "$dir/vx9dico.desktop" >"$data/applications/vx9dico.desktop"
update-desktop-database "$data/applications"
xdg-mime default vx9dico.desktop application/x-vx9dico
echo "VX9 Dico registrato: i documenti .DCX si aprono con $dir/vx9dico"

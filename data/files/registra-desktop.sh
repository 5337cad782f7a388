#!/bin/sh
# Registers VX9 Dico for the user who runs it: the .DCX file type, the
# desktop entry that opens documents with this program folder's vx9dico,
# and that entry as the type's default. Run it again after moving the folder.
set -eu

rifiuta() {
    echo "registra-desktop.sh: $1" >&2
    exit 1
}

# The folder as it is, trailing line breaks included (a command substitution
# would drop them): the "." keeps them, and goes again afterwards.
case "$0" in
*/*) dir=${0%/*} ;;
*) dir=. ;;
esac
dir=$(cd -P -- "$dir" && pwd -P && echo .) || rifiuta "impossibile trovare la cartella del programma."
dir=${dir%?}
dir=${dir%?}

# A line break or another control character cannot stand in a desktop entry.
pulita=$(printf '%s.' "$dir" | LC_ALL=C tr -d '[:cntrl:]')
if [ "$pulita" != "$dir." ]; then
    rifiuta "il nome della cartella del programma contiene un a capo o un altro carattere di controllo, che una voce del desktop non ammette; spostare il programma in una cartella dal nome senza a capo e registrarlo di nuovo. Nulla è stato registrato."
fi

# A "%" would have to be written "%%", which the desktop's launchers (GLib,
# xdg-open) do not read back: the entry would start nothing.
case "$dir" in
*%*)
    rifiuta "il nome della cartella del programma contiene il carattere %, che i programmi del desktop non leggono nella riga di comando di una voce; spostare il programma in una cartella dal nome senza % e registrarlo di nuovo. Nulla è stato registrato."
    ;;
esac

# The command line of the entry, as freedesktop.org's desktop entries write
# it: the program's path quoted only when it holds a reserved character
# (outside GNOME and KDE, xdg-open takes the first word of Exec as it
# stands, quotes included), with \ " ` $ escaped inside the quotes; then
# every backslash doubled, as in every string value.
programma=$dir/vx9dico
case "$programma" in
*[[:space:]\"\'\\\>\<\~\|\&\;\$\*\?\#\(\)\`]*)
    comando=\"$(printf '%s\n' "$programma" | sed -e 's/[\\"`$]/\\&/g')\"
    ;;
*)
    comando=$programma
    ;;
esac
comando=$(printf '%s\n' "$comando" | sed -e 's/\\/\\\\/g')
icona=$(printf '%s\n' "$dir/vx9dico.png" | sed -e 's/\\/\\\\/g')

data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/mime/packages" "$data/applications"

# Each file is written beside its place and moved there whole: a failure
# leaves the previous one, never half of one.
tipo=
voce=
trap 'rm -f -- "$tipo" "$voce"' EXIT

tipo=$(mktemp "$data/mime/packages/.vx9dico.XXXXXX")
cp "$dir/vx9dico-mime.xml" "$tipo"
chmod 644 "$tipo"
mv -f "$tipo" "$data/mime/packages/vx9dico.xml"
update-mime-database "$data/mime"

voce=$(mktemp "$data/applications/.vx9dico.XXXXXX")
# The values reach awk through the environment: no character of theirs is
# read as awk's, sed's or the shell's.
VX9_EXEC=$comando VX9_ICON=$icona awk '
    /^Exec=vx9dico / { sub(/^Exec=vx9dico /, ""); print "Exec=" ENVIRON["VX9_EXEC"] " " $0; next }
    /^Icon=/ { print "Icon=" ENVIRON["VX9_ICON"]; next }
    { print }
' "$dir/vx9dico.desktop" >"$voce"
grep -q '^Exec=' "$voce" || rifiuta "la voce del desktop $dir/vx9dico.desktop non ha la riga Exec. Nulla è stato registrato."
chmod 644 "$voce"
mv -f "$voce" "$data/applications/vx9dico.desktop"
update-desktop-database "$data/applications"
xdg-mime default vx9dico.desktop application/x-vx9dico
echo "VX9 Dico registrato: i documenti .DCX si aprono con $programma"

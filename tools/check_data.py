#!/usr/bin/python3
"""Checks the installed data sources before they are turned into workbooks.

Usage: check_data.py DATA_DIR

DATA_DIR is the repository's data folder (with sources/ and files/).  Prints
one line per problem, as FILE:LINE: message, and exits with 1 when there is
any.  The limits are the sizes of the fields the program loads the data into:
longer text would be cut silently on import, so it is refused here instead.
"""

import os
import sys

USES = ("INDUSTRIALE", "CIVILE", "COMMERCIO", "ALTRI USI")

LIBRARY = (
    "Dichiarazione di rispondenza.tsv",
    "Manutenzione.tsv",
    "Piano operativo sicurezza.tsv",
    "Relazione tecnica.tsv",
    "Scadenziario verifiche.tsv",
    "Verifiche idoneita.tsv",
)

TEMPLATES = (
    "Quadro_fino_32.rtf",
    "Quadro_fino_125.rtf",
    "Quadro_ANS.rtf",
    "Quadro_potenza.rtf",
    "Quadro_distribuzione_DBO.rtf",
    "Quadro_cantiere_fisso.rtf",
    "Quadro_cantiere_mobile.rtf",
)

# The standards wizard joins the standards of a row as "A;B;C;" into the
# declaration's standards line, which holds 100 characters.
NORME_LINE = 100

# Library texts go whole into a report; longer ones would not fit a printed
# paragraph block sensibly.
MAX_TEXT = 1500


class Checker:
    def __init__(self):
        self.problems = []

    def fail(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    def read_tsv(self, path, columns):
        """Returns [(line number, cells)] of the data rows (heading skipped)."""
        name = os.path.basename(path)
        try:
            with open(path, "rb") as f:
                raw = f.read()
        except OSError as e:
            self.fail(name, "cannot be read (%s)" % e.strerror)
            return []
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            self.fail(name, "not UTF-8 (byte %d)" % e.start)
            return []
        rows = []
        for number, line in enumerate(text.split("\n"), start=1):
            line = line.rstrip("\r")
            if number == 1:
                if len(line.split("\t")) != columns:
                    self.fail("%s:1" % name, "heading row has not %d columns" % columns)
                continue
            if not line.strip():
                continue
            cells = line.split("\t")
            where = "%s:%d" % (name, number)
            if len(cells) != columns:
                self.fail(where, "%d columns instead of %d" % (len(cells), columns))
                continue
            for cell in cells:
                try:
                    # The program keeps these texts in the Western European
                    # code page; anything outside it would turn into "?".
                    cell.encode("cp1252")
                except UnicodeEncodeError:
                    self.fail(where, "character outside Windows-1252 in %r" % cell[:40])
                if cell != cell.strip():
                    self.fail(where, "spaces around %r" % cell[:40])
            rows.append((where, cells))
        if not rows:
            self.fail(name, "no data rows")
        return rows

    def limit(self, where, cells, column, size):
        value = cells[column]
        if len(value) > size:
            self.fail(where, "column %s longer than %d characters" % (chr(65 + column), size))

    def check_norme(self, path):
        for where, cells in self.read_tsv(path, 16):
            for column in range(16):
                self.limit(where, cells, column, 255)
            if not cells[0]:
                self.fail(where, "empty kind of plant (A)")
            if cells[1] not in USES:
                self.fail(where, "use (B) %r is not one of %s" % (cells[1], ", ".join(USES)))
            if not cells[2]:
                self.fail(where, "empty description (C)")
            standards = [c for c in cells[3:] if c]
            if not standards:
                self.fail(where, "no standard in D..P")
            if cells[3:3 + len(standards)] != standards:
                self.fail(where, "gap among the standards D..P")
            joined = "".join(s + ";" for s in standards)
            if len(joined) > NORME_LINE:
                self.fail(where, "standards join to %d characters, more than %d" % (len(joined), NORME_LINE))

    def check_generi(self, path):
        for where, cells in self.read_tsv(path, 6):
            for column, size in ((0, 25), (1, 200), (2, 50), (3, 50), (4, 100), (5, 100)):
                self.limit(where, cells, column, size)
            if not cells[0]:
                self.fail(where, "empty material kind (A)")
            if not cells[1]:
                self.fail(where, "empty description (B)")

    def check_library(self, folder):
        seen = {}
        for name in LIBRARY:
            rows = self.read_tsv(os.path.join(folder, name), 11)
            previous = ""
            for where, cells in rows:
                for column in range(6):
                    self.limit(where, cells, column, 255)
                self.limit(where, cells, 7, 20)
                self.limit(where, cells, 8, 20)
                levels, temp, text, heading, cid = cells[0:5], cells[5], cells[6], cells[7], cells[8]
                if temp or cells[9] or cells[10]:
                    self.fail(where, "columns F, J and K must stay empty")
                if not text:
                    self.fail(where, "empty text (G)")
                if len(text) > MAX_TEXT:
                    self.fail(where, "text longer than %d characters" % MAX_TEXT)
                if heading and not (heading.isdigit() and int(heading) > 0):
                    self.fail(where, "heading level (H) %r is not a whole number above 0" % heading)
                if not cid:
                    self.fail(where, "empty CID (I)")
                elif cid in seen:
                    self.fail(where, "CID %s already used at %s" % (cid, seen[cid]))
                else:
                    seen[cid] = where
                if cid and cid <= previous:
                    self.fail(where, "CID %s not after %s: keep each file in library order" % (cid, previous))
                previous = max(previous, cid)
                if not levels[0]:
                    self.fail(where, "empty topic (A)")
                for depth in range(1, 5):
                    if levels[depth] and not levels[depth - 1]:
                        self.fail(where, "level %s filled below an empty level" % chr(65 + depth))
                for value in levels:
                    # The row's code joins CID and levels with "-"; a dash
                    # inside a level would make its parent code wrong.
                    if "-" in value:
                        self.fail(where, "level value %r holds a '-'" % value)
            self.check_tree(rows)

    def check_tree(self, rows):
        # The library tree decides from the first text of a group (lowest CID)
        # whether the group has subgroups or texts; a later text of another
        # depth in the same group would never be shown.
        first = {}
        for where, cells in sorted(rows, key=lambda r: r[1][8]):
            levels = cells[0:5]
            for depth in range(0, 4):
                if not levels[depth]:
                    break
                key = tuple(levels[: depth + 1])
                deeper = bool(levels[depth + 1])
                if key not in first:
                    first[key] = (deeper, where)
                elif first[key][0] != deeper:
                    self.fail(
                        where,
                        "depth differs from the first text of group %s (%s)" % (" / ".join(key), first[key][1]),
                    )

    def check_template(self, path):
        name = os.path.basename(path)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            self.fail(name, "cannot be read (%s)" % e.strerror)
            return
        if not data.startswith(b"{\\rtf1"):
            self.fail(name, "does not start with {\\rtf1")
        for offset, byte in enumerate(data):
            if byte > 127:
                self.fail(name, "byte %d is not ASCII (write \\'xx)" % offset)
                break
        depth = 0
        i = 0
        while i < len(data):
            c = data[i : i + 1]
            if c == b"\\":
                i += 2  # \{ \} \\ are text, and a control word's first letter is harmless
                continue
            if c == b"{":
                depth += 1
            elif c == b"}":
                depth -= 1
                if depth < 0:
                    self.fail(name, "closing brace without group at byte %d" % i)
                    return
                if depth == 0 and data[i + 1 :].strip():
                    self.fail(name, "text after the closing brace of the document")
                    return
            i += 1
        if depth != 0:
            self.fail(name, "%d groups left open" % depth)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: %s DATA_DIR\n" % argv[0])
        return 2
    data = argv[1]
    sources = os.path.join(data, "sources")
    checker = Checker()
    checker.check_norme(os.path.join(sources, "Norme.tsv"))
    checker.check_generi(os.path.join(sources, "Generi.tsv"))
    checker.check_library(sources)
    for name in TEMPLATES:
        checker.check_template(os.path.join(data, "files", name))
    for problem in checker.problems:
        print(problem)
    if checker.problems:
        print("%d problems" % len(checker.problems))
        return 1
    print("data sources OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

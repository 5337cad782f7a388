#!/usr/bin/python3
"""Writes the reference workbooks installed beside the program.

Usage: gen_workbooks.py SOURCES_DIR OUTPUT_DIR

Each workbook is made from one tab-separated UTF-8 text file of the same base
name in SOURCES_DIR (first line = headings).  The program reads only the first
sheet of each workbook and skips its first row, so the headings go there too.

Every cell is written as text: codes such as "0.5" or a heading level "1"
must reach the program exactly as typed, never as a number formatted by the
reader's regional settings.  Empty cells are not written at all, so that the
program reads them as null.

Needs Debian's python3-xlwt, hence /usr/bin/python3 and not whatever python3
comes first on the PATH.
"""

import os
import sys
import tempfile

import xlwt

# (source text file, workbook, number of columns)
WORKBOOKS = [
    ("Norme.tsv", "Norme.xls", 16),
    ("Generi.tsv", "Generi.xls", 6),
    ("Dichiarazione di rispondenza.tsv", "Dichiarazione di rispondenza.xls", 11),
    ("Manutenzione.tsv", "Manutenzione.xls", 11),
    ("Piano operativo sicurezza.tsv", "Piano operativo sicurezza.xls", 11),
    ("Relazione tecnica.tsv", "Relazione tecnica.xls", 11),
    ("Scadenziario verifiche.tsv", "Scadenziario verifiche.xls", 11),
    ("Verifiche idoneita.tsv", "Verifiche idoneita.xls", 11),
]

# Column widths in characters, only to make the sheets readable when opened
# by hand; the program ignores them.
WIDE_COLUMNS = {"Norme.xls": {0: 40, 2: 60}, "Generi.xls": {0: 25, 1: 70, 4: 50, 5: 40}}
LIBRARY_WIDTHS = {0: 25, 1: 30, 2: 30, 3: 20, 4: 20, 6: 90, 8: 10}

UMASK = os.umask(0)
os.umask(UMASK)

# BIFF8 keeps at most this many characters in one cell.
MAX_CELL = 32767


class SourceError(Exception):
    pass


def read_rows(path, columns):
    rows = []
    with open(path, encoding="utf-8", newline="") as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip("\r\n")
            if number == 1 and line.startswith("\ufeff"):
                line = line[1:]
            if not line.strip():
                continue
            cells = line.split("\t")
            if len(cells) != columns:
                raise SourceError(
                    "%s:%d: %d columns instead of %d" % (path, number, len(cells), columns)
                )
            for cell in cells:
                if len(cell) > MAX_CELL:
                    raise SourceError("%s:%d: cell longer than %d characters" % (path, number, MAX_CELL))
            rows.append(cells)
    if not rows:
        raise SourceError("%s: missing heading row" % path)
    return rows


def write_workbook(rows, path, widths):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Foglio1")
    bold = xlwt.easyxf("font: bold on")
    text = xlwt.easyxf(num_format_str="@")
    for r, cells in enumerate(rows):
        for c, value in enumerate(cells):
            if value == "":
                continue
            sheet.write(r, c, value, bold if r == 0 else text)
    for c, width in widths.items():
        sheet.col(c).width = 256 * width
    # Written beside the target and renamed over it, so that an interrupted
    # build never leaves a truncated workbook for the program to import.
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(suffix=".xls", dir=folder)
    os.close(fd)
    try:
        # mkstemp makes the file private; the workbooks are ordinary files.
        os.chmod(tmp, 0o666 & ~UMASK)
        book.save(tmp)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: %s SOURCES_DIR OUTPUT_DIR\n" % argv[0])
        return 2
    sources, output = argv[1], argv[2]
    os.makedirs(output, exist_ok=True)
    try:
        for source, workbook, columns in WORKBOOKS:
            rows = read_rows(os.path.join(sources, source), columns)
            widths = WIDE_COLUMNS.get(workbook, LIBRARY_WIDTHS if columns == 11 else {})
            write_workbook(rows, os.path.join(output, workbook), widths)
    except (OSError, SourceError) as e:
        sys.stderr.write("gen_workbooks: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Writes the workbooks the tests and the benchmarks read.

Usage:
  make_test_workbooks.py fixtures OUTPUT_DIR
      the small workbooks committed under tests/fixtures/xls
  make_test_workbooks.py bench OUTPUT_DIR [TEXTS KINDS STANDARDS]
      the eight reference workbooks with a library of TEXTS report texts
      (spread over the six library workbooks), KINDS material kinds and
      STANDARDS standards rows (defaults 5000, 1000, 500)

Needs Debian's python3-xlwt, hence /usr/bin/python3.
"""

import datetime
import os
import random
import sys

import xlwt

LIBRARY_WORKBOOKS = [
    "Dichiarazione di rispondenza.xls",
    "Manutenzione.xls",
    "Piano operativo sicurezza.xls",
    "Relazione tecnica.xls",
    "Scadenziario verifiche.xls",
    "Verifiche idoneita.xls",
]
LIBRARY_HEADINGS = ["Argomento", "Tipo", "Categoria", "Oggetto", "Specifica", "Temp",
                    "Testo", "Titoli", "CID", "Codice", "Padre"]
NORME_HEADINGS = ["Tipo di impianto", "Uso", "Descrizione"] + ["Norma %d" % i for i in range(1, 14)]
GENERI_HEADINGS = ["Genere", "Descrizione", "Marchio 1", "Marchio 2", "Norme", "Altri"]


def save(rows, path, sheets=None):
    """rows: list of lists; None leaves a cell empty. sheets: extra sheets."""
    book = xlwt.Workbook(encoding="utf-8")
    for name, content in [("Foglio1", rows)] + (sheets or []):
        sheet = book.add_sheet(name)
        for r, cells in enumerate(content):
            for c, value in enumerate(cells):
                if value is None:
                    continue
                if isinstance(value, datetime.datetime):
                    sheet.write(r, c, value, xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm:ss"))
                elif isinstance(value, datetime.date):
                    sheet.write(r, c, value, xlwt.easyxf(num_format_str="dd/mm/yyyy"))
                else:
                    sheet.write(r, c, value)
    book.save(path)


def library_rows(name, count, rng, first_cid):
    rows = [LIBRARY_HEADINGS]
    for i in range(count):
        cid = "%06d" % (first_cid + i)
        heading = i % 7 == 0
        text = " ".join(rng.choice(WORDS) for _ in range(rng.randint(20, 120)))
        rows.append([
            "Argomento %d" % (i // 50), "Tipo %d" % (i // 10 % 5), "Categoria %d" % (i % 3),
            "Oggetto %d" % (i % 4) if i % 2 else None, None, None,
            text.capitalize() + ".", "1" if heading else None, cid, None, None,
        ])
    return rows


WORDS = ("impianto quadro interruttore differenziale sezionatore cavo conduttore "
         "protezione contatti indiretti tensione corrente nominale verifica prova "
         "isolamento continuità messa terra equipotenziale dispersore collettore "
         "utilizzatore illuminazione emergenza prese comando canalizzazione tubo "
         "cassetta derivazione morsetto fusibile sovraccarico cortocircuito selettività "
         "manutenzione periodica registro rapporto misura strumento conformità norma").split()


def fixtures(out):
    os.makedirs(out, exist_ok=True)
    long_text = "L" + "x" * 298 + "Z"
    # Column A names the case, column B holds the cell, column C is empty.
    cells = [
        ["caso", "valore", "vuota"],
        ["testo", "testo semplice", None],
        ["accenti", "àèìòù € ½", None],
        ["intero", 42, None],
        ["negativo", -7, None],
        ["decimale", 2.5, None],
        ["intero_reale", 3.0, None],
        ["ottavo", -0.125, None],
        ["grande", 1e20, None],
        ["piccolo", 0.00001234, None],
        ["minuscolo", 1.5e-7, None],
        ["lungo_numero", 123456789.123, None],
        ["data", datetime.date(2024, 3, 5), None],
        ["data_ora", datetime.datetime(2024, 3, 5, 13, 4, 5), None],
        ["mezzanotte", datetime.datetime(2024, 3, 5, 0, 0, 0), None],
        ["vuoto", None, None],
        ["lungo", long_text, None],
        ["codice", "0.5", None],
    ]
    save(cells, os.path.join(out, "cells.xls"),
         sheets=[("Secondo", [["intestazione"], ["dal secondo foglio"]])])
    wide = [["h%d" % c for c in range(27)], ["v%d" % c for c in range(27)]]
    save(wide, os.path.join(out, "wide.xls"))
    save([GENERI_HEADINGS], os.path.join(out, "Generi_vuoto.xls"))
    save([GENERI_HEADINGS, ["CAVO", "Cavo nuovo", "X", None, "CEI 20-22", None]],
         os.path.join(out, "Generi_nuovo.xls"))

    ref = os.path.join(out, "refdata")
    os.makedirs(ref, exist_ok=True)
    save([NORME_HEADINGS,
          ["Impianto elettrico", "CIVILE", "Abitazione", "CEI 64-8", "DM 37/08"]
          + [None] * 10 + ["Ultima"],
          ["Impianto elettrico", "INDUSTRIALE", "Officina", "CEI 64-8"] + [None] * 12],
         os.path.join(ref, "Norme.xls"))
    save([GENERI_HEADINGS,
          ["INTERRUTTORE", "Interruttore automatico", "X", "IMQ", "CEI EN 60898", None],
          ["CAVO", "Cavo unipolare", "CE", None, "CEI 20-22", "Posa in tubo"]],
         os.path.join(ref, "Generi.xls"))
    for n, name in enumerate(LIBRARY_WORKBOOKS):
        rows = [LIBRARY_HEADINGS,
                ["Libro %d" % n, "Capitolo", None, None, None, None, "Titolo %d" % n, "1",
                 "%d0" % (9 - n), "ignorato", "ignorato"],
                ["Libro %d" % n, "Capitolo", "Paragrafo", None, None, None, "Testo %d" % n,
                 None, "%d1" % (9 - n), None, None]]
        save(rows, os.path.join(ref, name))


def bench(out, texts, kinds, standards):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(37)
    per = texts // len(LIBRARY_WORKBOOKS)
    for n, name in enumerate(LIBRARY_WORKBOOKS):
        count = per if n < len(LIBRARY_WORKBOOKS) - 1 else texts - per * n
        save(library_rows(name, count, rng, n * 100000), os.path.join(out, name))
    rows = [GENERI_HEADINGS]
    for i in range(kinds):
        rows.append(["GENERE%04d" % (i // 2), "Materiale %d " % i + rng.choice(WORDS),
                     rng.choice(["X", "IMQ", "CE", None]), rng.choice(["X", "CE", None]),
                     "CEI %d-%d" % (rng.randint(0, 99), rng.randint(1, 40)), None])
    save(rows, os.path.join(out, "Generi.xls"))
    rows = [NORME_HEADINGS]
    for i in range(standards):
        norms = ["CEI %d-%d" % (rng.randint(0, 99), rng.randint(1, 40))
                 for _ in range(rng.randint(2, 13))]
        rows.append(["Impianto %d" % (i // 20), rng.choice(["CIVILE", "INDUSTRIALE",
                                                           "COMMERCIO", "ALTRI USI"]),
                     "Descrizione dell'impianto %d" % i] + norms + [None] * (13 - len(norms)))
    save(rows, os.path.join(out, "Norme.xls"))


def main(argv):
    if len(argv) >= 3 and argv[1] == "fixtures":
        fixtures(argv[2])
    elif len(argv) in (3, 6) and argv[1] == "bench":
        numbers = [int(a) for a in argv[3:]] or [5000, 1000, 500]
        bench(argv[2], *numbers)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

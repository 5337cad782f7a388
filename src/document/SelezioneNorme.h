#pragma once

#include "memtable/MemTable.h"

#include <QString>
#include <QStringList>

namespace vx9 {

// The two selections of the standards wizard over the reference table Norme,
// whose columns are named by letters: A the general kind of installation, B
// the use of the building, C the schematic description, D to P the
// standards. The values are compared as values: nothing is ever turned into
// a filter or query text. A column the table lacks reads as empty text.
//
// Rows are listed in the order of the reference table. The use word matches
// column B without regard to case (the sheet is typed by hand); the kind
// matches column A exactly, as step 1 read it from the same table.

// The columns of the standards, in the order they are joined: "D" to "P".
const QStringList &colonneNorme();

// Step 1: the distinct values of column A of the rows whose column B is
// pUso, each listed where it first occurs, as the one field "Descrizione" of
// Q1. Q1 is redefined and reopened, with its cursor on the first row.
void selezionaGeneralita(const MemTable &Norme, const QString &pUso, MemTable &Q1);

// Step 2: the rows whose column B is pUso and whose column A is pTipo, with
// column C as the field "descrizione" followed by the fields "D" to "P". Q2
// is redefined and reopened, with its cursor on the first row.
void selezionaDescrizioni(const MemTable &Norme, const QString &pUso, const QString &pTipo,
                          MemTable &Q2);

// Text without the blanks and control characters at both ends.
QString tagliaSpazi(const QString &text);

// The standards, each trimmed, the empty ones left out, each followed by
// ";" with nothing else between them: "CEI 64-8;DM 37/08;".
QString unisciNorme(const QStringList &norme);

// The standards of the wizard put after those a line already holds, in a
// line of at most `spazio` characters: whole standards only, in their
// order; those that do not fit are left out, never cut, and listed.
struct NormeAccodate
{
    QString testo;
    QStringList escluse;
};
NormeAccodate accodaNorme(const QString &attuali, const QString &nuove, int spazio);

// The joined standards of the current row of a step-2 result.
QString unisciNormeRiga(MemTable &Q2);

} // namespace vx9

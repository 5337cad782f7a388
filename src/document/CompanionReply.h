#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// What a document does with the data the companion price-list program sends:
// the cover data (kind 1), the materials list completed from the reference
// table Generi (kind 2), the customer and plant data of the declaration
// (kind 3). Each reply is CSV exchange text, read into a table of its own
// before any document table is touched.
namespace vx9 {

class TDati;

// Kinds of data the companion program sends: the cover, the materials list,
// the customer and plant data of the declaration.
constexpr quint32 kVX9Frontespizio = 1;
constexpr quint32 kVX9Materiali = 2;
constexpr quint32 kVX9Dichiarazione = 3;

// The text of a reply: its bytes up to the first zero byte.
QByteArray companionReplyText(const QByteArray &data);

// Applies a reply of kind 1, 2 or 3 (its whole data, zero byte included) to
// the document; returns false, touching nothing, for any other kind. A reply
// that cannot be applied raises vx9::Error with its Italian message and
// leaves the document as it was.
bool applyCompanionReply(TDati &dati, quint32 kind, const QByteArray &data);

// Kind 1: the columns named like fields of TFrontespizio overwrite them with
// the first row's values; the cover record is left being edited, not posted.
void riceviFrontespizio(TDati &dati, const QByteArray &csv);

// Kind 2: the rows replace TArticoliNota. Rows without brand are dropped;
// rows of a kind that Generi does not know are dropped and their kinds
// gathered in TMateriale.SenzaNormativa, each followed by one space; the
// others are completed from the kind's first Generi row, with a copy per
// further Generi row placed after all received rows; rows equal in every
// field are kept once. The list is built aside and goes in whole. The rows
// left out are named in TDati::RigheMaterialiScartate.
void riceviMateriali(TDati &dati, const QByteArray &csv);

// The rows a materials list left out, for one box: how many, and each of
// them (the first few, when they are many).
QString righeScartateTesto(const QStringList &scartate);
// The same list in one line: the first few rows, and how many more.
QString righeScartateElenco(const QStringList &scartate);

// Kind 3: the declaration record is replaced by a new one (the rules of a
// new record run) holding Committente, Comune, Indirizzo, the use flag of
// TipoImpianto and DescrLavori as Impianto1; then it is posted. The five
// columns are checked first.
void riceviDichiarazione(TDati &dati, const QByteArray &csv);

} // namespace vx9

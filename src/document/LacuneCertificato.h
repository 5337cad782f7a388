#pragma once

#include <QString>
#include <QVector>

namespace vx9 {

// The certificate templates leave dotted spaces ("Ptot = ........ W") for
// what only the installer knows. A space filled on the certificate's card
// keeps its value between two bookmarks of the RTF text, which the reports
// skip, so that the card finds it again and can change it; a space emptied
// again gets its dots back.
inline const QString kLacunaAperta = QStringLiteral("........");

struct Lacuna
{
    QString etichetta; // the words before the space, as the text reads
    QString valore;    // what fills it; empty while it shows its dots
};

// The spaces of a certificate's RTF text, in their order.
QVector<Lacuna> LacuneCertificato(const QString &rtf);

// The text with its space number `indice` (from 0) holding `valore`; an
// empty value gives the space its dots back. A number beyond the spaces
// leaves the text as it is.
QString CompilaLacuna(const QString &rtf, int indice, const QString &valore);

// The text with every filled space back to its dots: the template it came
// from, when it came from one.
QString SvuotaLacune(const QString &rtf);

// How many spaces still show their dots.
int LacuneAperte(const QString &rtf);

} // namespace vx9

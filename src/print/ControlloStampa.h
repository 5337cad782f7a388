#pragma once

#include "document/ControlloDocumento.h"
#include "print/StampaDocumento.h"

namespace vx9::print {

// The check before printing: the document's findings and, as warnings, the
// values the paper would show only in part, each on the page that edits
// it. Raises the print template's error.
QVector<Rilievo> ControllaPerStampa(TDati &dati, bool semplificata,
                                    const QDate &oggi = QDate::currentDate());

// The caption of a value printed only in part, as the page that edits it
// shows it; the text itself for a fixed text of the layout.
QString EtichettaStampata(const ShortenedValue &valore);

// A value printed only in part as a warning about the field that holds it.
Rilievo RilievoAccorciato(TDati &dati, const ShortenedValue &valore);

} // namespace vx9::print

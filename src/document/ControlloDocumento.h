#pragma once

#include "document/Schema.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace vx9 {

class TDati;

enum class Gravita {
    Errore, // the printed form would be incomplete or wrong
    Avviso, // worth a look before the document goes out
};

// What the check found: one field (or one group of boxes) of one page.
struct Rilievo
{
    Gravita gravita = Gravita::Errore;
    QString regola; // the rule's code, as the documentation lists it
    PaginaDocumento pagina = PaginaDocumento::Frontespizio;
    QString tabella;   // the table of the field
    QString campo;     // the field; empty for a whole list
    int riga = -1;     // the record of a table with many (0-based), else -1
    QString elemento;  // that record for the user ("certificato 2"), else empty
    QString etichetta; // the field's caption as the page shows it
    QString testo;     // what is wrong, in one sentence

    bool errore() const { return gravita == Gravita::Errore; }
    // The sentence with the page and the field it is about.
    QString messaggio() const;
    bool operator==(const Rilievo &) const = default;
};

// "errore" or "avviso".
QString nomeGravita(Gravita gravita);

// An Italian VAT number: 11 digits whose last is the check digit of the
// first ten (an "IT" before them and blanks between them are allowed).
// False with the reason in `motivo`.
bool PartitaIvaValida(const QString &partitaIva, QString *motivo = nullptr);

// The maximum power of the plant as the declaration gives it: one of its
// choices ("PkW <= 6kW", "PkW > 6kW") or a text ("10 kW", "P > 6 kW",
// "6,5 kW", "4500 W").
enum class PotenzaImpegnata { Ignota, FinoA6kW, Oltre6kW };
PotenzaImpegnata LeggiPotenza(const QString &testo);

// A province's two-letter code (upper or lower case), present or of the
// last decades.
bool SiglaProvincia(const QString &sigla);

// The caption a page shows beside a field ("n. (sede)" for NumeroSede), for
// the messages that name a field; the field's name when no page shows it.
// The two declarations of correspondence differ in a few captions.
QString EtichettaCampo(PaginaDocumento pagina, const QString &tabella, const QString &campo);

// Checks the document against the decree's model form: what the declaration
// of conformity, the declarations of correspondence that the cover ticks and
// the switchboard certificates must hold, and what is worth a look. Reads
// the records as they are; the caller stores pending edits first. `oggi` is
// the day a date may not pass. Findings come in page order.
QVector<Rilievo> ControllaDocumento(TDati &dati, const QDate &oggi = QDate::currentDate());

// The rules, as the documentation lists them.
struct RegolaControllo
{
    const char *codice;
    Gravita gravita;
};
const QVector<RegolaControllo> &RegoleControllo();

} // namespace vx9

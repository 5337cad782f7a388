/*
 * Fills a TDati with one fixed, complete declaration, so that tests can begin from a valid
 * document and spoil or print what they need. The values go through scrivi one at a time into the
 * cover, the declaration and the materials tables, which must already be open with their record in
 * place.
 */
#pragma once

#include "document/TDati.h"

#include <QDate>
#include <QVariant>
#include <utility>

namespace vx9::test {

// Writes one field of a single-record table as a page does, and stores it.
inline void scrivi(MemTable &table, const char *field, const QVariant &value)
{
    // Each call is an edit and a post of its own, so whatever hangs on the post of a record runs
    // after a single changed field.
    table.edit();
    table.field(QString::fromLatin1(field)).setValue(value);
    table.post();
}

// A dwelling's declaration of conformity with everything the model form
// asks for, attached on the cover, with a simplified materials statement.
inline void compilaDichiarazioneCompleta(TDati &dati)
{
    scrivi(dati.TFrontespizio, "DichiarazioneDiConformita", true);
    // The QVariant keeps the type of each value: text, true for a ticked box, a QDate for the
    // date.
    const std::pair<const char *, QVariant> values[] = {
        {"Sottoscritto", QStringLiteral("Marco Rossi")},
        {"RagioneSociale", QStringLiteral("Elettroimpianti Rossi S.n.c.")},
        {"Settore", QStringLiteral("impianti elettrici")},
        {"IndirizzoSede", QStringLiteral("Via dei Tessitori")},
        {"ComuneSede", QStringLiteral("Treviglio")},
        {"ProvinciaSede", QStringLiteral("BG")},
        {"PartitaIVA", QStringLiteral("03456780166")},
        {"CIAA", true},
        {"CittaCIAA", QStringLiteral("Bergamo")},
        {"NumeroCIAA", QStringLiteral("BG-412857")},
        {"Impianto1", QStringLiteral("Impianto elettrico dell'appartamento")},
        {"NuovoImpianto", true},
        {"DescrAltro", QStringLiteral("PkW <= 6kW")},
        {"Committente", QStringLiteral("Anna Bianchi")},
        {"Comune", QStringLiteral("Treviglio")},
        {"Provincia", QStringLiteral("BG")},
        {"Indirizzo", QStringLiteral("Via Roma 3")},
        {"Proprietario", QStringLiteral("Anna Bianchi, Via Roma 3, Treviglio")},
        {"Civile", true},
        {"Norme", true},
        {"DescrNorme", QStringLiteral("CEI 64-8;")},
        {"Art6", true},
        {"Controllo", true},
        {"Relazione", true},
        {"Schema", true},
        {"Copia", true},
        {"Data", QDate(2026, 12, 1)},
        {"Responsabile", QStringLiteral("Luca Rossi")},
        {"Dichiarante", QStringLiteral("Marco Rossi")},
    };
    // Written in the order of the list; fields not named there keep what they held before.
    for (const auto &[field, value] : values)
        scrivi(dati.TDico, field, value);
    scrivi(dati.TMateriale, "Semplificata", true);
    scrivi(dati.TMateriale, "CE", true);
    scrivi(dati.TMateriale, "Idoneo", true);
}

} // namespace vx9::test

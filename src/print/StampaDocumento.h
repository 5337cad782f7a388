#pragma once

#include "report/Report.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace vx9 {
class MemTable;
class TDati;
} // namespace vx9

namespace vx9::print {

// The print command lays out with the report engine and speaks its words.
using report::LaidOutReport;
using report::ReportDocumento;
using report::ShortenedValue;
using report::TableLookup;

// Every table of the document by name, as the report's template names them.
TableLookup tablesOf(TDati &dati);

// The receivers a copy can be printed for, in the order of the print
// options dialog; the text is what a copy's "Copia per" reads.
const QStringList &Destinatari();

// What the print command needs besides the document.
struct OpzioniStampa
{
    // Ticked receivers (captions of Destinatari()); copies follow the
    // dialog's order whatever the order here. Empty: one copy for nobody.
    QStringList copiePer;
    // The materials page shows its tab "Semplificata".
    bool semplificata = false;
    // Where the joined PDF goes; empty: "VX9DICO.PDF" in the temporary folder.
    QString risultato;
    // Told before each step of the print: its number (from 1), how many
    // steps there are, and what it does, in words for the user.
    std::function<void(int passo, int passi, const QString &cosa)> avanzamento;
};

struct EsitoStampa
{
    QString pdf;        // the joined document
    int pagine = 0;     // its page count
    QStringList avvisi; // attached files left out, one message each
    // Values printed only in part, each once over all copies.
    QVector<ShortenedValue> accorciati;
};

// The message that lists the values printed only in part; empty for none.
QString MessaggioValoriAccorciati(const QVector<ShortenedValue> &accorciati);

// Which report sections print.
struct SezioniVisibili
{
    bool dichiarazione = false;
    bool materialiSemplificata = false;
    bool materialiDettagliata = false;
    bool relazioni = false;
    bool rispondenzaPerito = false;
    bool rispondenzaIngegnere = false;
};

// The print command without its windows: from the document's tables to one
// PDF holding, per copy, the report and then every attached PDF.
class StampaDocumento
{
public:
    // dati's programDir() holds the template "Report/VX9Dico.rtm" and the
    // signature pictures "Firma1.jpg" to "Firma4.jpg".
    explicit StampaDocumento(TDati &dati);

    // Stores the records still being edited, in the fixed table order, so
    // that what the user typed last is printed. Raises what the record rules
    // raise.
    void PostaModifiche();

    // Prints; the previous result is removed first, the temporary files
    // always afterwards. Raises vx9::Error (Italian) when nothing could be
    // printed: template not valid, a copy that cannot be written, the join
    // failing. The document is left as it was, pending edits posted and the
    // technical-report lines for print rebuilt.
    EsitoStampa Stampa(const OpzioniStampa &opzioni);

    // The values one copy would print only in part, laid out as Stampa lays
    // it out, with nothing written. Raises the template's error.
    QVector<ShortenedValue> ValoriAccorciati(bool semplificata);

    // Section visibility from the cover's checklist and the tables;
    // rebuilds DettaglioRelazioni.
    SezioniVisibili CalcolaSezioni(bool semplificata);

    // Sets up a report for this document: the template of the program
    // folder when there is one (else the built-in layout; raises the
    // template's error when it is not valid), the logo's stretching, the
    // handlers and the sections' visibility.
    void PreparaReport(ReportDocumento &report, bool semplificata);

    // Fills PrintDico with the current declaration for one receiver (empty:
    // none), and PrintRispondenza with the current correspondence.
    void PreparaDico(const QString &copiaPer);
    void PreparaRispondenza();

    // The report's name for the joined result's file.
    static QString NomeRisultato();

private:
    TDati &dati_;
};

// Loads "Firma1.jpg" to "Firma4.jpg" of programDir, when present, as the
// pictures "ppFirma1" to "ppFirma4".
void ReportDocumentoBeforePrint(ReportDocumento &report, const QString &programDir);

// The caption an outline node gets: "_" read as blanks, a group title's
// "X - " dropped, the first letter alone upper case, and the copy's node
// naming its receiver (CopiaPer of printDico's current row).
QString ReportDocumentoOutlineNodeCreate(const QString &caption, MemTable &printDico);

} // namespace vx9::print

#pragma once

#include "print/StampaDocumento.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The print run in a process of its own, "vx9-print" in the program folder,
// as the workbooks are read: a damaged attached PDF or logo that crashes the
// layout or the join, or makes them run away, must not take the window
// program and every open document with it.
//
// The window writes the document as it stands into a private work folder
// and starts the program with an argument vector naming the files; the
// program reports each step of the print on its standard output, one line
// "passo N DI TESTO", and writes what came out of the print into a result
// file that the window reads back.
namespace vx9::print {

// The name of the print program in the program folder.
QString ProgrammaStampa();

// What the print program is told: the document file to print, the program
// folder whose layout, pictures and reference data it prints with, the
// folder for its temporary files, where its result and the joined PDF go,
// and the options of the print.
struct RichiestaStampa
{
    QString documento;
    QString cartellaProgramma;
    QString temporanei;
    QString esito;
    QString pdf;
    QStringList copiePer;
    bool semplificata = false;

    QStringList argomenti() const;
    // The request from the print program's arguments; nothing when they are
    // not well formed.
    static std::optional<RichiestaStampa> daArgomenti(const QStringList &argomenti);
};

// The result file: what a print gave, or the Italian message of the error
// that stopped it.
QByteArray ScriviEsito(const EsitoStampa &esito);
QByteArray ScriviErrore(const QString &messaggio);

// A line of progress as the print program writes it, and read back.
QByteArray RigaAvanzamento(int passo, int passi, const QString &cosa);
struct Avanzamento
{
    int passo = 0;
    int passi = 0;
    QString cosa;
};
std::optional<Avanzamento> LeggiAvanzamento(const QByteArray &riga);

// The window's side: runs the print program and waits for it, the windows
// painting meanwhile.
class StampaSeparata
{
public:
    // Far beyond the longest print of a large document with many attached
    // files (seconds); a print program that hangs is still stopped.
    static constexpr int kLimiteMs = 10 * 60 * 1000;

    // The print program; the program folder's by default.
    QString programma = ProgrammaStampa();
    int limiteMs = kLimiteMs;
    // Each step the print program reports, as OpzioniStampa's.
    std::function<void(int passo, int passi, const QString &cosa)> avanzamento;

    // Prints the document that scriviDocumento writes to the path it is
    // given (a file in a private work folder, removed afterwards), with the
    // layout of cartellaProgramma and the options (their result path; empty:
    // "VX9DICO.PDF" in the temporary folder). The same result as
    // StampaDocumento::Stampa; raises vx9::Error (Italian) as it does, and
    // when the print program cannot be started, crashes or runs past the
    // time limit, naming the step it was at. No PDF is left when it fails.
    EsitoStampa Stampa(const std::function<void(const QString &)> &scriviDocumento,
                       const QString &cartellaProgramma, const OpzioniStampa &opzioni);
};

} // namespace vx9::print

/*
 * Runs the print in a child program and holds its result against the same print made in the test's
 * own process. The fixture builds one filled-in document over private folders. snapshot() gives a
 * writer that saves that document to a path, and StampaSeparata takes the writer, the program
 * folder and the options. Shell scripts take the child's place where a crash, a hang or an odd
 * exit code is wanted. The last two tests need no fixture: they check the request's argument
 * vector and the progress lines, the two text forms that pass between parent and child.
 */
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "platform/Folders.h"
#include "print/StampaSeparata.h"
#include "util/Dialogs.h"
#include "util/Util.h"

#include "support/EnvGuard.h"
#include "support/ErrorOf.h"
#include "support/PdfReadBack.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;
using namespace vx9::print;
using vx9::test::EnvGuard;
using vx9::test::errorOf;

namespace {

// What a poppler tool says about a PDF.
QString poppler(const QString &tool, const QString &pdf)
{
    // The "-" argument sends the tool's text to standard output, and the wait is in milliseconds,
    // so one minute at most. A failure comes back as a marker text. Two failed runs would give
    // equal markers, which is why the caller also looks for a known name in the text.
    QProcess p;
    p.start(tool, {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 non riuscito>").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    // pdfinfo writes one "Key: value" pair to a line. "Pages:" is six characters long, so mid(6)
    // leaves the blanks and the number, and a line ending in 7 gives 7. A failed run or a listing
    // without that line gives -1.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A document with something on every kind of page, a logo and an attached
// file, over a program folder and a temporary folder of the test's own.
class StampaSeparataTest : public ::testing::Test
{
protected:
    // Must stay the first member: tempFolder and programDir are initialised from it, and members
    // are built in the order they are declared.
    QTemporaryDir home;
    EnvGuard tempFolder{"TMPDIR", home.filePath(QStringLiteral("tmp"))};
    QString programDir = home.filePath(QStringLiteral("program"));
    CollectingDialogs dialogs;
    NullProgress progress;
    // Built in SetUp once its folders exist. It holds a pointer to dialogs and is declared after
    // it, so it is destroyed first.
    std::unique_ptr<TDati> dati;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
        ASSERT_TRUE(QDir().mkpath(programDir));
        dati = std::make_unique<TDati>(&dialogs, programDir);
        dati->RicordaDatiImpresa = false;
        QImage logo(80, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        QByteArray png;
        // The buffer writes straight into png, so the bytes are complete as soon as save returns
        // and can go into the Logo field below.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        MemTable &cover = dati->TFrontespizio;
        cover.edit();
        cover.field(QStringLiteral("DichiarazioneDiConformita")).setBoolean(true);
        cover.field(QStringLiteral("DichiarazioneDiRispondenzaIng")).setBoolean(true);
        cover.field(QStringLiteral("Committente")).setString(QStringLiteral("Mario Rossi"));
        cover.field(QStringLiteral("Logo")).setBytes(png);
        cover.post();
        dati->TDico.edit();
        dati->TDico.field(QStringLiteral("Committente")).setString(QStringLiteral("Mario Rossi"));
        dati->TDico.post();
        dati->TRispondenza.edit();
        dati->TRispondenza.field(QStringLiteral("Comune")).setString(QStringLiteral("Prato"));
        dati->TRispondenza.post();
        dati->TArticoliNota.append();
        dati->TArticoliNota.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Cavo"));
        dati->TArticoliNota.field(QStringLiteral("Marca")).setString(QStringLiteral("Marca"));
        dati->TArticoliNota.post();
        dati->TRelazione.append();
        dati->TRelazione.field(QStringLiteral("Gruppo")).setString(QStringLiteral("A"));
        dati->TRelazione.field(QStringLiteral("Testo")).setString(QStringLiteral("Verifiche"));
        dati->TRelazione.post();
        // The attachment is a real two-page PDF, read back as bytes because the Link table holds
        // the content itself. It is written in home and not in tmp, where tempEntries would count
        // it.
        const QString blank = home.filePath(QStringLiteral("blank.pdf"));
        writeBlankPdf(blank, 2, 3);
        QFile f(blank);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        dati->Link.append();
        dati->Link.field(QStringLiteral("Link")).setString(QStringLiteral("SCHEMA.PDF"));
        dati->Link.field(QStringLiteral("Contenuto")).setBytes(f.readAll());
        dati->Link.post();
    }

    // The document as the window hands it over.
    std::function<void(const QString &)> snapshot()
    {
        // Nothing is saved until the print calls the function, so the file holds dati as it is at
        // that moment. The lambda captures the fixture by pointer and must not outlive the test.
        return [this](const QString &path) {
            DocumentFile file(*dati, dialogs, progress);
            DocumentFile::scriviIstantanea(file.istantanea(), path, file.clock);
        };
    }
    QString script(const QByteArray &body)
    {
        // The script goes beside the temporary folder and not into it, so the checks for an empty
        // temporary folder do not see it. Each call overwrites the script before it.
        const QString path = home.filePath(QStringLiteral("stand-in"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    QStringList tempEntries() const
    {
        // Folders count as well as files, and hidden and system entries too, so a work folder left
        // behind under any name shows up.
        return QDir(GetTempDir())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

// The print program gives the PDF of the print in the window's own process:
// the same pages with the same text, the same messages, each step told.
TEST_F(StampaSeparataTest, GivesTheSamePdfAsThePrintInProcess)
{
    struct Case
    {
        QStringList copiePer;
        bool semplificata;
        QStringList passi;
    };
    // The second case gives the receivers as Comune, Ditta installatrice and expects the copies
    // the other way round, because the print follows its own order. Its five steps are the
    // preparation, two copies, the writing and one attachment; without receivers there is a single
    // layout step, which makes four.
    const QList<Case> cases{
        {{},
         true,
         {"Preparazione della stampa", "Impaginazione del documento", "Scrittura delle pagine",
          "Unione degli allegati (\"SCHEMA.PDF\")"}},
        {{"Comune", "Ditta installatrice"},
         false,
         {"Preparazione della stampa", "Impaginazione della copia per Ditta installatrice",
          "Impaginazione della copia per Comune", "Scrittura delle pagine",
          "Unione degli allegati (\"SCHEMA.PDF\")"}},
    };
    for (const Case &c : cases) {
        OpzioniStampa opzioni;
        opzioni.copiePer = c.copiePer;
        opzioni.semplificata = c.semplificata;
        opzioni.risultato = home.filePath(QStringLiteral("in-process.pdf"));
        const EsitoStampa here = StampaDocumento(*dati).Stampa(opzioni);

        // Only the path of the result changes between the two prints, so both PDFs exist side by
        // side for the comparisons below.
        opzioni.risultato = home.filePath(QStringLiteral("separata.pdf"));
        QStringList told;
        StampaSeparata separata;
        separata.avanzamento = [&](int passo, int passi, const QString &cosa) {
            // Checked before the text is added: with two steps told, the next must be number 3.
            // Steps thus start from 1 without gaps, and the total is the final one from the first
            // call on.
            EXPECT_EQ(passo, told.size() + 1);
            EXPECT_EQ(passi, c.passi.size());
            told << cosa;
        };
        const EsitoStampa there = separata.Stampa(snapshot(), programDir, opzioni);

        EXPECT_EQ(there.pdf, opzioni.risultato);
        EXPECT_EQ(told, c.passi);
        EXPECT_EQ(there.pagine, here.pagine);
        EXPECT_EQ(pageCount(there.pdf), pageCount(here.pdf));
        // The attachment alone has two pages, so more than two means that pages of the report are
        // there as well.
        EXPECT_GT(pageCount(there.pdf), 2);
        const QString text = poppler(QStringLiteral("pdftotext"), there.pdf);
        EXPECT_EQ(text, poppler(QStringLiteral("pdftotext"), here.pdf));
        EXPECT_TRUE(text.contains(QStringLiteral("Mario Rossi")));
        EXPECT_EQ(there.avvisi, here.avvisi);
        EXPECT_EQ(there.accorciati, here.accorciati);
        EXPECT_EQ(readPdf(there.pdf).titlesAtDepth(0), readPdf(here.pdf).titlesAtDepth(0));
        EXPECT_EQ(tempEntries(), QStringList()) << "the work folder goes with the print";
    }
}

// What the user reads when the print program fails, and that no PDF passes
// for this print's: a crash or a hang at a step names the step, an error of
// the print is the print's own message.
TEST_F(StampaSeparataTest, AFailingPrintProgramIsNamedWithItsStep)
{
    struct Case
    {
        const char *name;
        QByteArray body; // the stand-in; empty: the real one
        QStringList expected;
    };
    // Each expected text is a fragment the message must contain, not the whole message. In the
    // scripts $$ is the shell's own process id, so the signal ends the very process the parent
    // waits for. The "exec" in the hang puts sleep in the shell's place, so ending that process
    // leaves no child behind to hold the output open.
    const QList<Case> cases{
        {"crash in the join",
         "echo 'passo 1 2 Preparazione della stampa'\n"
         "echo 'passo 2 2 Unione degli allegati (\"ROTTO.PDF\")'\n"
         "kill -SEGV $$\n",
         {"Stampa non riuscita", "si è interrotto in modo anomalo (segnale 11)",
          "al passo 2 di 2: Unione degli allegati (\"ROTTO.PDF\")", "nessun PDF"}},
        {"crash before any step",
         "kill -ABRT $$\n",
         {"Stampa non riuscita", "(segnale 6) all'avvio"}},
        {"hang",
         "echo 'passo 1 3 Impaginazione della copia per Comune'\nexec sleep 600\n",
         {"Stampa non riuscita", "non ha finito entro un secondo",
          "al passo 1 di 3: Impaginazione della copia per Comune"}},
        {"exit without a result", "exit 4\n", {"Stampa non riuscita", "terminato con il codice 4"}},
        {"the print's own error", "", {"Formato documento non valido"}},
    };
    for (const Case &c : cases) {
        // An older result must not pass for this print's.
        const QString result = JoinPath(GetTempDir(), StampaDocumento::NomeRisultato());
        QFile old(result);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 vecchio");
        old.close();

        StampaSeparata separata;
        separata.limiteMs = 1000;
        std::function<void(const QString &)> write = snapshot();
        if (!c.body.isEmpty()) {
            separata.programma = script(c.body);
        } else {
            // The real program gets its normal limit: one second might run out first, and the
            // message would then be about time and not about the document.
            separata.limiteMs = StampaSeparata::kLimiteMs;
            // The file is written without trouble but holds no document, so the failure happens in
            // the child, on reading, and its message has to come back to the parent.
            write = [](const QString &path) {
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write("non un documento");
            };
        }
        const QString message =
            errorOf([&] { separata.Stampa(write, programDir, OpzioniStampa{}); });
        for (const QString &part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.name << ": " << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(result)) << c.name;
        // Nothing at all may be left, which covers both the work folder and the old result planted
        // above.
        EXPECT_EQ(tempEntries(), QStringList()) << c.name;
    }
}

TEST_F(StampaSeparataTest, AProgramThatCannotStartIsNamed)
{
    StampaSeparata separata;
    // A path in the test's own folder that nothing creates, so the start itself fails before any
    // step can be told.
    separata.programma = home.filePath(QStringLiteral("vx9-print-mancante"));
    const QString message =
        errorOf([&] { separata.Stampa(snapshot(), programDir, OpzioniStampa{}); });
    EXPECT_TRUE(message.contains(QStringLiteral("impossibile avviare il programma di stampa \"") +
                                 separata.programma + u'"'))
        << message.toStdString();
}

// The request crosses as an argument vector and comes back whole, whatever
// the receivers' and folders' names hold; anything else is refused.
TEST(RichiestaStampa, ArgumentsRoundTrip)
{
    // The values hold blanks, quotes and shell characters, a file name beginning with two dashes
    // and a receiver spelled like an option. Each must come back as plain data, so a receiver
    // called "--semplificata" stays in the list of receivers.
    RichiestaStampa r;
    r.documento = QStringLiteral("/tmp/a b/$(rm -rf x);.DCX");
    r.cartellaProgramma = QStringLiteral("/opt/VX9 \"Dico\"");
    r.temporanei = QStringLiteral("/tmp/t");
    r.esito = QStringLiteral("/tmp/e.json");
    r.pdf = QStringLiteral("/tmp/--copia.pdf");
    r.copiePer = QStringList{QStringLiteral("VV FF"), QStringLiteral("--semplificata")};
    r.semplificata = true;
    const std::optional<RichiestaStampa> back = RichiestaStampa::daArgomenti(r.argomenti());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->documento, r.documento);
    EXPECT_EQ(back->cartellaProgramma, r.cartellaProgramma);
    EXPECT_EQ(back->temporanei, r.temporanei);
    EXPECT_EQ(back->esito, r.esito);
    EXPECT_EQ(back->pdf, r.pdf);
    EXPECT_EQ(back->copiePer, r.copiePer);
    EXPECT_TRUE(back->semplificata);
    // Refused are an empty list, an option without its value, an unknown option, and a request
    // that gives three values but neither the temporary folder nor the PDF.
    for (const QStringList &wrong :
         {QStringList{}, QStringList{"--documento"}, QStringList{"--altro", "x"},
          QStringList{"--documento", "a", "--cartella", "b", "--esito", "c"}})
        EXPECT_FALSE(RichiestaStampa::daArgomenti(wrong)) << wrong.join(' ').toStdString();
}

TEST(Avanzamento, LinesRoundTripAndOddOnesAreIgnored)
{
    // A line break inside the text would cut the progress line in two, so it comes back as a
    // blank. chopped(1) takes off the last character, the line's own ending, because the reader
    // expects a line without it.
    const std::optional<Avanzamento> a = LeggiAvanzamento(
        RigaAvanzamento(2, 5, QStringLiteral("Unione\ndegli allegati")).chopped(1));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->passo, 2);
    EXPECT_EQ(a->passi, 5);
    EXPECT_EQ(a->cosa, QStringLiteral("Unione degli allegati"));
    // In turn: no numbers, a step that is not a number, step 3 of 2, step 0, a total beyond what
    // is accepted, and another first word.
    for (const QByteArray &odd :
         {QByteArray("passo"), QByteArray("passo x 2 a"), QByteArray("passo 3 2 a"),
          QByteArray("passo 0 2 a"), QByteArray("passo 1 100000 a"), QByteArray("altro 1 2 a")})
        EXPECT_FALSE(LeggiAvanzamento(odd)) << odd.constData();
}

} // namespace

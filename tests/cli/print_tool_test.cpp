// vx9dico-tool print: a sample document printed end to end, read back with
// the qpdf library, and the usage errors.

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "support/HostileFiles.h"
#include "util/Dialogs.h"

#include "ToolFolder.h"
#include "support/PdfReadBack.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::Hostile;

namespace {

// The tests only read this document. Whatever they change or print goes to the fixture's temporary
// folder.
const QString kSample = QStringLiteral(VX9_SOURCE_DIR "/examples/Officina_FV.DCX");

struct PrintTool : ToolFolder
{
    QString out() const { return dir.filePath(QStringLiteral("stampa.pdf")); }

    // The names of the sample's attached files, in their order.
    QStringList attachmentNames() const
    {
        // The sample is opened in this process with the document classes, so the expected names
        // come from the document and not from the PDF under test.
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, programDir);
        DocumentFile doc(dati, messages, progress);
        EXPECT_TRUE(doc.Apri(kSample));
        QStringList names;
        for (int i = 0; i < dati.Link.recordCount(); ++i)
            names << dati.Link.recordAt(i).asString(QStringLiteral("Link"));
        return names;
    }
};

TEST_F(PrintTool, PrintsTheCopiesInTheDialogsOrderWithTheAttachedFiles)
{
    // With the certificate models the sample's boards name, the tool has
    // nothing to say; without a runtime folder Qt warns that it makes one,
    // which the tool keeps off its stderr, read by scripts.
    const QStringList models =
        QDir(QStringLiteral(VX9_PROGRAM_DIR)).entryList({QStringLiteral("Quadro_*.rtf")});
    // An empty list would make the loop below copy nothing and move the failure to a less obvious
    // place.
    ASSERT_FALSE(models.isEmpty());
    // SetUp() copied only the two programs, so the models have to be added to this private program
    // folder.
    for (const QString &m : models)
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + m, programDir + u'/' + m));
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    // The tool inherits this process's environment, so the variable is removed here and put back
    // right after the run, before any fatal check can leave the test. A variable that was not set
    // stays unset.
    qunsetenv("XDG_RUNTIME_DIR");
    // The receivers are given in the opposite order to the one expected below, with -o between
    // them, so the result shows that the command line's order does not decide.
    const ToolRun r = run({QStringLiteral("print"), kSample, QStringLiteral("--copia"),
                           QStringLiteral("Comune"), QStringLiteral("-o"), out(),
                           QStringLiteral("--copia"), QStringLiteral("Ditta installatrice")});
    if (!runtimeDir.isNull())
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();

    const QStringList attachments = attachmentNames();
    ASSERT_FALSE(attachments.isEmpty());
    // Each copy carries all the attachments again. With two attached files there would be six
    // titles: 1 + 2 for the installer and 1 + 2 for the municipality.
    const QStringList expected = QStringList{"Copia dichiarazione per Ditta installatrice"} +
                                 attachments + QStringList{"Copia dichiarazione per Comune"} +
                                 attachments;
    const PdfReadBack back = readPdf(out());
    EXPECT_EQ(back.titlesAtDepth(0), expected);

    // Both copies are alike: the second starts half way through.
    int second = -1;
    for (const PdfNode &n : back.outline)
        if (n.title == QLatin1String("Copia dichiarazione per Comune"))
            second = n.page;
    // Still -1 if the title was not found, and 0 would mean that no copy comes before it.
    ASSERT_GT(second, 0);
    // Outline pages count from 0, so the index where the second copy starts is the length of the
    // first. With copies of 12 pages, second is 12 and the total 24.
    EXPECT_EQ(back.pages, 2 * second);
    EXPECT_EQ(back.author, QStringLiteral("VX9Dico"));
}

TEST_F(PrintTool, ValuesPrintedInPartAreListedAndThePrintStillSucceeds)
{
    // The sample with a trade too long for its box.
    const QString document = dir.filePath(QStringLiteral("lungo.DCX"));
    {
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, programDir);
        DocumentFile doc(dati, messages, progress);
        ASSERT_TRUE(doc.Apri(kSample));
        dati.TDico.edit();
        dati.TDico.field(QStringLiteral("Settore"))
            .setString(QStringLiteral("Impianti elettrici ed elettronici, radiotelevisivi, "
                                      "antenne e protezione dalle scariche atmosferiche"));
        dati.TDico.post();
        doc.Salva(document, true);
    }
    const ToolRun r = run({QStringLiteral("print"), document, QStringLiteral("-o"), out()});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo(out()).size() > 0);
    EXPECT_TRUE(r.err.contains("sono stampati solo in parte:")) << r.err.constData();
    // Named by the caption the page shows, not by the field's name.
    EXPECT_TRUE(r.err.contains("- Dichiarazione di conformita, Operante nel settore: Impianti "
                               "elettrici ed elettronici, radiotelevisivi, antenne e protezione "
                               "dalle scariche atmosferiche\n"))
        << r.err.constData();
}

TEST_F(PrintTool, WrongArgumentsAreUsageErrors)
{
    // In order: no document, no output, -o without its value, an unknown option, two documents.
    const QStringList cases[] = {
        {QStringLiteral("print")},
        {QStringLiteral("print"), kSample},
        {QStringLiteral("print"), kSample, QStringLiteral("-o")},
        {QStringLiteral("print"), kSample, QStringLiteral("-o"), out(), QStringLiteral("--x")},
        {QStringLiteral("print"), kSample, kSample, QStringLiteral("-o"), out()},
    };
    for (const QStringList &args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains("print FILE.DCX -o OUT.PDF")) << r.err.constData();
    }
    // One check after the loop is enough, as the cases that name an output all name this one.
    EXPECT_FALSE(QFileInfo::exists(out()));
}

TEST_F(PrintTool, UnknownReceiverListsTheValidOnes)
{
    // "Comune" alone is a receiver, as the first test shows, so names have to match whole and not
    // just at the start.
    const ToolRun r = run({QStringLiteral("print"), kSample, QStringLiteral("-o"), out(),
                           QStringLiteral("--copia"), QStringLiteral("Comune di Milano")});
    EXPECT_EQ(r.exitCode, 2);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QStringLiteral("\"Comune di Milano\""))) << err.toStdString();
    for (const char *valid : {"\"Ditta installatrice\"", "\"VV FF\"", "\"INAIL\""})
        EXPECT_TRUE(err.contains(QString::fromUtf8(valid))) << valid;
    EXPECT_FALSE(QFileInfo::exists(out()));
}

// No file of the program folder, whatever stands in its place (a FIFO, a
// link to /dev/zero, a folder, a file far too big), hangs or aborts the
// print: it is refused at once, named with the reason.
TEST_F(PrintTool, HostileFilesOfTheProgramFolderAreRefusedAndNamed)
{
    const QStringList models =
        QDir(QStringLiteral(VX9_PROGRAM_DIR)).entryList({QStringLiteral("Quadro_*.rtf")});
    for (const QString &m : models)
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + m, programDir + u'/' + m));
    const struct
    {
        const char *file;
        int exitCode;
        bool told;
    } files[] = {
        {"Report/VX9Dico.rtm", 1, true}, // no layout: nothing printed
        // The sample's certificates keep the texts they were saved with:
        // their template is not even read.
        {"Quadro_potenza.rtf", 0, false},
        // A signature that is no picture is only left out.
        {"Firma1.jpg", 0, false},
    };
    for (const auto &f : files) {
        const QString path = programDir + u'/' + QLatin1String(f.file);
        for (const Hostile h : vx9::test::kEveryHostile) {
            SCOPED_TRACE(std::string(f.file) + ' ' + vx9::test::hostileName(h));
            ASSERT_TRUE(vx9::test::makeHostile(path, h, 300 * 1024 * 1024));
            QFile::remove(out());
            const ToolRun r = run({QStringLiteral("print"), kSample, QStringLiteral("-o"), out()});
            EXPECT_EQ(r.exitCode, f.exitCode) << r.err.constData();
            EXPECT_EQ(QFileInfo::exists(out()), f.exitCode == 0);
            if (f.told) {
                EXPECT_TRUE(r.err.contains(path.toUtf8())) << r.err.constData();
                EXPECT_TRUE(r.err.contains(vx9::test::hostileReason(h).toUtf8()))
                    << r.err.constData();
            }
        }
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (path.endsWith(QLatin1String(".rtf"))) {
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + QLatin1String(f.file), path));
        }
    }
}

TEST_F(PrintTool, UnreadableDocumentIsNotPrinted)
{
    const QString bad = dir.filePath(QStringLiteral("rotto.DCX"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un documento");
    f.close();
    const ToolRun r = run({QStringLiteral("print"), bad, QStringLiteral("-o"), out()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("Formato documento non valido: %1 non è un documento VX9 Dico.")
            .arg(bad)
            .toUtf8()))
        << r.err.constData();
    EXPECT_FALSE(QFileInfo::exists(out()));
}

} // namespace

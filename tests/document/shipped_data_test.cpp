// The reference data and templates the program ships, read the way a new
// document reads them on a fresh installation.
#include "document/TDati.h"
#include "util/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

// Base names of the library's text sources; sourceRows adds the folder and the extension.
const QStringList kLibrary = {"Dichiarazione di rispondenza", "Manutenzione",
                              "Piano operativo sicurezza",    "Relazione tecnica",
                              "Scadenziario verifiche",       "Verifiche idoneita"};

// Rows of a text source, heading row left out, split into cells.
QList<QStringList> sourceRows(const QString &name)
{
    QFile f(QStringLiteral(VX9_SOURCE_DIR "/data/sources/") + name + ".tsv");
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
    QList<QStringList> rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Starts at 1 to pass over the heading. Blank lines, such as the one after a final line break,
    // are no rows. Empty cells are kept by the split, so a cell's index always matches its column.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            rows << QString::fromUtf8(lines[i]).remove(u'\r').split(u'\t');
    return rows;
}

// A copy of the installed program folder without the binary files, as after
// installing: the first document imports the workbooks.
struct ShippedData : ::testing::Test
{
    QTemporaryDir dir;

    void SetUp() override
    {
        const QDir program(QStringLiteral(VX9_PROGRAM_DIR));
        const QStringList files =
            program.entryList({"*.xls", "Quadro_*.rtf"}, QDir::Files, QDir::Name);
        // Guards the copy: eight workbooks are Norme, Generi and the six of the library, and there
        // is one template for each of the seven panel kinds. The name filter leaves .bin files
        // out.
        ASSERT_EQ(files.filter(".xls").size(), 8);
        ASSERT_EQ(files.filter(".rtf").size(), 7);
        for (const QString &f : files)
            ASSERT_TRUE(QFile::copy(program.filePath(f), dir.filePath(f))) << qPrintable(f);
    }
};

} // namespace

TEST_F(ShippedData, WorkbooksImportWithEveryRowAndTheLibraryCodes)
{
    CollectingDialogs dialogs;
    TDati dati(&dialogs, dir.path());
    EXPECT_EQ(dialogs.messages, QStringList());

    // The expected counts come from the text sources and not from fixed numbers, so rows added to
    // both source and workbook need no change here.
    EXPECT_EQ(dati.Norme.recordCount(), sourceRows("Norme").size());
    EXPECT_EQ(dati.Norme.fieldCount(), 16) << "kind, use, description and 13 standards";
    EXPECT_EQ(dati.Generi.recordCount(), sourceRows("Generi").size());
    EXPECT_EQ(dati.Generi.fieldCount(), 6);

    // Every library text is there once, coded from its levels.
    QHash<QString, QStringList> byCid;
    // Cell 8 holds the CID. A repeated CID would replace the earlier row in the hash, and the
    // record count compared below would then differ from the number of source rows.
    for (const QString &book : kLibrary)
        for (const QStringList &row : sourceRows(book))
            byCid.insert(row[8], row);
    EXPECT_EQ(dati.Relazioni.recordCount(), byCid.size());
    QString previousCid;
    for (dati.Relazioni.first(); !dati.Relazioni.eof(); dati.Relazioni.next()) {
        const QString cid = dati.Relazioni.field("CID").asString();
        ASSERT_TRUE(byCid.contains(cid)) << qPrintable(cid);
        // The strict comparison of texts also rules out the same CID twice in a row.
        EXPECT_LT(previousCid, cid) << "the library is presented in code order";
        previousCid = cid;
        const QStringList row = byCid.value(cid);
        QStringList levels{cid};
        // Cells 0 to 4 are the levels, and empty ones are skipped without leaving a double hyphen.
        // For example, CID 7 with the levels A, empty and B gives the Codice "7-A-B" and, once the
        // last level is removed, the Padre "7-A".
        for (int i = 0; i < 5; ++i)
            if (!row[i].isEmpty())
                levels << row[i];
        EXPECT_EQ(dati.Relazioni.field("Codice").asString(), levels.join(u'-'));
        levels.removeLast();
        EXPECT_EQ(dati.Relazioni.field("Padre").asString(), levels.join(u'-'));
        EXPECT_EQ(dati.Relazioni.field("Testo").asString(), row[6]) << qPrintable(cid);
    }

    for (const char *bin : {"Norme.bin", "Relazioni.bin", "Generi.bin"})
        EXPECT_TRUE(QFile::exists(dir.filePath(bin))) << bin;

    // The next document reads the binary files and finds the same data.
    TDati next(&dialogs, dir.path());
    EXPECT_EQ(dialogs.messages, QStringList());
    EXPECT_EQ(next.Relazioni.recordCount(), dati.Relazioni.recordCount());
    EXPECT_EQ(next.Generi.recordCount(), dati.Generi.recordCount());
    EXPECT_EQ(next.Norme.recordCount(), dati.Norme.recordCount());
}

TEST_F(ShippedData, EveryPanelKindFindsItsTemplate)
{
    CollectingDialogs dialogs;
    TDati dati(&dialogs, dir.path());
    for (int kind = 0; kind <= 6; ++kind) {
        dati.TQuadri.append();
        dati.TQuadri.field("TipoQuadro").setInteger(kind);
        // ASSERT ends the test here if a template is missing, because the checks below read what
        // the post wrote.
        ASSERT_NO_THROW(dati.TQuadri.post()) << kind;
        const QString body = dati.TQuadri.field("Norme").asString();
        EXPECT_TRUE(body.startsWith("{\\rtf1")) << kind;
        EXPECT_TRUE(dati.TQuadri.field("DescrizioneQuadro")
                        .asString()
                        .startsWith("CERTIFICATO DI CONFORMITA' QUADRO"))
            << kind;
    }
}

/*
 * Checks how a TDati document gets its reference tables Norme, Relazioni and Generi from the
 * folder it is opened on. The first opening imports the workbooks and writes one .bin file per
 * table; later openings read the .bin files and leave the workbooks alone until a .bin file is
 * deleted. Each test works on its own temporary copy, changes files between openings and looks at
 * the tables and the collected messages. The tables load in the order Norme, Relazioni, Generi,
 * and a failure gives one message, ends the loading there and keeps the tables already loaded.
 */
#include "document/TDati.h"
#include "util/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;

namespace {

// VX9_FIXTURES must expand to a string literal, because it is joined to the rest of the path at
// compile time.
const QString kRefdata = QStringLiteral(VX9_FIXTURES "/xls/refdata");

// A program folder holding copies of the reference workbooks.
class RefData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Takes only the files directly in this folder. The variants of Generi that some tests
        // swap in lie one level higher and are not copied.
        for (const QFileInfo &f : QDir(kRefdata).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), dir.filePath(f.fileName())));
    }

    // Clears the messages first, so that they belong to this opening alone. The document keeps
    // working with the fixture's dialogs and folder and must not outlive them. A caller that drops
    // the result opens and closes a document just to have the .bin files written.
    std::unique_ptr<TDati> open()
    {
        dialogs.messages.clear();
        return std::make_unique<TDati>(&dialogs, dir.path());
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    bool exists(const char *name) const { return QFileInfo::exists(path(name)); }

    // Replaces a workbook by bytes no reader takes: proves it is not read.
    void spoil(const char *name)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("non è un foglio di calcolo");
    }

    QTemporaryDir dir;
    CollectingDialogs dialogs;
};

// Reads the field in the table's current order and leaves the cursor at the end, so a caller must
// use first or locate before reading a particular row.
QStringList column(MemTable &t, const char *field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(QString::fromLatin1(field)).asString();
    return out;
}

} // namespace

TEST_F(RefData, FirstOpeningImportsTheWorkbooksAndWritesTheBinaryFiles)
{
    auto dati = open();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_TRUE(exists("Norme.bin"));
    EXPECT_TRUE(exists("Relazioni.bin"));
    EXPECT_TRUE(exists("Generi.bin"));

    EXPECT_EQ(dati->Norme.fieldCount(), 16);
    EXPECT_EQ(dati->Norme.recordCount(), 2);
    EXPECT_EQ(dati->Generi.fieldCount(), 6);
    EXPECT_EQ(column(dati->Generi, "A"), QStringList({"INTERRUTTORE", "CAVO"}));

    // Six workbooks of two rows: the first workbook's rows have the lowest
    // Id; the library is presented in CID order.
    MemTable &rel = dati->Relazioni;
    EXPECT_EQ(rel.recordCount(), 12);
    EXPECT_EQ(rel.activeIndex(), QStringLiteral("RelazioniIndex1"));
    // The order shown is by CID and not by Id: CID 40 comes first, although Id 0 belongs to CID
    // 90.
    EXPECT_EQ(column(rel, "CID").first(), QStringLiteral("40"));
    ASSERT_TRUE(rel.locate(QStringLiteral("CID"), QStringLiteral("90")));
    EXPECT_EQ(rel.field(QStringLiteral("Id")).asLargeInt(), 0);
    EXPECT_EQ(rel.field(QStringLiteral("Argomento")).asString(), QStringLiteral("Libro 0"));
    EXPECT_EQ(rel.field(QStringLiteral("Titoli")).asString(), QStringLiteral("1"));
    // Codice and Padre are computed on post, whatever the sheet held.
    EXPECT_EQ(rel.field(QStringLiteral("Codice")).asString(),
              QStringLiteral("90-Libro 0-Capitolo"));
    // Padre is Codice without its last level, which ties a row to the one above it.
    EXPECT_EQ(rel.field(QStringLiteral("Padre")).asString(), QStringLiteral("90-Libro 0"));
    ASSERT_TRUE(rel.locate(QStringLiteral("CID"), QStringLiteral("41")));
    // Ids run from 0 to 11 over the twelve rows, so this is the last row imported.
    EXPECT_EQ(rel.field(QStringLiteral("Id")).asLargeInt(), 11);
}

TEST_F(RefData, WithTheBinaryFilesNoWorkbookIsOpened)
{
    QStringList before;
    {
        // The inner block closes the first document before the workbooks are spoiled; only its
        // list of codes is kept for the comparison.
        auto first = open();
        before = column(first->Relazioni, "Codice");
    }
    for (const char *name :
         {"Norme.xls", "Generi.xls", "Dichiarazione di rispondenza.xls", "Manutenzione.xls",
          "Piano operativo sicurezza.xls", "Relazione tecnica.xls", "Scadenziario verifiche.xls",
          "Verifiche idoneita.xls"})
        spoil(name);
    // Any attempt to read a workbook would now fail and leave a message, so equal data and no
    // message mean that the .bin files were enough.
    auto dati = open();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(dati->Norme.recordCount(), 2);
    EXPECT_EQ(dati->Generi.recordCount(), 2);
    EXPECT_EQ(column(dati->Relazioni, "Codice"), before);
    EXPECT_EQ(dati->Relazioni.activeIndex(), QStringLiteral("RelazioniIndex1"));
}

TEST_F(RefData, DeletingTheBinaryFileTakesTheNewWorkbook)
{
    open();
    ASSERT_TRUE(QFile::remove(path("Generi.bin")));
    // QFile::copy does not overwrite an existing file, so the old workbook has to go first.
    ASSERT_TRUE(QFile::remove(path("Generi.xls")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VX9_FIXTURES "/xls/Generi_nuovo.xls"), path("Generi.xls")));
    auto dati = open();
    EXPECT_EQ(column(dati->Generi, "B"), QStringList({"Cavo nuovo"}));
}

TEST_F(RefData, AHeadingOnlySheetGivesAnEmptyTableAndABinaryFileWithItsFields)
{
    ASSERT_TRUE(QFile::remove(path("Generi.xls")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VX9_FIXTURES "/xls/Generi_vuoto.xls"), path("Generi.xls")));
    open();
    ASSERT_TRUE(exists("Generi.bin"));
    // From here the six fields can only come from Generi.bin. With no rows to derive them from,
    // that file must carry the field definitions itself.
    spoil("Generi.xls");
    auto dati = open();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dati->Generi.isActive());
    EXPECT_EQ(dati->Generi.fieldCount(), 6);
    EXPECT_EQ(dati->Generi.recordCount(), 0);
}

TEST_F(RefData, AMissingWorkbookStopsTheLoadingAndTheDocumentOpensAnyway)
{
    // This is one of the six workbooks behind Relazioni, so the loading stops after Norme. Generi
    // stays closed as well, although its own workbook is intact.
    ASSERT_TRUE(QFile::remove(path("Relazione tecnica.xls")));
    auto dati = open();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(path("Relazione tecnica.xls")))
        << dialogs.messages.first().toStdString();

    EXPECT_EQ(dati->Norme.recordCount(), 2) << "what was loaded before stays";
    EXPECT_TRUE(exists("Norme.bin"));
    for (MemTable *t : {&dati->Relazioni, &dati->Generi}) {
        EXPECT_FALSE(t->isActive()) << t->name().toStdString();
        EXPECT_EQ(t->recordCount(), 0) << t->name().toStdString();
    }
    // A .bin file left by a failed import would be taken in place of the workbooks at the next
    // opening.
    EXPECT_FALSE(exists("Relazioni.bin"));
    EXPECT_FALSE(exists("Generi.bin"));

    // The document itself is there.
    EXPECT_TRUE(dati->TFrontespizio.isEditing());
    EXPECT_TRUE(dati->TMateriale.isEditing());
}

TEST_F(RefData, ADamagedBinaryFileFailsTheSameWay)
{
    open();
    QFile f(path("Relazioni.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cuts the file in half. The workbooks are still there, but a damaged .bin file is reported
    // and not replaced by a new import.
    f.resize(f.size() / 2);
    f.close();
    auto dati = open();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(path("Relazioni.bin")));
    EXPECT_EQ(dati->Norme.recordCount(), 2);
    EXPECT_FALSE(dati->Relazioni.isActive());
    EXPECT_FALSE(dati->Generi.isActive());
}

// A workbook that makes the spreadsheet library crash: its reader ends, the
// program does not; the message names the file and the rest loads.
TEST_F(RefData, AWorkbookThatCrashesItsReaderIsADamagedFile)
{
    ASSERT_TRUE(QFile::remove(path("Generi.xls")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_FIXTURES "/xls/Generi_danneggiato.xls"),
                            path("Generi.xls")));
    auto dati = open();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first(),
              QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": il file è "
                             "danneggiato.")
                  .arg(path("Generi.xls")));
    EXPECT_EQ(dati->Norme.recordCount(), 2);
    // Generi is loaded last, so its failure leaves the other two tables complete.
    EXPECT_EQ(dati->Relazioni.recordCount(), 12);
    EXPECT_FALSE(dati->Generi.isActive());
    EXPECT_FALSE(exists("Generi.bin"));
    EXPECT_TRUE(dati->TFrontespizio.isEditing()) << "the document is there";
}

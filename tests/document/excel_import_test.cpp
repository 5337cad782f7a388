/*
 * Checks ImportWorkbook, which reads one sheet of an Excel workbook into a MemTable, and
 * generalNumberText, which writes a number with a decimal comma. The import tests run a workbook
 * through it and read the fields and records back; the last two turn to failures and compare the
 * thrown message, the state of the table and the absence of a binary file. The arguments after the
 * table are positional: rows to skip, append, create fields, text size, sheet number counted from
 * 1, IsId and the binary file to write. Two booleans stand side by side there, so a swap compiles
 * and silently changes the test.
 */
#include "document/ExcelImport.h"
#include "memtable/BinFormat.h"
#include "memtable/MemTable.h"
#include "support/ErrorOf.h"
#include "support/FieldDefs.h"
#include "support/HostileFiles.h"
#include "util/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using test::def;
using test::errorOf;

namespace {

QString fixture(const char *name)
{
    // VX9_FIXTURES has to be a string literal, since it is joined to "/xls/" while compiling and
    // QStringLiteral accepts nothing else.
    return QStringLiteral(VX9_FIXTURES "/xls/") + QString::fromUtf8(name);
}

QString importError(const QString &file, MemTable &t, int sheet = 1,
                    const QString &saveBin = QString())
{
    // Create is on, so an import that went through would replace the fields of t. The crash test
    // relies on this: its field and record survive only if the import stopped before touching the
    // table.
    return errorOf([&] { ImportWorkbook(file, t, 1, false, true, 255, sheet, false, saveBin); });
}

} // namespace

TEST(ExcelImport, CreateBuildsStringFieldsNamedByColumn)
{
    MemTable t;
    // This field has to disappear: with Create the field list is rebuilt from the columns of the
    // sheet, so 16 fields are expected and not 17.
    t.setFields({def("Vecchio", FieldType::Integer)});
    ImportWorkbook(fixture("refdata/Norme.xls"), t, 1, false, true, 255, 1, false, QString());
    ASSERT_EQ(t.fieldCount(), 16);
    for (int i = 0; i < 16; ++i) {
        // The name is the code of A plus the column index: 0 gives A and 15 gives P.
        EXPECT_EQ(t.fields()[i].name, QString(QChar(u'A' + i)));
        EXPECT_EQ(t.fields()[i].type, FieldType::String);
        EXPECT_EQ(t.fields()[i].size, 255);
    }
    EXPECT_EQ(t.recordCount(), 2) << "the heading row is skipped";
    EXPECT_EQ(t.field("B").asString(), QStringLiteral("CIVILE"));
    EXPECT_EQ(t.field("P").asString(), QStringLiteral("Ultima"));

    MemTable wide;
    ImportWorkbook(fixture("wide.xls"), wide, 1, false, true, 10, 1, false, QString());
    // The same sum goes on past the alphabet: A is 65, so index 26 gives 91, the code of [, where
    // Excel itself would label the column AA.
    ASSERT_EQ(wide.fieldCount(), 27);
    EXPECT_EQ(wide.fields()[25].name, QStringLiteral("Z"));
    EXPECT_EQ(wide.fields()[26].name, QStringLiteral("[")) << "the character after Z";
    EXPECT_EQ(wide.field("[").asString(), QStringLiteral("v26"));
}

TEST(ExcelImport, CellValuesTakeTheirTextFormUnderRegionalSettings)
{
    MemTable t;
    ImportWorkbook(fixture("cells.xls"), t, 1, false, true, 255, 1, false, QString());
    // Values are kept by the name in column A, so the cases below do not depend on the order of
    // the rows in the sheet.
    QHash<QString, QVariant> got;
    for (t.first(); !t.eof(); t.next()) {
        got.insert(t.field("A").asString(), t.field("B").value());
        EXPECT_TRUE(t.field("C").isNull()) << "an empty cell is null";
    }
    // One letter plus 254 make 255 characters, exactly the text size given to the import, so this
    // value must arrive uncut.
    const QString longText = QStringLiteral("L") + QString(254, u'x');
    // Numbers get a decimal comma and dates put the day first, with a midnight time left out. The
    // entry codice keeps its point, which shows that text which looks like a number is not
    // reformatted.
    const struct
    {
        const char *key;
        QString expected;
    } cases[] = {
        {"testo", QStringLiteral("testo semplice")},
        {"accenti", QStringLiteral("àèìòù € ½")},
        {"intero", QStringLiteral("42")},
        {"negativo", QStringLiteral("-7")},
        {"decimale", QStringLiteral("2,5")},
        {"intero_reale", QStringLiteral("3")},
        {"ottavo", QStringLiteral("-0,125")},
        {"grande", QStringLiteral("1E20")},
        {"piccolo", QStringLiteral("0,00001234")},
        {"minuscolo", QStringLiteral("1,5E-7")},
        {"lungo_numero", QStringLiteral("123456789,123")},
        {"data", QStringLiteral("05/03/2024")},
        {"data_ora", QStringLiteral("05/03/2024 13:04:05")},
        {"mezzanotte", QStringLiteral("05/03/2024")},
        {"lungo", longText},
        {"codice", QStringLiteral("0.5")},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        ASSERT_TRUE(got.contains(key)) << c.key;
        EXPECT_EQ(got.value(key).toString(), c.expected) << c.key;
    }
    // An absent key would also give an invalid QVariant, so the row must be known to exist before
    // its empty value proves anything.
    ASSERT_TRUE(got.contains(QStringLiteral("vuoto")));
    EXPECT_FALSE(got.value(QStringLiteral("vuoto")).isValid());
}

TEST(ExcelImport, GeneralNumberText)
{
    // The pairs sit on both sides of the switches to exponent form: 123456789012345 has 15 digits
    // and stays plain while 1e15 does not, and 1.25e-5 stays plain while 9.5e-6 does not. One
    // third shows the limit of 15 significant digits.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-42, "-42"},
        {0.1, "0,1"},
        {1.0 / 3.0, "0,333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.25e-5, "0,0000125"},
        {9.5e-6, "9,5E-6"},
        {-2.5e21, "-2,5E21"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generalNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ExcelImport, IsIdAppendAndPostRules)
{
    MemTable t;
    // Create is off in this test, so these definitions stay in force: Primo holds 4 characters,
    // and each row below expects just the four of "Libr".
    t.setFields({def("Id", FieldType::AutoInc), def("Primo", FieldType::String, 4),
                 def("Secondo", FieldType::String, 20), def("Terzo", FieldType::Memo)});
    int posts = 0;
    // Counts the records posted by the first two imports, two from each workbook, hence 4.
    t.beforePost = [&](MemTable &) { ++posts; };
    const QString lib0 = fixture("refdata/Dichiarazione di rispondenza.xls");
    const QString lib1 = fixture("refdata/Manutenzione.xls");
    ImportWorkbook(lib0, t, 1, false, false, 255, 1, true, QString());
    // With Append the records of the first workbook stay and the numbering goes on from them: Id 0
    // and 1 come from lib0, 2 and 3 from lib1.
    ImportWorkbook(lib1, t, 1, true, false, 255, 1, true, QString());
    EXPECT_EQ(posts, 4);
    ASSERT_EQ(t.recordCount(), 4);
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.field("Id").asString() + u':' + t.field("Primo").asString() + u':' +
                    t.field("Terzo").asString();
    EXPECT_EQ(seen, QStringList({"0:Libr:", "1:Libr:Paragrafo", "2:Libr:", "3:Libr:Paragrafo"}));

    // Without Append the table starts again, numbers included.
    ImportWorkbook(lib1, t, 1, false, false, 255, 1, true, QString());
    EXPECT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.field("Id").asLargeInt(), 0);
    EXPECT_EQ(t.field("Secondo").asString(), QStringLiteral("Capitolo"));
}

TEST(ExcelImport, SkipAndSheet)
{
    MemTable t;
    // Sheet 2 holds two rows, heading included, so Skip 1 would leave a single record here.
    ImportWorkbook(fixture("cells.xls"), t, 0, false, true, 255, 2, false, QString());
    ASSERT_EQ(t.recordCount(), 2) << "Skip 0 reads the heading row too";
    t.last();
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("dal secondo foglio"));
}

TEST(ExcelImport, SaveBinWritesTheWholeTable)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("Generi.bin"));
    MemTable t;
    // Nothing is left of this sheet once its heading is skipped. The binary file must be written
    // all the same, carrying the six field definitions and no record.
    ImportWorkbook(fixture("Generi_vuoto.xls"), t, 1, false, true, 255, 1, false, bin);
    EXPECT_EQ(t.fieldCount(), 6);
    EXPECT_EQ(t.recordCount(), 0);
    MemTable back;
    LoadTableBin(back, bin);
    EXPECT_EQ(back.fieldCount(), 6) << "the field definitions are in the file";
    EXPECT_EQ(back.recordCount(), 0);
}

TEST(ExcelImport, FailuresNameTheFileAndWriteNoBinaryFile)
{
    QTemporaryDir dir;
    // All the failing imports below share this path, so a file left by one of them is caught by
    // the next existence check.
    const QString bin = dir.filePath(QStringLiteral("X.bin"));
    const QString missing = dir.filePath(QStringLiteral("Manca.xls"));
    const QString garbage = dir.filePath(QStringLiteral("Rotto.xls"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("questo non è un foglio di calcolo");
    f.close();

    MemTable t;
    EXPECT_EQ(importError(missing, t, 1, bin),
              QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": il file non "
                             "esiste.")
                  .arg(missing));
    // Only the beginning is compared, which leaves the message free to go on after these words.
    EXPECT_TRUE(
        importError(garbage, t, 1, bin)
            .startsWith(
                QStringLiteral(
                    "Impossibile leggere il foglio di calcolo \"%1\": non è una cartella di "
                    "lavoro Excel")
                    .arg(garbage)));
    EXPECT_EQ(importError(fixture("cells.xls"), t, 3, bin),
              QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": il foglio 3 non "
                             "esiste.")
                  .arg(fixture("cells.xls")));
    EXPECT_FALSE(QFileInfo::exists(bin));

    // What is no workbook file at all is not handed to the reader (a FIFO
    // would hold it until its time runs out).
    const QString hostile = dir.filePath(QStringLiteral("Strano.xls"));
    for (const test::Hostile h : test::kEveryHostile) {
        SCOPED_TRACE(test::hostileName(h));
        ASSERT_TRUE(test::makeHostile(hostile, h, 300 * 1024 * 1024));
        // Both values go into one arg() call, so a percent sign in the path is not taken for a
        // placeholder. The import in the failure text runs again only when the check fails.
        EXPECT_TRUE(importError(hostile, t, 1, bin)
                        .startsWith(QStringLiteral("Impossibile leggere il foglio di calcolo "
                                                   "\"%1\": %2")
                                        .arg(hostile, test::hostileReason(h))))
            << importError(hostile, t, 1, bin).toStdString();
        EXPECT_FALSE(QFileInfo::exists(bin));
    }

    // A post rule that refuses a row ends the import: no binary file, no
    // record left half-inserted.
    MemTable refusing;
    // The hook throws while the first record is being inserted. The import has to let that message
    // through unchanged and also take the table out of editing.
    refusing.beforePost = [](MemTable &) { throw Error(QStringLiteral("rifiutato")); };
    EXPECT_EQ(importError(fixture("cells.xls"), refusing, 1, bin), QStringLiteral("rifiutato"));
    EXPECT_FALSE(refusing.isEditing());
    EXPECT_FALSE(QFileInfo::exists(bin));
}

// The library crashes on this file: the table keeps what it had.
TEST(ExcelImport, AReaderThatCrashesLeavesTheTableAsItWas)
{
    MemTable t;
    t.setFields({def("A", FieldType::String, 20)});
    t.open();
    t.append();
    t.field("A").setString(QStringLiteral("prima"));
    t.post();
    const QString damaged = fixture("Generi_danneggiato.xls");
    EXPECT_EQ(importError(damaged, t),
              QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": il file è "
                             "danneggiato.")
                  .arg(damaged));
    ASSERT_EQ(t.fieldCount(), 1);
    EXPECT_EQ(t.recordCount(), 1);
    // The table is not repositioned before this read, so the current record must also be the one
    // from before the import.
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("prima"));
}

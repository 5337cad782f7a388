/*
 * Tests the CSV form of a MemTable, in which a definition block for fields and indexes comes
 * before an optional header row and the data rows. Some tests compare the written text with exact
 * bytes, others read hand-made text, and the round trips write one table and read it into another.
 * Most of the reading tests put their rows after kDefinitionsAB, which declares a text A and a
 * boolean B. The last tests cover the type names and the six-bit coding that turns blob bytes into
 * printable characters.
 */
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "support/FieldDefs.h"
#include "support/HeapInUse.h"
#include "util/Error.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vx9;
using test::def;

namespace {

// Id AutoInc, Descrizione String(200), Flag Boolean, Giorno Date, Nota Memo,
// Dati Blob; index Idx1 on "Descrizione;Id", case-insensitive.
void makeSample(MemTable &t)
{
    t.setFields({def("Id", FieldType::AutoInc), def("Descrizione", FieldType::String, 200),
                 def("Flag", FieldType::Boolean), def("Giorno", FieldType::Date),
                 def("Nota", FieldType::Memo), def("Dati", FieldType::Blob)});
    IndexDef idx;
    idx.name = QStringLiteral("Idx1");
    idx.fields = QStringLiteral("Descrizione;Id");
    idx.caseInsensitive = true;
    t.addIndex(idx);
    t.open();
}

// Reads into a throwaway table and returns the message of the Error thrown. The fixed "(no error)"
// lets a test expect success in the same way as a failure. Other exception types are not caught
// and fail the test.
std::string csvError(const QByteArray &csv)
{
    MemTable t;
    try {
        ReadCsvIntoTable(csv, t);
    } catch (const Error &e) {
        return e.message().toStdString();
    }
    return "(no error)";
}

// Each definition is a single quoted cell, so its inner quotes are doubled. The first one reads
// A=String,10,"A","",10,Data,"" once unquoted: type, size and label come first, the width follows
// the empty text, and the default expression is last. Tests append the header and rows themselves.
const QByteArray kDefinitionsAB = "\"@@FILE VERSION@@\",\"251\"\r\n"
                                  "\"@@TABLEDEF START@@\"\r\n"
                                  "\"A=String,10,\"\"A\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                                  "\"B=Boolean,0,\"\"B\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                                  "\"@@INDEXDEF START@@\"\r\n"
                                  "\"@@INDEXDEF END@@\"\r\n"
                                  "\"@@TABLEDEF END@@\"\r\n";

} // namespace

TEST(CsvFormat, WritesTheExactBytes)
{
    MemTable t;
    makeSample(t);
    t.append();
    t.field("Descrizione").setString(QStringLiteral("a,\"b\""));
    t.field("Flag").setBoolean(true);
    t.field("Giorno").setDate(QDate(2024, 3, 5));
    t.field("Nota").setString(QStringLiteral("x\r\ny%"));
    t.field("Dati").setBytes(QByteArray("\x01\xFF", 2));
    t.post();
    // The second record sets nothing. Its nulls become nothing between the commas, unlike an empty
    // text, which is a pair of quotes.
    t.append();
    t.post();

    // In the first data row CR, LF and % of the memo become %c, %n and %%, so a record stays on
    // one line. The blob 01 FF becomes the three characters !\/ in six-bit coding. Every row ends
    // with a comma, and AutoInc numbers start at 0.
    const QByteArray expected =
        "\"@@FILE VERSION@@\",\"251\"\r\n"
        "\"@@TABLEDEF START@@\"\r\n"
        "\"Id=AutoInc,0,\"\"Id\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
        "\"Descrizione=String,200,\"\"Descrizione\"\",\"\"\"\",200,Data,\"\"\"\"\"\r\n"
        "\"Flag=Boolean,0,\"\"Flag\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
        "\"Giorno=Date,0,\"\"Giorno\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
        "\"Nota=Memo,0,\"\"Nota\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
        "\"Dati=Blob,0,\"\"Dati\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
        "\"@@INDEXDEF START@@\"\r\n"
        "\"Idx1=\"\"Descrizione;Id\"\",\"\"\"\",CASE\"\r\n"
        "\"@@INDEXDEF END@@\"\r\n"
        "\"@@TABLEDEF END@@\"\r\n"
        "\"Id\",\"Descrizione\",\"Flag\",\"Giorno\",\"Nota\",\"Dati\",\r\n"
        "\"0\",\"a,\"\"b\"\"\",\"True\",\"05/03/2024\",\"x%c%ny%%\",\"!\\/\",\r\n"
        "\"1\",,,,,,\r\n";
    // Compared as std::string so that a failure prints both texts.
    EXPECT_EQ(WriteTableAsCsv(t).toStdString(), expected.toStdString());
}

TEST(CsvFormat, FieldOptionsAndCalculatedFieldsInTheDefinitionBlock)
{
    MemTable t;
    FieldDef a = def("A", FieldType::String, 5);
    a.displayLabel = QStringLiteral("Etichetta");
    a.required = true;
    a.readOnly = true;
    a.visible = false;
    a.defaultExpression = QStringLiteral("'x'");
    FieldDef calc = def("C", FieldType::String, 5);
    calc.kind = FieldKind::Calculated;
    t.setFields({a, calc, def("N", FieldType::LargeInt)});
    t.open();
    const QByteArray csv = WriteTableAsCsv(t);
    EXPECT_TRUE(csv.contains("\"A=String,5,\"\"Etichetta\"\",\"\"\"\",5,REQ,RO,INV,Data,"
                             "\"\"'x'\"\"\"\r\n"));
    EXPECT_FALSE(csv.contains("\"C=")) << "calculated fields are not written";
    // The header row carries display labels and not field names, so the reader has to find columns
    // by label.
    EXPECT_TRUE(csv.contains("\r\n\"Etichetta\",\"N\",\r\n"));

    MemTable back;
    ReadCsvIntoTable(csv, back);
    // The calculated field was never written, so the table read back has two fields and N moves
    // from position 2 to 1.
    ASSERT_EQ(back.fieldCount(), 2);
    const FieldDef &r = back.fields()[0];
    EXPECT_EQ(r.name, QStringLiteral("A"));
    EXPECT_EQ(r.displayLabel, QStringLiteral("Etichetta"));
    EXPECT_TRUE(r.required);
    EXPECT_TRUE(r.readOnly);
    EXPECT_FALSE(r.visible);
    EXPECT_EQ(r.defaultExpression, QStringLiteral("'x'"));
    EXPECT_EQ(r.size, 5);
    EXPECT_EQ(back.fields()[1].type, FieldType::LargeInt);
}

TEST(CsvFormat, RoundTripKeepsValuesDefinitionsAndIndexes)
{
    MemTable t;
    makeSample(t);
    IndexDef idx2;
    idx2.name = QStringLiteral("Idx2");
    idx2.fields = QStringLiteral("Giorno");
    idx2.descending = idx2.nonMaintained = idx2.unique = true;
    t.addIndex(idx2);
    // The texts hold what the format must escape or quote: comma, quotes, line end, and a literal
    // "%n" that must not come back as a line feed. The null and the empty text have to stay
    // distinct.
    const QStringList texts = {QStringLiteral("virgola, \"virgolette\"\r\na capo\n100% %n"),
                               QString(), QStringLiteral(""), QStringLiteral("àèìòù €")};
    QByteArray blob;
    for (int i = 0; i < 256; ++i)
        blob += char(i);
    for (const QString &text : texts) {
        t.append();
        if (!text.isNull()) {
            t.field("Descrizione").setString(text.left(10));
            // The added NUL means that the memo is never empty here, even for the empty text.
            t.field("Nota").setString(text + QChar(0));
        }
        // indexOf compares by equality, and Qt treats a null string as equal to an empty one. The
        // positions are therefore 0, 1, 1 and 3, which gives blobs of 0, 7, 7 and 21 bytes and the
        // same date for the two middle records.
        t.field("Dati").setBytes(blob.left(texts.indexOf(text) * 7));
        t.field("Giorno").setDate(QDate(1999, 12, 31).addDays(texts.indexOf(text)));
        t.post();
    }

    MemTable back;
    ReadCsvIntoTable(WriteTableAsCsv(t), back);
    // Asserted before the loop, since the loop indexes the fields of both tables by the count of
    // t.
    ASSERT_EQ(back.fieldCount(), t.fieldCount());
    for (int i = 0; i < t.fieldCount(); ++i) {
        EXPECT_EQ(back.fields()[i].name, t.fields()[i].name);
        EXPECT_EQ(back.fields()[i].type, t.fields()[i].type);
        EXPECT_EQ(back.fields()[i].size, t.fields()[i].size);
    }
    ASSERT_EQ(back.indexDefs().size(), 2);
    EXPECT_EQ(back.indexDefs()[0].fields, QStringLiteral("Descrizione;Id"));
    EXPECT_TRUE(back.indexDefs()[0].caseInsensitive);
    EXPECT_FALSE(back.indexDefs()[0].descending);
    EXPECT_TRUE(back.indexDefs()[1].descending);
    EXPECT_TRUE(back.indexDefs()[1].nonMaintained);
    EXPECT_TRUE(back.indexDefs()[1].unique);

    // The two cursors advance together and only t is tested for its end, so the equal record
    // counts above are a precondition.
    ASSERT_EQ(back.recordCount(), t.recordCount());
    t.first();
    back.first();
    EXPECT_EQ(back.recNo(), 0) << "the first record is current after reading";
    for (; !t.eof(); t.next(), back.next())
        for (int i = 0; i < t.fieldCount(); ++i)
            EXPECT_EQ(back.field(i).value(), t.field(i).value())
                << t.fields()[i].name.toStdString() << " of record " << t.recNo();
}

TEST(CsvFormat, WritesEveryRecordInIndexOrderWhateverTheFilter)
{
    MemTable t;
    makeSample(t);
    // Idx1 ignores case and gives a, b, C. An order by character code would put C first, because
    // capitals come before small letters.
    for (const char *s : {"b", "C", "a"}) {
        t.append();
        t.field("Descrizione").setString(QString::fromLatin1(s));
        t.post();
    }
    t.setActiveIndex(QStringLiteral("Idx1"));
    t.setFilter([](const RecordRef &r) { return r.asString("Descrizione") == "a"; });
    t.first();
    const QByteArray csv = WriteTableAsCsv(t);
    // The quotes are part of the search, so a letter inside a label or type name does not match. A
    // value that was not written gives -1 and breaks the chain of comparisons.
    const qsizetype a = csv.indexOf("\"a\""), b = csv.indexOf("\"b\""), c = csv.indexOf("\"C\"");
    EXPECT_TRUE(a > 0 && a < b && b < c) << csv.toStdString();
    // Writing has to pass over the filter to reach all three records, then put back both the
    // filter and the current record.
    EXPECT_EQ(t.recordCount(), 1) << "the filter is back";
    EXPECT_EQ(t.field("Descrizione").asString(), QStringLiteral("a"));
}

TEST(CsvFormat, DefinitionsAndHeaderOnlyGiveAnEmptyTable)
{
    MemTable t;
    ReadCsvIntoTable(kDefinitionsAB + "\"A\",\"B\",\r\n", t);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.recordCount(), 0);
}

// One data line and what fields A and B must hold after it is read. The name becomes part of the
// test name, so it has to be unique and made of letters, digits or underscores.
struct ValueCase
{
    const char *name;
    const char *dataLine;
    const char *expectedA; // "(null)" for null
    bool expectedB;
};

class CsvValues : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(CsvValues, ReadLikeTheCompanionWritesThem)
{
    const ValueCase &c = GetParam();
    MemTable t;
    ReadCsvIntoTable(kDefinitionsAB + "\"A\",\"B\",\r\n" + c.dataLine + "\r\n", t);
    ASSERT_EQ(t.recordCount(), 1);
    const Field a = t.field("A");
    // The marker is needed because an empty expected text means a value that is empty and not
    // null.
    if (std::string(c.expectedA) == "(null)")
        EXPECT_TRUE(a.isNull()) << c.dataLine;
    else {
        EXPECT_FALSE(a.isNull()) << c.dataLine;
        EXPECT_EQ(a.asString(), QString::fromUtf8(c.expectedA)) << c.dataLine;
    }
    // A null boolean also reads as false, so false here covers both a missing cell and a text
    // other than True.
    EXPECT_EQ(t.field("B").asBoolean(), c.expectedB) << c.dataLine;
}

// Some of the cases traced: fifteen letters are cut to the ten of A's size; a%%b%c%n becomes a%b
// followed by CR and LF; a single % at the end is dropped; the invalid byte FF becomes the
// replacement character U+FFFD, which is EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvValues,
    ::testing::Values(ValueCase{"QuotedEmptyIsEmptyText", "\"\",\"True\",", "", true},
                      ValueCase{"NothingIsNull", ",\"True\",", "(null)", true},
                      ValueCase{"LowerCaseTrueIsFalse", "\"x\",\"true\",", "x", false},
                      ValueCase{"EmptyBooleanIsFalse", "\"x\",\"\",", "x", false},
                      ValueCase{"TextCutToSize", "\"abcdefghijklmno\",,", "abcdefghij", false},
                      ValueCase{"Escapes", "\"a%%b%c%n\",", "a%b\r\n", false},
                      ValueCase{"LoneFinalEscapeIsDropped", "\"50%\",", "50", false},
                      ValueCase{"DoubledQuotes", "\"a\"\"b\"\"\",", "a\"b\"", false},
                      ValueCase{"ExtraColumnsIgnored", "\"x\",\"True\",\"ignored\",\"too\",", "x",
                                true},
                      ValueCase{"MalformedUtf8", "\"è\xff\",", "è\xEF\xBF\xBD", false},
                      ValueCase{"NoFinalComma", "\"x\",\"True\"", "x", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CsvFormat, HeaderMatchesFieldsRegardlessOfCaseAndSkipsUnknownColumns)
{
    MemTable t;
    // The columns are in another order than the fields, and an unknown one comes first. Reading by
    // position would put "zz" into A.
    ReadCsvIntoTable(kDefinitionsAB + "\"ignota\",\"b\",\"a\",\r\n\"zz\",\"True\",\"x\",\r\n", t);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("x"));
    EXPECT_TRUE(t.field("B").asBoolean());
}

// Two fields with one display label each get their column, read back into
// the same field they were written from.
TEST(CsvFormat, FieldsSharingALabelReadBackTheirOwnColumns)
{
    // Columns with the same label go to the fields in order: the first to A, the next to R. The
    // fourth column differs only in case and so matches the label too, but no field is left for
    // it, and "oltre" must not fill the null R of the first row.
    const QByteArray text = "\"@@FILE VERSION@@\",\"251\"\r\n"
                            "\"@@TABLEDEF START@@\"\r\n"
                            "\"A=String,10,\"\"Etichetta\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                            "\"N=Integer,0,\"\"N\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                            "\"R=String,10,\"\"Etichetta\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                            "\"@@INDEXDEF START@@\"\r\n"
                            "\"@@INDEXDEF END@@\"\r\n"
                            "\"@@TABLEDEF END@@\"\r\n"
                            "\"Etichetta\",\"N\",\"Etichetta\",\"etichetta\",\r\n"
                            "\"primo\",\"7\",,\"oltre\",\r\n"
                            "\"uno\",,\"due\",,\r\n";
    MemTable t;
    ReadCsvIntoTable(text, t);
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("primo"));
    EXPECT_TRUE(t.field("R").isNull()) << "a third column of the label is read past";
    t.next();
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("uno"));
    EXPECT_EQ(t.field("R").asString(), QStringLiteral("due"));

    // The writer repeats the label in its header, so its own output has to be matched by the same
    // order.
    MemTable back;
    ReadCsvIntoTable(WriteTableAsCsv(t), back);
    ASSERT_EQ(back.recordCount(), 2);
    back.first();
    EXPECT_EQ(back.field("A").asString(), QStringLiteral("primo"));
    back.next();
    EXPECT_EQ(back.field("R").asString(), QStringLiteral("due"));
}

TEST(CsvFormat, LineEndsAndBlankLines)
{
    // LF CR is one line end too; a blank line inside the data is skipped;
    // the last line may lack its line end.
    MemTable t;
    QByteArray csv = kDefinitionsAB;
    // If LF CR counted as two line ends, there would be an empty line after each definition, and
    // an empty line ends the definition block.
    csv.replace("\r\n", "\n\r");
    // The rows end in turn with LF CR, CR LF, CR LF and a blank line, LF, and the end of the text.
    // Three records must result.
    csv += "\"A\",\"B\",\n\r\"1\",,\r\n\r\n\"2\",,\n\"3\",";
    ReadCsvIntoTable(csv, t);
    QStringList got;
    for (t.first(); !t.eof(); t.next())
        got << t.field("A").asString();
    EXPECT_EQ(got, QStringList({"1", "2", "3"}));
}

TEST(CsvFormat, WithoutHeaderTheColumnsAreTheTableFields)
{
    // An empty line ends the definition scan: the data follows it directly.
    MemTable t;
    ReadCsvIntoTable(kDefinitionsAB + "\r\n\"x\",\"True\",\r\n", t);
    // Had the first line after the gap been taken for a header, there would be no record at all.
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("A").asString(), QStringLiteral("x"));
    EXPECT_TRUE(t.field("B").asBoolean());
}

TEST(CsvFormat, AutoIncTakesTheValueInTheTextAndPostRulesRun)
{
    MemTable t;
    int posts = 0;
    // The handler is set before reading, so it has to survive the new field definitions and run
    // once for each of the two rows.
    t.beforePost = [&](MemTable &m) {
        ++posts;
        m.field("Nome").setString(m.field("Nome").asString().toUpper());
    };
    // The version line and the index block are left out, and the text must still be read.
    const QByteArray csv = "\"@@TABLEDEF START@@\"\r\n"
                           "\"Id=AutoInc,0,\"\"Id\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                           "\"Nome=String,5,\"\"Nome\"\",\"\"\"\",5,Data,\"\"\"\"\"\r\n"
                           "\"@@TABLEDEF END@@\"\r\n"
                           "\"Id\",\"Nome\",\r\n"
                           "\"7\",\"uno\",\r\n"
                           "\"3\",\"due\",\r\n";
    ReadCsvIntoTable(csv, t);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(t.field("Id").asLargeInt(), 7);
    EXPECT_EQ(t.field("Nome").asString(), QStringLiteral("UNO"));
    // The counter follows the highest number read, 7, and not the 3 of the last row.
    EXPECT_EQ(t.autoIncCounter(), 7);
}

// Definition errors quote the whole line in parentheses after its outer quotes are removed and the
// doubled ones reduced. They are raised at the faulty line, before the missing end mark matters.
// Type names are case-sensitive, so "string" is refused.
TEST(CsvFormat, FailureMessages)
{
    const QByteArray start = "\"@@TABLEDEF START@@\"\r\n";
    EXPECT_EQ(csvError(start + "\"X=Variant,0,\"\"X\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"),
              "Tipo di campo sconosciuto (Variant) nel file CSV. (X=Variant,0,\"X\",\"\",10,Data,"
              "\"\")");
    EXPECT_EQ(csvError(start + "\"X=string,0\"\r\n"),
              "Tipo di campo sconosciuto (string) nel file CSV. (X=string,0)");
    EXPECT_EQ(csvError(start + "\"X=String,dieci,\"\"X\"\",\"\"\"\",10,Data\"\r\n"),
              "Dimensione del campo non valida (dieci) nel file CSV. "
              "(X=String,dieci,\"X\",\"\",10,Data)");
    EXPECT_EQ(csvError(start + "\"X=String,10,\"\"X\"\",\"\"\"\",largo,Data\"\r\n"),
              "Larghezza del campo non valida (largo) nel file CSV. "
              "(X=String,10,\"X\",\"\",largo,Data)");
    EXPECT_EQ(csvError(""), "Couldnt determine field count for load.");
    EXPECT_EQ(csvError(start + "\"@@TABLEDEF END@@\"\r\n"),
              "Couldnt determine field count for load.");
    // Far more rows than any table of a declaration, however short.
    QByteArray rows = kDefinitionsAB + "\"A\",\"B\",\r\n";
    for (int i = 0; i < 100001; ++i)
        rows += "x\r\n";
    EXPECT_EQ(csvError(rows),
              "Il testo CSV ha 100001 righe di dati, più delle 100000 che possono essere lette.");
    // Removes one row, "x" with its CR LF, which leaves exactly the 100,000 that are allowed.
    rows.chop(3);
    EXPECT_EQ(csvError(rows), "(no error)") << "100,000 rows are read";
}

// A small text that declares a wide table of short rows: 1,000 fields and
// 20,000 rows in about 110 KB cost memory in proportion to the text.
TEST(CsvFormat, AWideTableOfShortRowsCostsWhatItsTextHolds)
{
    QByteArray csv = "\"@@TABLEDEF START@@\"\r\n";
    QByteArray header;
    for (int i = 0; i < 1000; ++i) {
        csv += "\"F" + QByteArray::number(i) + "=String,20,,,10\"\r\n";
        header += "F" + QByteArray::number(i) + ",";
    }
    csv += "\"@@TABLEDEF END@@\"\r\n" + header + "\r\n";
    for (int i = 0; i < 20000; ++i)
        csv += "v,\r\n";
    // Measured after the text is built, so the difference covers the table and not the CSV itself.
    const std::optional<qint64> before = test::heapInUse();
    MemTable t;
    ReadCsvIntoTable(csv, t);
    EXPECT_EQ(t.fieldCount(), 1000);
    EXPECT_EQ(t.recordCount(), 20000);
    t.last();
    EXPECT_EQ(t.field(0).asString(), QStringLiteral("v"));
    // Each row supplies only the first column, and the other 999 fields read as null.
    EXPECT_TRUE(t.field(999).isNull());
    // The check is skipped where the heap cannot be measured. The limit of 8 MiB is about 419
    // bytes a row, while storing all 1,000 fields of 20,000 rows would mean 20 million cells, over
    // 8 MiB even at one byte each.
    if (before) {
        EXPECT_LT(*test::heapInUse() - *before, 8 * 1024 * 1024);
    }
}

TEST(CsvFormat, EveryTypeNameIsWrittenAndTheRefusedOnesAreNotRead)
{
    // These types have a name for writing but are refused when read, so csvTypeName and
    // csvAcceptedType are inverses only for the remaining types.
    const QStringList refused = {"Unknown", "Cursor",    "Reference",          "DataSet",
                                 "Variant", "Interface", "Dispatch",           "Connection",
                                 "Params",  "Stream",    "SQLTimeStampOffset", "Object",
                                 "Single"};
    int accepted = 0;
    for (int i = 0; i < fieldTypeCount; ++i) {
        const QString name = csvTypeName(FieldType(i));
        FieldType back = FieldType::Unknown;
        const bool ok = csvAcceptedType(name, back);
        EXPECT_EQ(ok, !refused.contains(name)) << name.toStdString();
        if (ok) {
            EXPECT_EQ(back, FieldType(i));
            ++accepted;
        }
    }
    // Guards the list itself: a misspelt or extra name would change the total of 37.
    EXPECT_EQ(accepted, 50 - 13);
    // These two spellings differ from the names in the enum, so they are fixed here.
    EXPECT_EQ(csvTypeName(FieldType::FMTBcd), QStringLiteral("FMTBcdField"));
    EXPECT_EQ(csvTypeName(FieldType::DBaseOle), QStringLiteral("dBaseOle"));
}

TEST(SixBit, LengthsAndBitOrder)
{
    EXPECT_EQ(encodeSixBit(QByteArray()), QString());
    EXPECT_EQ(encodeSixBit(QByteArray("\x01", 1)), QStringLiteral("! "));
    EXPECT_EQ(encodeSixBit(QByteArray("\xFF", 1)), QStringLiteral("_#"));
    EXPECT_EQ(encodeSixBit(QByteArray("\x01\xFF", 2)), QStringLiteral("!\\/"));
    EXPECT_EQ(encodeSixBit(QByteArray("\xFF\xFF\xFF", 3)), QStringLiteral("____"));
    // Lengths up to 39 cover whole groups of three bytes and both kinds of remainder, with random
    // contents. The bytes start uninitialised because the loop below fills each one.
    for (int n = 0; n < 40; ++n) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        const QString text = encodeSixBit(bytes);
        // This is 4n/3 rounded up: 1, 2 and 3 bytes give 2, 3 and 4 characters.
        EXPECT_EQ(text.size(), (4 * n + 2) / 3);
        for (QChar c : text)
            EXPECT_TRUE(c >= QChar(u' ') && c <= QChar(u'_'));
        EXPECT_EQ(decodeSixBit(text), bytes);
        // Rounding down recovers the byte count from the length alone: 2, 3 and 4 characters give
        // 1, 2 and 3 bytes. The padding bits of the last character must not produce an extra byte.
        EXPECT_EQ(decodeSixBit(text).size(), 3 * text.size() / 4);
    }
}

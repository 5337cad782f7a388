/*
 * Builds small saved documents as text, reads them into a MemTable and checks the records, the
 * errors and the parser's refusals. The text takes two steps: parseDocumentBytes or
 * parseDocumentFile turns it into a ParsedDocument, then ConvertXMLToDataSet fills the table from
 * one named section. The table must have its fields set and be open before the second step. The
 * fixture leaves one empty record in it beforehand, so a test can tell a table that was refilled
 * or emptied from one left alone. The last tests look at the parser itself, above all at long
 * payloads, which it keeps apart from the parsed text.
 */
#include "docfile/XML2DataSet.h"
#include "memtable/MemTable.h"
#include "support/ErrorOf.h"
#include "support/FieldDefs.h"
#include "util/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace vx9;
using test::def;
using test::errorOf;

namespace {

// The type word goes in as given, so a test can declare words the reader does not know. Tests also
// change single attributes by replacing their exact text, such as required="false" or
// fieldsize="20"; changing the spelling here would make those replacements miss without any
// notice.
QByteArray fielddef(const char *name, const char *type, int size = 0)
{
    return QByteArray("<fielddef name=\"") + name + "\" fieldkind=\"data\" datatype=\"" + type +
           "\" fieldsize=\"" + QByteArray::number(size) + "\" displaylabel=\"" + name +
           "\" editmask=\"\" displaywidth=\"10\" fieldindex=\"0\" required=\"false\" "
           "readonly=\"false\"/>\r\n";
}

// A document with one section "Sezione" holding the given definitions and rows.
QByteArray document(const QByteArray &fielddefs, const QByteArray &rows, int count = -1)
{
    // A negative count means "as many as there are". The search is for the exact text <row>, so
    // empty rows written as <row/> count as none and their caller has to pass the number.
    if (count < 0)
        count = int(rows.count("<row>"));
    // The count of the field definitions stays 1 however many are given; tests with several
    // definitions still read them all. Some tests search this text for the exact definitions tag,
    // count attribute or encoding and replace it, so those parts must keep their form.
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VX9_Dico><Sezione>"
           "<datapacket version=\"2.000\" destination=\"\" day=\"1\" month=\"1\" year=\"2024\" "
           "hour=\"0\" min=\"0\" sec=\"0\" msec=\"0\">\r\n<metadata fielddefs=\"yes\" "
           "indexdefs=\"no\" recorddata=\"yes\" changes=\"yes\">\r\n<fielddefs count=\"1\">\r\n" +
           fielddefs +
           "</fielddefs>\r\n<indexdefs count=\"0\">\r\n</indexdefs>\r\n</metadata>\r\n" +
           "<recorddata count=\"" + QByteArray::number(count) + "\">\r\n" + rows +
           "</recorddata>\r\n</datapacket>\r\n</Sezione></VX9_Dico>\n";
}

// The opening tag must stay bare, since document() counts rows by searching for it.
QByteArray row(const QByteArray &fields)
{
    return "<row>\r\n" + fields + "</row>\r\n";
}

// The size is that of the decoded bytes, not of the base64 text: "abc" is written as YWJj with
// size 3. Passing a size makes the two disagree, as the case with 4 for three bytes does in order
// to fail.
QByteArray payloadField(const char *name, const QByteArray &bytes, qsizetype size = -1)
{
    return QByteArray("<field name=\"") + name + "\" size=\"" +
           QByteArray::number(size < 0 ? bytes.size() : size) + "\">\r\n<![CDATA[\r\n" +
           bytes.toBase64() + "\r\n]]>\r\n</field>\r\n";
}

// A destination table with one record already in it, to see what a read
// leaves behind.
struct Reader : ::testing::Test
{
    // The test framework makes a new fixture for each test, so neither records nor event handlers
    // pass from one test to the next.
    MemTable table{QStringLiteral("T")};

    // The record is posted with no value set, so its fields are null. Tests assign their event
    // handlers after this call; set earlier, they would run for this record too, adding to the
    // counters or throwing before the read begins.
    void define(const QVector<FieldDef> &fields)
    {
        table.setFields(fields);
        table.open();
        table.append();
        table.post();
    }

    // A text that does not parse is a failed assertion, which leaves this function but not the
    // calling test. Errors of the conversion pass through as exceptions, which is what the tests
    // for failing sections wait for.
    void read(const QByteArray &text, const char *section = "Sezione")
    {
        ParsedDocument doc;
        ASSERT_TRUE(parseDocumentBytes(text, doc));
        ConvertXMLToDataSet(doc, QString::fromLatin1(section), table);
    }

    // Reads the current record, which after a successful read is the first one.
    QVariant value(const char *field) { return table.field(QString::fromLatin1(field)).value(); }
};

} // namespace

// One stored field and the value it must give. The field serves both as the table's field and as
// the source of the definition in the file. An invalid expected value stands for null, which is
// kept apart from the empty string.
struct ReadCase
{
    const char *label;
    FieldDef field;
    QByteArray fieldLine;
    QVariant expected;
};

// Reader already derives from the framework's Test class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ReadValue : public Reader, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadValue, ConvertsByTheStoredType)
{
    const ReadCase &c = GetParam();
    define({c.field});
    // The file's type word follows the table's field type, so that both sides agree. A type not
    // listed here would be declared as integer, so a new case with another type needs its own
    // branch.
    const QByteArray word = c.field.type == FieldType::String    ? "string"
                            : c.field.type == FieldType::Boolean ? "boolean"
                            : c.field.type == FieldType::Date    ? "date"
                            : c.field.type == FieldType::Float   ? "float"
                            : c.field.type == FieldType::Memo    ? "memo"
                            : c.field.type == FieldType::Blob    ? "blob"
                                                                 : "integer";
    read(document(fielddef(c.field.name.toLatin1().constData(), word.constData(), c.field.size),
                  row(c.fieldLine)));
    // One record, not two: the row read has replaced the one made by define().
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.field(c.field.name).value(), c.expected);
}

// Some results need working out. In "1.234,5" the point groups thousands and the comma starts the
// decimals, giving 1234.5. In "&amp;QUOT;" the parser leaves &QUOT;, which the reader then turns
// into a quote, whereas the &quot; inside a memo payload stays as written. The memo bytes e8 and
// 80 are Windows-1252 for è and €. From " Y W*J", a line break and "j ! " the decoder keeps YWJj,
// which is "abc".
INSTANTIATE_TEST_SUITE_P(
    Values, ReadValue,
    ::testing::Values(
        ReadCase{"Entities", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"a&quot;b&amp;c&lt;d&gt;e&apos;f&#65;&#x42;\"/>\r\n",
                 QStringLiteral("a\"b&c<d>e'fAB")},
        ReadCase{"RawMarkupOfOlderFiles", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"A & B <x> C\"/>\r\n", QStringLiteral("A & B <x> C")},
        ReadCase{"AmpersandBeforeALaterSemicolon", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"R&D srl; &nbsp; &x\"/>\r\n",
                 QStringLiteral("R&D srl; &nbsp; &x")},
        ReadCase{"QuoteEntityLeftInTheTextInAnyCase", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"&amp;QUOT;x&amp;Quot;\"/>\r\n",
                 QStringLiteral("\"x\"")},
        ReadCase{"LineBreakInAValue", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"a\r\nb\tc\"/>\r\n", QStringLiteral("a\r\nb\tc")},
        ReadCase{"Utf8Text", def("F", FieldType::String, 50),
                 "<field name=\"F\" value=\"perch\xc3\xa9 \xe2\x82\xac\"/>\r\n",
                 QStringLiteral("perch\u00e9 \u20ac")},
        ReadCase{"TextCutToTheSize", def("F", FieldType::String, 3),
                 "<field name=\"F\" value=\"abcdef\"/>\r\n", QStringLiteral("abc")},
        ReadCase{"EmptyValue", def("F", FieldType::String, 5), "<field name=\"F\" value=\"\"/>\r\n",
                 QString("")},
        ReadCase{"Null", def("F", FieldType::String, 5), "<field name=\"F\" size=\"-1\"/>\r\n",
                 QVariant()},
        ReadCase{"EmptyBySize", def("F", FieldType::Memo),
                 "<field name=\"F\" size=\"0\">\r\n</field>\r\n", QString("")},
        ReadCase{"BooleanAnyCase", def("F", FieldType::Boolean),
                 "<field name=\"F\" value=\"tRuE\"/>\r\n", true},
        ReadCase{"BooleanBeginning", def("F", FieldType::Boolean),
                 "<field name=\"F\" value=\"f\"/>\r\n", false},
        ReadCase{"BooleanLongerBeginning", def("F", FieldType::Boolean),
                 "<field name=\"F\" value=\"Tr\"/>\r\n", true},
        ReadCase{"FloatWithComma", def("F", FieldType::Float),
                 "<field name=\"F\" value=\"2,5\"/>\r\n", 2.5},
        ReadCase{"FloatWithPoint", def("F", FieldType::Float),
                 "<field name=\"F\" value=\"1.234,5\"/>\r\n", 1234.5},
        ReadCase{"NegativeInteger", def("F", FieldType::Integer),
                 "<field name=\"F\" value=\"-17\"/>\r\n", qint64(-17)},
        ReadCase{"DateInValue", def("F", FieldType::Date),
                 "<field name=\"F\" value=\"2024-03-07\"/>\r\n", QDate(2024, 3, 7)},
        ReadCase{"DateInPayload", def("F", FieldType::Date), payloadField("F", "2024-12-31"),
                 QDate(2024, 12, 31)},
        ReadCase{"MemoInWindows1252", def("F", FieldType::Memo),
                 payloadField("F", "\xe8\r\n\x80&quot;"), QStringLiteral("\u00e8\r\n\u20ac&quot;")},
        ReadCase{"BlobBytesUnchanged", def("F", FieldType::Blob),
                 payloadField("F", QByteArray("\x00\xff\r\n\x80", 5)),
                 QByteArray("\x00\xff\r\n\x80", 5)},
        ReadCase{
            "Base64WithForeignCharacters", def("F", FieldType::Memo),
            "<field name=\"F\" size=\"3\">\r\n<![CDATA[\r\n Y W*J\r\nj ! \r\n]]>\r\n</field>\r\n",
            QStringLiteral("abc")},
        ReadCase{"FieldNameInAnyCase", def("Campo", FieldType::String, 5),
                 "<field name=\"CAMPO\" value=\"x\"/>\r\n", QStringLiteral("x")}),
    [](const auto &info) { return std::string(info.param.label); });

// Cases with empty rows must fail on their definitions alone, since the document then declares a
// row count of 0.
struct FailCase
{
    const char *label;
    QByteArray fielddefs;
    QByteArray rows;
};

class SectionFails : public Reader, public ::testing::WithParamInterface<FailCase>
{
};

TEST_P(SectionFails, Raises)
{
    // The table has no field M, though the file defines one. The cases with a bad payload for M
    // therefore also show that values are checked when the table has no place for them.
    define({def("F", FieldType::String, 20), def("N", FieldType::Integer),
            def("D", FieldType::Date), def("B", FieldType::Boolean)});
    EXPECT_THROW(read(document(GetParam().fielddefs, GetParam().rows)), Error);
}

// Nothing here is named X, which the cases for undefined fields rely on.
const QByteArray kDefs = fielddef("F", "string", 20) + fielddef("N", "integer") +
                         fielddef("D", "date") + fielddef("B", "boolean") + fielddef("M", "memo");

// 3000000000 is above 2147483647, the largest 32-bit signed integer. 2024-02-30 has the right form
// but is no day of the calendar, while 07/03/2024 has the wrong form. "F" and "f" are the same
// name to the reader, hence a repeated definition. The unlisted type word fails the section
// although the table has no field X and no row uses it.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SectionFails,
    ::testing::Values(
        FailCase{"NoSize", kDefs, row("<field name=\"F\"/>\r\n")},
        FailCase{"NoName", kDefs, row("<field value=\"x\" size=\"1\"/>\r\n")},
        FailCase{"SizeNotANumber", kDefs, row("<field name=\"F\" size=\"x\"/>\r\n")},
        FailCase{"PayloadShorterThanItsSize", kDefs, row(payloadField("M", "abc", 4))},
        FailCase{"PayloadWithoutContent", kDefs, row("<field name=\"M\" size=\"3\"/>\r\n")},
        FailCase{"DateThatDoesNotParse", kDefs,
                 row("<field name=\"D\" value=\"07/03/2024\"/>\r\n")},
        FailCase{"ImpossibleDate", kDefs, row("<field name=\"D\" value=\"2024-02-30\"/>\r\n")},
        FailCase{"NumberThatDoesNotParse", kDefs, row("<field name=\"N\" value=\"12a\"/>\r\n")},
        FailCase{"IntegerOutOfRange", kDefs, row("<field name=\"N\" value=\"3000000000\"/>\r\n")},
        FailCase{"BooleanOtherThanTrueOrFalse", kDefs, row("<field name=\"B\" value=\"Si\"/>\r\n")},
        FailCase{"UndefinedField", kDefs, row("<field name=\"X\" value=\"1\"/>\r\n")},
        FailCase{"UndefinedPayloadField", kDefs, row(payloadField("X", "abc"))},
        FailCase{"RequiredFieldWithoutValue",
                 QByteArray(fielddef("F", "string", 20))
                     .replace("required=\"false\"", "required=\"true\""),
                 row("<field name=\"F\" size=\"-1\"/>\r\n")},
        FailCase{"UnlistedTypeWord", fielddef("F", "string", 20) + fielddef("X", "money"), ""},
        FailCase{"NestedStructure", fielddef("F", "string", 20) + fielddef("X", "adt"), ""},
        FailCase{
            "SizeOfADefinitionNotANumber",
            QByteArray(fielddef("F", "string", 20)).replace("fieldsize=\"20\"", "fieldsize=\"x\""),
            ""},
        FailCase{"SizeOfADefinitionOutOfRange",
                 QByteArray(fielddef("F", "string", 20))
                     .replace("fieldsize=\"20\"", "fieldsize=\"99999999999\""),
                 ""},
        FailCase{"RepeatedDefinition", fielddef("F", "string", 20) + fielddef("f", "integer"), ""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Reader, SectionWithoutFieldDefinitionsFails)
{
    define({def("F", FieldType::String, 5)});
    QByteArray text = document("", "");
    // The replacement finds its text because document() was given no definitions, which leaves the
    // opening and closing tags on consecutive lines.
    text.replace("<fielddefs count=\"1\">\r\n</fielddefs>\r\n", "");
    EXPECT_THROW(read(text), Error);
}

TEST_F(Reader, MissingSectionLeavesTheTableAsItWas)
{
    define({def("F", FieldType::String, 5)});
    // A section that is not there is no error. Had the table been emptied the count would be 0,
    // and had the row been read F would hold "x"; one record with a null F means it was not
    // touched.
    read(document(fielddef("F", "string", 5), row("<field name=\"F\" value=\"x\"/>\r\n")), "Altra");
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_FALSE(value("F").isValid());
}

TEST_F(Reader, SectionAndInnerElementsAreFoundInAnyCase)
{
    define({def("F", FieldType::String, 5)});
    QByteArray text =
        document(fielddef("F", "string", 5), row("<field name=\"F\" value=\"x\"/>\r\n"));
    text.replace("<fielddefs", "<FIELDDEFS").replace("</fielddefs", "</FIELDDEFS");
    // This renames the opening and closing tags together, as XML needs them to match, and also the
    // recorddata attribute of the metadata element. The section name asked for below differs in
    // case as well.
    text.replace("recorddata", "RecordData");
    read(text, "SEZIONE");
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(value("F"), QStringLiteral("x"));
}

// A count that is zero, negative, empty or no number gives an empty table and no error. The record
// made by define() goes too, unlike with a missing section.
TEST_F(Reader, RowsAreReadOnlyWhenTheCountIsPositive)
{
    for (const char *count : {"0", "", "-1", "x"}) {
        define({def("F", FieldType::String, 5)});
        QByteArray text =
            document(fielddef("F", "string", 5), row("<field name=\"F\" value=\"x\"/>\r\n"));
        // The document holds one row, so document() wrote a count of 1, which is the text searched
        // for here.
        text.replace("<recorddata count=\"1\">",
                     "<recorddata count=\"" + QByteArray(count) + "\">");
        read(text);
        EXPECT_EQ(table.recordCount(), 0) << count;
        // Closed so that define() can set the fields and open the table again on the next pass.
        table.close();
    }
}

TEST_F(Reader, TheCountDoesNotLimitTheRows)
{
    define({def("F", FieldType::String, 5)});
    // The declared count is 1 but both rows arrive: a positive count switches reading on and sets
    // no upper bound.
    read(document(fielddef("F", "string", 5),
                  row("<field name=\"F\" value=\"a\"/>\r\n") +
                      row("<field name=\"F\" value=\"b\"/>\r\n"),
                  1));
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(Reader, FieldsAreMatchedByNameAndMissingOnesKeepTheirDefaults)
{
    define({def("Nuovo", FieldType::String, 10), def("Testo", FieldType::String, 10),
            def("Numero", FieldType::Integer)});
    // Set after define(), so it runs for the row of the file. The default it writes survives
    // because the file has no field Nuovo.
    table.afterInsert = [](MemTable &t) {
        t.field(QStringLiteral("Nuovo")).setString(QStringLiteral("default"));
    };
    // The file's order differs from the table's, and Vecchio has no field to go to and is passed
    // over. Testo is a memo in the file and a text of 10 in the table: it is decoded as a memo,
    // then cut to its first ten characters, "a memo tha".
    read(document(fielddef("Numero", "integer") + fielddef("Vecchio", "string", 10) +
                      fielddef("Testo", "memo"),
                  row("<field name=\"Numero\" value=\"4\"/>\r\n<field name=\"Vecchio\" "
                      "value=\"x\"/>\r\n" +
                      payloadField("Testo", "a memo that is longer"))));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(value("Nuovo"), QStringLiteral("default"));
    EXPECT_EQ(value("Testo"), QStringLiteral("a memo tha"));
    EXPECT_EQ(value("Numero"), qint64(4));
}

TEST_F(Reader, CalculatedFieldsOfTheFileAreIgnoredByTheTable)
{
    FieldDef calc = def("Calc", FieldType::String, 10);
    calc.kind = FieldKind::Calculated;
    define({def("F", FieldType::String, 10), calc});
    table.onCalcFields = [](MemTable &t) {
        t.field(QStringLiteral("Calc")).setString(t.field(QStringLiteral("F")).asString() + "!");
    };
    QByteArray defs = fielddef("F", "string", 10) + fielddef("Calc", "string", 10);
    // Changes the definition of Calc alone, since F has another name in front of the same
    // attribute. The stored "stale" must give way to what the handler computes, "a" plus "!".
    defs.replace("name=\"Calc\" fieldkind=\"data\"", "name=\"Calc\" fieldkind=\"calculated\"");
    read(document(defs, row("<field name=\"F\" value=\"a\"/>\r\n<field name=\"Calc\" "
                            "value=\"stale\"/>\r\n")));
    EXPECT_EQ(value("Calc"), QStringLiteral("a!"));
}

TEST_F(Reader, AutoIncValuesAreKeptAndTheCounterFollowsThem)
{
    define({def("Id", FieldType::AutoInc), def("F", FieldType::String, 5)});
    // The larger value comes first on purpose: a counter that followed the last row would give 6
    // next, while one that follows the highest gives 10.
    read(document(fielddef("Id", "autoinc") + fielddef("F", "string", 5),
                  row("<field name=\"Id\" value=\"9\"/>\r\n") +
                      row("<field name=\"Id\" value=\"5\"/>\r\n")));
    ASSERT_EQ(table.recordCount(), 2);
    table.first();
    EXPECT_EQ(value("Id"), qint64(9));
    table.next();
    EXPECT_EQ(value("Id"), qint64(5));
    // The new Id is there as soon as the record is appended, before any post.
    table.append();
    EXPECT_EQ(value("Id"), qint64(10));
}

TEST_F(Reader, RowsEnterThroughTheTableEventsAndTheFirstIsCurrent)
{
    define({def("F", FieldType::String, 5)});
    int inserts = 0, posts = 0;
    table.afterInsert = [&](MemTable &) { ++inserts; };
    table.beforePost = [&](MemTable &) { ++posts; };
    read(document(fielddef("F", "string", 5), row("<field name=\"F\" value=\"a\"/>\r\n") +
                                                  row("<field name=\"F\" value=\"b\"/>\r\n")));
    // Two and not three, since the handlers were set after define() had posted its own record.
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(posts, 2);
    // Record numbers start at 0, so the table has gone back to its first row after reading the
    // last.
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(value("F"), QStringLiteral("a"));
}

TEST_F(Reader, ErrorsOfTheEventsFailTheSection)
{
    define({def("F", FieldType::String, 5)});
    // Assigned after define(), whose own post would otherwise throw outside the expectation.
    table.beforePost = [](MemTable &) { throw Error(QStringLiteral("Unable to write to x")); };
    EXPECT_THROW(
        read(document(fielddef("F", "string", 5), row("<field name=\"F\" value=\"a\"/>\r\n"))),
        Error);
}

TEST(DocumentParser, RefusesWhatIsNotADocument)
{
    ParsedDocument doc;
    EXPECT_FALSE(parseDocumentBytes(QByteArray(), doc));
    EXPECT_FALSE(parseDocumentBytes("just text", doc));
    // Eight bytes: four that are not text, then a well-formed element, which does not save the
    // document.
    EXPECT_FALSE(parseDocumentBytes(QByteArray("\xff\xd8\xff\xe0<a/>", 8), doc));
    EXPECT_FALSE(parseDocumentBytes("<a><b></a>", doc));
    // A declaration without a root element is refused; the next line shows that an empty root is
    // enough. A file that cannot be opened also gives false rather than an exception.
    EXPECT_FALSE(parseDocumentBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n", doc));
    EXPECT_TRUE(parseDocumentBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<VX9_Dico/>\n", doc));
    EXPECT_FALSE(parseDocumentFile(QStringLiteral("/nonexistent/file.DCX"), doc));
}

// A file may declare any shape. Fields the table does not have are passed
// over (their values still checked), and a section of more rows than any
// declaration holds is refused, the table keeping its record.
TEST_F(Reader, ShapesBeyondAnyDeclarationCostNothingOrAreRefused)
{
    define({def("A", FieldType::String, 10)});
    QByteArray defs = fielddef("A", "string", 10);
    QByteArray values = "<field name=\"A\" value=\"uno\"/>\r\n";
    for (int i = 0; i < 1000; ++i) {
        const QByteArray name = "X" + QByteArray::number(i);
        defs += fielddef(name.constData(), "string", 20);
        values += "<field name=\"" + name + "\" value=\"v\"/>\r\n";
    }
    // One field of the table against 1001 definitions in the file; the thousand others have values
    // as well.
    read(document(defs, row(values)));
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(value("A").toString(), QStringLiteral("uno"));
    EXPECT_THROW(read(document(defs, row("<field name=\"Y\" value=\"mai definito\"/>\r\n"))), Error)
        << "a value of a field never declared still fails the section";

    QByteArray rows;
    // These empty rows are not counted by document(), so the count is passed below. The number is
    // one more than the 100000 rows a section may have.
    for (int i = 0; i < 100001; ++i)
        rows += "<row/>";
    EXPECT_EQ(errorOf([&] { read(document(fielddef("A", "string", 10), rows, 100001)); },
                      "100,001 rows read"),
              QStringLiteral("Sezione Sezione con più di 100000 righe"));
    // "uno" came from the first read and must outlast both failed ones, so a section that fails
    // leaves the earlier records in place.
    EXPECT_EQ(value("A").toString(), QStringLiteral("uno"));
}

// Long payloads are decoded while the text is read and set aside; the
// parsed text keeps a reference. What the sections read is the same
// whatever the text's encoding and wherever markup-like text stands.
TEST(DocumentParser, LongPayloadsAreSetAsideAndReadTheSame)
{
    QByteArray big(300000, Qt::Uninitialized);
    // A repeatable pattern that runs through many byte values: index 1 gives 7919 >> 5 = 247,
    // index 2 gives 494, cut to 238. The last products are near 2.4 thousand million, beyond a
    // 32-bit int, so the index needs its wider type.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 5);
    const QByteArray small = "piccolo";
    // A short text that starts with the mark is decoded as any other.
    const QByteArray marked = "<field name=\"M\" size=\"3\"><![CDATA[\x01" +
                              QByteArray("abc").toBase64() + "]]></field>\r\n";
    const QByteArray defs = fielddef("B", "blob") + fielddef("S", "blob") + fielddef("M", "blob") +
                            fielddef("T", "string", 60);
    // Payload openings inside a comment and a processing instruction, and below in an attribute
    // value, are plain text there. Taking one for a payload would change the number set aside or
    // the values read.
    const QByteArray tricky = "<!-- <![CDATA[ non è un payload ]]> -->\r\n"
                              "<?nota <![CDATA[ nemmeno questo ]]> ?>\r\n";
    const QByteArray rows = row(tricky + payloadField("B", big) + payloadField("S", small) +
                                marked + "<field name=\"T\" value=\"a<![CDATA[b]]>c\"/>\r\n");
    const QByteArray utf8 = document(defs, rows);
    QString utf16Text = QString::fromUtf8(utf8);
    utf16Text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    // The bytes ff fe announce little-endian UTF-16. The code units are then copied as they lie in
    // memory, two bytes each, which fits a little-endian machine.
    QByteArray utf16("\xff\xfe");
    utf16 += QByteArray(reinterpret_cast<const char *>(utf16Text.utf16() + 1),
                        (utf16Text.size() - 1) * 2);
    // With a document type the text is parsed as it stands, so nothing is set aside, yet the
    // fields must come out the same.
    QByteArray doctype = utf8;
    doctype.replace("<VX9_Dico>", "<!DOCTYPE VX9_Dico>\n<VX9_Dico>");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.DCX"));
    const struct
    {
        const char *label;
        QByteArray text;
        bool fromFile;
        // Two in plain UTF-8: the big payload, and the short one that starts with the mark and is
        // therefore set aside whatever its length. The seven bytes of S stay in the parsed text.
        size_t setAside;
    } cases[] = {{"UTF-8", utf8, false, 2},
                 {"UTF-8 file", utf8, true, 2},
                 {"UTF-16", utf16, false, 0},
                 {"UTF-16 file", utf16, true, 0},
                 {"DOCTYPE", doctype, true, 0}};
    for (const auto &c : cases) {
        ParsedDocument doc;
        if (c.fromFile) {
            QFile f(path);
            // The cases share one path, so the file is truncated to leave no tail of an earlier
            // text; it is closed before parsing so that all bytes are written out.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
            f.close();
            ASSERT_TRUE(parseDocumentFile(path, doc)) << c.label;
        } else {
            ASSERT_TRUE(parseDocumentBytes(c.text, doc)) << c.label;
        }
        EXPECT_EQ(doc.payloads.size(), c.setAside) << c.label;
        MemTable t(QStringLiteral("T"));
        t.setFields({def("B", FieldType::Blob), def("S", FieldType::Blob),
                     def("M", FieldType::Blob), def("T", FieldType::String, 60)});
        t.open();
        // The parsed text holds references into the payloads of doc, so doc has to be kept until
        // the conversion is done.
        ConvertXMLToDataSet(doc, QStringLiteral("Sezione"), t);
        ASSERT_EQ(t.recordCount(), 1) << c.label;
        // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
        EXPECT_TRUE(t.field(QStringLiteral("B")).asBytes() == big) << c.label;
        EXPECT_EQ(t.field(QStringLiteral("S")).asBytes(), small) << c.label;
        EXPECT_EQ(t.field(QStringLiteral("M")).asBytes(), QByteArray("abc")) << c.label;
        EXPECT_EQ(t.field(QStringLiteral("T")).asString(), QStringLiteral("a<![CDATA[b]]>c"))
            << c.label;
    }
}

// A long payload left open at the end of the text is no document.
TEST(DocumentParser, AnUnendedLongPayloadIsRefused)
{
    QByteArray text = "<VX9_Dico><a><![CDATA[" + QByteArray(100000, 'A');
    ParsedDocument doc;
    EXPECT_FALSE(parseDocumentBytes(text, doc));
    // The same text, now closed, is accepted, so the refusal above came from the missing end and
    // not from the payload.
    text += "]]></a></VX9_Dico>";
    EXPECT_TRUE(parseDocumentBytes(text, doc));
    EXPECT_EQ(doc.payloads.size(), 1u);
    // A zero byte ends the text for the parser, inside a payload too.
    text[50000] = '\0';
    // Position 50000 falls among the 100000 letters, which start after 22 characters of markup.
    // Both calls fill the same doc and may run in either order, so the payload list must be empty
    // after whichever comes last; the payload of the successful parse above must be gone too.
    EXPECT_EQ(parseDocumentBytes(text, doc), parseDocumentBytes(text, doc, 0));
    EXPECT_TRUE(doc.payloads.empty());
}

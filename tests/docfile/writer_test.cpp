/*
 * Fills small MemTable tables, writes them with DatapacketWriter and checks the XML text down to
 * line breaks and base64 line lengths. The usual path is to set the fields, open the table, post
 * rows and pass it to datapacketOf, then compare the packet, or the lines rowLines cuts from its
 * first row, with the expected bytes. Tests that need writer options or expect an error build
 * their own writer over a QBuffer.
 */
#include "docfile/DatapacketWriter.h"
#include "memtable/MemTable.h"
#include "support/ErrorOf.h"
#include "support/FieldDefs.h"
#include "util/Error.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx9;
using test::def;
using test::errorOf;

namespace {

// Every part after the year has a single digit, so zero padding would show: the packet must say
// day="7", not "07".
const QDateTime kWhen(QDate(2024, 3, 7), QTime(9, 5, 3, 7));

// The packet carries the time it was made, so the clock is fixed before write(); otherwise no
// stored file could match it. The buffer is read after flush(), once the writer has handed over
// its output.
QByteArray datapacketOf(MemTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DatapacketWriter writer(buffer);
    writer.setClock([] { return kWhen; });
    writer.write(table);
    writer.flush();
    return buffer.data();
}

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(VX9_FIXTURES "/docfile/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The lines between <row> and </row> of the first row.
QList<QByteArray> rowLines(const QByteArray &packet)
{
    // The 7 skips the marker itself, five characters of tag plus CR and LF, so begin is the start
    // of the first field line.
    const qsizetype begin = packet.indexOf("<row>\r\n") + 7;
    const qsizetype end = packet.indexOf("</row>\r\n", begin);
    // Splitting at LF leaves the CR on each line. The loop below demands it before cutting it off,
    // so a bare LF fails the test instead of comparing equal.
    QList<QByteArray> lines = packet.mid(begin, end - begin).split('\n');
    lines.removeLast(); // after the last line break
    for (QByteArray &l : lines) {
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
        l.chop(1);
    }
    return lines;
}

// Gives a one-column table one posted record, so that rowLines returns just that field's lines. A
// default QVariant as the value leaves the field null. The fields have to be set before open().
struct OneField : ::testing::Test
{
    MemTable table{QStringLiteral("T")};

    void withField(const FieldDef &d, const QVariant &value)
    {
        table.setFields({d});
        table.open();
        table.append();
        table.field(0).setValue(value);
        table.post();
    }
};

} // namespace

TEST(DatapacketWriter, ExampleRowIsWrittenByteForByte)
{
    MemTable table(QStringLiteral("Esempio"));
    table.setFields({def("Riferimento", FieldType::String, 100), def("Adatta", FieldType::Boolean),
                     def("Data", FieldType::Date), def("Testo", FieldType::Memo)});
    table.open();
    table.append();
    table.field(QStringLiteral("Riferimento")).setString(QStringLiteral("A & B"));
    table.field(QStringLiteral("Adatta")).setBoolean(true);
    table.field(QStringLiteral("Testo")).setString(QStringLiteral("abc"));
    table.post();

    EXPECT_EQ(datapacketOf(table), fixture("example_row.datapacket"));
}

TEST(DatapacketWriter, EmptyTableHasNoRows)
{
    MemTable table(QStringLiteral("T"));
    table.setFields({def("Testo", FieldType::Memo)});
    table.open();
    EXPECT_TRUE(datapacketOf(table).endsWith(
        "<recorddata count=\"0\">\r\n</recorddata>\r\n</datapacket>\r\n"));
}

TEST(DatapacketWriter, DeclarationAndDestinationOnRequest)
{
    // datapacketOf sets no options, so the writer is built here. The options come before write()
    // because they shape the first lines of the packet; the ampersand in the destination must be
    // escaped.
    MemTable table(QStringLiteral("T"));
    table.setFields({def("A", FieldType::Integer)});
    table.open();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DatapacketWriter writer(buffer);
    writer.setClock([] { return kWhen; });
    writer.setXmlDeclaration(true);
    writer.setDestination(QStringLiteral("T&1"));
    writer.write(table);
    writer.flush();
    EXPECT_TRUE(buffer.data().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                         "<datapacket version=\"2.000\" destination=\"T&amp;1\" "
                                         "day=\"7\""));
}

struct WriteCase
{
    const char *label;
    FieldDef field;
    QVariant value;
    QList<QByteArray> lines;
};

class FieldLines : public OneField, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(FieldLines, AreWrittenInTheirForm)
{
    const WriteCase &c = GetParam();
    withField(c.field, c.value);
    EXPECT_EQ(rowLines(datapacketOf(table)), c.lines);
}

// Base64 turns 3 bytes into 4 characters, so 57 bytes are 19 groups and fill a line of 76 exactly.
// With 58 bytes the one left over takes a second line, two characters and two padding signs.
// kLine76 has to follow k57, since these globals are initialised in order.
const QByteArray k57(57, 'x');
const QByteArray k58(58, 'x');
const QByteArray kLine76 = k57.toBase64();

// A null field is size -1 without content, in all three types tried. An empty text is an empty
// value, but an empty memo or blob is size 0 without a CDATA section. Attribute text is UTF-8, yet
// a character outside Windows-1252 becomes a question mark, so alpha is lost and the euro sign
// stays. A memo's size counts its Windows-1252 bytes before base64: e grave, CR, LF, euro and
// alpha make 5. A date takes the payload form too.
INSTANTIATE_TEST_SUITE_P(
    Forms, FieldLines,
    ::testing::Values(
        WriteCase{
            "NullText", def("F", FieldType::String, 10), {}, {"<field name=\"F\" size=\"-1\"/>"}},
        WriteCase{"NullMemo", def("F", FieldType::Memo), {}, {"<field name=\"F\" size=\"-1\"/>"}},
        WriteCase{
            "NullBoolean", def("F", FieldType::Boolean), {}, {"<field name=\"F\" size=\"-1\"/>"}},
        WriteCase{"EmptyText",
                  def("F", FieldType::String, 10),
                  QString(""),
                  {"<field name=\"F\" value=\"\"/>"}},
        WriteCase{"Entities",
                  def("F", FieldType::String, 30),
                  QStringLiteral("a\"b&c<d>e'f"),
                  {"<field name=\"F\" value=\"a&quot;b&amp;c&lt;d&gt;e'f\"/>"}},
        WriteCase{"OutsideWindows1252",
                  def("F", FieldType::String, 30),
                  QStringLiteral("\u03b1 perch\u00e9 \u20ac"),
                  {"<field name=\"F\" value=\"? perch\xc3\xa9 \xe2\x82\xac\"/>"}},
        WriteCase{
            "False", def("F", FieldType::Boolean), false, {"<field name=\"F\" value=\"False\"/>"}},
        WriteCase{"NegativeInteger",
                  def("F", FieldType::Integer),
                  -42,
                  {"<field name=\"F\" value=\"-42\"/>"}},
        WriteCase{"LargeInt",
                  def("F", FieldType::LargeInt),
                  Q_INT64_C(9000000000),
                  {"<field name=\"F\" value=\"9000000000\"/>"}},
        WriteCase{"AutoInc", def("F", FieldType::AutoInc), 7, {"<field name=\"F\" value=\"7\"/>"}},
        WriteCase{"FloatWithPoint",
                  def("F", FieldType::Float),
                  2.5,
                  {"<field name=\"F\" value=\"2.5\"/>"}},
        WriteCase{"EmptyMemo",
                  def("F", FieldType::Memo),
                  QString(""),
                  {"<field name=\"F\" size=\"0\">", "</field>"}},
        WriteCase{"MemoInWindows1252",
                  def("F", FieldType::Memo),
                  QStringLiteral("\u00e8\r\n\u20ac\u03b1"),
                  {"<field name=\"F\" size=\"5\">", "<![CDATA[",
                   QByteArray("\xe8\r\n\x80?").toBase64(), "]]>", "</field>"}},
        WriteCase{
            "Date",
            def("F", FieldType::Date),
            QDate(2024, 3, 7),
            {"<field name=\"F\" size=\"10\">", "<![CDATA[", "MjAyNC0wMy0wNw==", "]]>", "</field>"}},
        WriteCase{"BlobOf57Bytes",
                  def("F", FieldType::Blob),
                  k57,
                  {"<field name=\"F\" size=\"57\">", "<![CDATA[", kLine76, "]]>", "</field>"}},
        WriteCase{
            "BlobOf58Bytes",
            def("F", FieldType::Blob),
            k58,
            {"<field name=\"F\" size=\"58\">", "<![CDATA[", kLine76, "eA==", "]]>", "</field>"}},
        WriteCase{"EmptyBlob",
                  def("F", FieldType::Blob),
                  QByteArray(""),
                  {"<field name=\"F\" size=\"0\">", "</field>"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(DatapacketWriter, LongPayloadsBreakEvery76CharactersAcrossChunks)
{
    // More than one encoding chunk, and not a whole number of lines.
    QByteArray bytes;
    // 256 times 7 is a multiple of 256, so each block of 256 bytes equals the one before it with 1
    // added to every byte. Neighbouring blocks therefore differ, and chunks in the wrong order
    // would not decode to the same bytes.
    for (int i = 0; i < 57 * 1500 + 20; ++i)
        bytes += char(i * 7 + i / 256);
    MemTable table(QStringLiteral("T"));
    table.setFields({def("F", FieldType::Blob)});
    table.open();
    table.append();
    table.field(0).setBytes(bytes);
    table.post();

    const QList<QByteArray> lines = rowLines(datapacketOf(table));
    // 1500 full lines plus one for the last 20 bytes, which make 7 groups or 28 characters. Two
    // lines open the field and its CDATA section and two close them. The assertion guards the
    // positions used in the loop.
    ASSERT_EQ(lines.size(), 1 + 1 + 1501 + 1 + 1);
    QByteArray joined;
    for (int i = 2; i < lines.size() - 2; ++i) {
        EXPECT_EQ(lines[i].size(), i < lines.size() - 3 ? 76 : 28) << i;
        joined += lines[i];
    }
    EXPECT_EQ(QByteArray::fromBase64(joined), bytes);
}

TEST(DatapacketWriter, CalculatedFieldIsDescribedAndCarriesItsValue)
{
    MemTable table(QStringLiteral("T"));
    FieldDef calc = def("CAPComune", FieldType::String, 110);
    calc.kind = FieldKind::Calculated;
    table.setFields({def("CAP", FieldType::String, 5), calc});
    // The handler builds the value from CAP of the same record. Two rows with different CAP show
    // that the writer gives each row its own value, not that of the record under the cursor.
    table.onCalcFields = [](MemTable &t) {
        t.field(QStringLiteral("CAPComune"))
            .setString(t.field(QStringLiteral("CAP")).asString() + QStringLiteral(" - x"));
    };
    table.open();
    for (const char *cap : {"20100", "00100"}) {
        table.append();
        table.field(QStringLiteral("CAP")).setString(QString::fromLatin1(cap));
        table.post();
    }
    const QByteArray packet = datapacketOf(table);
    EXPECT_TRUE(packet.contains("<fielddef name=\"CAPComune\" fieldkind=\"calculated\" "
                                "datatype=\"string\" fieldsize=\"110\" displaylabel=\"CAPComune\" "
                                "editmask=\"\" displaywidth=\"110\" fieldindex=\"1\" "
                                "required=\"false\" readonly=\"false\"/>\r\n"));
    EXPECT_TRUE(packet.contains("<field name=\"CAPComune\" value=\"20100 - x\"/>"));
    EXPECT_TRUE(packet.contains("<field name=\"CAPComune\" value=\"00100 - x\"/>"));
}

TEST(DatapacketWriter, RowsFollowTheCurrentOrderAndTheCursorStays)
{
    MemTable table(QStringLiteral("T"));
    table.setFields({def("N", FieldType::Integer)});
    IndexDef index;
    index.name = QStringLiteral("ByN");
    index.fields = QStringLiteral("N");
    table.addIndex(index);
    table.open();
    for (int n : {3, 1, 2}) {
        table.append();
        table.field(0).setInteger(n);
        table.post();
    }
    // The rows were added as 3, 1, 2 and must come out as 1, 2, 3 with ByN active. write() has to
    // leave the cursor on record 1, set after the index, and the controls enabled.
    table.setActiveIndex(QStringLiteral("ByN"));
    table.setRecNo(1);
    const QByteArray packet = datapacketOf(table);
    const qsizetype one = packet.indexOf("value=\"1\""), two = packet.indexOf("value=\"2\""),
                    three = packet.indexOf("value=\"3\"");
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.controlsDisabled());
}

TEST(DatapacketWriter, FieldsThatCannotBeWrittenRefuseTheTable)
{
    // These tables have no rows, so the refusal must come from the field definition and from
    // write() itself, not from a value or from flush().
    for (FieldType type : {FieldType::Bytes, FieldType::VarBytes, FieldType::ADT}) {
        MemTable table(QStringLiteral("T"));
        table.setFields({def("F", type)});
        table.open();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        DatapacketWriter writer(buffer);
        EXPECT_THROW(writer.write(table), Error);
    }
}

TEST(DatapacketWriter, DeviceFailureRaisesWithItsText)
{
    MemTable table(QStringLiteral("T"));
    table.setFields({def("F", FieldType::Integer)});
    table.open();
    QBuffer buffer; // opened read-only: every write fails
    buffer.open(QIODevice::ReadOnly);
    DatapacketWriter writer(buffer);
    // flush() is inside the lambda too, as a device error may come up only when pending output is
    // handed over.
    const QString message = errorOf<WriteError>([&] {
        writer.write(table);
        writer.flush();
    });
    EXPECT_FALSE(message.isEmpty());
}

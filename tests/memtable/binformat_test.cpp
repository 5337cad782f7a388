/*
 * Tests the binary save format of MemTable by saving a table to bytes or to disk, loading the
 * result into another table and comparing the two. makeSample supplies a table with many kinds of
 * value, and loadError turns a refused load into its message so that a test can look for the file
 * name in it. Damaged inputs are made from a good file by cutting it or overwriting bytes at
 * counted offsets. A failed load has to name the file and leave the receiving table as it was.
 */
#include "memtable/BinFormat.h"
#include "memtable/MemTable.h"
#include "support/ErrorOf.h"
#include "support/FieldDefs.h"
#include "support/HostileFiles.h"
#include "util/Error.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vx9;
using test::def;
using test::errorOf;

namespace {

// One field of every value class, a calculated field, options and indexes.
void makeSample(MemTable &t)
{
    FieldDef label = def("Testo", FieldType::String, 20);
    label.displayLabel = QStringLiteral("Etichetta");
    label.editMask = QStringLiteral("!>aaa");
    label.displayWidth = 33;
    label.required = true;
    label.readOnly = true;
    label.visible = false;
    label.defaultExpression = QStringLiteral("'x'");
    FieldDef calc = def("Calcolato", FieldType::String, 10);
    calc.kind = FieldKind::Calculated;
    t.setFields({def("Id", FieldType::AutoInc), label, def("Nota", FieldType::Memo),
                 def("Dati", FieldType::Blob), def("Numero", FieldType::Integer),
                 def("Grande", FieldType::LargeInt), def("Reale", FieldType::Float),
                 def("Flag", FieldType::Boolean), def("Giorno", FieldType::Date),
                 def("Ora", FieldType::Time), def("Momento", FieldType::DateTime), calc,
                 def("Struttura", FieldType::ADT)});
    IndexDef a;
    a.name = QStringLiteral("PerTesto");
    a.fields = QStringLiteral("Testo;Id");
    a.displayName = QStringLiteral("Per testo");
    a.caseInsensitive = a.unique = true;
    IndexDef b;
    b.name = QStringLiteral("PerGiorno");
    b.fields = QStringLiteral("Giorno");
    b.descending = b.nonMaintained = true;
    t.addIndex(a);
    t.addIndex(b);
    t.open();

    t.append();
    t.field("Testo").setString(QStringLiteral("àèìòù € \"'\r\n"));
    // The memo is 5,005 characters with a NUL after the first 5,000. Code that took the NUL as the
    // end of the text would lose "fine".
    t.field("Nota").setString(QString(5000, u'x') + QChar(0) + QStringLiteral("fine"));
    QByteArray bytes;
    // 300 bytes wrap past 255, so every byte value occurs and 0 to 43 occur twice.
    for (int i = 0; i < 300; ++i)
        bytes += char(i);
    t.field("Dati").setBytes(bytes);
    // The lowest 32-bit integer is written as a subtraction because 2147483648 alone does not fit
    // an int.
    t.field("Numero").setInteger(-2147483647 - 1);
    t.field("Grande").setInteger(Q_INT64_C(9223372036854775807));
    // A third has no exact binary form, so the equality check passes only if the double keeps its
    // full precision.
    t.field("Reale").setValue(-1.0 / 3.0);
    t.field("Flag").setBoolean(true);
    t.field("Giorno").setDate(QDate(1900, 2, 28));
    t.field("Ora").setValue(QTime(23, 59, 59, 999));
    t.field("Momento").setValue(QDateTime(QDate(2024, 3, 5), QTime(13, 4, 5)));
    t.post();

    t.append(); // every field null but the number the table gives and the required text
    t.field("Testo").setString(QStringLiteral("-"));
    t.post();

    // Gives an explicit Id above the numbers the table handed out, and puts a null string, a
    // zero-length blob and a false boolean next to the nulls of the record before. These are the
    // values most easily confused with "no value" when saved.
    t.append();
    t.field("Id").setInteger(41);
    t.field("Testo").setString(QString());
    t.field("Dati").setBytes(QByteArray(""));
    t.field("Flag").setBoolean(false);
    t.post();
}

// Returns the message of the failed load; callers treat an empty one as no failure. "Prova.bin" is
// no file on disk, only the name the message has to carry. The caller owns the table so that it
// can inspect it afterwards.
QString loadError(const QByteArray &bytes, MemTable &t)
{
    return errorOf([&] { LoadTableBinFromBytes(t, bytes, QStringLiteral("Prova.bin")); });
}

IndexDef indexOn(const char *name, const char *fields)
{
    IndexDef d;
    d.name = QString::fromLatin1(name);
    d.fields = QString::fromLatin1(fields);
    return d;
}

// Works on its own copy, so the good file can be reused for the next case. The four bytes from
// `at` must lie inside the array. For example, value 2 at offset 8 puts 02 00 00 00 into bytes 8
// to 11, the version.
QByteArray withU32At(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

} // namespace

TEST(BinFormat, LoadsBackEveryValueDefinitionAndIndexUnchanged)
{
    MemTable t;
    makeSample(t);
    MemTable back;
    // The receiving table is already open with a different field, so the load has to replace the
    // definitions and not just add records.
    back.setFields({def("Altro", FieldType::String, 3)});
    back.open();
    LoadTableBinFromBytes(back, TableBinBytes(t), QStringLiteral("x.bin"));

    ASSERT_EQ(back.fieldCount(), t.fieldCount());
    for (int i = 0; i < t.fieldCount(); ++i)
        EXPECT_EQ(back.fields()[i], t.fields()[i]);
    ASSERT_EQ(back.indexDefs().size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(back.indexDefs()[i], t.indexDefs()[i]);

    ASSERT_EQ(back.recordCount(), t.recordCount());
    EXPECT_EQ(back.autoIncCounter(), 41) << "the counter follows the loaded values";
    t.first();
    back.first();
    // Both cursors move in step and only t is asked for its end, which is why the record counts
    // are asserted equal first.
    for (; !t.eof(); t.next(), back.next())
        for (int i = 0; i < t.fieldCount(); ++i) {
            const QVariant a = t.field(i).value(), b = back.field(i).value();
            // Validity is compared apart from the value, so a null that came back as an empty
            // value is reported for what it is.
            EXPECT_EQ(a.isValid(), b.isValid()) << t.fields()[i].name.toStdString();
            EXPECT_EQ(a, b) << t.fields()[i].name.toStdString() << " of record " << t.recNo();
        }
}

TEST(BinFormat, SavesEveryRecordInOrderAndKeepsTheActiveIndex)
{
    MemTable t;
    makeSample(t);
    t.setActiveIndex(QStringLiteral("PerGiorno"));
    // The filter rejects every record, so a save that followed the visible records would write
    // none of the three.
    t.setFilter([](const RecordRef &) { return false; });
    MemTable back;
    back.setFields({def("Giorno", FieldType::Date)});
    back.addIndex(indexOn("PerGiorno", "Giorno"));
    back.setActiveIndex(QStringLiteral("PerGiorno"));
    LoadTableBinFromBytes(back, TableBinBytes(t), QStringLiteral("x.bin"));
    EXPECT_EQ(back.recordCount(), 3) << "a filter does not hide records from the file";
    EXPECT_EQ(back.activeIndex(), QStringLiteral("PerGiorno"));
    EXPECT_TRUE(back.isActive());
    EXPECT_EQ(back.recNo(), 0);

    // The active index survives a load only by name. PerGiorno is also defined in the file and
    // stays active above, while Sconosciuto is not and is cleared.
    MemTable other;
    other.addIndex(indexOn("Sconosciuto", "Id"));
    other.setActiveIndex(QStringLiteral("Sconosciuto"));
    LoadTableBinFromBytes(other, TableBinBytes(t), QStringLiteral("x.bin"));
    EXPECT_TRUE(other.activeIndex().isEmpty()) << "an index the file does not define goes";
}

TEST(BinFormat, EveryTruncationFailsNamingTheFileAndLeavesTheTableAlone)
{
    MemTable t;
    makeSample(t);
    const QByteArray good = TableBinBytes(t);
    MemTable target;
    target.setFields({def("Prima", FieldType::String, 5)});
    target.open();
    target.append();
    target.field("Prima").setString(QStringLiteral("resta"));
    target.post();
    // Every cut inside the header and definitions, then a sample of the
    // record bytes (the memo alone is 10 KB).
    for (qsizetype n = 0; n < good.size(); n += n < 600 ? 1 : 97) {
        // The same target takes every cut, so anything a failed load left behind would still be
        // there for the checks after the loop.
        const QString message = loadError(good.left(n), target);
        ASSERT_FALSE(message.isEmpty()) << "cut at " << n;
        EXPECT_TRUE(message.contains(QStringLiteral("\"Prova.bin\""))) << message.toStdString();
    }
    ASSERT_EQ(target.fieldCount(), 1);
    EXPECT_EQ(target.field("Prima").asString(), QStringLiteral("resta"));
}

TEST(BinFormat, DamagedFilesFailWithoutHugeAllocations)
{
    // One field with a one-letter name and one record with a one-letter text keep the layout short
    // enough to count by hand. The type byte is at 16 + 4 + 1 = 21, and the record is the last 1 +
    // 1 + 4 + 1 = 7 bytes.
    MemTable t;
    t.setFields({def("A", FieldType::String, 5)});
    t.open();
    t.append();
    t.field("A").setString(QStringLiteral("x"));
    t.post();
    const QByteArray good = TableBinBytes(t);
    // Offsets: magic 0, version 8, field count 12, name length 16, name 20.
    // The file ends with the record count, then the record: mark, presence,
    // text length and the text "x".
    const qsizetype typeAt = 16 + 4 + 1;
    const qsizetype recordAt = good.size() - (1 + 1 + 4 + 1);
    QByteArray badType = good;
    badType[typeAt] = char(200);
    QByteArray badMark = good;
    badMark[recordAt] = 'X';
    QByteArray repeatFirst = good; // "as the previous record" in the first one
    repeatFirst[recordAt + 1] = 2;
    // A repeated value carries no length or text, so those five bytes go too. The only thing wrong
    // is then the reference to a previous record that does not exist.
    repeatFirst.chop(4 + 1);

    // The counts and lengths claim up to billions of items in a very small file; a loader that
    // reserved memory from them would ask for gigabytes. The trailing byte shows that the data
    // must end exactly with the last record.
    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"magic", QByteArray("NOTABLE!") + good.mid(8)},
        {"version", withU32At(good, 8, 2)},
        {"field count", withU32At(good, 12, 0xFFFFFFFFu)},
        {"string length", withU32At(good, 16, 0x7FFFFFFFu)},
        {"record count", withU32At(good, recordAt - 4, 0xFFFFFFF0u)},
        {"type", badType},
        {"record mark", badMark},
        {"repeat in the first record", repeatFirst},
        {"trailing bytes", good + "x"},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        // A new table for each case, so that being inactive afterwards says something about that
        // case alone.
        MemTable target;
        const QString message = loadError(c.bytes, target);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Il file \"Prova.bin\""))) << c.what;
        EXPECT_FALSE(target.isActive()) << c.what;
    }
}

TEST(BinFormat, FilesOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tabella.bin"));
    MemTable t;
    makeSample(t);
    SaveTableBin(t, path);
    // The second save is shorter than the first. Bytes of the old file left after its end would
    // make the load fail as trailing bytes.
    t.emptyTable();
    SaveTableBin(t, path); // replaces the previous file
    MemTable back;
    LoadTableBin(back, path);
    EXPECT_EQ(back.fieldCount(), t.fieldCount());
    EXPECT_EQ(back.recordCount(), 0);

    const QString missing = dir.filePath(QStringLiteral("Manca.bin"));
    EXPECT_TRUE(errorOf([&] { LoadTableBin(back, missing); }, "a missing file must fail")
                    .contains(missing));
    // A cache is read only when it is a regular file of a cache's size.
    const QString hostile = dir.filePath(QStringLiteral("Strano.bin"));
    // Every kind is made at the same path, so makeHostile has to succeed over what the previous
    // turn left there.
    for (const test::Hostile h : test::kEveryHostile) {
        SCOPED_TRACE(test::hostileName(h));
        ASSERT_TRUE(test::makeHostile(hostile, h, 1024 * 1024 * 1024));
        EXPECT_TRUE(errorOf([&] { LoadTableBin(back, hostile); }, "refused")
                        .startsWith(QStringLiteral("Impossibile leggere il file \"%1\": %2")
                                        .arg(hostile, test::hostileReason(h))));
    }
    // The parent folders do not exist, and saving is expected to fail and not to create them.
    const QString unwritable = dir.filePath(QStringLiteral("nessuna/cartella/T.bin"));
    EXPECT_TRUE(
        errorOf([&] { SaveTableBin(t, unwritable); }, "a file that cannot be written must fail")
            .startsWith(QStringLiteral("Impossibile scrivere il file")));
}

TEST(BinFormat, FilesLargerThanTheReadBufferLoadBackAndTheirTruncationsFail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Grande.bin"));
    MemTable t;
    t.setFields({def("N", FieldType::Integer), def("Testo", FieldType::Memo)});
    t.open();
    // Texts of every size around the 64 KB read buffer, one far beyond it.
    for (int n : {0, 1, 65535, 65536, 65537, 300000, 17, 70000}) {
        t.append();
        t.field("N").setInteger(n);
        // The letter depends on n, so neighbouring sizes differ: 65535, 65536 and 65537 give p, q
        // and r. The final "è" shows that the very end of each text arrives, and makes the text
        // for 0 one character long.
        t.field("Testo").setString(QString(n, QChar(u'a' + n % 26)) + QStringLiteral("è"));
        t.post();
    }
    SaveTableBin(t, path);
    MemTable back;
    LoadTableBin(back, path);
    ASSERT_EQ(back.recordCount(), t.recordCount());
    for (t.first(), back.first(); !t.eof(); t.next(), back.next())
        EXPECT_EQ(back.field("Testo").asString(), t.field("Testo").asString())
            << t.field("N").asInteger();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // 10 falls inside the version number, 65536 is exactly one buffer, 65540 is four bytes into
    // the next, and the last cut lacks a single byte.
    for (qsizetype cut :
         {qsizetype(10), qsizetype(65536), qsizetype(65540), whole.size() / 2, whole.size() - 1}) {
        const QString cutPath = dir.filePath(QStringLiteral("Tagliato.bin"));
        QFile out(cutPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(cut));
        // Closing flushes the bytes, so the load below sees the whole cut file.
        out.close();
        const QString message =
            errorOf([&] { LoadTableBin(back, cutPath); }, "cut at " + std::to_string(cut));
        EXPECT_TRUE(message.contains(cutPath)) << message.toStdString();
        EXPECT_EQ(back.recordCount(), t.recordCount()) << "the table stays as it was";
    }
}

TEST(BinFormat, RepeatedValuesAreWrittenOnceAndReadBackShared)
{
    MemTable t;
    t.setFields({def("Argomento", FieldType::String, 50), def("N", FieldType::Integer)});
    t.open();
    const QString topic = QString(40, u'x');
    for (int i = 0; i < 50; ++i) {
        t.append();
        // The null in record 25 breaks the run, so the topic has to be written again for record 26
        // and is shared on both sides of the gap.
        if (i != 25)
            t.field("Argomento").setString(topic);
        t.field("N").setInteger(i / 10);
        t.post();
    }
    const QByteArray bytes = TableBinBytes(t);
    // The limit is 3 * 40 + 50 * 12 = 720 bytes. Writing the topic in each of its 49 records would
    // take at least 49 * 40 = 1,960.
    EXPECT_LT(bytes.size(), 3 * topic.size() + 50 * 12) << "the topic is written where it changes";
    MemTable back;
    LoadTableBinFromBytes(back, bytes, QStringLiteral("x.bin"));
    int i = 0;
    for (back.first(); !back.eof(); back.next(), ++i) {
        EXPECT_EQ(back.field("Argomento").isNull(), i == 25);
        if (i != 25) {
            EXPECT_EQ(back.field("Argomento").asString(), topic);
        }
        EXPECT_EQ(back.field("N").asInteger(), i / 10);
    }
    // Counts the records read, since a load that returned too few would pass the checks inside the
    // loop.
    EXPECT_EQ(i, 50);
}

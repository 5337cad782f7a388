/*
 * Fills a memory table from one sheet of an Excel workbook. ImportWorkbook has SheetReader check
 * the file, run a separate reader program and decode the bytes it prints into cells ordered by row
 * and column. Only after that is the table touched, so a failed read leaves it as it was. One
 * forward pass over the cells then appends a record per row, with each value turned into text
 * under the regional settings. Reading problems surface as an Error thrown by SheetReader::fail.
 */
#include "document/ExcelImport.h"

#include "memtable/BinFormat.h"
#include "memtable/MemTable.h"
#include "platform/Folders.h"
#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/Util.h"
#include "util/WaitLoop.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vx9 {

namespace {

// The reader runs as a child process: the spreadsheet library may crash or
// run away on a damaged file, and must not take the program with it.
constexpr int kReaderTimeoutMs = 30000;
// Far beyond any reference workbook; a damaged one may claim more.
constexpr qsizetype kMaxReaderOutput = qsizetype(64) * 1024 * 1024;
constexpr unsigned kMaxColumns = 256; // the format's own limit
constexpr unsigned kMaxRows = 65536;

// These numbers are the type codes in the reader's output, so they must stay in step with that
// program. parse lets an unknown code through, and cellText then treats the cell as empty.
enum CellType : quint8 { Int = 1, Double = 2, Text = 3, Date = 4, DateTime = 5, Time = 6 };

// A cell's value stays in the reader's output, where it was read.
struct Cell
{
    // Rows and columns count from 0 here; only messages for the user add 1.
    quint32 row;
    quint32 column;
    quint8 type;
    QByteArrayView value;
};

// One sheet as the reader gave it: its used range and its non-empty cells,
// row by row.
struct Sheet
{
    // The cells' views point into this buffer, so it must live as long as they do and not be
    // modified. Returning a Sheet by value is fine, since QByteArray passes on its buffer instead
    // of copying the bytes.
    QByteArray output;
    unsigned rows = 0;
    unsigned columns = 0;
    std::vector<Cell> cells;
};

class SheetReader
{
public:
    explicit SheetReader(const QString &path) : path_(path) {}

    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(
            QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": %2.").arg(path_, why));
    }

    Sheet read(int sheet)
    {
        // Only a regular file of workbook size is handed to the reader: a
        // FIFO or a device would hold it until its time runs out.
        BoundedFile workbook;
        if (!workbook.open(path_, bound::kWorkbook))
            fail(workbook.missing() ? QStringLiteral("il file non esiste") : workbook.reason());
        workbook.close();
        Sheet result;
        // The output has to be in its final place before parse runs, because the cells will refer
        // to it.
        result.output = runReader(sheet);
        parse(result, sheet);
        return result;
    }

    // The cell's value as the text a field takes: null for an empty cell.
    static QString cellText(const Cell *cell)
    {
        if (!cell)
            return {};
        const FormatSettings &fmt = FormatSettings::regional();
        switch (cell->type) {
        case Int:
            return QString::number(qFromLittleEndian<qint64>(cell->value.constData()));
        case Double: {
            // The bits are assembled as an integer first, which settles the byte order, and then
            // copied into the double; reading the bytes directly through a double pointer would
            // break aliasing and alignment rules.
            const quint64 bits = qFromLittleEndian<quint64>(cell->value.constData());
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return generalNumberText(value);
        }
        case Text: {
            const QString text = QString::fromUtf8(cell->value);
            // An empty text is made null as well, because ImportWorkbook clears a field only on a
            // null string.
            return text.isEmpty() ? QString() : text;
        }
        case Date:
            return fmt.formatDate(QDate::fromString(QString::fromLatin1(cell->value), Qt::ISODate));
        case DateTime: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell->value),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // A date-time at midnight reads as the date alone.
            if (dt.time() == QTime(0, 0))
                return fmt.formatDate(dt.date());
            return fmt.formatDate(dt.date()) + u' ' + dt.time().toString(fmt.timeFormat);
        }
        case Time:
            return QTime::fromString(QString::fromLatin1(cell->value), QStringLiteral("HH:mm:ss"))
                .toString(fmt.timeFormat);
        default:
            return {};
        }
    }

private:
    QByteArray runReader(int sheet) const
    {
        const QString reader = JoinPath(programDir(), QStringLiteral("vx9-xls-reader"));
        if (!QFileInfo(reader).isExecutable())
            fail(QStringLiteral("manca il programma di lettura \"%1\"").arg(reader));
        QProcess process;
        process.setProgram(reader);
        process.setArguments({QFileInfo(path_).absoluteFilePath(), QString::number(sheet)});
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());

        // The windows keep painting while it reads; what the user does meanwhile is dropped.
        // A reader stopped is stopped at once: a box opened during the wait
        // holds its end back until it is answered.
        QByteArray output;
        bool tooLarge = false;
        bool timedOut = false;
        QEventLoop loop;
        // `loop` is the context of these connections and is destroyed before `output` and
        // `process`, so the handlers are gone by the time the process is torn down.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            output += process.readAllStandardOutput();
            if (output.size() > kMaxReaderOutput && !tooLarge) {
                tooLarge = true;
                process.kill();
                loop.quit();
            }
        });
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Qt does not emit finished for a program that could not start, so without this the wait
        // would last until the timer.
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                loop.quit();
        });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            process.kill();
            loop.quit();
        });
        limit.start(kReaderTimeoutMs);
        process.start();
        // If the start has already failed, its quit came before the loop ran and had no effect;
        // entering the loop now would wait for the full time limit.
        if (process.state() != QProcess::NotRunning)
            execWaitLoop(loop);

        if (process.error() == QProcess::FailedToStart)
            fail(QStringLiteral("impossibile avviare il programma di lettura \"%1\"").arg(reader));
        if (tooLarge || timedOut || process.state() != QProcess::NotRunning) {
            process.kill();
            // After the kill the process still has to be collected, otherwise it would be running
            // when the QProcess object is destroyed.
            process.waitForFinished(kReaderTimeoutMs);
            if (tooLarge)
                fail(QStringLiteral("il foglio è troppo grande"));
            fail(QStringLiteral("la lettura non è terminata entro %1 secondi")
                     .arg(kReaderTimeoutMs / 1000));
        }
        output += process.readAllStandardOutput();
        // The exit code is judged before the output is looked at, so the reader's own account of
        // an error reaches parse only if the program ends with code 0.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            fail(QStringLiteral("il file è danneggiato"));
        return output;
    }

    // The stream is a fixed header followed by tagged records: one D with the sheet's size, then C
    // for each cell, Z at the end, or E for an error. Anything out of this order is refused as
    // damaged.
    void parse(Sheet &result, int sheet) const
    {
        const QByteArray &bytes = result.output;
        const QByteArrayView magic("VX9XLS1\n");
        if (!bytes.startsWith(magic))
            fail(QStringLiteral("il file è danneggiato"));
        qsizetype at = magic.size();
        auto need = [&](qsizetype n) {
            // Compared with what is left, not by adding n to the position, so a huge length cannot
            // overflow the sum.
            if (n > bytes.size() - at)
                fail(QStringLiteral("il file è danneggiato"));
        };
        auto word = [&] {
            need(4);
            const quint32 value = qFromLittleEndian<quint32>(bytes.constData() + at);
            at += 4;
            return value;
        };
        bool sized = false;
        while (true) {
            need(1);
            const char tag = bytes.at(at++);
            if (tag == 'Z')
                break;
            if (tag == 'E') {
                // Each word is read in a statement of its own because the order in which call
                // arguments are evaluated is not fixed, and every read moves the position.
                const quint32 what = word();
                const quint32 a = word();
                const quint32 b = word();
                failure(what, a, b, qint32(word()), sheet);
            }
            if (tag == 'D' && !sized) {
                result.rows = word();
                result.columns = word();
                if (result.rows > kMaxRows || result.columns > kMaxColumns)
                    fail(QStringLiteral("il file è danneggiato"));
                sized = true;
                continue;
            }
            if (tag != 'C' || !sized)
                fail(QStringLiteral("il file è danneggiato"));
            Cell cell;
            cell.row = word();
            cell.column = word();
            need(1);
            cell.type = quint8(bytes.at(at++));
            const quint32 length = word();
            need(length);
            cell.value = QByteArrayView(bytes).sliced(at, length);
            at += length;
            // Strictly increasing by row, then column: after (2,4) comes (2,5), while a second
            // (2,4) or a (1,9) is refused. The single pass in ImportWorkbook relies on this.
            const bool inOrder = result.cells.empty() ||
                                 std::pair(cell.row, cell.column) >
                                     std::pair(result.cells.back().row, result.cells.back().column);
            // cellText reads eight bytes from a number without checking, so the length is enforced
            // here.
            const bool numeric = cell.type == Int || cell.type == Double;
            if (cell.row >= result.rows || cell.column >= result.columns || !inOrder ||
                (numeric && length != 8))
                fail(QStringLiteral("il file è danneggiato"));
            result.cells.push_back(std::move(cell));
        }
        if (!sized)
            fail(QStringLiteral("il file è danneggiato"));
    }

    // The reader's own account of why it could not read the sheet.
    [[noreturn]] void failure(quint32 what, quint32 a, quint32 b, qint32 code, int sheet) const
    {
        switch (what) {
        case 1:
            fail(QStringLiteral("non è una cartella di lavoro Excel (.xls) leggibile (errore %1)")
                     .arg(code));
        case 3:
            fail(QStringLiteral("il foglio %1 non esiste").arg(sheet));
        case 4:
            fail(QStringLiteral("il foglio %1 non è leggibile").arg(sheet));
        case 5:
            fail(QStringLiteral("la cella di riga %1, colonna %2 non è leggibile (errore %3)")
                     .arg(a + 1)
                     .arg(b + 1)
                     .arg(code));
        default:
            fail(QStringLiteral("il file è danneggiato"));
        }
    }

    QString path_;
};

} // namespace

QString generalNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded, as "d.dddddddddddddde±x".
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = sci.indexOf(u'e');
    int exponent = sci.mid(e + 1).toInt();
    QString digits = sci.left(e);
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QChar comma = FormatSettings::regional().decimalSeparator;
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Exponents from -5 to 14 are written out in full. With a decimal comma 0.00001 becomes
    // "0,00001", 0.0000015 becomes "1,5E-6" and 1e15 becomes "1E15".
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1)
            out += comma + digits.mid(1);
        out += QStringLiteral("E") + QString::number(exponent);
    } else if (exponent < 0) {
        out += QStringLiteral("0") + comma + QString(-exponent - 1, u'0') + digits;
    } else {
        // Digits before the separator: 1234.5 has 4, giving "1234", comma, "5"; 1200 has only the
        // digits "12" left, so two zeros are added back.
        const qsizetype whole = exponent + 1;
        if (digits.size() <= whole) {
            out += digits + QString(whole - digits.size(), u'0');
        } else {
            out += digits.left(whole) + comma + digits.mid(whole);
        }
    }
    return out;
}

void ImportWorkbook(const QString &fileName, MemTable &table, int skip, bool append, bool create,
                    int fieldLength, int sheet, bool isId, const QString &saveBin)
{
    const Sheet data = SheetReader(fileName).read(sheet);

    // When appending, the table keeps its records and fields, and `create` and `fieldLength` have
    // no effect.
    if (!append) {
        table.close();
        if (create) {
            table.clearFields();
            for (unsigned c = 0; c < data.columns; ++c) {
                FieldDef d;
                d.name = QString(QChar(char16_t(65 + c)));
                d.type = FieldType::String;
                d.size = fieldLength;
                table.addField(d);
            }
        }
    }
    table.open();

    const int fieldCount = table.fieldCount();
    const int firstField = isId ? 1 : 0;
    // The cells of the row at hand by column; the reader gives them in order.
    std::vector<const Cell *> row(data.columns, nullptr);
    auto cell = data.cells.cbegin();
    for (unsigned r = 0; r < data.rows; ++r) {
        std::fill(row.begin(), row.end(), nullptr);
        // This must run for skipped rows too: were their cells not consumed, the iterator would
        // stay on them and no later row would match.
        for (; cell != data.cells.cend() && cell->row == r; ++cell)
            row[cell->column] = &*cell;
        if (r < unsigned(std::max(skip, 0)))
            continue;
        // A row without cells inside the used range still gets a record, with the imported fields
        // cleared. With isId set, field 0 is left out of the loop and field 1 takes the first
        // column.
        table.appendRecord([&] {
            for (int p = firstField; p < fieldCount; ++p) {
                // Field p takes column p (IsId) or p + 1, columns counted from 1.
                const unsigned column = unsigned(isId ? p - 1 : p);
                const QString text =
                    SheetReader::cellText(column < data.columns ? row[column] : nullptr);
                Field f = table.field(p);
                if (text.isNull())
                    f.clear();
                else
                    f.setAsText(text);
            }
        });
    }
    table.first();

    if (!saveBin.isEmpty())
        SaveTableBin(table, saveBin);
}

} // namespace vx9

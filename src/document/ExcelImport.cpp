#include "document/ExcelImport.h"

#include "memtable/BinFormat.h"
#include "memtable/MemTable.h"
#include "util/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>

namespace vx9 {

namespace {

// Owns an open workbook; FreeXL wants its handle closed whatever happened.
class Workbook
{
public:
    explicit Workbook(const QString &path) : path_(path)
    {
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("il file non esiste"));
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK)
            fail(QStringLiteral("non è una cartella di lavoro Excel (.xls) leggibile (errore %1)")
                     .arg(rc));
    }
    ~Workbook()
    {
        if (handle_)
            freexl_close(handle_);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(
            QStringLiteral("Impossibile leggere il foglio di calcolo \"%1\": %2.").arg(path_, why));
    }

    // Makes sheet `sheet` (from 1) the active one; returns its used rows and
    // columns.
    void selectSheet(int sheet, unsigned &rows, unsigned &columns)
    {
        unsigned count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            fail(QStringLiteral("il file è danneggiato"));
        if (sheet < 1 || unsigned(sheet) > count)
            fail(QStringLiteral("il foglio %1 non esiste").arg(sheet));
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(handle_, (unsigned short)(sheet - 1)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
            fail(QStringLiteral("il foglio %1 non è leggibile").arg(sheet));
        columns = cols;
    }

    // The cell's value as the text a field takes: null for an empty cell.
    QString cellText(unsigned row, unsigned column)
    {
        FreeXL_CellValue cell;
        const int rc = freexl_get_cell_value(handle_, row, (unsigned short)column, &cell);
        if (rc == FREEXL_ILLEGAL_CELL_ROW_COL)
            return {};
        if (rc != FREEXL_OK)
            fail(QStringLiteral("la cella di riga %1, colonna %2 non è leggibile (errore %3)")
                     .arg(row + 1)
                     .arg(column + 1)
                     .arg(rc));
        const FormatSettings &fmt = FormatSettings::regional();
        switch (cell.type) {
        case FREEXL_CELL_INT:
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return generalNumberText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
            const QString text = QString::fromUtf8(cell.value.text_value);
            return text.isEmpty() ? QString() : text;
        }
        case FREEXL_CELL_DATE:
            return fmt.formatDate(
                QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate));
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // A date-time at midnight reads as the date alone.
            if (dt.time() == QTime(0, 0))
                return fmt.formatDate(dt.date());
            return fmt.formatDate(dt.date()) + u' ' + dt.time().toString(fmt.timeFormat);
        }
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("HH:mm:ss"))
                .toString(fmt.timeFormat);
        default:
            return {};
        }
    }

private:
    QString path_;
    const void *handle_ = nullptr;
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
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1)
            out += comma + digits.mid(1);
        out += QStringLiteral("E") + QString::number(exponent);
    } else if (exponent < 0) {
        out += QStringLiteral("0") + comma + QString(-exponent - 1, u'0') + digits;
    } else {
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
    Workbook book(fileName);
    unsigned rows = 0, columns = 0;
    book.selectSheet(sheet, rows, columns);

    if (!append) {
        table.close();
        if (create) {
            table.clearFields();
            for (unsigned c = 0; c < columns; ++c) {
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
    for (unsigned row = unsigned(std::max(skip, 0)); row < rows; ++row) {
        table.append();
        try {
            for (int p = firstField; p < fieldCount; ++p) {
                // Field p takes column p (IsId) or p + 1, columns counted from 1.
                const unsigned column = unsigned(isId ? p - 1 : p);
                const QString text = book.cellText(row, column);
                Field f = table.field(p);
                if (text.isNull())
                    f.clear();
                else
                    f.setAsText(text);
            }
            table.post();
        } catch (...) {
            table.cancel();
            throw;
        }
    }
    table.first();

    if (!saveBin.isEmpty())
        SaveTableBin(table, saveBin);
}

} // namespace vx9

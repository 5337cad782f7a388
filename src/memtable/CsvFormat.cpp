/*
 * Turns a memory table into exchange text and fills a table from such text. The text holds a
 * version line, a block of field definitions with the index definitions nested inside it, a header
 * of display names and one line per record. Writing escapes a value, quotes it and adds a
 * delimiter; reading undoes these steps in reverse order, so the helpers of both directions have
 * to change together. The reader makes one pass over the lines, guided by two block flags:
 * definitions rebuild the table first, then the header decides which field each column fills, then
 * the records are appended.
 */
#include "memtable/CsvFormat.h"

#include "memtable/MemTable.h"
#include "util/Error.h"

#include <QHash>
#include <QStringList>

namespace vx9 {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kDelimiter = u',';
constexpr QChar kEscape = u'%';

// The reader compares the first value of a line with these markers exactly, case included. A
// changed marker would make texts already written read as if their definition lines were something
// else.
const QString kVersionMarker = QStringLiteral("@@FILE VERSION@@");
const QString kTableDefStart = QStringLiteral("@@TABLEDEF START@@");
const QString kTableDefEnd = QStringLiteral("@@TABLEDEF END@@");
const QString kIndexDefStart = QStringLiteral("@@INDEXDEF START@@");
const QString kIndexDefEnd = QStringLiteral("@@INDEXDEF END@@");
constexpr int kFileVersion = 251;
// Far beyond any real table of a declaration; a text of more rows is refused
// before any of them is built.
constexpr qsizetype kMaxRows = 100000;

// Indexed by the numeric value of FieldType in both directions, so the order must follow that
// enumeration. The names themselves stand in the exchange text, and renaming one makes texts that
// use it unreadable.
const char *const kTypeNames[fieldTypeCount] = {
    "Unknown",      "String",      "SmallInt",      "Integer",
    "Word",         "Boolean",     "Float",         "Currency",
    "BCD",          "Date",        "Time",          "DateTime",
    "Bytes",        "VarBytes",    "AutoInc",       "Blob",
    "Memo",         "Graphic",     "FmtMemo",       "ParadoxOle",
    "dBaseOle",     "TypedBinary", "Cursor",        "FixedChar",
    "WideString",   "LargeInt",    "ADT",           "Array",
    "Reference",    "DataSet",     "HugeBlob",      "HugeClob",
    "Variant",      "Interface",   "Dispatch",      "Guid",
    "SQLTimeStamp", "FMTBcdField", "FixedWideChar", "WideMemo",
    "LongWord",     "ShortInt",    "Byte",          "Extended",
    "Connection",   "Params",      "Stream",        "SQLTimeStampOffset",
    "Object",       "Single"};

// Types the exchange text may name but the reader refuses to build.
bool refusedType(FieldType t)
{
    switch (t) {
    case FieldType::Unknown:
    case FieldType::Cursor:
    case FieldType::Reference:
    case FieldType::DataSet:
    case FieldType::Variant:
    case FieldType::Interface:
    case FieldType::Dispatch:
    case FieldType::Connection:
    case FieldType::Params:
    case FieldType::Stream:
    case FieldType::SQLTimeStampOffset:
    case FieldType::Object:
    case FieldType::Single:
        return true;
    default:
        return false;
    }
}

// Indexed by the numeric value of FieldKind when writing, and the position found is cast back to
// FieldKind when reading, so the order must match that enumeration.
const char *const kKindNames[] = {"Data", "Calculated", "Lookup", "InternalCalc", "Aggregate"};

// ------------------------------------------------------------------ writing

QString quoted(const QString &text)
{
    // Quotes inside the text are doubled, so a single quote marks the end of the value: say "hi"
    // becomes "say ""hi""". The reserved size covers the two outer quotes; doubled ones let the
    // string grow.
    QString out;
    out.reserve(text.size() + 2);
    out += kQuote;
    for (QChar c : text) {
        if (c == kQuote)
            out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

QString escaped(const QString &text)
{
    // splitLines cuts at NUL, CR and LF even between quotes, so these three must not reach the
    // output as they are. A CR LF pair becomes %c%n, and the percent sign is doubled so that 50%
    // is written 50%% and cannot be taken for the start of an escape.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0:
            out += kEscape, out += u'0';
            break;
        case '\r':
            out += kEscape, out += u'c';
            break;
        case '\n':
            out += kEscape, out += u'n';
            break;
        case '%':
            out += kEscape, out += kEscape;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString fieldDefinitionText(const FieldDef &d)
{
    // The first five items have fixed places: type, size, label, edit mask, width. Label and mask
    // are quoted here because they may hold commas or blanks, and the caller quotes the finished
    // definition once more, which doubles these inner quotes.
    QString s = d.name + u'=' + csvTypeName(d.type) + kDelimiter +
                QString::number(hasSizeLimit(d.type) ? d.size : 0) + kDelimiter +
                quoted(d.displayName()) + kDelimiter + quoted(d.editMask) + kDelimiter +
                QString::number(d.effectiveDisplayWidth());
    // The flags are optional, so the number of items varies from seven to ten. Kind and default
    // follow them as the last two items, which lets the reader find those from the end.
    if (d.required)
        s += QStringLiteral(",REQ");
    if (d.readOnly)
        s += QStringLiteral(",RO");
    if (!d.visible)
        s += QStringLiteral(",INV");
    s += kDelimiter + QString::fromLatin1(kKindNames[int(d.kind)]) + kDelimiter +
         quoted(d.defaultExpression);
    return s;
}

QString indexDefinitionText(const IndexDef &d)
{
    // The field list is quoted because it may itself contain separators. Its place and that of the
    // display name are fixed; the flags after them are found by their text, not by position.
    QString s = d.name + u'=' + quoted(d.fields) + kDelimiter + quoted(d.displayName);
    if (d.descending)
        s += QStringLiteral(",DESC");
    if (d.caseInsensitive)
        s += QStringLiteral(",CASE");
    if (d.nonMaintained)
        s += QStringLiteral(",NONMT");
    if (d.unique)
        s += QStringLiteral(",UNIQ");
    return s;
}

QString valueText(Field f)
{
    // Text is escaped and bytes are packed into printable characters; the other classes use the
    // regional formatting that setFromText parses with, so both must keep using the same settings.
    // The result may contain quotes or commas, and the caller has to quote it.
    const ValueClass vc = valueClass(f.type());
    if (vc == ValueClass::Text)
        return escaped(f.asString());
    if (vc == ValueClass::Bytes)
        return encodeSixBit(f.asBytes());
    return f.asText(FormatSettings::regional());
}

void writeLine(QByteArray &out, const QString &line)
{
    // The CR LF pair counts as one line end in splitLines, so no empty line appears between two
    // written lines.
    out += line.toUtf8();
    out += "\r\n";
}

// ------------------------------------------------------------------ reading

// The text split into lines: a line ends at a byte 0, LF or CR, and one more
// of those bytes after it belongs to the same line end.
QList<QByteArray> splitLines(const QByteArray &csv)
{
    // Splitting the raw bytes before decoding is sound because in UTF-8 the bytes 0, LF and CR do
    // not occur inside a longer sequence. CR LF CR LF yields an empty line, while LF LF is taken
    // as one line end.
    QList<QByteArray> lines;
    const char *p = csv.constData();
    const qsizetype n = csv.size();
    auto isEnd = [](char c) { return c == 0 || c == '\n' || c == '\r'; };
    qsizetype start = 0, i = 0;
    while (i < n) {
        if (!isEnd(p[i])) {
            ++i;
            continue;
        }
        lines.append(csv.mid(start, i - start));
        ++i;
        // Takes the second byte of a pair such as CR LF; without this each written line would be
        // followed by an empty one, and an empty line ends the definition scan.
        if (i < n && isEnd(p[i]))
            ++i;
        start = i;
    }
    if (start < n)
        lines.append(csv.mid(start));
    return lines;
}

// One value of a line from `pos`, which ends after the delimiter that closed
// it. A value that was never quoted and is empty is null.
QString nextValue(const QString &line, qsizetype &pos, bool &isNull)
{
    // Quotes switch the meaning of the delimiter and are not copied; inside them a doubled quote
    // stands for one. The end of the line also ends a value, so an unclosed quote takes the rest
    // of the line.
    QString value;
    bool inQuotes = false, wasQuoted = false;
    const qsizetype n = line.size();
    while (pos < n) {
        const QChar c = line[pos];
        if (c == kQuote) {
            if (inQuotes && pos + 1 < n && line[pos + 1] == kQuote) {
                value += kQuote;
                pos += 2;
                continue;
            }
            inQuotes = !inQuotes;
            wasQuoted = true;
            ++pos;
            continue;
        }
        if (!inQuotes && c == kDelimiter) {
            ++pos;
            break;
        }
        value += c;
        ++pos;
    }
    // The quotes carry the difference between empty and null: "", gives an empty string, while a
    // bare comma gives null. The writer relies on this by putting nothing but the delimiter for a
    // null field.
    isNull = !wasQuoted && value.isEmpty();
    return value;
}

QString firstValue(const QString &line)
{
    qsizetype pos = 0;
    bool isNull;
    return nextValue(line, pos, isNull);
}

// A definition line is one quoted value: the text between the opening quote
// and the quote that closes it, doubled quotes read as one.
QString unquoteLine(const QString &line)
{
    // A line without an opening quote is accepted as it stands. Otherwise whatever follows the
    // closing quote is ignored. This removes the outer quoting only: ""Price"" inside the line
    // comes out as "Price", still quoted for splitCommaList.
    if (!line.startsWith(kQuote))
        return line;
    QString out;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == kQuote) {
            if (i + 1 < line.size() && line[i + 1] == kQuote) {
                out += kQuote;
                ++i;
                continue;
            }
            break;
        }
        out += line[i];
    }
    return out;
}

bool isBlank(QChar c)
{
    // NUL is left out on purpose of the range: splitCommaList treats it as the end of the list,
    // not as a separator.
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// A comma list as string lists read it: items are separated by commas or
// blanks, quoted items may hold both, two commas in a row give an empty item.
QStringList splitCommaList(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    // Each turn reads one item and at most one comma. For a,,b the second turn starts on a comma,
    // takes an empty item without advancing and then steps over that comma, giving a, an empty
    // item and b.
    while (p < n && text[p] != QChar(0)) {
        QString item;
        if (text[p] == kQuote) {
            ++p;
            while (p < n) {
                if (text[p] == kQuote) {
                    if (p + 1 < n && text[p + 1] == kQuote) {
                        item += kQuote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // An unquoted item ends at a blank as well as at a comma, so a b gives two items.
            // Items with blanks have to be quoted to stay whole.
            while (p < n && text[p].unicode() > ' ' && text[p] != kDelimiter)
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        if (p < n && text[p] == kDelimiter) {
            // A comma at the very end announces one more, empty item, which the loop would not
            // reach since nothing follows: a, gives a and an empty item.
            if (p + 1 == n)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

// A whole number of a field definition; what names it in the message.
int wholeNumber(const QString &text, const QString &what, const QString &definition)
{
    // Parsed into 64 bits first, so that a number too large for int is refused with a message
    // instead of being cut down to a wrong value.
    qint64 n;
    if (!parseInteger(text, n) || n < INT_MIN || n > INT_MAX)
        throw Error(QStringLiteral("%1 del campo non valida (%2) nel file CSV. (%3)")
                        .arg(what, text, definition));
    return int(n);
}

FieldDef fieldFromDefinition(const QString &text)
{
    // The name is everything before the first equals sign. Without one the whole text is the name
    // and the item list is empty, so the type lookup below gets an empty name.
    const qsizetype eq = text.indexOf(u'=');
    FieldDef d;
    d.name = eq < 0 ? text : text.left(eq);
    QStringList items = splitCommaList(eq < 0 ? QString() : text.mid(eq + 1));
    // The default is taken off first, then the kind is the last item left.
    // Code=String,10,"Code","",10,REQ,Data,"" has eight items: the empty default goes, Data
    // becomes the kind, and items 0 to 4 keep their places despite the flag. Six items mean a kind
    // but no default, fewer mean neither.
    if (items.size() > 6)
        d.defaultExpression = items.takeLast();
    QString kind = QStringLiteral("Data");
    if (items.size() >= 6)
        kind = items.last();
    auto item = [&](int i) { return i < items.size() ? items[i] : QString(); };

    if (!csvAcceptedType(item(0), d.type))
        throw Error(
            QStringLiteral("Tipo di campo sconosciuto (%1) nel file CSV. (%2)").arg(item(0), text));
    d.size = wholeNumber(item(1), QStringLiteral("Dimensione"), text);
    d.displayLabel = item(2);
    d.editMask = item(3);
    d.displayWidth = wholeNumber(item(4), QStringLiteral("Larghezza"), text);
    d.required = text.contains(QStringLiteral(",REQ"));
    d.readOnly = text.contains(QStringLiteral(",RO"));
    d.visible = !text.contains(QStringLiteral(",INV"));
    // A kind that matches no known name leaves the field a Data field instead of raising an error.
    d.kind = FieldKind::Data;
    for (int k = 0; k < int(std::size(kKindNames)); ++k)
        if (kind == QLatin1String(kKindNames[k]))
            d.kind = FieldKind(k);
    // A label equal to the name is no label of its own.
    if (d.displayLabel == d.name)
        d.displayLabel.clear();
    return d;
}

IndexDef indexFromDefinition(const QString &text)
{
    const qsizetype eq = text.indexOf(u'=');
    IndexDef d;
    d.name = eq < 0 ? text : text.left(eq);
    // QStringList::value gives an empty string for a position past the end, so a definition with
    // fewer items still yields an index, with those parts empty.
    const QStringList items = splitCommaList(eq < 0 ? QString() : text.mid(eq + 1));
    d.fields = items.value(0);
    d.displayName = items.value(1);
    d.descending = text.contains(QStringLiteral(",DESC"));
    d.caseInsensitive = text.contains(QStringLiteral(",CASE"));
    d.nonMaintained = text.contains(QStringLiteral(",NONMT"));
    d.unique = text.contains(QStringLiteral(",UNIQ"));
    return d;
}

QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // Pairs are consumed from left to right, which keeps %%n apart from %n: the first gives a
    // percent sign followed by the letter n, the second a line feed.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != kEscape) {
            out += c;
            continue;
        }
        if (i + 1 == n)
            break; // a lone escape character at the very end is dropped
        const QChar e = text[++i];
        if (e == u'0')
            out += QChar(0);
        else if (e == u'c')
            out += u'\r';
        else if (e == u'n')
            out += u'\n';
        else if (e == kEscape)
            out += kEscape;
        else
            out += c, out += e; // never written; kept as it stands
    }
    return out;
}

void setFromText(Field f, const QString &value, bool isNull)
{
    // Null is settled before the value class is looked at, because an empty text is a valid value
    // for a text field and must not end up the same as null.
    if (isNull) {
        f.clear();
        return;
    }
    switch (valueClass(f.type())) {
    case ValueClass::Text:
        f.setString(unescaped(value));
        break;
    case ValueClass::Bytes:
        f.setBytes(decodeSixBit(value));
        break;
    case ValueClass::Boolean:
        // The comparison is exact and minds case; a text other than True sets the field to false
        // and raises no error here.
        f.setBoolean(value == QLatin1String("True"));
        break;
    default:
        f.setAsText(value, FormatSettings::regional());
    }
}

} // namespace

QString csvTypeName(FieldType type)
{
    const int i = int(type);
    return i >= 0 && i < fieldTypeCount ? QString::fromLatin1(kTypeNames[i]) : QString();
}

bool csvAcceptedType(const QString &name, FieldType &type)
{
    // The match minds case. When the name is unknown or refused, type is left untouched, so
    // callers must check the result before using it.
    for (int i = 0; i < fieldTypeCount; ++i)
        if (name == QLatin1String(kTypeNames[i])) {
            if (refusedType(FieldType(i)))
                return false;
            type = FieldType(i);
            return true;
        }
    return false;
}

QString encodeSixBit(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    // The length is 8n/6 rounded up, computed in 64 bits so that the multiplication cannot
    // overflow: 1 byte needs 2 characters, 2 need 3, and 3 need 4. The loop fills the
    // uninitialized string exactly.
    QString out(qsizetype((4 * qint64(n) + 2) / 3), Qt::Uninitialized);
    QChar *o = out.data();
    quint32 bits = 0;
    int have = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Bits are taken lowest first, six to a character, offset by 32. The byte 65 gives 65 & 63
        // = 1, character 33, and the remaining 1 gives character 33 again, so it is written as !!.
        // The output lies in 32 to 95, which includes quote and comma.
        bits |= quint32(quint8(bytes[i])) << have;
        have += 8;
        while (have >= 6) {
            *o++ = QChar(ushort(32 + (bits & 0x3F)));
            bits >>= 6;
            have -= 6;
        }
    }
    // The bits left over go into a last character whose upper bits are zero.
    if (have > 0)
        *o++ = QChar(ushort(32 + (bits & 0x3F)));
    return out;
}

QByteArray decodeSixBit(const QString &text)
{
    const qsizetype m = text.size();
    // Six bits per character give 3m/4 whole bytes, rounded down, so the padding bits of the last
    // character make no byte of their own.
    QByteArray out(qsizetype(3 * qint64(m) / 4), Qt::Uninitialized);
    char *o = out.data();
    char *const end = o + out.size();
    quint32 bits = 0;
    int have = 0;
    for (qsizetype i = 0; i < m && o != end; ++i) {
        // Undoes encodeSixBit in the same bit order: for !! the first character puts in 1, the
        // second adds 1 shifted by 6, and 65 comes out as the byte. The mask reduces a character
        // outside 32 to 95 to six bits instead of refusing it.
        bits |= quint32((text[i].unicode() - 32) & 0x3F) << have;
        have += 6;
        if (have >= 8) {
            *o++ = char(bits & 0xFF);
            bits >>= 8;
            have -= 8;
        }
    }
    return out;
}

QByteArray WriteTableAsCsv(MemTable &table)
{
    // One list of field positions drives the definitions, the header and the values, which keeps
    // the columns of each record in line with the header.
    QVector<int> written;
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.fields()[i].isStored())
            written << i;

    QByteArray out;
    writeLine(out, quoted(kVersionMarker) + kDelimiter + quoted(QString::number(kFileVersion)));
    writeLine(out, quoted(kTableDefStart));
    for (int i : written)
        writeLine(out, quoted(fieldDefinitionText(table.fields()[i])));
    // The index block is written inside the table block. The reader depends on this nesting, since
    // the end of the table block is where it opens the table.
    writeLine(out, quoted(kIndexDefStart));
    for (const IndexDef &d : table.indexDefs())
        writeLine(out, quoted(indexDefinitionText(d)));
    writeLine(out, quoted(kIndexDefEnd));
    writeLine(out, quoted(kTableDefEnd));

    QString header;
    for (int i : written)
        header += quoted(table.fields()[i].displayName()) + kDelimiter;
    writeLine(out, header);

    // A table that is not active still yields its definitions and header, without record lines.
    if (!table.isActive())
        return out;
    // A view of our own walks every record in the table's order, past any
    // filter, without moving the table's cursor or firing its events.
    MemTable view(table.name());
    view.attachTo(table);
    // The active index takes precedence, and the sort fields are used only when there is none, so
    // the records are written in the order the table itself has.
    if (!table.activeIndex().isEmpty())
        view.setActiveIndex(table.activeIndex());
    else if (!table.sortFields().isEmpty())
        view.sortOn(table.sortFields(), table.sortDescending());
    QString line;
    for (view.first(); !view.eof(); view.next()) {
        line.clear();
        for (int i : written) {
            // A null field adds nothing but its delimiter, which nextValue reads back as null; an
            // empty text still gets its pair of quotes.
            const Field f = view.field(i);
            if (!f.isNull())
                line += quoted(valueText(f));
            line += kDelimiter;
        }
        writeLine(out, line);
    }
    return out;
}

void ReadCsvIntoTable(const QByteArray &csv, MemTable &table)
{
    const QList<QByteArray> lines = splitLines(csv);
    qsizetype next = 0;
    // Lives until the function returns or throws, so it spans the rebuilding of the fields as well
    // as the appending of the records.
    ControlsDisabled quiet(table);

    // Definition block; the scan ends on the header line, an empty line or
    // the end of the text.
    bool inDefinitions = false, inIndexes = false, haveHeader = false;
    QString header;
    while (next < lines.size()) {
        const QString line = QString::fromUtf8(lines[next]);
        if (line.isEmpty())
            break;
        ++next;
        // A definition line is quoted as a whole, so its first value is the entire definition and
        // not a part cut at an inner comma. A marker can therefore be recognized by plain
        // comparison, also on the version line, whose number is not looked at.
        const QString first = firstValue(line);
        if (first == kVersionMarker)
            continue;
        if (first == kTableDefStart) {
            // The definitions replace the existing fields, and the table stays closed until the
            // block ends. A text without this block keeps the table's fields and matches its
            // columns to those.
            table.close();
            table.clearFields();
            inDefinitions = true;
        } else if (first == kTableDefEnd) {
            table.open();
            inDefinitions = false;
        } else if (first == kIndexDefStart) {
            table.clearIndexes();
            inIndexes = true;
        } else if (first == kIndexDefEnd) {
            inIndexes = false;
        } else if (inIndexes) {
            // This test has to come before the one for inDefinitions: inside the nested index
            // block both flags are set, and the line would otherwise be read as a field.
            table.addIndex(indexFromDefinition(unquoteLine(line)));
        } else if (inDefinitions) {
            table.addField(fieldFromDefinition(unquoteLine(line)));
        } else {
            // The first line outside a block that is no marker is taken as the header, whatever it
            // holds. Data begins on the line after it.
            header = line;
            haveHeader = true;
            break;
        }
    }

    // Columns: -1 for a column read past.
    QVector<int> columns;
    if (haveHeader) {
        // The fields of each display name, without regard to case, in
        // their order: two fields may share a label, and the writer gives
        // each its column, so the n-th column of a name is the n-th field
        // of it (a column more than the fields is read past).
        QHash<QString, QVector<int>> byDisplayName;
        byDisplayName.reserve(table.fieldCount());
        for (int i = 0; i < table.fieldCount(); ++i)
            byDisplayName[table.fields()[i].displayName().toCaseFolded()] << i;
        QHash<QString, int> seen;
        qsizetype pos = 0;
        while (pos < header.size()) {
            bool isNull;
            const QString name = nextValue(header, pos, isNull).toCaseFolded();
            const QVector<int> fields = byDisplayName.value(name);
            // Counts the columns seen under each name. If fields 2 and 5 are both labelled Price,
            // the first Price column goes to 2, the second to 5 and a third gets -1.
            const int n = seen[name]++;
            int found = n < fields.size() ? fields[n] : -1;
            // A field that is not of kind Data still uses up its column, so later columns of the
            // same name stay aligned, but its values are not loaded.
            if (found >= 0 && table.fields()[found].kind != FieldKind::Data)
                found = -1;
            columns << found;
        }
    } else {
        // Without a header the columns are assigned by position, and a field of another kind keeps
        // its place as a column read past.
        for (int i = 0; i < table.fieldCount(); ++i)
            columns << (table.fields()[i].kind == FieldKind::Data ? i : -1);
    }
    // Reached when there is neither a header nor a field, as a header line yields at least one
    // column.
    if (columns.isEmpty())
        throw Error(QStringLiteral("Couldnt determine field count for load."));

    qsizetype rows = 0;
    // Empty lines are not counted, just as the loading loop below skips them, so the limit applies
    // to the records that would really be appended.
    for (qsizetype i = next; i < lines.size(); ++i)
        rows += lines[i].isEmpty() ? 0 : 1;
    if (rows > kMaxRows)
        throw Error(QStringLiteral("Il testo CSV ha %1 righe di dati, più delle %2 che possono "
                                   "essere lette.")
                        .arg(rows)
                        .arg(kMaxRows));

    // Needed for a text without a definition block, where nothing above has opened the table.
    table.open();
    for (; next < lines.size(); ++next) {
        if (lines[next].isEmpty())
            continue;
        const QString line = QString::fromUtf8(lines[next]);
        // The fields are set inside the callback, while the new record is being filled. A row with
        // fewer values than columns leaves the remaining fields as appendRecord prepared them.
        table.appendRecord([&] {
            qsizetype pos = 0;
            for (int col = 0; pos < line.size() - 1; ++col) {
                bool isNull;
                const QString value = nextValue(line, pos, isNull);
                // Values beyond the known columns and those of columns marked -1 are still parsed,
                // because that is what moves pos on to the next value.
                if (col < columns.size() && columns[col] >= 0)
                    setFromText(table.field(columns[col]), value, isNull);
            }
        });
    }
    table.first();
}

} // namespace vx9

/*
 * Fills a table from one named section of a parsed XML document, in two stages. The field
 * definitions stored with the section shape two scratch tables: one for the fields the target
 * stores, one for the others, whose values are converted and then dropped. Rows are read into
 * these first, and the target is emptied and refilled, row by row, only when the whole section has
 * been read. A malformed section therefore raises an error while the target is still untouched,
 * whereas an error during the refill leaves it partly filled. The scratch tables must have their
 * fields defined before they are opened and receive rows.
 */
#include "docfile/XML2DataSet.h"

#include "docfile/Base64.h"
#include "docfile/PayloadSplitter.h"
#include "docfile/TypeWords.h"
#include "memtable/MemTable.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/Util.h"

#include <QSet>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

namespace vx9 {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool sameName(const char *a, const QByteArray &b)
{
    return qstricmp(a, b.constData()) == 0;
}

// First element named `name` (any letter case) below `root`, depth first.
// Iterative, so that deeply nested input cannot exhaust the stack.
pugi::xml_node findElement(pugi::xml_node root, const QByteArray &name)
{
    // A null root has no first child, so the search then ends at once with a null node.
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element && sameName(n.name(), name))
            return n;
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        // Climb until a node with a next sibling turns up. The root is tested first, so the search
        // never strays into the root's own siblings.
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            break;
        n = n.next_sibling();
    }
    return {};
}

// Marked noreturn so that functions with a result, such as payload, may end in a call to it
// without a return statement.
[[noreturn]] void fail(const QString &why)
{
    throw Error(why);
}

// A whole number as attributes hold it; an empty or missing value is 0 when
// `emptyIsZero`.
qint64 wholeNumber(const pugi::xml_attribute &attr, const char *what, bool emptyIsZero)
{
    // pugixml gives an empty string for a missing attribute, so a missing and an empty one are
    // treated alike here.
    const QString t = text(attr.value());
    if (t.isEmpty() && emptyIsZero)
        return 0;
    qint64 n = 0;
    if (!parseInteger(t, n))
        fail(QStringLiteral("'%1' non è un valido %2").arg(t, QLatin1String(what)));
    return n;
}

// Types that are not held as one plain value; defineFields rejects a section that declares one of
// them.
bool isNested(FieldType type)
{
    return type == FieldType::ADT || type == FieldType::Array || type == FieldType::Reference ||
           type == FieldType::DataSet;
}

// More rows than any declaration holds; a file that claims more is refused
// before it can take the machine's memory.
constexpr int kMaxSectionRows = 100000;

// The temporary table's fields, from the section's stored definitions. Only
// the fields the document's table has are kept in its rows: the others would
// be dropped anyway and cost a value in every row. They go to `passedOver`,
// a table of one row at a time, where their values are still checked.
void defineFields(pugi::xml_node fielddefs, MemTable &tmp, const MemTable &table,
                  MemTable &passedOver)
{
    QVector<FieldDef> others;
    QVector<FieldDef> defs;
    QSet<QString> seen;
    for (pugi::xml_node def = fielddefs.first_child(); def; def = def.next_sibling()) {
        if (def.type() != pugi::node_element)
            continue;
        FieldDef d;
        d.name = text(def.attribute("name").value());
        const QString word = text(def.attribute("datatype").value());
        const qint64 size = wholeNumber(def.attribute("fieldsize"), "fieldsize", true);
        // Only the exact lower-case word "true" sets the flag; a missing attribute or any other
        // word leaves the field optional.
        d.required = qstrcmp(def.attribute("required").as_string("false"), "true") == 0;
        FieldType type;
        if (!datapacketTypeFromWord(word, type) || isNested(type))
            fail(QStringLiteral("Campo %1 di tipo %2 non gestito").arg(d.name, word));
        // Checked while still 64 bits wide, since the narrowing to int below would otherwise
        // change a large size silently.
        if (size < 0 || size > std::numeric_limits<int>::max())
            fail(QStringLiteral("Dimensione del campo %1 non valida").arg(d.name));
        d.size = int(size);
        d.type = type;
        d.displayLabel = text(def.attribute("displaylabel").value());
        d.editMask = text(def.attribute("editmask").value());
        const qint64 width = wholeNumber(def.attribute("displaywidth"), "displaywidth", true);
        // Unlike the field size, a width out of range is brought into range instead of being
        // refused: -5 becomes 0.
        d.displayWidth = int(std::clamp<qint64>(width, 0, std::numeric_limits<int>::max()));
        d.readOnly = qstrcmp(def.attribute("readonly").value(), "true") == 0;
        // Names are compared without letter case, so "Note" and "NOTE" clash. The set covers the
        // fields of both scratch tables, because it is filled before they are divided.
        const QString key = d.name.toLower();
        if (seen.contains(key))
            fail(QStringLiteral("%1: il campo '%2' è definito due volte").arg(tmp.name(), d.name));
        seen.insert(key);
        const int inTable = table.fieldIndex(d.name);
        // A field the target has but does not store counts as one it lacks, so its values are
        // checked and dropped too.
        if (inTable >= 0 && table.fields()[inTable].isStored())
            defs << d;
        else
            others << d;
    }
    tmp.setFields(defs);
    passedOver.setFields(others);
}

bool fitsType(FieldType type, qint64 n)
{
    return integerRange(type).contains(n);
}

// Time in the pattern hh:nn:ss:zzz, seconds and milliseconds optional.
QTime parseTime(const QString &t)
{
    // "8:30" gives two parts and leaves seconds and milliseconds at 0. Fewer than two parts or
    // more than four give an invalid time, which the callers test for.
    const QStringList parts = t.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 4)
        return {};
    int n[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        qint64 v;
        // The limit of 999 is common to all four parts and only rules out gross values. The finer
        // check is left to QTime: "8:75" passes here, but QTime(8, 75, 0, 0) is invalid.
        if (!parseInteger(parts[i], v) || v < 0 || v > 999)
            return {};
        n[i] = int(v);
    }
    return QTime(n[0], n[1], n[2], n[3]);
}

// Built once, at the first call, and shared by every later conversion of dates in files.
const FormatSettings &fileDates()
{
    static const FormatSettings settings = FormatSettings::isoDates();
    return settings;
}

// Puts a text value into a temporary field, converted by the field's type.
void assignText(Field field, QString value)
{
    const FieldType type = field.type();
    switch (valueClass(type)) {
    case ValueClass::Float:
        field.setValue(double(StrToFloatLoose(value)));
        return;
    case ValueClass::Date:
    case ValueClass::DateTime: {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            field.clear();
            return;
        }
        // The text is cut at the first space: in "2024-03-05 14:30" it stands at 10, so the first
        // ten characters are the date and those from 11 on the time. Without a space the time is
        // midnight.
        const int space = t.indexOf(u' ');
        const QDate date = fileDates().parseDate(space < 0 ? t : t.left(space));
        const QTime time = space < 0 ? QTime(0, 0) : parseTime(t.mid(space + 1));
        // The time is checked even when the field holds only a date, so a bad time part is refused
        // there as well.
        if (!date.isValid() || !time.isValid())
            fail(QStringLiteral("'%1' non è una data valida").arg(value));
        if (valueClass(type) == ValueClass::Date)
            field.setValue(date);
        else
            field.setValue(QDateTime(date, time));
        return;
    }
    case ValueClass::Time: {
        if (value.trimmed().isEmpty()) {
            field.clear();
            return;
        }
        const QTime time = parseTime(value);
        if (!time.isValid())
            fail(QStringLiteral("'%1' non è un'ora valida").arg(value));
        field.setValue(time);
        return;
    }
    default:
        break;
    }

    // Earlier versions could escape a double quote twice; what is left of
    // that reads as the quote itself.
    if (value.contains(u'&'))
        value.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);

    // Floats, dates and times have already returned above, so only the remaining classes get here,
    // after their quotes have been put right.
    switch (valueClass(type)) {
    case ValueClass::Bytes:
        field.setValue(toCp1252(value));
        return;
    case ValueClass::Integer: {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            // An empty number is stored as null, not as 0.
            field.clear();
            return;
        }
        qint64 n;
        // The text is parsed as 64 bits and then held against the range of the field's own type,
        // so a number too large for the field is an error and is not cut down.
        if (!parseInteger(t, n) || !fitsType(type, n))
            fail(QStringLiteral("'%1' non è un numero intero valido").arg(value));
        field.setValue(n);
        return;
    }
    case ValueClass::Text:
    case ValueClass::Boolean:
        field.setAsText(value, fileDates());
        return;
    default:
        fail(QStringLiteral("Il campo %1 non può ricevere valori").arg(field.name()));
    }
}

// The payload of a field element: its first child in written form, without
// the CDATA markers, decoded as Base64. Characters outside the Base64
// alphabet (the line breaks among them) are skipped by the decoder.
QByteArray payload(pugi::xml_node element, const ParsedDocument &doc)
{
    const pugi::xml_node first = element.first_child();
    // An element with no child gives a null node, which matches neither form below and ends in the
    // error.
    if (first.type() == pugi::node_cdata) {
        const char *v = first.value();
        // The mark is followed by a decimal index: mark and "3" stand for doc.payloads[3], already
        // decoded. Without the document's flag the mark has no special meaning and the text is
        // decoded like any other.
        if (doc.referencesPayloads && v[0] == kReferenceMark) {
            qint64 i = -1;
            // The sign is tested before the cast to unsigned, and the upper bound keeps the index
            // inside the vector.
            if (!parseInteger(text(v + 1), i) || i < 0 || quint64(i) >= doc.payloads.size())
                fail(QStringLiteral("Contenuto del campo %1 non valido")
                         .arg(text(element.attribute("name").value())));
            return doc.payloads[size_t(i)];
        }
        return decodeBase64Skipping(v, qsizetype(std::strlen(v)));
    }
    if (first.type() == pugi::node_pcdata) {
        // Written form of plain text: its markup characters escaped again.
        QByteArray written;
        for (const char *c = first.value(); *c; ++c) {
            switch (*c) {
            case '&':
                written += "&amp;";
                break;
            case '<':
                written += "&lt;";
                break;
            case '>':
                written += "&gt;";
                break;
            default:
                written += *c;
            }
        }
        // Nine characters are dropped in front and three at the end, the lengths of the opening
        // and closing CDATA markers: of 20 written characters the middle 8 are decoded. With 12 or
        // fewer nothing remains, and readField then refuses the empty result, since it asks for a
        // payload only when the size is above 0.
        if (written.size() <= 12)
            return {};
        return decodeBase64Skipping(written.constData() + 9, written.size() - 12);
    }
    fail(QStringLiteral("Contenuto del campo %1 non valido")
             .arg(text(element.attribute("name").value())));
}

void readField(pugi::xml_node element, MemTable &tmp, const ParsedDocument &doc)
{
    const pugi::xml_attribute name = element.attribute("name");
    const pugi::xml_attribute value = element.attribute("value");
    // A value attribute that is present but empty still takes this path, and assignText decides
    // what empty means for the type.
    if (name && value) {
        assignText(tmp.field(text(name.value())), text(value.value()));
        return;
    }
    const pugi::xml_attribute size = element.attribute("size");
    if (!name || !size)
        fail(QStringLiteral("Elemento %1 senza nome o dimensione").arg(text(element.name())));
    Field field = tmp.field(text(name.value()));
    const qint64 n = wholeNumber(size, "size", false);
    // The size tells three cases apart: negative is null, 0 is an empty value without looking at
    // the content, and a positive one must equal the number of decoded bytes.
    if (n < 0) {
        field.clear();
        return;
    }
    if (n == 0) {
        assignText(field, QString());
        return;
    }
    const QByteArray bytes = payload(element, doc);
    // One Windows-1252 character per byte: the size counts either.
    if (bytes.size() != n)
        fail(QStringLiteral("Dimensione del campo %1 errata").arg(field.name()));
    switch (valueClass(field.type())) {
    case ValueClass::Bytes:
        field.setValue(bytes);
        return;
    case ValueClass::Text:
        // Blob text is stored exactly as decoded. Other text goes on to assignText, where leftover
        // escaped quotes are replaced, as do numbers and dates.
        if (isBlobType(field.type())) {
            field.setValue(fromCp1252(bytes));
            return;
        }
        break;
    default:
        break;
    }
    assignText(field, fromCp1252(bytes));
}

void readRows(pugi::xml_node recorddata, MemTable &tmp, MemTable &passedOver,
              const QString &section, const ParsedDocument &doc)
{
    // Without record data the section simply has no rows, and the caller still goes on to empty
    // the target.
    if (!recorddata)
        return;
    qint64 count = 0;
    // The count only decides whether rows are read at all; it does not limit them. A count of 3
    // above five row elements reads all five.
    if (!parseInteger(text(recorddata.attribute("count").value()), count) || count <= 0)
        return;
    int rows = 0;
    for (pugi::xml_node row = recorddata.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element)
            continue;
        // Counts the rows really met, not the number the file claims: row 100000 is still read,
        // the next one raises the error.
        if (++rows > kMaxSectionRows)
            fail(
                QStringLiteral("Sezione %1 con più di %2 righe").arg(section).arg(kMaxSectionRows));
        tmp.append();
        passedOver.append();
        for (pugi::xml_node f = row.first_child(); f; f = f.next_sibling()) {
            if (f.type() != pugi::node_element)
                continue;
            // A name defined in neither scratch table also counts as kept, so it is looked up in
            // tmp.
            const bool kept = passedOver.fieldIndex(text(f.attribute("name").value())) < 0;
            readField(f, kept ? tmp : passedOver, doc);
        }
        // Cancelling throws the checked values away, so this table never gathers rows, while tmp
        // keeps each of its own.
        passedOver.cancel();
        tmp.post();
    }
}

// A value of one field type put into a field of another (a file whose field
// changed type): text and bytes meet through Windows-1252, text reaches other
// types through their text form as files write it.
void copyValue(const QVariant &v, ValueClass from, Field to)
{
    if (!v.isValid()) {
        to.clear();
        return;
    }
    const ValueClass target = valueClass(to.type());
    // Same class on both sides needs no conversion, even where the exact field types differ.
    if (from == target) {
        to.setValue(v);
    } else if (from == ValueClass::Bytes && target == ValueClass::Text) {
        to.setValue(fromCp1252(v.toByteArray()));
    } else if (from == ValueClass::Text && target == ValueClass::Bytes) {
        to.setValue(toCp1252(v.toString()));
    } else if (from == ValueClass::Text) {
        to.setAsText(v.toString(), fileDates());
    } else {
        to.setValue(v);
    }
}

void replaceRows(MemTable &tmp, MemTable &table)
{
    // Positions in the target and in the temporary table, matched by name once so that the row
    // loop needs no lookup by name.
    struct Pair
    {
        int to, from;
        ValueClass fromClass;
    };
    std::vector<Pair> pairs;
    const auto &fields = table.fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (!fields[i].isStored())
            continue;
        const int j = tmp.fieldIndex(fields[i].name);
        // A target field the file lacks gets no pair, so the copy never sets it.
        if (j >= 0)
            pairs.push_back({i, j, valueClass(tmp.fields()[j].type)});
    }

    const ControlsDisabled quiet(table);

    // All source rows are already in tmp at this point. If a later append, copy or post raises,
    // the old rows are gone and only those posted so far remain.
    table.emptyTable();
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        table.append();
        for (const Pair &p : pairs)
            copyValue(tmp.field(p.from).value(), p.fromClass, table.field(p.to));
        table.post();
    }
    table.first();
}

} // namespace

void ConvertXMLToDataSet(const ParsedDocument &doc, const QString &section, MemTable &table)
{
    const pugi::xml_node node = findElement(doc.xml->document_element(), section.toUtf8());
    // A missing section returns before anything is touched, whereas a section without field
    // definitions is an error.
    if (!node)
        return;

    MemTable tmp(QStringLiteral("XML2DataSet"));
    tmp.disableControls();
    const pugi::xml_node fielddefs = findElement(node, QByteArrayLiteral("fielddefs"));
    if (!fielddefs)
        fail(QStringLiteral("Sezione %1 senza definizione dei campi").arg(section));
    MemTable passedOver(QStringLiteral("XML2DataSet"));
    passedOver.disableControls();
    defineFields(fielddefs, tmp, table, passedOver);
    tmp.open();
    passedOver.open();
    readRows(findElement(node, QByteArrayLiteral("recorddata")), tmp, passedOver, section, doc);
    replaceRows(tmp, table);
}

} // namespace vx9

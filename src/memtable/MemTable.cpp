/*
 * Keeps records in a store that several tables can share as views, while each view has its own
 * cursor, order, filter and edit buffer. A change goes into the buffer first: append, insert or
 * edit fills it, setValueAt converts and stores values there, and post moves it into the store and
 * tells the views. Sorting and filtering are put off until order() is next asked, and that call
 * also puts the cursor back on its record. Moving the cursor or changing the order first settles a
 * pending edit through checkBrowseMode.
 */
#include "memtable/MemTable.h"

#include "util/Error.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace vx9 {

// What the views of one table share: fields, indexes, records, the AutoInc
// counter. Every change bumps `version`, so each view rebuilds its order
// lazily the next time it is asked.
struct TableStore
{
    QVector<FieldDef> fields;
    QHash<QString, int> byName; // lower-case name -> position
    QVector<IndexDef> indexes;
    std::vector<std::unique_ptr<Record>> records;
    // The highest number posted or loaded so far. A new record is offered this plus one, so
    // numbering starts at 0 after opening.
    qint64 autoInc = -1;
    // Starts at 1 because bookmark() uses 0 for "no record". It is not reset when the table is
    // emptied or reopened, so an old bookmark cannot match a new record.
    quint64 nextId = 1;
    quint64 version = 0;
    bool active = false;
    // Plain pointers without ownership: the constructor and attachTo enter a view, its destructor
    // and attachTo take it out.
    std::vector<MemTable *> views; // every table on this store, owner included

    void rebuildNames()
    {
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            byName.insert(fields[i].name.toLower(), i);
    }

    void changed(const Record *removed = nullptr)
    {
        ++version;
        for (MemTable *v : views)
            v->notifyStoreChanged(removed);
    }
};

namespace {

const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

int compareValues(const QVariant &a, const QVariant &b, ValueClass vc, bool caseInsensitive)
{
    // Null equals null and comes before any value, so nulls lead an ascending order and close a
    // descending one. It also lets locate() find a null field.
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (vc) {
    case ValueClass::Text: {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Sorting compares many times: read the stored texts in place.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return QString::compare(*static_cast<const QString *>(a.constData()),
                                    *static_cast<const QString *>(b.constData()), cs);
        return QString::compare(a.toString(), b.toString(), cs);
    }
    case ValueClass::Bytes:
        return cmp(a.toByteArray(), b.toByteArray());
    case ValueClass::Integer:
        return cmp(a.toLongLong(), b.toLongLong());
    case ValueClass::Float:
        return cmp(a.toDouble(), b.toDouble());
    case ValueClass::Boolean:
        return cmp(a.toBool(), b.toBool());
    case ValueClass::Date:
        return cmp(a.toDate(), b.toDate());
    case ValueClass::Time:
        return cmp(a.toTime(), b.toTime());
    case ValueClass::DateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    default:
        // Types without a value compare as equal and so leave the order to the other keys.
        return 0;
    }
}

// A number outside what the field holds is refused where it enters: document
// files keep only that range, so it would make the saved document unreadable.
Error outOfRange(const FieldDef &def, const QString &shown)
{
    const IntegerRange r = integerRange(def.type);
    return Error(QStringLiteral("Il valore %1 non è ammesso nel campo %2: sono ammessi i numeri "
                                "interi da %3 a %4.")
                     .arg(shown, def.name)
                     .arg(r.min)
                     .arg(r.max));
}

qint64 checkedInteger(const FieldDef &def, qint64 n)
{
    if (!integerRange(def.type).contains(n))
        throw outOfRange(def, QString::number(n));
    return n;
}

qint64 integerFromVariant(const FieldDef &def, const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // 2^63 is the first double past the 64-bit range.
        const double d = value.toDouble();
        // The range is tested before the conversion, since a number past 64 bits has no proper
        // qint64 form. Written as a negation, the test also refuses NaN, for which both
        // comparisons are false.
        if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
            throw outOfRange(def, QString::number(d, 'g', 17));
    } else if (value.typeId() == QMetaType::ULongLong &&
               value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
        // An unsigned value above the signed maximum would otherwise turn into a negative number
        // and could pass the range check.
        throw outOfRange(def, QString::number(value.toULongLong()));
    }
    return checkedInteger(def, value.toLongLong());
}

bool isTextVariant(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

// A framework's Boolean text rule: empty clears, any beginning of "True" or
// "False" in any case is accepted.
QVariant booleanFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (QStringLiteral("False").startsWith(t, Qt::CaseInsensitive))
        return false;
    if (QStringLiteral("True").startsWith(t, Qt::CaseInsensitive))
        return true;
    throw Error(QStringLiteral("\"%1\" non è un valore Sì/No valido.").arg(text));
}

QVariant convertText(const FieldDef &def, const QString &text, const FormatSettings &fmt)
{
    // Text and bytes are settled first because blanks are real content there; for the other
    // classes a blank text means null. What comes out has the C++ type of the field's value class
    // or is null.
    const ValueClass vc = valueClass(def.type);
    if (vc == ValueClass::Text) {
        // "abcdefg" in a String(5) field is cut to "abcde" without an error; a size of 0 means no
        // limit.
        if (hasSizeLimit(def.type) && def.size > 0 && text.size() > def.size)
            return text.left(def.size);
        return text;
    }
    if (vc == ValueClass::Bytes)
        return text.toUtf8();
    if (text.trimmed().isEmpty())
        return {};
    switch (vc) {
    case ValueClass::Integer: {
        qint64 n;
        if (!parseInteger(text, n))
            throw Error(QStringLiteral("\"%1\" non è un numero intero valido.").arg(text));
        return checkedInteger(def, n);
    }
    case ValueClass::Float: {
        QString t = text.trimmed();
        if (fmt.decimalSeparator != u'.')
            t.replace(fmt.decimalSeparator, u'.');
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("\"%1\" non è un numero valido.").arg(text));
        return d;
    }
    case ValueClass::Boolean:
        return booleanFromText(text);
    case ValueClass::Date: {
        const QDate d = fmt.parseDate(text);
        if (!d.isValid())
            throw Error(QStringLiteral("\"%1\" non è una data valida.").arg(text));
        return d;
    }
    case ValueClass::Time: {
        const QString t = text.trimmed();
        QTime tm = QTime::fromString(t, QStringLiteral("H:m:s"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("H:m"));
        if (!tm.isValid())
            throw Error(QStringLiteral("\"%1\" non è un'ora valida.").arg(text));
        return tm;
    }
    case ValueClass::DateTime: {
        const QString t = text.trimmed();
        // "05/03/2024 9:30" splits at the first blank into date and time, and the second pattern
        // accepts the missing seconds. A date alone means midnight.
        const int space = t.indexOf(u' ');
        const QDate d = fmt.parseDate(space < 0 ? t : t.left(space));
        QTime tm(0, 0);
        if (space >= 0) {
            tm = QTime::fromString(t.mid(space + 1).trimmed(), QStringLiteral("H:m:s"));
            if (!tm.isValid())
                tm = QTime::fromString(t.mid(space + 1).trimmed(), QStringLiteral("H:m"));
        }
        if (!d.isValid() || !tm.isValid())
            throw Error(QStringLiteral("\"%1\" non è una data e ora valida.").arg(text));
        return QDateTime(d, tm);
    }
    default:
        throw Error(QStringLiteral("Il campo '%1' è di un tipo non gestito").arg(def.name));
    }
}

} // namespace

// ---------------------------------------------------------------- RecordRef

void dropTrailingNulls(QVector<QVariant> &values)
{
    // A row of 1, null, "x", null, null shrinks to its first three values. Stored rows may
    // therefore be shorter than the field list, and code reading them has to treat a missing
    // position as null, as QVector::value does. edit() stretches the row to full length again.
    qsizetype n = values.size();
    while (n > 0 && !values[n - 1].isValid())
        --n;
    if (n == values.size())
        return;
    values.resize(n);
    values.squeeze();
}

QVariant RecordRef::value(int field) const
{
    return record_.at(field);
}

QVariant RecordRef::value(const QString &field) const
{
    return value(table_.fieldIndex(field));
}

QString RecordRef::asString(const QString &field) const
{
    return value(field).toString();
}

// ------------------------------------------------------------------- Field

const FieldDef &Field::def() const
{
    return table_->fields()[index_];
}

QVariant Field::value() const
{
    return table_->valueAt(index_);
}

void Field::setValue(const QVariant &value)
{
    table_->setValueAt(index_, value);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (valueClass(type()) == ValueClass::Text)
        return v.toString();
    return asText();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (isTextVariant(v)) {
        const QString s = v.toString();
        // The first character decides, so "yes", "True" and "1" count as true; an empty text is
        // false.
        return !s.isEmpty() && QStringLiteral("YyTt1").contains(s[0]);
    }
    return v.toBool();
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (isTextVariant(v)) {
        qint64 n;
        // Null reads as 0, but a text that is no whole number raises an error rather than passing
        // for 0.
        if (!parseInteger(v.toString(), n))
            throw Error(QStringLiteral("\"%1\" non è un numero intero valido.").arg(v.toString()));
        return n;
    }
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isValid() ? v.toDouble() : 0.0;
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (isTextVariant(v))
        return FormatSettings::regional().parseDate(v.toString());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (isTextVariant(v))
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::asText(const FormatSettings &fmt) const
{
    return fieldValueText(def(), value(), fmt);
}

QString fieldValueText(const FieldDef &def, const QVariant &v, const FormatSettings &fmt)
{
    if (!v.isValid())
        return {};
    switch (valueClass(def.type)) {
    case ValueClass::Text:
        return v.toString();
    case ValueClass::Bytes:
        return QString::fromLatin1(v.toByteArray());
    case ValueClass::Integer:
        return QString::number(v.toLongLong());
    case ValueClass::Float: {
        // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 is shown as 0,3 with
        // the regional settings.
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (fmt.decimalSeparator != u'.')
            s.replace(u'.', fmt.decimalSeparator);
        return s;
    }
    case ValueClass::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueClass::Date:
        return fmt.formatDate(v.toDate());
    case ValueClass::Time:
        return v.toTime().toString(fmt.timeFormat);
    case ValueClass::DateTime: {
        const QDateTime dt = v.toDateTime();
        return fmt.formatDate(dt.date()) + u' ' + dt.time().toString(fmt.timeFormat);
    }
    default:
        return {};
    }
}

void Field::setAsText(const QString &text, const FormatSettings &fmt)
{
    // The text is converted with the caller's format first; setValueAt then receives a value
    // already in the field's class, so the regional format plays no part.
    table_->setValueAt(index_, convertText(def(), text, fmt));
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(const QString &name, QObject *parent)
    : QObject(parent), name_(name), store_(std::make_shared<TableStore>())
{
    store_->views.push_back(this);
}

MemTable::~MemTable()
{
    // The store itself lives on as long as another view still shares it.
    auto &views = store_->views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

const QVector<FieldDef> &MemTable::fields() const
{
    return store_->fields;
}

int MemTable::fieldIndex(const QString &name) const
{
    return store_->byName.value(name.toLower(), -1);
}

Field MemTable::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("%1: campo '%2' non trovato").arg(name_, name));
    return Field(this, i);
}

void MemTable::requireActive() const
{
    if (state_ == State::Inactive)
        throw Error(QStringLiteral("%1: operazione impossibile su una tabella chiusa").arg(name_));
}

static void requireClosed(const TableStore &store, const QString &name)
{
    // Tests the store and not the view's own state, so a closed view cannot change the fields
    // while the shared table is open.
    if (store.active)
        throw Error(QStringLiteral("%1: operazione impossibile su una tabella aperta").arg(name));
}

void MemTable::clearFields()
{
    requireClosed(*store_, name_);
    store_->fields.clear();
    store_->rebuildNames();
    fieldChange_.clear(); // keyed by position: they would land on new fields
    Q_EMIT structureChanged();
}

int MemTable::addField(const FieldDef &def)
{
    requireClosed(*store_, name_);
    if (fieldIndex(def.name) >= 0)
        throw Error(QStringLiteral("%1: il campo '%2' è definito due volte").arg(name_, def.name));
    // One entry more, not the whole index again: a reader may add thousands.
    store_->fields.push_back(def);
    store_->byName.insert(def.name.toLower(), int(store_->fields.size()) - 1);
    return int(store_->fields.size()) - 1;
}

void MemTable::setFields(const QVector<FieldDef> &defs)
{
    // A name defined twice raises an error partway, with the fields before it already added.
    clearFields();
    for (const FieldDef &d : defs)
        addField(d);
}

void MemTable::addIndex(const IndexDef &def)
{
    store_->indexes.push_back(def);
}

void MemTable::clearIndexes()
{
    store_->indexes.clear();
    // Other views keep the name of their active index; as order() no longer finds a definition for
    // it, they fall back to stored order.
    if (!activeIndex_.isEmpty()) {
        activeIndex_.clear();
        invalidateOrder();
    }
}

const QVector<IndexDef> &MemTable::indexDefs() const
{
    return store_->indexes;
}

void MemTable::setActiveIndex(const QString &name)
{
    // The name is checked before a pending edit is settled, so an unknown index changes nothing.
    // An empty name returns to stored order.
    if (!name.isEmpty()) {
        const auto &idx = store_->indexes;
        const bool found = std::any_of(idx.begin(), idx.end(), [&](const IndexDef &d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw Error(QStringLiteral("%1: indice '%2' non trovato").arg(name_, name));
    }
    checkBrowseMode();
    activeIndex_ = name;
    // An index and a free sort exclude each other: whichever is set last clears the other.
    sortFields_.clear();
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

void MemTable::sortOn(const QString &fieldList, bool descending)
{
    checkBrowseMode();
    activeIndex_.clear();
    sortFields_ = fieldList;
    sortDescending_ = descending;
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

void MemTable::setFilter(Filter filter)
{
    checkBrowseMode();
    // The filter sees posted records and runs when the order is next built, not here.
    filter_ = std::move(filter);
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

void MemTable::attachTo(MemTable &master)
{
    // The view must leave the old store's list before store_ is replaced: it may be the last
    // owner, and the old store with its list would then be gone.
    auto &views = store_->views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    store_ = master.store_;
    store_->views.push_back(this);
    // From now on close() affects this view alone and no longer the shared records.
    attached_ = true;
    state_ = store_->active ? State::Browse : State::Inactive;
    current_ = nullptr;
    invalidateOrder();
    Q_EMIT structureChanged();
}

void MemTable::open()
{
    if (state_ != State::Inactive)
        return;
    // The first opening of the store begins with no records and fresh numbering. When another view
    // has it open already, this one just joins and the records stay.
    if (!store_->active) {
        store_->active = true;
        store_->records.clear();
        store_->autoInc = -1;
        ++store_->version;
    }
    state_ = State::Browse;
    current_ = nullptr;
    invalidateOrder();
    if (recordCount() > 0)
        setCurrent(0);
    Q_EMIT structureChanged();
    Q_EMIT stateChanged();
}

void MemTable::close()
{
    if (state_ == State::Inactive && !store_->active)
        return;
    if (attached_) {
        state_ = State::Inactive;
        current_ = nullptr;
        invalidateOrder();
        Q_EMIT stateChanged();
        return;
    }
    store_->active = false;
    // Closing a table that is not attached closes the views sharing its store too. Pending edits
    // are dropped without being posted, and no cancel handler runs.
    store_->changed(nullptr);
    // Each view lets go of its record pointer and order before the records are destroyed below.
    for (MemTable *v : store_->views) {
        v->state_ = State::Inactive;
        v->modified_ = false;
        v->current_ = nullptr;
        v->invalidateOrder();
    }
    store_->records.clear();
    ++store_->version;
    // Runs over a copy, so a slot that attaches another view and so extends the list does not
    // disturb the loop.
    for (MemTable *v : std::vector<MemTable *>(store_->views)) {
        Q_EMIT v->structureChanged();
        Q_EMIT v->stateChanged();
    }
}

bool MemTable::isActive() const
{
    return state_ != State::Inactive;
}

qint64 MemTable::autoIncCounter() const
{
    return store_->autoInc;
}

void MemTable::emptyTable()
{
    requireActive();
    if (isEditing())
        cancel();
    for (MemTable *v : store_->views) {
        v->current_ = nullptr;
        // A view editing a stored record loses that record and returns to browsing. One that is
        // inserting keeps its buffer, since its row is not in the store yet.
        if (v->isEditing() && v->state_ == State::Edit)
            v->state_ = State::Browse;
    }
    // The AutoInc counter stays, so numbering continues after the old records.
    store_->records.clear();
    store_->changed(nullptr);
}

// ------------------------------------------------------------------ order

void MemTable::invalidateOrder()
{
    orderValid_ = false;
    // Calculated values belong to the current record, which may change when the order is rebuilt.
    calcValid_ = false;
}

const std::vector<Record *> &MemTable::order() const
{
    // The cached order serves as long as neither this view's settings nor the store's version have
    // changed. Otherwise it is rebuilt in three steps: filter, sort, restore the cursor. Callers
    // that read pos_ or current_ call this first, because those are brought up to date here. The
    // returned reference shows new content after the next rebuild.
    if (orderValid_ && orderVersion_ == store_->version)
        return order_;

    auto *self = const_cast<MemTable *>(this);
    order_.clear();
    if (state_ != State::Inactive) {
        order_.reserve(store_->records.size());
        for (const auto &r : store_->records)
            if (!filter_ || filter_(RecordRef(*this, *r)))
                order_.push_back(r.get());

        QString fieldList = sortFields_;
        bool descending = sortDescending_, caseInsensitive = false;
        if (!activeIndex_.isEmpty()) {
            // The loop does not stop at a match, so among definitions with the same name the last
            // one counts.
            for (const IndexDef &d : store_->indexes)
                if (d.name.compare(activeIndex_, Qt::CaseInsensitive) == 0) {
                    fieldList = d.fields;
                    descending = d.descending;
                    caseInsensitive = d.caseInsensitive;
                }
        }
        std::vector<std::pair<int, ValueClass>> keys;
        for (const QString &f : fieldList.split(u';', Qt::SkipEmptyParts)) {
            const int i = fieldIndex(f.trimmed());
            // Unknown field names in the list are passed over; if none is left, records stay in
            // stored order.
            if (i >= 0)
                keys.emplace_back(i, valueClass(store_->fields[i].type));
        }
        if (!keys.empty()) {
            const auto less = [&](Record *a, Record *b) {
                // Keys are compared from left to right until one differs, and descending turns
                // every key round. Records equal in all keys stay in stored order thanks to the
                // stable sort.
                for (const auto &[i, vc] : keys) {
                    const int c = compareValues(a->at(i), b->at(i), vc, caseInsensitive);
                    if (c != 0)
                        return descending ? c > 0 : c < 0;
                }
                return false;
            };
            // Records loaded from a file usually come in index order already.
            if (!std::is_sorted(order_.begin(), order_.end(), less))
                std::stable_sort(order_.begin(), order_.end(), less);
        }
    }
    orderVersion_ = store_->version;
    orderValid_ = true;

    // Keep the cursor on its record; if it is gone, on its old position.
    const auto it = current_ ? std::find(order_.begin(), order_.end(), current_) : order_.end();
    if (it != order_.end()) {
        self->pos_ = int(it - order_.begin());
    } else if (order_.empty()) {
        self->current_ = nullptr;
        self->pos_ = -1;
    } else {
        // If the cursor stood at position 4 of five records and the filter now hides that record,
        // clamp(4, 0, 3) puts it on position 3. No scroll event is sent from here.
        self->pos_ = std::clamp(pos_, 0, int(order_.size()) - 1);
        self->current_ = order_[pos_];
        self->calcValid_ = false;
    }
    if (order_.empty())
        self->eof_ = self->bof_ = true;
    return order_;
}

void MemTable::notifyStoreChanged(const Record *removed)
{
    if (removed && current_ == removed) {
        // Step to the record that followed the removed one in this view.
        Record *replacement = nullptr;
        // Looks in the old order without calling order(): the version has been raised already, and
        // a rebuild would lose the neighbours as this view showed them. From A, B, C, removing B
        // leads to C and removing C leads back to B.
        if (orderValid_) {
            auto it = std::find(order_.begin(), order_.end(), removed);
            if (it != order_.end()) {
                if (it + 1 != order_.end())
                    replacement = *(it + 1);
                else if (it != order_.begin())
                    replacement = *(it - 1);
            }
        }
        current_ = replacement;
        // An edit of the removed record has nothing to be posted to and is dropped.
        if (state_ == State::Edit) {
            state_ = State::Browse;
            modified_ = false;
        }
    }
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

// ----------------------------------------------------------------- cursor

int MemTable::recordCount() const
{
    return int(order().size());
}

int MemTable::recNo() const
{
    order();
    return pos_;
}

void MemTable::setCurrent(int pos)
{
    const auto &o = order();
    // Positions outside the order are ignored, which lets first() and last() pass 0 or -1 on an
    // empty table.
    if (pos < 0 || pos >= int(o.size()))
        return;
    const bool moved = current_ != o[pos];
    current_ = o[pos];
    pos_ = pos;
    calcValid_ = false;
    if (moved)
        scrolled();
}

void MemTable::scrolled()
{
    emitIfEnabled(&MemTable::currentChanged);
    // Unlike the signal, this handler also runs while controls are disabled.
    if (afterScroll)
        afterScroll(*this);
}

void MemTable::setRecNo(int pos)
{
    checkBrowseMode();
    setCurrent(pos);
    eof_ = bof_ = false;
}

void MemTable::first()
{
    requireActive();
    checkBrowseMode();
    setCurrent(0);
    bof_ = true;
    eof_ = order().empty();
}

void MemTable::last()
{
    requireActive();
    checkBrowseMode();
    setCurrent(int(order().size()) - 1);
    eof_ = true;
    bof_ = order().empty();
}

void MemTable::next()
{
    requireActive();
    checkBrowseMode();
    const int n = int(order().size());
    // The end is reported by the step past the last record, not on arriving there. With three
    // records, the third call sets eof_, so a loop testing it still visits the last one.
    if (pos_ + 1 < n) {
        setCurrent(pos_ + 1);
        eof_ = bof_ = false;
    } else {
        eof_ = true;
    }
}

void MemTable::prior()
{
    requireActive();
    checkBrowseMode();
    if (pos_ > 0) {
        setCurrent(pos_ - 1);
        eof_ = bof_ = false;
    } else {
        bof_ = true;
    }
}

quint64 MemTable::bookmark() const
{
    order();
    return current_ ? current_->id : 0;
}

bool MemTable::gotoBookmark(quint64 bookmark)
{
    checkBrowseMode();
    const auto &o = order();
    // A record hidden by the filter is not found; the cursor then stays where it was.
    for (int i = 0; i < int(o.size()); ++i)
        if (o[i]->id == bookmark) {
            setCurrent(i);
            eof_ = bof_ = false;
            return true;
        }
    return false;
}

bool MemTable::locate(const QString &field, const QVariant &value, bool caseInsensitive)
{
    checkBrowseMode();
    const int f = fieldIndex(field);
    if (f < 0)
        throw Error(QStringLiteral("%1: campo '%2' non trovato").arg(name_, field));
    const FieldDef &def = store_->fields[f];
    // Converting first makes the text "12" match the number 12 in an Integer field. A text that
    // cannot be converted raises an error instead of returning false, and a null looks for the
    // first null.
    const QVariant wanted = value.isValid() ? convertFieldValue(def, value) : QVariant();
    const auto &o = order();
    for (int i = 0; i < int(o.size()); ++i)
        if (compareValues(o[i]->at(f), wanted, valueClass(def.type), caseInsensitive) == 0) {
            setCurrent(i);
            eof_ = bof_ = false;
            return true;
        }
    return false;
}

RecordRef MemTable::recordAt(int pos) const
{
    // at() throws for a position out of range, and a negative one becomes a huge size_t and throws
    // too.
    return RecordRef(*this, *order().at(size_t(pos)));
}

quint64 MemTable::bookmarkAt(int pos) const
{
    return order().at(size_t(pos))->id;
}

// ---------------------------------------------------------------- editing

std::vector<QVector<QVariant>> MemTable::pendingRows() const
{
    const int n = fieldCount();
    // A record's values for every field, calculated ones only on the
    // current record (the only one they are computed for).
    auto rowOf = [this, n](const QVector<QVariant> &stored, bool current) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = store_->fields[i].isStored() ? stored.value(i)
                                                  : (current ? valueAt(i) : QVariant());
        return row;
    };
    std::vector<QVector<QVariant>> rows;
    if (!isActive())
        return rows;
    const auto &o = order();
    rows.reserve(o.size() + 1);
    // Is -1 unless a record is being inserted, so no position matches. With three records, an
    // insertion before the second gives 1, and an appended record gives 3, which is why the loop
    // below runs one step past the last record.
    const int insertAt = insertPosition();
    for (size_t pos = 0; pos <= o.size(); ++pos) {
        if (int(pos) == insertAt)
            rows.push_back(rowOf(buffer_.values, true));
        if (pos == o.size())
            break;
        const Record *r = o[pos];
        // While inserting, the calculated values belong to the buffer, so the record under the
        // cursor does not get them.
        const bool current = r == current_ && state_ != State::Insert;
        rows.push_back(
            rowOf(current && state_ == State::Edit ? buffer_.values : r->values, current));
    }
    return rows;
}

int MemTable::insertPosition() const
{
    if (state_ != State::Insert)
        return -1;
    const auto &o = order();
    // No target, or one the filter now hides, means the new row shows at the end.
    const auto it = insertBefore_ ? std::find(o.begin(), o.end(), insertBefore_) : o.end();
    return int(it - o.begin());
}

void MemTable::beginRecord(bool atCurrent)
{
    requireActive();
    checkBrowseMode();
    // A number past the 32-bit range could be saved but never read back.
    for (const FieldDef &d : store_->fields)
        if (d.type == FieldType::AutoInc && d.isStored() && store_->autoInc >= INT32_MAX)
            throw Error(QStringLiteral("%1: la numerazione automatica del campo '%2' è arrivata "
                                       "al limite (%3): impossibile aggiungere altre righe.")
                            .arg(name_, d.name)
                            .arg(INT32_MAX));
    // Only an insertion needs the current record; appending must not sort
    // the whole table for every new record.
    if (atCurrent)
        order();
    insertBefore_ = atCurrent ? current_ : nullptr;
    buffer_.id = 0;
    buffer_.values = QVector<QVariant>(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        if (store_->fields[i].type == FieldType::AutoInc && store_->fields[i].isStored())
            buffer_.values[i] = store_->autoInc + 1;
    state_ = State::Insert;
    // The offered number does not count as a change, so an untouched new row is dropped when the
    // cursor moves. Values set by afterInsert below do count.
    modified_ = false;
    calcValid_ = false;
    emitIfEnabled(&MemTable::stateChanged);
    emitIfEnabled(&MemTable::recordChanged);
    if (afterInsert)
        afterInsert(*this);
}

void MemTable::append()
{
    beginRecord(false);
}

void MemTable::appendRecord(const std::function<void()> &fill)
{
    append();
    try {
        fill();
        post();
    } catch (...) {
        // When post() fails on a check, the row is still being edited and has to be cancelled. If
        // afterPost throws, the record is already stored and stays.
        if (isEditing())
            cancel();
        throw;
    }
}

void MemTable::insert()
{
    beginRecord(true);
}

void MemTable::edit()
{
    requireActive();
    if (isEditing())
        return;
    // Editing an empty view starts a new record instead.
    if (order().empty() || !current_) {
        append();
        return;
    }
    buffer_ = *current_;
    // Stored rows lack their trailing nulls, while post() and setValueAt index the buffer by field
    // position and need it at full length.
    buffer_.values.resize(fieldCount());
    state_ = State::Edit;
    modified_ = false;
    emitIfEnabled(&MemTable::stateChanged);
}

void MemTable::post()
{
    if (!isEditing())
        return;
    // Runs before the checks so that the handler can still fill in required fields.
    if (beforePost)
        beforePost(*this);
    if (!isEditing()) // the handler may have cancelled
        return;
    // A separate pass before the counter moves: a refused record must not use up a number, and it
    // stays in edit mode so the caller can correct or cancel it.
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldDef &d = store_->fields[i];
        if (d.isStored() && d.required && !buffer_.values[i].isValid())
            throw Error(QStringLiteral("Il campo '%1' deve avere un valore").arg(d.name));
    }
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldDef &d = store_->fields[i];
        if (!d.isStored())
            buffer_.values[i] = QVariant();
        else if (d.type == FieldType::AutoInc && buffer_.values[i].isValid())
            store_->autoInc = std::max(store_->autoInc, buffer_.values[i].toLongLong());
    }
    dropTrailingNulls(buffer_.values);

    if (state_ == State::Insert) {
        auto rec = std::make_unique<Record>();
        rec->id = store_->nextId++;
        rec->values = std::move(buffer_.values);
        Record *raw = rec.get();
        auto &recs = store_->records;
        auto where = recs.end();
        // The place is searched among the stored records, not in the sorted order. Without a
        // target, or if it has been deleted meanwhile, the record goes to the end.
        if (insertBefore_)
            where = std::find_if(recs.begin(), recs.end(),
                                 [&](const auto &r) { return r.get() == insertBefore_; });
        recs.insert(where, std::move(rec));
        current_ = raw;
    } else {
        // Changed in place, so the record keeps its id and bookmarks to it remain valid.
        current_->values = std::move(buffer_.values);
    }
    buffer_.values.clear();
    insertBefore_ = nullptr;
    // Back to browsing before the views are told, so that slots and afterPost find a table that is
    // no longer editing.
    state_ = State::Browse;
    modified_ = false;
    eof_ = bof_ = false;
    store_->changed(nullptr);
    emitIfEnabled(&MemTable::stateChanged);
    emitIfEnabled(&MemTable::recordChanged);
    if (afterPost)
        afterPost(*this);
}

void MemTable::cancel()
{
    if (!isEditing())
        return;
    // current_ was not moved by the insertion, so the cursor is on the same record as before it.
    buffer_.values.clear();
    insertBefore_ = nullptr;
    state_ = State::Browse;
    modified_ = false;
    calcValid_ = false;
    emitIfEnabled(&MemTable::stateChanged);
    emitIfEnabled(&MemTable::recordChanged);
    if (afterCancel)
        afterCancel(*this);
}

void MemTable::deleteRecord()
{
    requireActive();
    // An unposted record exists only in the buffer, so dropping that is the whole deletion; the
    // delete handlers do not run.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (order().empty() || !current_)
        throw Error(QStringLiteral("%1: operazione impossibile su una tabella vuota").arg(name_));
    if (beforeDelete)
        beforeDelete(*this);
    Record *victim = current_;
    // Views move off the record before it goes away.
    ++store_->version;
    for (MemTable *v : store_->views)
        v->notifyStoreChanged(victim);
    auto &recs = store_->records;
    recs.erase(
        std::find_if(recs.begin(), recs.end(), [&](const auto &r) { return r.get() == victim; }));
    // A slot of the first notice may have rebuilt its view's order while the record was still
    // stored. This second notice makes the views build it again without that record.
    store_->changed(nullptr);
    if (afterDelete)
        afterDelete(*this);
}

void MemTable::appendRecords(std::vector<QVector<QVariant>> rows)
{
    // The bulk way in: no handlers, no required check and no conversion, so the rows must already
    // hold values of each field's class. Views are told once at the end rather than per record.
    requireActive();
    checkBrowseMode();
    const int n = fieldCount();
    // Only the slots that need a look are touched: a loaded table is large.
    std::vector<int> autoIncs, unstored;
    for (int i = 0; i < n; ++i) {
        const FieldDef &d = store_->fields[i];
        if (!d.isStored())
            unstored.push_back(i);
        else if (d.type == FieldType::AutoInc)
            autoIncs.push_back(i);
    }
    auto &recs = store_->records;
    recs.reserve(recs.size() + rows.size());
    for (auto &values : rows) {
        if (values.size() > n)
            values.resize(n);
        for (int i : unstored)
            if (i < values.size())
                values[i] = QVariant();
        for (int i : autoIncs)
            if (i < values.size() && values[i].isValid())
                store_->autoInc = std::max(store_->autoInc, values[i].toLongLong());
        dropTrailingNulls(values);
        auto rec = std::make_unique<Record>();
        rec->id = store_->nextId++;
        rec->values = std::move(values);
        recs.push_back(std::move(rec));
    }
    store_->changed(nullptr);
}

const std::vector<MemTable *> &MemTable::views() const
{
    return store_->views;
}

void MemTable::storePending()
{
    if (isEditing())
        post();
}

void MemTable::checkBrowseMode()
{
    if (!isEditing())
        return;
    // A changed buffer is posted and an unchanged one discarded. If posting fails, the error
    // reaches the caller before it has moved or re-sorted anything.
    if (modified_)
        post();
    else
        cancel();
}

void MemTable::setFieldChange(const QString &field, FieldEvent handler)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(QStringLiteral("%1: campo '%2' non trovato").arg(name_, field));
    // Kept by field position in this view alone, so other views of the same store do not run the
    // handler.
    fieldChange_[i] = std::move(handler);
}

void MemTable::disableControls()
{
    ++disableCount_;
}

void MemTable::enableControls()
{
    // Calls nest, and the outermost one sends both signals whether or not something changed
    // meanwhile, because signals held back are not remembered.
    if (disableCount_ > 0 && --disableCount_ == 0) {
        Q_EMIT layoutChanged();
        Q_EMIT currentChanged();
    }
}

void MemTable::emitIfEnabled(void (MemTable::*signal)())
{
    if (disableCount_ == 0)
        (this->*signal)();
}

// ----------------------------------------------------------------- values

void MemTable::computeCalcFields() const
{
    if (calcValid_ || inCalc_)
        return;
    auto *self = const_cast<MemTable *>(this);
    self->calcValues_ = QVector<QVariant>(fieldCount());
    // Set before the handler runs, together with inCalc_, so that a handler reading a calculated
    // field gets what is there so far instead of starting the calculation again.
    self->calcValid_ = true;
    if (onCalcFields && (isEditing() || current_)) {
        self->inCalc_ = true;
        try {
            self->onCalcFields(*self);
        } catch (...) {
            self->inCalc_ = false;
            throw;
        }
        self->inCalc_ = false;
    }
}

QVariant MemTable::valueAt(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    // Calculated values come from the cache, stored ones from the buffer during an edit and
    // otherwise from the current record. In that last case order() has to run first, since it may
    // move the cursor off a hidden record.
    if (!store_->fields[field].isStored()) {
        computeCalcFields();
        return field < calcValues_.size() ? calcValues_[field] : QVariant();
    }
    if (isEditing())
        return buffer_.values.value(field);
    order();
    return current_ ? current_->values.value(field) : QVariant();
}

QVariant convertFieldValue(const FieldDef &def, const QVariant &value)
{
    if (!value.isValid())
        return {};
    const ValueClass vc = valueClass(def.type);
    // A text for a field of another class goes through the regional rules, so "1,5" sets a Float
    // field to 1.5.
    if (isTextVariant(value) && vc != ValueClass::Text)
        return convertText(def, value.toString(), FormatSettings::regional());
    switch (vc) {
    case ValueClass::Text:
        return convertText(def, value.toString(), FormatSettings::regional());
    case ValueClass::Bytes:
        return value.toByteArray();
    case ValueClass::Integer:
        return integerFromVariant(def, value);
    case ValueClass::Float:
        return value.toDouble();
    case ValueClass::Boolean:
        return value.toBool();
    case ValueClass::Date:
        // The time of day is dropped when a date-time goes into a date field.
        return value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().date())
                                                      : QVariant(value.toDate());
    case ValueClass::Time:
        return value.toTime();
    case ValueClass::DateTime:
        return value.toDateTime();
    default:
        throw Error(QStringLiteral("Il campo '%1' è di un tipo non gestito").arg(def.name));
    }
}

void MemTable::setValueAt(int field, const QVariant &value)
{
    if (field < 0 || field >= fieldCount())
        return;
    const FieldDef &def = store_->fields[field];
    if (!def.isStored()) {
        // Calculated fields can be set only from within onCalcFields. They go to the cache and do
        // not mark the record as changed.
        if (!inCalc_)
            throw Error(QStringLiteral("Il campo '%1' non può essere modificato").arg(def.name));
        calcValues_[field] = convertFieldValue(def, value);
        return;
    }
    if (!isEditing())
        throw Error(QStringLiteral("%1: %2").arg(name_, kNotEditing));
    // A failed conversion throws before the assignment, so the old value stays and the record is
    // not marked as changed.
    buffer_.values[field] = convertFieldValue(def, value);
    modified_ = true;
    calcValid_ = false;
    emitIfEnabled(&MemTable::recordChanged);
    const auto handler = fieldChange_.constFind(field);
    // Runs once the new value is in place, so the handler can read it and set other fields. It
    // also runs when the value is the same as before, so a handler that sets its own field is
    // called again.
    if (handler != fieldChange_.constEnd() && *handler)
        (*handler)(Field(this, field));
}

} // namespace vx9

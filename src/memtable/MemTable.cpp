// Storage of MemTable: structure, life, the shared records and the order of a
// view (index, sort, filter). The cursor is in MemTableCursor.cpp, editing
// in MemTableEdit.cpp, field values and their conversion in FieldValue.cpp.
#include "memtable/MemTable.h"

#include "memtable/MemTableStore.h"
#include "util/Error.h"

#include <algorithm>

namespace vx9 {

// ---------------------------------------------------------------- RecordRef

void dropTrailingNulls(QVector<QVariant> &values)
{
    // Only the tail goes: 5, null, 7, null, null keeps three values, since the inner null holds
    // the position of the 7.
    qsizetype n = values.size();
    while (n > 0 && !values[n - 1].isValid())
        --n;
    if (n == values.size())
        return;
    // resize alone would keep the old capacity; squeeze gives it back.
    values.resize(n);
    values.squeeze();
}

QVariant RecordRef::value(int field) const
{
    return record_.at(field);
}

// An unknown name gives index -1, which Record::at answers with null, so a misspelt field in a
// filter does not raise as MemTable::field does.
QVariant RecordRef::value(const QString &field) const
{
    return value(table_.fieldIndex(field));
}

// Uses QVariant's text form, not the regional one: a float reads "1.5" here where Field::asString
// gives "1,5" with a decimal comma.
QString RecordRef::asString(const QString &field) const
{
    return value(field).toString();
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(const QString &name, QObject *parent)
    : QObject(parent), name_(name), store_(std::make_shared<TableStore>())
{
    store_->views.push_back(this);
}

MemTable::~MemTable()
{
    // The store keeps plain pointers to its tables and may outlive this one through another view,
    // so the pointer has to be taken out here.
    auto &views = store_->views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

const QVector<FieldDef> &MemTable::fields() const
{
    return store_->fields;
}

// Names are looked up in lower case, so case does not matter; addField must store its keys the
// same way.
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

// Asks the store, not one table's state: the structure is shared, so a single open view is enough
// to refuse a change.
static void requireClosed(const TableStore &store, const QString &name)
{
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
    // The value is the field's position, which is the key to record values and handlers, so it is
    // taken after the push.
    store_->byName.insert(def.name.toLower(), int(store_->fields.size()) - 1);
    return int(store_->fields.size()) - 1;
}

// A repeated name raises midway and leaves the fields before it in place.
void MemTable::setFields(const QVector<FieldDef> &defs)
{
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
    // Without an active index the order does not depend on the definitions and stays valid.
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
    if (!name.isEmpty()) {
        const auto &idx = store_->indexes;
        const bool found = std::any_of(idx.begin(), idx.end(), [&](const IndexDef &d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw Error(QStringLiteral("%1: indice '%2' non trovato").arg(name_, name));
    }
    // Ends an edit in progress before the order changes, after the name check, so a wrong name
    // disturbs nothing.
    checkBrowseMode();
    activeIndex_ = name;
    // order() falls back on sortFields_ when no index is active, so a leftover list would defeat
    // the empty name's insertion order. sortOn clears the index in turn.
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

// The filtered list is cached, so a filter whose captured values change has to be set again to
// take effect.
void MemTable::setFilter(Filter filter)
{
    checkBrowseMode();
    filter_ = std::move(filter);
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

void MemTable::attachTo(MemTable &master)
{
    auto &views = store_->views;
    // Must happen before store_ is replaced, or the old store would keep a pointer to a table that
    // no longer shares its records.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    store_ = master.store_;
    store_->views.push_back(this);
    attached_ = true;
    state_ = store_->active ? State::Browse : State::Inactive;
    // The old pointer belongs to a record of the previous store.
    current_ = nullptr;
    invalidateOrder();
    Q_EMIT structureChanged();
}

void MemTable::open()
{
    if (state_ != State::Inactive)
        return;
    // The first table to open starts an empty record set; one that opens on an active store joins
    // the records already there. The new version makes orders cached by other views stale.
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
    // A view closes only itself and leaves the shared records alone; the code below closes every
    // table on the store.
    if (attached_) {
        state_ = State::Inactive;
        current_ = nullptr;
        invalidateOrder();
        Q_EMIT stateChanged();
        return;
    }
    store_->active = false;
    store_->changed(nullptr);
    // All cursors let go of their records before these are freed further down.
    for (MemTable *v : store_->views) {
        v->state_ = State::Inactive;
        v->modified_ = false;
        v->current_ = nullptr;
        v->invalidateOrder();
    }
    store_->records.clear();
    ++store_->version;
    // Iterates over a copy, because a slot may attach another table and so change the live list.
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
    // An edit ends because its record is going away, while an insert in another view goes on: its
    // values are in the buffer, not in the store. The AutoInc counter is not reset, unlike on a
    // fresh open.
    for (MemTable *v : store_->views) {
        v->current_ = nullptr;
        if (v->isEditing() && v->state_ == State::Edit)
            v->state_ = State::Browse;
    }
    store_->records.clear();
    store_->changed(nullptr);
}

// ------------------------------------------------------------------ order

void MemTable::invalidateOrder()
{
    orderValid_ = false;
    // Calculated values go too, since rebuilding the order may put the cursor on another record.
    calcValid_ = false;
}

// The list is built on demand: filter, then sort, then put the cursor back. It is stale after a
// change of this view (orderValid_) or of the shared records (version), so callers need not know
// who changed what.
const std::vector<Record *> &MemTable::order() const
{
    if (orderValid_ && orderVersion_ == store_->version)
        return order_;

    auto *self = const_cast<MemTable *>(this);
    order_.clear();
    if (state_ != State::Inactive) {
        order_.reserve(store_->records.size());
        // The filter runs while the order is still marked stale: it should read its RecordRef
        // only, as a cursor call on this table would enter order() again.
        for (const auto &r : store_->records)
            if (!filter_ || filter_(RecordRef(*this, *r)))
                order_.push_back(r.get());

        QString fieldList = sortFields_;
        bool descending = sortDescending_, caseInsensitive = false;
        // An active index overrides the sortOn list. If several definitions share the name, the
        // last one counts.
        if (!activeIndex_.isEmpty()) {
            for (const IndexDef &d : store_->indexes)
                if (d.name.compare(activeIndex_, Qt::CaseInsensitive) == 0) {
                    fieldList = d.fields;
                    descending = d.descending;
                    caseInsensitive = d.caseInsensitive;
                }
        }
        std::vector<std::pair<int, ValueClass>> keys;
        for (const QString &f : fieldList.split(u';', Qt::SkipEmptyParts)) {
            // Names that are no fields are skipped without an error. With no key left, the records
            // keep their stored order.
            const int i = fieldIndex(f.trimmed());
            if (i >= 0)
                keys.emplace_back(i, valueClass(store_->fields[i].type));
        }
        if (!keys.empty()) {
            // The first differing field decides, and descending turns all fields round. Full
            // equality must give false in both directions, as the sort requires; stable_sort then
            // keeps such records in stored order.
            const auto less = [&](Record *a, Record *b) {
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
        // With the cursor at 7 and five records left it lands on 4, the last; a position of -1
        // goes to 0.
        self->pos_ = std::clamp(pos_, 0, int(order_.size()) - 1);
        self->current_ = order_[pos_];
        // A rebuild caused by the store's version alone has not passed through invalidateOrder, so
        // the old record's calculated values are dropped here.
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
        // Relies on the order from before the removal, so order() must not be called first. In A,
        // B, C, removing B leads to C and removing C leads to B. Without a valid order the cursor
        // stays empty and order() picks a record by old position.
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
        // The edited record no longer exists, so the edit ends unsaved; an insert keeps its state.
        if (state_ == State::Edit) {
            state_ = State::Browse;
            modified_ = false;
        }
    }
    invalidateOrder();
    emitIfEnabled(&MemTable::layoutChanged);
}

void MemTable::appendRecords(std::vector<QVector<QVariant>> rows)
{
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
        // Longer rows are cut to the field count; shorter ones are fine, as missing slots read as
        // null.
        if (values.size() > n)
            values.resize(n);
        for (int i : unstored)
            if (i < values.size())
                values[i] = QVariant();
        // The counter only rises: from 10, rows holding 4 and 12 leave it at 12.
        for (int i : autoIncs)
            if (i < values.size() && values[i].isValid())
                store_->autoInc = std::max(store_->autoInc, values[i].toLongLong());
        dropTrailingNulls(values);
        // Records are allocated singly, so growing the list does not move them and the pointers
        // held by cursors and orders stay valid.
        auto rec = std::make_unique<Record>();
        rec->id = store_->nextId++;
        rec->values = std::move(values);
        recs.push_back(std::move(rec));
    }
    // One notification for the whole batch, so the views do not rebuild for each row.
    store_->changed(nullptr);
}

const std::vector<MemTable *> &MemTable::views() const
{
    return store_->views;
}

} // namespace vx9

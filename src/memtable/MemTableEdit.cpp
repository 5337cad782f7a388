// Editing in MemTable: the edit states, the record being edited, posting and
// deleting, field-change events and quiet controls. Values of the current
// record are read and written in FieldValue.cpp.
#include "memtable/MemTable.h"

#include "memtable/MemTableStore.h"
#include "util/Error.h"

#include <algorithm>

namespace vx9 {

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
    const int insertAt = insertPosition();
    for (size_t pos = 0; pos <= o.size(); ++pos) {
        if (int(pos) == insertAt)
            rows.push_back(rowOf(buffer_.values, true));
        if (pos == o.size())
            break;
        const Record *r = o[pos];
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
    if (order().empty() || !current_) {
        append();
        return;
    }
    buffer_ = *current_;
    buffer_.values.resize(fieldCount());
    state_ = State::Edit;
    modified_ = false;
    emitIfEnabled(&MemTable::stateChanged);
}

void MemTable::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (!isEditing()) // the handler may have cancelled
        return;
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
        if (insertBefore_)
            where = std::find_if(recs.begin(), recs.end(),
                                 [&](const auto &r) { return r.get() == insertBefore_; });
        recs.insert(where, std::move(rec));
        current_ = raw;
    } else {
        current_->values = std::move(buffer_.values);
    }
    buffer_.values.clear();
    insertBefore_ = nullptr;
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
    store_->changed(nullptr);
    if (afterDelete)
        afterDelete(*this);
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
    fieldChange_[i] = std::move(handler);
}

void MemTable::disableControls()
{
    ++disableCount_;
}

void MemTable::enableControls()
{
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

} // namespace vx9

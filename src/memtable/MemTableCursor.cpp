// The cursor of MemTable: position, moves, bookmarks, search and reading a
// row of the order without moving.
#include "memtable/MemTable.h"

#include "memtable/MemTableStore.h"
#include "util/Error.h"

namespace vx9 {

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
    return RecordRef(*this, *order().at(size_t(pos)));
}

quint64 MemTable::bookmarkAt(int pos) const
{
    return order().at(size_t(pos))->id;
}

} // namespace vx9

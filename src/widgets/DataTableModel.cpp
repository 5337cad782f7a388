/*
 * Shows a table's records as rows for Qt views and writes cell edits back to the table. keys_
 * holds the identity of each row the views have been told about, and sync() compares it with the
 * table's present rows to announce the difference. Values are not cached: data() reads them
 * through TableRows when asked. An edit goes from setData() to the data source, and its repaint
 * comes back through the source's signals. keys_ changes its length only between the model's begin
 * and end calls, because rowCount() reads it.
 */
#include "widgets/DataTableModel.h"

#include "widgets/TableRows.h"

#include <QHash>
#include <algorithm>
#include <unordered_set>

namespace vx9 {

DataTableModel::DataTableModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), source_(source)
{
    // A null source is allowed and gives a model without rows. The reset below picks up a table
    // that was set before these connections existed.
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataTableModel::reset);
        connect(source, &DataSource::layoutChanged, this, [this] { sync(true); });
        connect(source, &DataSource::stateChanged, this, &DataTableModel::stateChanged);
        connect(source, &DataSource::currentChanged, this, &DataTableModel::checkCurrent);
        connect(source, &DataSource::recordChanged, this, &DataTableModel::valuesChanged);
    }
    reset();
}

void DataTableModel::setColumns(const QList<Column> &columns)
{
    // The column count changes, so the views must drop their indexes; keys_ stays, as the rows are
    // the same.
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void DataTableModel::reset()
{
    beginResetModel();
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    keys_ = t ? TableRows::keys(*t) : std::vector<quint64>();
    editing_ = t && t->isEditing();
    endResetModel();
    // Comes after endResetModel() so that a view selecting the row already knows the new rows.
    checkCurrent();
}

void DataTableModel::stateChanged()
{
    sync(false);
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    // Set after sync(), so a layoutChanged arriving before this signal is still judged by the
    // earlier state; sync(true) skips the full repaint while editing_ is true.
    editing_ = t && t->isEditing();
}

// Compares the rows shown with the table's rows and tells the views only
// what differs: the usual change is one row in, one row out or nothing.
void DataTableModel::sync(bool valuesMayDiffer)
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    std::vector<quint64> now = t ? TableRows::keys(*t) : std::vector<quint64>();
    const int oldN = int(keys_.size()), newN = int(now.size());
    // p counts the equal rows at the top and s those at the bottom, leaving only the middle to
    // announce. With old keys 5, 7, 9 and new keys 5, 9, p and s are both 1, oldMid is 1 and
    // newMid is 0: row 1 was removed.
    int p = 0;
    while (p < oldN && p < newN && keys_[p] == now[p])
        ++p;
    int s = 0;
    // The bounds leave out the p rows already matched, so no row counts in both ends and the
    // middles cannot become negative.
    while (s < oldN - p && s < newN - p && keys_[oldN - 1 - s] == now[newN - 1 - s])
        ++s;
    const int oldMid = oldN - p - s, newMid = newN - p - s;

    if (oldMid == 0 && newMid == 0) {
        // Same rows. This table's own post repaints its record when the table
        // says the record changed, right after; anything else (another view
        // of the records posted, controls enabled again after a batch) may
        // have changed any row.
        if (valuesMayDiffer && !editing_ && newN > 0 && !columns_.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(newN - 1, columnCount() - 1));
    } else if (oldMid == 1 && newMid == 1 && (keys_[p] == 0 || now[p] == 0)) {
        // The record being inserted was posted (or begun) in its place.
        keys_ = std::move(now);
        Q_EMIT dataChanged(index(p, 0), index(p, columnCount() - 1));
    } else if (oldMid == 0) {
        // The last row is inclusive: p = 2 with newMid = 1 announces rows 2 to 2.
        beginInsertRows({}, p, p + newMid - 1);
        keys_ = std::move(now);
        endInsertRows();
    } else if (newMid == 0) {
        beginRemoveRows({}, p, p + oldMid - 1);
        keys_ = std::move(now);
        endRemoveRows();
    } else if (oldMid == newMid &&
               std::is_permutation(keys_.begin() + p, keys_.begin() + p + oldMid,
                                   now.begin() + p)) {
        // Reordered: the views keep their selection on the same records.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Maps each key of the middle to its new row. With keys 1, 2, 3, 4 becoming 1, 3, 2, 4, an
        // index on row 1 has key 2 and moves to row 2.
        QHash<quint64, int> rowOf;
        for (int r = p; r < p + newMid; ++r)
            rowOf.insert(now[r], r);
        // Read before keys_ is replaced, since the loop finds each index's record through its old
        // key. Indexes outside the middle keep their row.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before) {
            const int r =
                i.row() >= p && i.row() < p + oldMid ? rowOf.value(keys_[i.row()]) : i.row();
            after << index(r, i.column());
        }
        keys_ = std::move(now);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        // Anything else is a removal followed by an insertion. Old keys 1, 2, 3 and new keys 1, 8,
        // 9, 3 remove row 1, then insert rows 1 to 2. In between, keys_ holds just the common
        // ends, so the row count is right at both steps.
        beginRemoveRows({}, p, p + oldMid - 1);
        keys_.erase(keys_.begin() + p, keys_.begin() + p + oldMid);
        endRemoveRows();
        beginInsertRows({}, p, p + newMid - 1);
        keys_ = std::move(now);
        endInsertRows();
    }
    checkCurrent();
}

void DataTableModel::valuesChanged()
{
    // The cursor's row comes from the table and may not be in keys_ yet, hence the range check.
    // The whole row is repainted, as calculated fields may depend on the one written.
    const int row = currentRow();
    if (row >= 0 && row < int(keys_.size()) && !columns_.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataTableModel::checkCurrent()
{
    const int row = currentRow();
    if (row == lastCurrent_)
        return;
    // Stored before the signal, so a view that answers by calling setCurrentRow() does not set off
    // the same signal again.
    lastCurrent_ = row;
    Q_EMIT currentRowChanged(row);
}

int DataTableModel::currentRow() const
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    return t ? TableRows::currentRow(*t) : -1;
}

bool DataTableModel::setCurrentRow(int row)
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    if (!t || row < 0 || row >= int(keys_.size()))
        return false;
    // The cursor's own row needs no move, so an edit in progress there stays open.
    if (row == currentRow())
        return true;
    // Goes by key, because leaving the record in hand may post it and shift the rows.
    const bool moved = source_->moveToRecord(keys_[row]);
    // Reports the row the cursor really ended on, also after a refused move; nothing is sent if
    // the signals during the move already did so.
    checkCurrent();
    return moved;
}

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    // A table model has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(keys_.size());
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

int DataTableModel::fieldOf(int column) const
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    // Looked up by name on each call, so the columns stay usable when another table is set.
    return t && column >= 0 && column < columns_.size() ? t->fieldIndex(columns_[column].field)
                                                        : -1;
}

const FieldDef *DataTableModel::defOf(int column) const
{
    const int f = fieldOf(column);
    // A definition is returned only with a source and a table present; data() and setData() rely
    // on this when they use source_ unchecked.
    return f < 0 ? nullptr : &source_->dataSet()->fields()[f];
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    const FieldDef *def = defOf(index.column());
    if (!def || index.row() >= int(keys_.size()))
        return {};
    const bool boolean = valueClass(def->type) == ValueClass::Boolean;
    if (role != Qt::DisplayRole && role != Qt::EditRole && !(boolean && role == Qt::CheckStateRole))
        return {};
    const QVariant v = TableRows::value(*source_->dataSet(), index.row(), fieldOf(index.column()));
    if (boolean) {
        // A boolean answers only the check state, so no text appears beside the box; a missing
        // value shows unchecked.
        if (role == Qt::CheckStateRole)
            return v.isValid() && v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    return fieldValueText(*def, v);
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!columns_[section].caption.isEmpty())
        return columns_[section].caption;
    const FieldDef *def = defOf(section);
    return def ? def->displayName() : columns_[section].field;
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const FieldDef *def = defOf(index.column());
    // The missing definition is tested first: it also covers an invalid index, whose column -1
    // must not reach columns_.
    if (!def || !editable_ || !columns_[index.column()].editable || def->readOnly ||
        !def->isStored())
        return f;
    // Checkable but not editable, so the view toggles the box and opens no text editor.
    if (valueClass(def->type) == ValueClass::Boolean)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool DataTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (index.row() >= int(keys_.size()))
        return false;
    MemTable *t = source_->dataSet();
    const QString field = columns_[index.column()].field;
    const bool boolean = valueClass(defOf(index.column())->type) == ValueClass::Boolean;
    // Refuses a check state for a field that is not boolean. A boolean takes either a check state
    // or a plain value under EditRole.
    if (boolean != (role == Qt::CheckStateRole) && role != Qt::EditRole)
        return false;
    // Taken before updateRecord() and the move, which may reorder the rows and make the index
    // point at another record.
    const quint64 key = keys_[index.row()];
    return source_->run([&] {
        // Text still held by other controls belongs to the record in hand, so it is written before
        // the cursor leaves it.
        source_->updateRecord();
        if (!TableRows::moveToKey(*t, key))
            return;
        // Typing the same text again is no change: the record stays as it is.
        const QVariant before = t->field(field).value();
        if (boolean) {
            const bool on =
                role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
            // An invalid value looks unchecked but does not count as false: setting false over it
            // is still written.
            if (before.isValid() && before.toBool() == on)
                return;
            source_->edit();
            t->field(field).setValue(on);
        } else {
            if (fieldValueText(t->fields()[t->fieldIndex(field)], before) == value.toString())
                return;
            source_->edit();
            t->field(field).setAsText(value.toString());
        }
        // Posts inside run(), so an error raised by a record rule reaches the error handler too.
        if (postAtOnce_)
            source_->post();
    });
}

} // namespace vx9

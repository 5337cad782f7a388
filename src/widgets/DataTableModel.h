#pragma once

#include "widgets/DataSource.h"

#include <QAbstractTableModel>
#include <vector>

namespace vx9 {

// Item model over a table or a view (a MemTable attached to another): one row
// per record (plus the record being inserted, see TableRows), one column per
// chosen field. The model follows the table's signals by comparing record
// identities, so a changed value repaints only its row and an insert or
// delete adds or removes only its row; a full reset happens only when the
// table is replaced or reopened. Boolean fields show as check boxes.
//
// Editing a cell moves the table to that record, puts it into editing and
// writes the field; with post at once the record is posted right away.
// Errors go to the data source's error handler.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field{};
        QString caption{};    // empty: the field's display name
        bool editable = true; // where the model is editable at all
        int width = 0;        // pixels for a grid; 0: the view's choice
    };

    explicit DataTableModel(DataSource *source, QObject *parent = nullptr);

    DataSource *dataSource() const { return source_; }
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return columns_; }
    void setEditable(bool on) { editable_ = on; }
    bool isEditable() const { return editable_; }
    void setPostAtOnce(bool on) { postAtOnce_ = on; }
    bool postAtOnce() const { return postAtOnce_; }

    // The row of the table's cursor (-1: none), and moving the cursor to a
    // row; a refused move (the record in hand cannot be posted) returns false
    // after reporting the error.
    int currentRow() const;
    bool setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The table's cursor is on another row (views select it).
    void currentRowChanged(int row);

private:
    void reset();
    void sync(bool valuesMayDiffer);
    void stateChanged();
    void valuesChanged();
    void checkCurrent();
    int fieldOf(int column) const;
    const FieldDef *defOf(int column) const;

    DataSource *source_;
    QList<Column> columns_;
    std::vector<quint64> keys_; // the record identity of each row shown
    bool editable_ = true;
    bool postAtOnce_ = false;
    int lastCurrent_ = -1;
    bool editing_ = false; // the table's state as last heard
};

} // namespace vx9

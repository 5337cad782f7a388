#pragma once

#include "widgets/DataTableModel.h"

#include <QTableView>

namespace vx9 {

// Grid on a DataTableModel of its own. The selected row is the table's
// current record both ways: moving the cursor selects the row, selecting a
// row moves the cursor (a move the table refuses leaves the selection where
// the cursor stays). With no rows the grid reads its empty text.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(DataSource *source, QWidget *parent = nullptr);

    DataTableModel *dataModel() const { return model_; }
    // Columns of the model, with their widths applied.
    void setColumns(const QList<DataTableModel::Column> &columns);
    void setEmptyText(const QString &text);
    QString emptyText() const { return emptyText_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void selectCurrent(int row);
    // A cell being typed into writes its text (the data source asks before
    // saving, printing, closing and moving).
    void commitOpenEditor();
    // After the user added a record: the keyboard into its first editable
    // cell, ready to type.
    void editNewRecord();

    DataTableModel *model_;
    QString emptyText_;
    bool following_ = false;
    bool committing_ = false;
};

} // namespace vx9

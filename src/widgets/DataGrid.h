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

    // Sizes the columns to their headers and contents within the view's
    // width. Done when the grid is first shown and when its table is
    // loaded again; columns the user sized afterwards stay as they are.
    // An empty grid gives each column its own width, shared out to fill
    // the view, again whenever the view changes width.
    void fitColumns();
    struct ColumnFit
    {
        int content = 0;   // the width that shows every value whole
        int minimum = 0;   // the caption's
        int preferred = 0; // the column's own width; 0: none
    };
    // Widths in the room there is: every content whole when all fit; else
    // each column at its own width or less when its content is narrower,
    // and what room is left goes to the cut columns in proportion to their
    // widths, none beyond its content. Never under a minimum.
    static QList<int> fittedWidths(const QList<ColumnFit> &columns, int room);
    // Whether a cell's text is cut in its column (its tooltip shows it whole).
    bool isCut(const QModelIndex &index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void selectCurrent(int row);
    // A cell being typed into writes its text (the data source asks before
    // saving, printing, closing and moving).
    void commitOpenEditor();
    // The cursor moved to another record while a cell was open on the old
    // one (a record added, another chosen by the table): closes the cell
    // when what it shows is written.
    void closeWrittenEditor();
    // After the user added a record: the keyboard into its first editable
    // cell, ready to type.
    void editNewRecord();

    DataTableModel *model_;
    QString emptyText_;
    bool following_ = false;
    bool committing_ = false;
    bool fitPending_ = true;
};

} // namespace vx9

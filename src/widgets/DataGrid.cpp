#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>

namespace vx9 {

DataGrid::DataGrid(DataSource *source, QWidget *parent)
    : QTableView(parent), model_(new DataTableModel(source, this)),
      emptyText_(QStringLiteral("<Nessun dato da visualizzare>"))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    connect(model_, &DataTableModel::currentRowChanged, this, &DataGrid::selectCurrent);
    // Rows inserted or removed before the cursor move it without a change of
    // record: select the cursor's row again.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, this, [this] { selectCurrent(model_->currentRow()); });
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { selectCurrent(model_->currentRow()); });
    if (source) {
        connect(source, &DataSource::updateRequested, this, &DataGrid::commitOpenEditor);
        connect(source, &DataSource::userInserted, this, &DataGrid::editNewRecord);
    }
    selectCurrent(model_->currentRow());
}

void DataGrid::editNewRecord()
{
    if (!isVisible())
        return;
    const int row = model_->currentRow();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QModelIndex cell = model_->index(row, c);
        if (isColumnHidden(c) || !(model_->flags(cell) & Qt::ItemIsEditable))
            continue;
        setFocus(Qt::OtherFocusReason);
        setCurrentIndex(cell);
        edit(cell);
        return;
    }
}

void DataGrid::commitOpenEditor()
{
    // Writing the cell asks the controls to write what they hold: this one
    // is already doing it.
    if (committing_ || state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    QScopedValueRollback guard(committing_, true);
    commitData(editor);
}

void DataGrid::setColumns(const QList<DataTableModel::Column> &columns)
{
    model_->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].width > 0)
            setColumnWidth(c, columns[c].width);
    selectCurrent(model_->currentRow());
}

void DataGrid::setEmptyText(const QString &text)
{
    emptyText_ = text;
    viewport()->update();
}

void DataGrid::selectCurrent(int row)
{
    QScopedValueRollback guard(following_, true);
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex cur = currentIndex();
    const int column = cur.isValid() ? cur.column() : 0;
    if (cur.row() == row && selectionModel()->isRowSelected(row, {}))
        return;
    selectionModel()->setCurrentIndex(model_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    scrollTo(model_->index(row, column));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || current.row() == model_->currentRow())
        return;
    if (!model_->setCurrentRow(current.row()))
        selectCurrent(model_->currentRow());
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (model_->rowCount() > 0 || emptyText_.isEmpty())
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop,
               emptyText_);
}

} // namespace vx9

#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolTip>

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
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        selectCurrent(model_->currentRow());
        // A document loaded: its values decide the widths again.
        fitPending_ = true;
        // A hidden grid keeps the flag set and is fitted by showEvent instead.
        if (isVisible())
            fitColumns();
    });
    if (source) {
        connect(source, &DataSource::updateRequested, this, &DataGrid::commitOpenEditor);
        connect(source, &DataSource::userInserted, this, &DataGrid::editNewRecord);
    }
    selectCurrent(model_->currentRow());
}

void DataGrid::editNewRecord()
{
    // A grid that is not visible must not take the focus from the control the user is in.
    if (!isVisible())
        return;
    const int row = model_->currentRow();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QModelIndex cell = model_->index(row, c);
        // Hidden and read-only cells are passed over; if no cell qualifies, focus and current cell
        // stay as they were.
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
    // The guard resets the flag on every way out, even when the write throws, so later requests
    // are still served.
    QScopedValueRollback guard(committing_, true);
    commitData(editor);
}

void DataGrid::closeWrittenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex cell = currentIndex();
    QWidget *editor = cell.isValid() ? indexWidget(cell) : nullptr;
    if (!editor)
        return;
    // Moving the selection would write the cell again, into its own row,
    // taking the cursor back there: a record just added would be dropped
    // and the old row reopened. A cell whose text is in its record already
    // only closes; one still holding typing is written as before.
    const QMetaProperty text = editor->metaObject()->userProperty();
    if (text.isValid() && text.read(editor) == model_->data(cell, Qt::EditRole))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::setColumns(const QList<DataTableModel::Column> &columns)
{
    model_->setColumns(columns);
    // A width of 0 leaves the section as it is; in fittedWidths it means that the content decides.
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
    closeWrittenEditor();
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
    // On a refused move the view has already changed its current index, so it is put back on the
    // cursor's row.
    if (!model_->setCurrentRow(current.row()))
        selectCurrent(model_->currentRow());
}

// Example with minimums of 50, preferred widths of 100, contents of 120 and 400 and a room of 300:
// both start at 100, leaving 100. Each share is 50, but the first column takes only 20, so 30 is
// left. The second round gives that to the other column, and the result is 120 and 180.
QList<int> DataGrid::fittedWidths(const QList<ColumnFit> &columns, int room)
{
    const qsizetype n = columns.size();
    QList<int> whole(n), out(n);
    qint64 total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        whole[i] = std::max(columns[i].content, columns[i].minimum);
        total += whole[i];
    }
    if (total <= room)
        return whole;
    total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int preferred = columns[i].preferred > 0 ? columns[i].preferred : whole[i];
        out[i] = std::max(columns[i].minimum, std::min(whole[i], preferred));
        total += out[i];
    }
    // The room left, shared out among the cut columns; a share a column
    // cannot take goes round again.
    qint64 left = room - total;
    // If the starting widths already exceed the room, left is negative and the loop is skipped:
    // the columns then come out wider than the room, since minimums are kept.
    while (left > 0) {
        qint64 weight = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (out[i] < whole[i])
                weight += out[i];
        if (weight == 0)
            break;
        qint64 given = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (out[i] >= whole[i])
                continue;
            // The share is at least 1, because integer division could round every share down to 0
            // and leave pixels unused. The limit of left - given in the next step keeps those
            // raised shares from exceeding the room.
            const qint64 share = std::max<qint64>(1, left * out[i] / weight);
            const int add = int(std::min<qint64>({share, whole[i] - out[i], left - given}));
            out[i] += add;
            given += add;
        }
        if (given == 0)
            break;
        left -= given;
    }
    return out;
}

namespace {

// Widths grown in proportion until they fill the room; the last column takes
// what rounding leaves.
QList<int> filled(QList<int> widths, int room)
{
    qint64 total = 0;
    for (int w : widths)
        total += w;
    if (widths.isEmpty() || total <= 0 || total >= room)
        return widths;
    qint64 given = 0;
    for (qsizetype i = 0; i + 1 < widths.size(); ++i) {
        const int add = int((room - total) * widths[i] / total);
        widths[i] += add;
        given += add;
    }
    widths.last() += int(room - total - given);
    return widths;
}

} // namespace

void DataGrid::fitColumns()
{
    fitPending_ = false;
    QHeaderView *header = horizontalHeader();
    // With no rows there is nothing to measure: each column is as wide as
    // its own width says, and the room left goes to all of them, not to
    // the last alone.
    const bool empty = model_->rowCount() == 0;
    QList<ColumnFit> fits;
    QList<int> columns;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        columns << c;
        const int own = model_->columns().value(c).width;
        fits << ColumnFit{empty ? own : sizeHintForColumn(c), header->sectionSizeHint(c), own};
    }
    QList<int> widths = fittedWidths(fits, viewport()->width());
    if (empty)
        widths = filled(widths, viewport()->width());
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(columns[i], widths[i]);
}

bool DataGrid::isCut(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    // The width it takes on one line, against its column's.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // With wrapping on, the size hint could stay within the column although the text needs more
    // than one line.
    option.features &= ~QStyleOptionViewItem::WrapText;
    return itemDelegateForIndex(index)->sizeHint(option, index).width() >
               columnWidth(index.column()) ||
           text.contains(u'\n');
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (fitPending_)
        fitColumns();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Until it has rows, the grid keeps its columns filling its width.
    if (isVisible() && !fitPending_ && model_->rowCount() == 0)
        fitColumns();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && isCut(index))
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                               viewport(), visualRect(index));
        else
            QToolTip::hideText();
        // Tooltip events end here, so the base class does not show a tip of its own for the cell.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The text is painted over the viewport after the base class, so it needs no row or cell in
    // the model.
    if (model_->rowCount() > 0 || emptyText_.isEmpty())
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop,
               emptyText_);
}

} // namespace vx9

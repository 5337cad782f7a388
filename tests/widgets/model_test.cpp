/*
 * Drives an in-memory table and checks what the model and the grid above it make of each change.
 * The fixture fills the table with four records, the model reads them through the shared data
 * source, and a log attached to the model turns its signals into short strings that the tests
 * compare. Changes are made from both ends: on the table, to see which rows are announced, and on
 * the model or grid, to see the record and cursor follow. Further tests cover how column widths
 * are shared out and when a cell shows its text as a tooltip.
 */
#include "WidgetTest.h"

#include "util/Error.h"
#include "widgets/DataGrid.h"
#include "widgets/DataTableModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QToolTip>

using namespace vx9;

namespace {

// What a model told its views, in order, as "signal first-last".
struct ModelLog
{
    QObject context; // ends the connections with the log
    // The lambdas capture this, so the log must stay where it was built; the QObject member rules
    // out copying it. Attach it after the preparation of a test, since it records from the moment
    // of construction.
    explicit ModelLog(QAbstractItemModel *m)
    {
        QObject::connect(
            m, &QAbstractItemModel::dataChanged, &context,
            [this](const QModelIndex &a, const QModelIndex &b) { add("data", a.row(), b.row()); });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex &, int a, int b) { add("insert", a, b); });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex &, int a, int b) { add("remove", a, b); });
        // Layout changes and resets are logged as bare words without rows, so a model that resets
        // instead of naming its rows fails the exact comparisons below.
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &context,
                         [this] { entries << "layout"; });
        QObject::connect(m, &QAbstractItemModel::modelReset, &context,
                         [this] { entries << "reset"; });
    }
    void add(const char *what, int a, int b)
    {
        entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(a).arg(b);
    }
    QStringList entries;
};

// The model is constructed on the source before SetUp adds any record, so the four rows reach it
// as changes to a table it already watches. Rows count from zero: A is row 0 and D is row 3.
class ModelTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        addNames(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        // The second column has an empty caption on purpose: its header must then fall back to the
        // field name, Flag.
        model.setColumns({{QStringLiteral("Nome"), QStringLiteral("Nominativo")},
                          {QStringLiteral("Flag"), QString()}});
    }

    // Reads through the model's first column rather than the table, so it gives what a view would
    // display, without moving the table's cursor.
    QString shown(int row) { return model.data(model.index(row, 0)).toString(); }

    DataTableModel model{&source};
};

TEST_F(ModelTest, ShowsTheRecordsWithCaptions)
{
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Nominativo")));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Flag")));
    EXPECT_EQ(shown(2), QStringLiteral("C"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

// The new text must be visible before the post, while the record is still being edited. Moving,
// editing, setting and posting together announce exactly two repaints, both of row 2.
TEST_F(ModelTest, AChangedValueRepaintsOnlyItsRow)
{
    ModelLog log(&model);
    table.setRecNo(2);
    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Cx"));
    EXPECT_EQ(shown(2), QStringLiteral("Cx"));
    table.post();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("data 2-2"), QStringLiteral("data 2-2")}));
}

TEST_F(ModelTest, InsertAndDeleteAddAndRemoveOnlyTheirRows)
{
    const struct
    {
        const char *name;
        std::function<void(MemTable &)> action;
        // The log without its data entries, in order; a layout or reset entry would stay in and
        // fail the case.
        QStringList rowChanges;
        int rows;
    } cases[] = {
        {"insert before the second",
         [](MemTable &t) {
             // Row 1 holds B, so inserting there makes the new record row 1 and pushes B to row 2.
             // Appending to four records instead gives row 4, the old count, and the cancel takes
             // that same row away.
             t.setRecNo(1);
             t.insert();
             t.field(QStringLiteral("Nome")).setString(QStringLiteral("N"));
             t.post();
         },
         {QStringLiteral("insert 1-1")},
         5},
        {"append, then cancel",
         [](MemTable &t) {
             t.append();
             t.cancel();
         },
         {QStringLiteral("insert 4-4"), QStringLiteral("remove 4-4")},
         4},
        {"delete the third",
         [](MemTable &t) {
             t.setRecNo(2);
             t.deleteRecord();
         },
         {QStringLiteral("remove 2-2")},
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilling undoes what the previous case did. The log is created after it, so these rows
        // do not show up among the case's own.
        table.emptyTable();
        addNames(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        ModelLog log(&model);
        c.action(table);
        // The negative lookahead drops entries starting with "data": repaints may accompany an
        // insert or delete, and their number is not what this test fixes.
        const QStringList rowChanges =
            log.entries.filter(QRegularExpression(QStringLiteral("^(?!data)")));
        EXPECT_EQ(rowChanges, c.rowChanges);
        EXPECT_EQ(model.rowCount(), c.rows);
    }
}

TEST_F(ModelTest, PostingTheInsertedRecordRepaintsOnlyItsRow)
{
    table.setRecNo(1);
    table.insert();
    // Starts after the insert, so what is logged comes from the value and the post alone.
    // Duplicates are removed below because how often the row repaints does not matter here, just
    // that no other row does.
    ModelLog log(&model);
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("N"));
    table.post();
    QStringList got = log.entries;
    got.removeDuplicates();
    EXPECT_EQ(got, QStringList{QStringLiteral("data 1-1")});
    EXPECT_EQ(shown(1), QStringLiteral("N"));
    EXPECT_EQ(shown(2), QStringLiteral("B"));
}

TEST_F(ModelTest, ValuesChangedOutOfSightRepaintTheRows)
{
    // In both cases the model cannot tell which record changed, so it must announce the full range
    // once, rows 0-3, without a reset.
    const std::function<void(MemTable &)> elsewhere[] = {
        [](MemTable &t) { // through another view of the same records
            MemTable other;
            other.attachTo(t);
            other.open();
            other.setRecNo(2);
            other.edit();
            other.field(QStringLiteral("Nome")).setString(QStringLiteral("Cz"));
            other.post();
        },
        [](MemTable &t) { // a batch while the controls are not told
            t.disableControls();
            t.setRecNo(2);
            t.edit();
            t.field(QStringLiteral("Nome")).setString(QStringLiteral("Cz"));
            t.post();
            t.first();
            t.enableControls();
        },
    };
    for (const auto &change : elsewhere) {
        // Puts C back first, so that Cz is a real change on the second pass too, and returns the
        // cursor to the first row before the log starts.
        table.setRecNo(2);
        table.edit();
        table.field(QStringLiteral("Nome")).setString(QStringLiteral("C"));
        table.post();
        table.first();
        ModelLog log(&model);
        change(table);
        EXPECT_EQ(shown(2), QStringLiteral("Cz"));
        EXPECT_EQ(log.entries, QStringList{QStringLiteral("data 0-3")});
    }
}

TEST_F(ModelTest, ReorderingKeepsTheModelAndMovesNoValues)
{
    MemTable view;
    view.attachTo(table);
    view.open();
    // True sorts downwards: the view reads D, C, B, A. Once A becomes Z in the base table it reads
    // Z, D, C, B, so the edited record travels from row 3 to row 0 and a single layout change has
    // to cover it.
    view.sortOn(QStringLiteral("Nome"), true);
    DataSource viewSource(&view);
    DataTableModel viewModel(&viewSource);
    viewModel.setColumns({{.field = QStringLiteral("Nome")}});
    ModelLog log(&viewModel);

    table.first();
    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Z"));
    table.post();

    EXPECT_EQ(log.entries, QStringList{QStringLiteral("layout")});
    EXPECT_EQ(viewModel.data(viewModel.index(0, 0)), QVariant(QStringLiteral("Z")));
    EXPECT_EQ(viewModel.data(viewModel.index(3, 0)), QVariant(QStringLiteral("B")));
}

TEST_F(ModelTest, EditingACellWritesItsRecord)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        table.checkBrowseMode();
        model.setPostAtOnce(atOnce);
        // Writing a cell first moves the table's cursor to that row. With posting at once the
        // record is already stored on return; otherwise the edit stays open, and the next setData
        // on another row has to get past it.
        EXPECT_TRUE(model.setData(model.index(3, 0), QStringLiteral("Dx")));
        EXPECT_EQ(table.recNo(), 3);
        EXPECT_EQ(nome(), QStringLiteral("Dx"));
        EXPECT_EQ(table.isEditing(), !atOnce);

        EXPECT_TRUE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(table.recNo(), 0);
        EXPECT_TRUE(table.field(QStringLiteral("Flag")).asBoolean());
        EXPECT_EQ(table.isEditing(), !atOnce);
        table.edit();
        // Clears the flag so that ticking it on the second pass is a change again.
        table.field(QStringLiteral("Flag")).clear();
        table.field(QStringLiteral("Nome")).setString(QStringLiteral("D"));
        table.post();
    }
}

TEST_F(ModelTest, CellsOfReadOnlyColumnsAreNotEditable)
{
    model.setColumns(
        {{.field = QStringLiteral("Nome"), .editable = false}, {.field = QStringLiteral("Flag")}});
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    // The model-wide switch overrides the columns: Flag was checkable a moment ago and loses it
    // without its column being redefined.
    model.setEditable(false);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
}

TEST_F(ModelTest, RefusedPostReachesTheHandlerAndKeepsTheCellValue)
{
    table.beforePost = [](MemTable &) { throw Error(QStringLiteral("Regola violata")); };
    model.setPostAtOnce(true);
    // The exception must not leave setData: it returns false, the message arrives in errors, and
    // the record stays in edit with the typed text, so the user can correct it instead of typing
    // it again.
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("Bx")));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Regola violata")});
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(shown(1), QStringLiteral("Bx"));
}

TEST_F(ModelTest, GridSelectionAndCursorFollowEachOther)
{
    auto *grid = new DataGrid(&source, window.get());
    grid->setColumns({{.field = QStringLiteral("Nome")}});
    EXPECT_EQ(grid->emptyText(), QStringLiteral("<Nessun dato da visualizzare>"));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    table.setRecNo(2);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));

    // The opposite direction: selecting in the grid moves the table.
    grid->setCurrentIndex(grid->model()->index(3, 0));
    EXPECT_EQ(table.recNo(), 3);

    // A move the table refuses leaves the selection on the cursor's row.
    table.beforePost = [](MemTable &) { throw Error(QStringLiteral("No")); };
    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Dx"));
    // Leaving row 3 requires posting the open edit, which beforePost refuses. The grid must then
    // return to row 3, and doing so must not try the post again: exactly one error is expected.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(errors.size(), 1);
}

TEST(GridColumns, WidthsShareTheRoomThereIs)
{
    using F = DataGrid::ColumnFit;
    struct Case
    {
        const char *what;
        // Each triple holds the width of the content, the width of the caption, and the weight
        // used when the room runs short.
        QList<F> columns;
        int room;
        QList<int> widths;
    } cases[] = {
        {"every value whole when all fit", {{50, 30, 100}, {80, 40, 100}}, 500, {50, 80}},
        {"the captions at least", {{10, 30, 0}, {20, 40, 0}}, 500, {30, 40}},
        {"short columns give their room to the cut ones, in proportion",
         {{500, 60, 230}, {70, 80, 90}, {300, 50, 130}},
         600,
         {333, 80, 187}},
        {"none beyond its content", {{120, 50, 100}, {1000, 50, 100}}, 600, {120, 480}},
        {"a view too narrow keeps the captions", {{500, 100, 50}, {500, 100, 50}}, 150, {100, 100}},
    };
    // In the third case the short column takes its caption's 80, leaving 520 to split 230 to 130:
    // 332.2 and 187.8, expected as 333 and 187 so the sum stays 520. In the fourth, equal weights
    // would give 300 each, but the first needs just 120 and the other gets 480. In the last, 75
    // each is below the captions, so both take 100 and exceed the room of 150.
    for (const Case &c : cases)
        EXPECT_EQ(DataGrid::fittedWidths(c.columns, c.room), c.widths) << c.what;
}

// With no rows there is nothing to measure: each column takes its own width,
// and a wider view shares what is left among all of them.
TEST_F(WidgetTest, AnEmptyGridGivesEachColumnItsOwnWidthAndSharesTheRest)
{
    auto *grid = new DataGrid(&source, window.get());
    // The last number is the column's own width; the three add up to 400, more than the 300 pixel
    // grid can hold and less than the later 900.
    grid->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nominativo"), true, 200},
                      {QStringLiteral("Tipo"), QStringLiteral("Tipo"), true, 100},
                      {QStringLiteral("Note"), QStringLiteral("Note"), true, 100}});
    ASSERT_EQ(grid->model()->rowCount(), 0);
    grid->resize(300, 300);
    show();
    const int own[] = {200, 100, 100};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid->columnWidth(c), own[c]) << "too narrow: each its own width";
    // The window made wider, as the page's layout does once shown.
    grid->resize(900, 300);
    QApplication::processEvents();
    const int room = grid->viewport()->width();
    // The shares below make sense only with more room than the 400 the columns ask for.
    ASSERT_GT(room, 400);
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        total += grid->columnWidth(c);
        // In proportion to its own width, the last one no wider than its share.
        EXPECT_NEAR(grid->columnWidth(c), own[c] * room / 400, 2);
    }
    EXPECT_LE(total, room + 1);
}

TEST_F(ModelTest, GridColumnsFitTheirValuesAndCutCellsShowThemWhole)
{
    const QString longText = QStringLiteral("Cavo multipolare 0,6/1 kV isolato in gomma HEPR "
                                            "G16 sotto guaina PVC, non propagante l'incendio")
                                 .repeated(2);
    table.first();
    table.edit();
    table.field(QStringLiteral("Note")).setString(longText);
    table.post();
    auto *grid = new DataGrid(&source, window.get());
    grid->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nominativo"), true, 200},
                      {QStringLiteral("Note"), QStringLiteral("Note"), true, 100}});
    // A stretched last section would fill the view by itself and hide the width computed for the
    // notes.
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->resize(400, 300);
    show();

    // Short names need less than their 200 pixels; the notes take the rest.
    EXPECT_LT(grid->columnWidth(0), 200);
    EXPECT_GT(grid->columnWidth(1), 100);
    EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());

    const QModelIndex note = grid->model()->index(0, 1), name = grid->model()->index(0, 0);
    EXPECT_TRUE(grid->isCut(note));
    EXPECT_FALSE(grid->isCut(name));
    // Sends the viewport the event a resting mouse would cause, at the middle of the cell, and
    // reads back the application-wide tooltip.
    auto tipAt = [&](const QModelIndex &index) {
        const QPoint at = grid->visualRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The uncut cell goes first: a tip still showing from the notes would otherwise be read as its
    // own.
    EXPECT_EQ(tipAt(name), QString());
    EXPECT_EQ(tipAt(note), longText);

    // The user's own widths stay while the values change.
    grid->setColumnWidth(0, 150);
    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Z"));
    table.post();
    EXPECT_EQ(grid->columnWidth(0), 150);
}

TEST_F(ModelTest, LargeTableChangesStayLocal)
{
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QVariant(), QStringLiteral("R%1").arg(i)});
    // The new records follow the fixture's four, hence 2004 rows and 2004 as the row of the later
    // append.
    table.appendRecords(std::move(rows));
    ASSERT_EQ(model.rowCount(), 2004);
    ModelLog log(&model);
    table.setRecNo(1500);
    // Three values in one edit, as when typing; edit is called again while the record is already
    // being edited.
    for (const QString &text : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
        table.edit();
        table.field(QStringLiteral("Nome")).setString(text);
    }
    table.post();
    table.append();
    table.post();
    // Removing duplicates keeps the first of each entry, so the order is still checked. A repaint
    // reaching beyond the touched row, such as 0-2003, would remain and fail.
    QStringList got = log.entries;
    got.removeDuplicates();
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("data 1500-1500"), QStringLiteral("insert 2004-2004"),
                           QStringLiteral("data 2004-2004")}));
}

} // namespace

/*
 * Checks the data source apart from particular controls: which table it listens to, where its
 * errors go, and how it begins an edit. The `try` calls report a refusal to a handler and return
 * false, while the plain ones throw to their caller.
 */
#include "WidgetTest.h"

#include "util/Error.h"
#include "widgets/DataEdits.h"

using namespace vx9;

namespace {

using DataSourceTest = WidgetTest;

TEST_F(DataSourceTest, ControlsFollowTheTableTheSourceIsSetTo)
{
    addNames({QStringLiteral("Uno")});
    auto *edit = new DataLineEdit(&source, QStringLiteral("Nome"), window.get());
    {
        // Lives only inside this block, so it is destroyed while the source and the edit still
        // refer to it.
        MemTable other;
        other.setFields({{QStringLiteral("Nome"), FieldType::String, 3}});
        other.open();
        other.append();
        other.field(QStringLiteral("Nome")).setString(QStringLiteral("Due"));
        other.post();

        source.setDataSet(&other);
        EXPECT_EQ(edit->text(), QStringLiteral("Due"));
        EXPECT_EQ(edit->maxLength(), 3);
        table.edit();
        table.field(QStringLiteral("Nome")).setString(QStringLiteral("Tre"));
        EXPECT_EQ(edit->text(), QStringLiteral("Due")); // the old table is no longer heard
        table.cancel();
    }
    // The table went away under its controls.
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
    type(edit, QStringLiteral("x"));
    EXPECT_FALSE(source.isEditing());
}

TEST_F(DataSourceTest, ErrorsGoToTheSourceHandlerElseToTheDefaultOne)
{
    addNames({QStringLiteral("Uno")});
    table.beforePost = [](MemTable &) { throw Error(QStringLiteral("Rifiutato")); };
    QStringList general;
    // Shared by all sources and holding a reference to the local `general`, so it must be reset
    // before the test ends.
    DataSource::setDefaultErrorHandler([&](const QString &m) { general << m; });

    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Due"));
    EXPECT_FALSE(source.tryPost());
    // With its own handler gone, the source's next refusal goes to the default one, so each list
    // gets one message.
    source.setErrorHandler(nullptr);
    EXPECT_FALSE(source.tryCheckBrowseMode());
    DataSource::setDefaultErrorHandler(nullptr);

    EXPECT_EQ(errors, QStringList{QStringLiteral("Rifiutato")});
    EXPECT_EQ(general, QStringList{QStringLiteral("Rifiutato")});
    EXPECT_TRUE(table.isEditing());
    EXPECT_THROW(source.checkBrowseMode(), Error);
}

TEST_F(DataSourceTest, EditOnAnEmptyTableBeginsARecord)
{
    EXPECT_TRUE(source.edit());
    EXPECT_EQ(table.state(), MemTable::State::Insert);
    source.cancel();
    // A closed table offers nothing to edit: edit() returns false instead of beginning a record.
    table.close();
    EXPECT_FALSE(source.edit());
    EXPECT_FALSE(source.isActive());
}

} // namespace

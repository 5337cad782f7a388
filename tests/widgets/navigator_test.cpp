/*
 * Drives a DataNavigator over an in-memory table and checks which buttons show, which are enabled
 * in each table state and what triggering them does. The fixture builds a fresh navigator for each
 * test on the base fixture's source and window. The tests then move or edit the table, directly or
 * through the navigator, and read the result back from the table, the actions or the collected
 * errors.
 */
#include "WidgetTest.h"

#include "util/Error.h"
#include "widgets/DataNavigator.h"

using namespace vx9;

namespace {

using Nav = DataNavigator;

class NavigatorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Runs first so that the base fixture's setup is done before its source and window are
        // handed to the navigator.
        WidgetTest::SetUp();
        nav = new DataNavigator(&source, window.get());
    }

    // Walks the button values in ascending order, so an expected list must follow the enum's order
    // too: the same buttons in another order compare unequal.
    QList<Nav::Button> enabled()
    {
        QList<Nav::Button> out;
        for (int b = 0; b < Nav::buttonCount; ++b)
            if (nav->action(Nav::Button(b))->isEnabled())
                out << Nav::Button(b);
        return out;
    }

    DataNavigator *nav = nullptr;
};

TEST_F(NavigatorTest, ShowsOnlyTheListedButtonsWithTheirHints)
{
    nav->setButtons({{Nav::First, QStringLiteral("Primo")},
                     {Nav::Prior, QStringLiteral("Precedente")},
                     {Nav::Append, QStringLiteral("Aggingi")},
                     {Nav::Post, QStringLiteral("Conferma")}});
    for (int b = 0; b < Nav::buttonCount; ++b) {
        const auto button = Nav::Button(b);
        const bool listed = button == Nav::First || button == Nav::Prior || button == Nav::Append ||
                            button == Nav::Post;
        EXPECT_EQ(nav->isButtonVisible(button), listed) << b;
    }
    EXPECT_EQ(nav->hint(Nav::Append), QStringLiteral("Aggingi"));
    EXPECT_EQ(nav->action(Nav::Prior)->toolTip(), QStringLiteral("Precedente"));

    // Refresh was not in the list above, so this shows that a button left out can still be shown
    // and given a hint later.
    nav->setButtonVisible(Nav::Refresh, true);
    nav->setHint(Nav::Refresh, QStringLiteral("Aggiorna"));
    EXPECT_TRUE(nav->isButtonVisible(Nav::Refresh));
    EXPECT_EQ(nav->hint(Nav::Refresh), QStringLiteral("Aggiorna"));
}

TEST_F(NavigatorTest, ButtonsFollowTheState)
{
    using L = QList<Nav::Button>;
    // With no records there is nothing to move to, delete or edit.
    EXPECT_EQ(enabled(), (L{Nav::Insert, Nav::Append, Nav::Refresh}));

    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    EXPECT_EQ(enabled(), (L{Nav::Next, Nav::Last, Nav::Insert, Nav::Append, Nav::Delete, Nav::Edit,
                            Nav::Refresh}));
    // Record numbers start at 0, so 1 is the middle of the three rows and both directions open up.
    table.setRecNo(1);
    EXPECT_EQ(enabled(), (L{Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Insert, Nav::Append,
                            Nav::Delete, Nav::Edit, Nav::Refresh}));
    table.last();
    EXPECT_EQ(enabled(), (L{Nav::First, Nav::Prior, Nav::Insert, Nav::Append, Nav::Delete,
                            Nav::Edit, Nav::Refresh}));
    table.edit();
    // Editing swaps Edit and Refresh for Post and Cancel; Next and Last stay off because the
    // cursor is still on the last row.
    EXPECT_EQ(enabled(), (L{Nav::First, Nav::Prior, Nav::Insert, Nav::Append, Nav::Delete,
                            Nav::Post, Nav::Cancel}));
}

TEST_F(NavigatorTest, ButtonsActOnTheTable)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    nav->trigger(Nav::Last);
    EXPECT_EQ(nome(), QStringLiteral("Tre"));
    nav->trigger(Nav::Prior);
    EXPECT_EQ(nome(), QStringLiteral("Due"));
    nav->trigger(Nav::Insert);
    EXPECT_EQ(table.state(), MemTable::State::Insert);
    // Cancelling has to land back on "Due", or the edit below would change another row.
    nav->trigger(Nav::Cancel);
    nav->trigger(Nav::Edit);
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Due2"));
    nav->trigger(Nav::Post);
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(nome(), QStringLiteral("Due2"));
    nav->action(Nav::First)->trigger();
    EXPECT_EQ(nome(), QStringLiteral("Uno"));
}

TEST_F(NavigatorTest, DeleteAsksNothing)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due")});
    // No dialog object exists to answer: the record goes at once.
    nav->action(Nav::Delete)->trigger();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(nome(), QStringLiteral("Due"));
}

TEST_F(NavigatorTest, ARefusedPostReachesTheHandler)
{
    addNames({QStringLiteral("Uno"), QStringLiteral("Due")});
    table.beforePost = [](MemTable &) { throw Error(QStringLiteral("Dati incompleti")); };
    table.edit();
    table.field(QStringLiteral("Nome")).setString(QStringLiteral("Uno!"));
    // Leaving a row under edit posts it first, so the throw from beforePost stops the move: the
    // cursor stays on row 0 with "Uno!" still being edited.
    nav->trigger(Nav::Next);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Dati incompleti")});
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(nome(), QStringLiteral("Uno!"));
    EXPECT_TRUE(table.isEditing());
}

} // namespace

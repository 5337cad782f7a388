/*
 * Turns toolbar clicks into calls on a data source and enables each action by the state of its
 * table. Every action goes through trigger, which runs the call inside the source's run so that
 * errors are reported there, then recomputes the buttons. The source's change signals lead to the
 * same recomputation, so moves made elsewhere show too. Glyphs, actions and the Button enum share
 * one index, so their orders must agree.
 */
#include "widgets/DataNavigator.h"

#include <QAction>

namespace vx9 {

namespace {

// Glyphs rather than theme icons: they look the same on every desktop and
// follow the palette's text colour.
const char16_t *const kGlyphs[DataNavigator::buttonCount] = {
    u"|\u25C0", u"\u25C0", u"\u25B6", u"\u25B6|", u"+",     u"+\u2193",
    u"\u2212",  u"\u270E", u"\u2713", u"\u2715",  u"\u21BB"};

} // namespace

DataNavigator::DataNavigator(DataSource *source, QWidget *parent)
    : QToolBar(parent), source_(source)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int b = 0; b < buttonCount; ++b) {
        actions_[b] = addAction(QString::fromUtf16(kGlyphs[b]));
        connect(actions_[b], &QAction::triggered, this, [this, b] { trigger(Button(b)); });
    }
    if (source) {
        for (auto signal : {&DataSource::dataSetChanged, &DataSource::layoutChanged,
                            &DataSource::currentChanged, &DataSource::stateChanged})
            connect(source, signal, this, &DataNavigator::updateButtons);
    }
    // Also needed without a source: it disables every action.
    updateButtons();
}

void DataNavigator::setButtons(std::initializer_list<std::pair<Button, QString>> shown)
{
    // Everything is hidden first, so buttons left from an earlier call do not stay. A button
    // listed twice keeps its last hint.
    for (QAction *a : actions_)
        a->setVisible(false);
    for (const auto &[button, text] : shown) {
        actions_[button]->setVisible(true);
        setHint(button, text);
    }
}

void DataNavigator::setButtonVisible(Button button, bool visible)
{
    actions_[button]->setVisible(visible);
}

bool DataNavigator::isButtonVisible(Button button) const
{
    return actions_[button]->isVisible();
}

void DataNavigator::setHint(Button button, const QString &hint)
{
    actions_[button]->setToolTip(hint);
    actions_[button]->setStatusTip(hint);
}

QString DataNavigator::hint(Button button) const
{
    return actions_[button]->toolTip();
}

void DataNavigator::trigger(Button button)
{
    // Calls from code obey the same limits as clicks: a disabled action does nothing, even when
    // its button is hidden.
    if (!source_ || !actions_[button]->isEnabled())
        return;
    DataSource &s = *source_;
    s.run([&] {
        switch (button) {
        case First:
            return s.first();
        case Prior:
            return s.prior();
        case Next:
            return s.next();
        case Last:
            return s.last();
        case Insert:
            s.insert();
            // Emitted only once the insert has returned; if it throws, listeners such as a grid do
            // not open an editor on a record that was not added.
            Q_EMIT s.userInserted();
            return;
        case Append:
            s.append();
            Q_EMIT s.userInserted();
            return;
        case Delete:
            return s.deleteRecord();
        case Edit:
            s.edit();
            return;
        case Post:
            return s.post();
        case Cancel:
            return s.cancel();
        case Refresh:
            s.refresh();
            Q_EMIT refreshed();
            return;
        }
    });
    updateButtons();
}

void DataNavigator::updateButtons()
{
    // Without a source or an active table, the defaults of 0 rows and position -1 disable
    // everything.
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    const bool active = t && t->isActive();
    const bool editing = active && t->isEditing();
    const int rows = active ? t->recordCount() : 0;
    const int pos = active ? t->recNo() : -1;
    // While inserting, the new record sits between its neighbours: both
    // directions lead somewhere.
    const bool inserting = active && t->state() == MemTable::State::Insert;
    // With one row at position 0, browsing allows neither direction, but inserting next to that
    // row allows both.
    const bool canBack = rows > 0 && (inserting || pos > 0);
    const bool canForward = rows > 0 && (inserting || pos < rows - 1);
    actions_[First]->setEnabled(canBack);
    actions_[Prior]->setEnabled(canBack);
    actions_[Next]->setEnabled(canForward);
    actions_[Last]->setEnabled(canForward);
    actions_[Insert]->setEnabled(active);
    actions_[Append]->setEnabled(active);
    // A record being inserted can be dropped even when the table has no other rows.
    actions_[Delete]->setEnabled(active && (rows > 0 || inserting));
    actions_[Edit]->setEnabled(active && !editing && rows > 0);
    actions_[Post]->setEnabled(editing);
    actions_[Cancel]->setEnabled(editing);
    // Refresh is held back while editing, because the source's refresh first ends the edit.
    actions_[Refresh]->setEnabled(active && !editing);
}

} // namespace vx9

#pragma once

#include "widgets/DataSource.h"

#include <QToolBar>
#include <initializer_list>
#include <utility>

class QAction;

namespace vx9 {

// Navigator bar on a data source: move, insert, append, delete, edit, post,
// cancel and refresh. Each page shows its own set of buttons with its own
// hints; deleting asks nothing. Buttons follow the table: post and cancel
// only while editing, moves only where there is somewhere to go, and so on.
// Errors of an action (a record rule refusing to post) go to the data
// source's error handler.
class DataNavigator : public QToolBar
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Append, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = Refresh + 1;

    explicit DataNavigator(DataSource *source, QWidget *parent = nullptr);

    // Shows exactly the buttons listed, in the bar's fixed order, with those
    // hints; hides every other one. A page's whole set in one call:
    //     nav->setButtons({{DataNavigator::First, QStringLiteral("Primo")},
    //                      {DataNavigator::Next, QStringLiteral("Prossimo")}, ...});
    void setButtons(std::initializer_list<std::pair<Button, QString>> shown);
    void setButtonVisible(Button button, bool visible);
    bool isButtonVisible(Button button) const;
    void setHint(Button button, const QString &hint);
    QString hint(Button button) const;
    QAction *action(Button button) const { return actions_[button]; }

    // What the button does, as a click does it.
    void trigger(Button button);

Q_SIGNALS:
    // After Refresh: the owner may reload what the table shows.
    void refreshed();

private:
    void updateButtons();

    DataSource *source_;
    QAction *actions_[buttonCount];
};

} // namespace vx9

#include "editor/GuardedTabWidget.h"

#include <QTabBar>

namespace vx9 {

GuardedTabWidget::GuardedTabWidget(QWidget *parent) : QTabWidget(parent)
{
    // Qt has no veto before a tab change: the change is taken back at once,
    // before anything is painted, when the guard refuses it.
    connect(this, &QTabWidget::currentChanged, this, &GuardedTabWidget::onCurrentChanged);
}

void GuardedTabWidget::onCurrentChanged(int index)
{
    if (reverting_)
        return;
    const int from = current_;
    // Only a page that can still be shown is returned to: when the current
    // tab was hidden, Qt's choice of a visible neighbour stands.
    const bool canReturn = from >= 0 && from < count() && isTabVisible(from) && from != index;
    if (canReturn && index >= 0 && guard_ && !guard_(from, index)) {
        reverting_ = true;
        setCurrentIndex(from);
        reverting_ = false;
        return;
    }
    current_ = index;
    Q_EMIT pageChanged(index);
}

} // namespace vx9

#pragma once

#include <QTabWidget>
#include <functional>

namespace vx9 {

// A tab widget that asks before the user enters another page: a refused
// change leaves the current page shown, without a message. Tabs can be
// hidden and shown again without changing any page's index.
class GuardedTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    // Asked with the current and the wanted page index; false refuses.
    using Guard = std::function<bool(int from, int to)>;

    explicit GuardedTabWidget(QWidget *parent = nullptr);

    void setGuard(Guard guard) { guard_ = std::move(guard); }

Q_SIGNALS:
    // A change that went through, after the new page is shown.
    void pageChanged(int index);

private:
    void onCurrentChanged(int index);

    Guard guard_;
    int current_ = -1;
    bool reverting_ = false;
};

} // namespace vx9

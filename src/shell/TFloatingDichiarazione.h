#pragma once

#include <QWidget>
#include <functional>

namespace vx9 {

class TDichiarazioniPager;

// The window a document tab was dragged out into: a tab set holding that one
// page, captioned like the page. Whoever creates it decides whether it may
// close (a document with unsaved changes is asked about first).
class TFloatingDichiarazione : public QWidget
{
    Q_OBJECT
public:
    // Answers whether the window may close; the page is gone when it does.
    using CloseHandler = std::function<bool(TFloatingDichiarazione &)>;

    explicit TFloatingDichiarazione(QWidget *page, QWidget *parent = nullptr);

    TDichiarazioniPager *pager() const { return pager_; }
    // The page it holds (page 0 of its tab set), or none once taken back.
    QWidget *page() const;

    void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }

    // Shows the window at a place of the screen under that place, whole:
    // as large as asked where the screen allows, moved in from its edges.
    void showAt(const QPoint &globalPos, const QSize &size);
    // The frame a window with these borders takes at wanted on a screen's
    // available area: the same size where it fits, moved to lie inside.
    static QRect placedOnScreen(const QRect &wanted, const QMargins &frame, const QRect &available);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDichiarazioniPager *pager_;
    CloseHandler closeHandler_;
};

} // namespace vx9

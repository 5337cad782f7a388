#pragma once

#include <QTabBar>
#include <QTabWidget>

class QMenu;
class QToolButton;

namespace vx9 {

// Inserts line breaks into a caption so that no line is wider than maxWidth:
// preferably after a path separator, a blank or a dash, otherwise where the
// line is full. The caption is never shortened.
QString wrapCaption(const QString &caption, const QFontMetrics &metrics, int maxWidth);

// The tab row of the document tabs: captions on several lines, and tabs that
// can be dragged out of the window or onto another document tab row.
class TDichiarazioniTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TDichiarazioniTabBar(QWidget *parent = nullptr);

    // The MIME type of a tab being dragged; the data names the page.
    static QString dragMimeType();

    // Without tabs the row keeps the height of a tab, so that the buttons
    // beside it (the insert button first) stay there to be used.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The tab at index was dropped where no tab row takes it.
    void tabDraggedOut(int index, const QPoint &globalPos);
    // A tab of another tab row (its page's object address as text) was
    // dropped onto this one.
    void tabDropped(quintptr page);

protected:
    // Qt sizes a tab for one line of text: wrapped captions need more.
    QSize tabSizeHint(int index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int pressedTab_ = -1;
    QPoint pressPos_;
};

// The tab set of the open documents ("Dichiarazioni"): one tab per document,
// whose caption is the window title of its page, shown wrapped. Next to the
// tabs: insert, page list, closed-page list, first/previous/next/last and
// close buttons. Closing goes through the owner: the set only asks.
class TDichiarazioniPager : public QTabWidget
{
    Q_OBJECT
public:
    // A floating set holds one dragged-out page and shows no buttons.
    explicit TDichiarazioniPager(bool floating = false, QWidget *parent = nullptr);

    TDichiarazioniTabBar *dichiarazioniTabBar() const { return tabBar_; }

    // Adds a page; its window title becomes the tab caption and follows it.
    int addPage(QWidget *page);
    // Takes a page out without freeing it.
    void takePage(QWidget *page);

    // Widest line of a tab caption, in pixels.
    static constexpr int kCaptionWidth = 260;

    QToolButton *insertButton() const { return insertButton_; }
    QToolButton *listButton() const { return listButton_; }
    QToolButton *closedListButton() const { return closedListButton_; }
    QToolButton *firstButton() const { return firstButton_; }
    QToolButton *previousButton() const { return previousButton_; }
    QToolButton *nextButton() const { return nextButton_; }
    QToolButton *lastButton() const { return lastButton_; }
    QToolButton *closeButton() const { return closeButton_; }
    // The popup menu of the page-list button, one entry per tab.
    QMenu *ListDico() const { return listDico_; }

    // Fills the page-list menu with the current tabs.
    void fillPageList();
    // What the empty tab set says to do.
    static QString emptyText();

Q_SIGNALS:
    void insertRequested();
    // The user asked to close the page at index (its close button, the
    // close button at the end of the row).
    void closeRequested(int index);
    void undockRequested(int index, const QPoint &globalPos);
    void dockRequested(quintptr page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCaption(int index);

    bool floating_;
    TDichiarazioniTabBar *tabBar_;
    QToolButton *insertButton_ = nullptr;
    QToolButton *listButton_ = nullptr;
    QToolButton *closedListButton_ = nullptr;
    QToolButton *firstButton_ = nullptr;
    QToolButton *previousButton_ = nullptr;
    QToolButton *nextButton_ = nullptr;
    QToolButton *lastButton_ = nullptr;
    QToolButton *closeButton_ = nullptr;
    QMenu *listDico_ = nullptr;
    QMenu *closedList_ = nullptr;
};

} // namespace vx9

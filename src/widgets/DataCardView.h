#pragma once

#include "widgets/DataChoice.h"
#include "widgets/DataSource.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <unordered_map>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;

namespace vx9 {

class CardFrame;

// One card per record, stacked vertically, each as wide as the view. A card
// holds rows of caption and editor; editors are the bound controls, each
// fixed to its card's record, and cards grow with their text. Typing into a
// card makes its record current first (posting the one left, as navigation
// does). The current card follows the table's cursor and is drawn with the
// palette's highlight; clicking a card makes it current.
//
// Cards are built only when they come into view (or are asked for), and
// those scrolled far away are let go again, so that a table of thousands of
// records costs what a screenful does. A card not built yet takes the height
// of the last card measured until it is.
class DataCardView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Editor { Text, Memo, CheckBox, ComboBox, RadioGroup, Date, ReadOnlyText, Picture };

    struct Row
    {
        QString field{};
        Editor editor = Editor::Text;
        QString caption{};                     // empty: the field's display name
        bool showCaption = true;               // false: the editor takes the whole row
        QStringList items{};                   // ComboBox: the list; typed text is accepted too
        QList<DataRadioGroup::Item> choices{}; // RadioGroup
        int nullChoice = 0;                    // RadioGroup: shown for a null field
        Qt::Orientation orientation = Qt::Vertical; // RadioGroup
        int width = 0; // the editor's fixed width (a Picture's height follows)
    };

    explicit DataCardView(DataSource *source, QWidget *parent = nullptr);
    ~DataCardView() override;

    DataSource *dataSource() const { return source_; }
    void setRows(const QList<Row> &rows);
    // Each finished change (a click, a pick, leaving a text) is posted at once.
    void setPostAtOnce(bool on);
    void setEmptyText(const QString &text);
    // The row whose editor takes the keyboard when the user adds a record;
    // -1 (the default): the first editor that takes it.
    void setEntryRow(int rowIndex) { entryRow_ = rowIndex; }
    QString emptyText() const;

    int cardCount() const { return int(keys_.size()); }
    // A record's card, built if it was not.
    QWidget *card(int row);
    // The editor of a card's row (in the order of setRows).
    QWidget *editor(int row, int rowIndex);
    // A record's card if it exists as widgets now, else null.
    QWidget *builtCard(int row) const;
    int builtCardCount() const;
    // The card under a point of the viewport; -1 for none.
    int cardAt(const QPoint &viewportPos) const;
    int currentCard() const;
    // Makes a card's record current; false when the table refuses the move.
    bool setCurrentCard(int row);

    // Drops are accepted while one of these is set; the handler accepts or
    // ignores the event. Positions are in viewport coordinates (cardAt).
    struct DropHandlers
    {
        std::function<void(QDragEnterEvent *)> dragEnter;
        std::function<void(QDragMoveEvent *)> dragMove;
        std::function<void(QDropEvent *)> drop;
    };
    void setDropHandlers(DropHandlers handlers);

    // The delete command of the cards: the Delete key on the selected card
    // (Ctrl+Delete also inside its editors) and "Elimina" in its context
    // menu ask for deleteRequested; the owner confirms and deletes.
    void setDeletable(bool on);
    bool isDeletable() const { return deletable_; }
    // The context menu of a card, for the caller to show and free.
    QMenu *cardMenu(int row);

Q_SIGNALS:
    // A card was double-clicked; its record is the current one by then.
    void cardDoubleClicked(int row);
    void deleteRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    void sync();
    void markCurrent();
    // After the user added a record: the keyboard into its card.
    void focusCurrentCard();
    CardFrame *makeCard();
    CardFrame *ensureCard(int row);
    void releaseCard(int row);
    // Places the cards, builds those in view and lets go of those far off.
    void relayout();
    void scheduleRelayout();
    int heightOf(int row) const;
    int cardWidth() const;
    // The first row whose card reaches below y (container coordinates).
    int rowAtOrBelow(int y) const;
    void showCard(int row);
    int rowOfCard(const QObject *object) const;

    DataSource *source_;
    QList<Row> rows_;
    bool postAtOnce_ = false;
    QWidget *container_;
    QLabel *empty_;
    std::vector<CardFrame *> cards_; // in row order; null: not built
    std::vector<quint64> keys_;
    std::vector<int> heights_; // measured; -1: not yet
    std::vector<int> tops_;    // in the container, from the last layout
    int estimate_ = 0;         // the height of the last card measured
    bool relayingOut_ = false;
    bool relayoutPending_ = false;
    DropHandlers drops_;
    int current_ = -1;
    bool deletable_ = false;
    QPointer<QWidget> lastDoubleClickOn_;
    quint64 lastDoubleClickTime_ = 0;
    QPointF lastDoubleClickAt_;
    int entryRow_ = -1;
};

} // namespace vx9

/*
 * Shows the records of a data source as a scrolling column of cards, building editors only for the
 * records near the visible part. Parallel vectors hold each record's key, card (null when not
 * built), last known height and top edge. Data changes go through sync, which matches cards to
 * records by key, then relayout, which measures, builds, places and releases cards, then
 * markCurrent. Scrolling and resizing go straight to relayout. An event filter on the cards and
 * their children turns clicks, focus moves and keys into moves of the source's current record,
 * which the source reports back through its signals.
 */
#include "widgets/DataCardView.h"

#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"
#include "widgets/TableRows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace vx9 {

// A card: the editors of one record, each fixed to the card's row.
class CardFrame : public QFrame
{
public:
    explicit CardFrame(QWidget *parent) : QFrame(parent), grid_(new QGridLayout(this))
    {
        setFrameShape(QFrame::Box);
        setBackgroundRole(QPalette::AlternateBase);
        setAutoFillBackground(true);
        grid_->setColumnStretch(1, 1);
        setCurrent(false);
    }

    void addRow(const QString &caption, bool showCaption, QWidget *editor, FieldLink *link)
    {
        // Read once before anything is added, because adding a widget makes rowCount() grow;
        // caption and editor must share the same grid row.
        const int r = grid_->rowCount();
        if (showCaption) {
            auto *label = new QLabel(caption, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setBuddy(editor);
            grid_->addWidget(label, r, 0, Qt::AlignTop);
            grid_->addWidget(editor, r, 1, Qt::AlignTop | alignmentOf(editor));
        } else {
            grid_->addWidget(editor, r, 0, 1, 2, Qt::AlignTop | alignmentOf(editor));
        }
        // Both vectors follow the order of the addRow calls, so index i is the i-th row
        // description given to setRows. The frame keeps plain pointers to the links and does not
        // delete them.
        editors_.push_back(editor);
        links_.push_back(link);
    }

    // Ties each editor's link to a record position. It does not redraw the contents: callers
    // follow it with refresh(), as ensureCard and sync do.
    void setRow(int row)
    {
        row_ = row;
        for (FieldLink *l : links_)
            l->setRow(row);
    }
    int row() const { return row_; }

    void refresh()
    {
        for (FieldLink *l : links_)
            l->refreshControl();
    }

    void setPostAtOnce(bool on)
    {
        for (FieldLink *l : links_)
            l->setPostAtOnce(on);
    }

    void setCurrent(bool on)
    {
        setForegroundRole(on ? QPalette::Highlight : QPalette::Mid);
        setLineWidth(on ? 2 : 1);
    }

    QWidget *editor(int i) const
    {
        // Null past the end is also the stop condition of the loop in focusCurrentCard.
        return i >= 0 && i < int(editors_.size()) ? editors_[i] : nullptr;
    }

private:
    static Qt::Alignment alignmentOf(QWidget *editor)
    {
        // Fixed-width editors keep to the left; the others take the width.
        return editor->minimumWidth() == editor->maximumWidth() ? Qt::AlignLeft : Qt::Alignment();
    }

    QGridLayout *grid_;
    std::vector<QWidget *> editors_;
    std::vector<FieldLink *> links_;
    int row_ = -1;
};

namespace {

constexpr int kMargin = 6;  // around the cards
constexpr int kSpacing = 6; // between two cards
constexpr int kDefaultEstimate = 120;

} // namespace

DataCardView::DataCardView(DataSource *source, QWidget *parent)
    : QScrollArea(parent), source_(source), container_(new QWidget),
      empty_(new QLabel(QStringLiteral("<Nessun dato da visualizzare>"), container_))
{
    // The cards are placed by hand: only those in view exist.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    setWidget(container_);
    // Scrolling brings unbuilt records into view, so each new position needs a layout. The layout
    // moves the bar itself, and the flag keeps that from starting another one.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!relayingOut_)
            relayout();
    });
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataCardView::rebuild);
        connect(source, &DataSource::layoutChanged, this, &DataCardView::sync);
        connect(source, &DataSource::stateChanged, this, &DataCardView::sync);
        connect(source, &DataSource::currentChanged, this, &DataCardView::markCurrent);
        connect(source, &DataSource::userInserted, this, &DataCardView::focusCurrentCard);
    }
}

DataCardView::~DataCardView() = default;

void DataCardView::setRows(const QList<Row> &rows)
{
    rows_ = rows;
    // The old estimate was measured on cards with other editors, so it is dropped together with
    // the cards themselves.
    estimate_ = 0;
    rebuild();
}

void DataCardView::setPostAtOnce(bool on)
{
    postAtOnce_ = on;
    for (CardFrame *c : cards_)
        if (c)
            c->setPostAtOnce(on);
}

void DataCardView::setEmptyText(const QString &text)
{
    empty_->setText(text);
}

QString DataCardView::emptyText() const
{
    return empty_->text();
}

// Builds the card when it does not exist yet; builtCard is the variant that only looks and may
// return null for a valid row.
QWidget *DataCardView::card(int row)
{
    return row >= 0 && row < cardCount() ? ensureCard(row) : nullptr;
}

QWidget *DataCardView::editor(int row, int rowIndex)
{
    return row >= 0 && row < cardCount() ? ensureCard(row)->editor(rowIndex) : nullptr;
}

QWidget *DataCardView::builtCard(int row) const
{
    return row >= 0 && row < cardCount() ? cards_[row] : nullptr;
}

int DataCardView::builtCardCount() const
{
    return int(std::count_if(cards_.begin(), cards_.end(), [](CardFrame *c) { return c; }));
}

int DataCardView::cardAt(const QPoint &viewportPos) const
{
    const QPoint p = container_->mapFrom(viewport(), viewportPos);
    // In the gap between two cards the search returns the card below, so the test against its top
    // is needed. With two cards 120 high, the second starts at 132: y = 128 finds row 1, but 128 <
    // 132 gives -1.
    const int row = rowAtOrBelow(p.y());
    if (row < 0 || row >= cardCount() || p.y() < tops_[row] || p.x() < kMargin ||
        p.x() >= kMargin + cardWidth())
        return -1;
    return row;
}

int DataCardView::currentCard() const
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    return t ? TableRows::currentRow(*t) : -1;
}

// Returns whether the record is current afterwards. The source may refuse the move, so callers
// that act on the row, such as the Ctrl+Delete and double-click handling, go on only when this is
// true. A row of -1, meaning no card, is refused here and needs no check before the call.
bool DataCardView::setCurrentCard(int row)
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    if (!t || row < 0 || row >= cardCount())
        return false;
    if (row == currentCard())
        return true;
    const bool moved = source_->moveToRecord(keys_[row]);
    return moved;
}

// Builds one card from the row descriptions, not yet tied to a record; ensureCard does that. A row
// whose field is not found still gets its editor, captioned with the bare field name.
CardFrame *DataCardView::makeCard()
{
    auto *card = new CardFrame(container_);
    for (const Row &row : rows_) {
        const FieldDef *def = source_ ? source_->fieldDef(row.field) : nullptr;
        const QString caption =
            !row.caption.isEmpty() ? row.caption : (def ? def->displayName() : row.field);
        QWidget *editor = nullptr;
        FieldLink *link = nullptr;
        switch (row.editor) {
        case Editor::Text: {
            auto *e = new DataLineEdit(source_, row.field, card);
            editor = e, link = e->link();
            break;
        }
        case Editor::Memo: {
            auto *e = new DataMemo(source_, row.field, card);
            e->setAutoHeight(true);
            editor = e, link = e->link();
            break;
        }
        case Editor::CheckBox: {
            auto *e = new DataCheckBox(source_, row.field, QString(), card);
            editor = e, link = e->link();
            break;
        }
        case Editor::ComboBox: {
            auto *e = new DataComboBox(source_, row.field, row.items, card);
            editor = e, link = e->link();
            break;
        }
        case Editor::RadioGroup: {
            auto *e = new DataRadioGroup(source_, row.field, row.choices, card);
            e->setNullValue(row.nullChoice);
            e->setOrientation(row.orientation);
            editor = e, link = e->link();
            break;
        }
        case Editor::Date: {
            auto *e = new DataDateEdit(source_, row.field, card);
            editor = e, link = e->link();
            break;
        }
        case Editor::ReadOnlyText: {
            auto *e = new DataLabel(source_, row.field, card);
            editor = e, link = e->link();
            break;
        }
        case Editor::Picture: {
            auto *e = new DataPicture(source_, row.field, card);
            if (row.width > 0)
                e->setFixedBoxWidth(row.width);
            editor = e, link = e->link();
            break;
        }
        }
        // The width has to be set before addRow, which compares minimum and maximum width to
        // choose the alignment. Set later, a fixed-width editor would have been added without its
        // left alignment.
        if (row.width > 0 && row.editor != Editor::Picture)
            editor->setFixedWidth(row.width);
        link->setPostAtOnce(postAtOnce_);
        card->addRow(caption, row.showCaption, editor, link);
    }
    const bool drops = drops_.dragEnter || drops_.dragMove || drops_.drop;
    // Installed after all rows are added, because findChildren sees only the widgets that exist
    // now, at any depth. A widget added to a card later would not report its clicks, keys or focus
    // to the view.
    card->installEventFilter(this);
    for (QWidget *w : card->findChildren<QWidget *>()) {
        w->installEventFilter(this);
        // Text boxes take dropped text by themselves; the owner's handlers
        // decide instead.
        if (drops)
            w->setAcceptDrops(false);
    }
    return card;
}

// Returns the card of a row, building it if needed. The row must be in range, as the vector is
// indexed unchecked. Outside a layout pass the geometry is provisional and a relayout is queued to
// correct it; during a pass relayout itself measures the new card again.
CardFrame *DataCardView::ensureCard(int row)
{
    if (CardFrame *c = cards_[row])
        return c;
    CardFrame *c = makeCard();
    cards_[row] = c;
    c->setRow(row);
    c->refresh();
    c->setCurrent(row == currentCard());
    const int width = cardWidth();
    c->setGeometry(kMargin, row < int(tops_.size()) ? tops_[row] : kMargin, width,
                   c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height());
    // A child created after its parent was shown stays hidden until it is shown explicitly.
    c->show();
    if (!relayingOut_)
        scheduleRelayout();
    return c;
}

// Forgets the card at once but deletes it from the event loop, since this can run while one of its
// own widgets is still handling an event. heights_ keeps the measured value, so the cards below do
// not shift when this one goes.
void DataCardView::releaseCard(int row)
{
    CardFrame *c = cards_[row];
    cards_[row] = nullptr;
    c->hide();
    c->deleteLater();
}

int DataCardView::cardWidth() const
{
    return std::max(0, viewport()->width() - 2 * kMargin);
}

int DataCardView::heightOf(int row) const
{
    // -1 marks a card that was never measured. It then counts with the height of the last card
    // measured, or with the default before any was.
    if (heights_[row] >= 0)
        return heights_[row];
    return estimate_ > 0 ? estimate_ : kDefaultEstimate;
}

int DataCardView::rowAtOrBelow(int y) const
{
    // tops_ grows with the row; the row whose card ends below y.
    int lo = 0, hi = int(tops_.size());
    // Binary search for the first row whose bottom edge lies beyond y. With cards 120 high and
    // tops 6 and 132, y = 125 gives row 0 and y = 126 gives row 1. A y below the last card gives
    // the number of rows, so callers must check or limit the result.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (tops_[mid] + heightOf(mid) <= y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Gathers several requests into one layout, run when control returns to the event loop. The flag
// is cleared before the layout, so a request that comes in during it can queue another.
void DataCardView::scheduleRelayout()
{
    if (relayoutPending_)
        return;
    relayoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        relayoutPending_ = false;
        relayout();
    });
}

// The heart of the view: measures the built cards, builds those that came near the view, places
// them all and releases the distant ones. The guard stops it from entering itself, because
// resizing the container and moving the scroll bar both lead back here.
void DataCardView::relayout()
{
    if (relayingOut_)
        return;
    relayingOut_ = true;
    const int n = cardCount();
    const int width = cardWidth();
    QScrollBar *bar = verticalScrollBar();
    // The row at the top of the view stays where it is while the heights
    // above it become known.
    const int anchor =
        tops_.size() == size_t(n) && n > 0 ? std::min(rowAtOrBelow(bar->value()), n - 1) : -1;
    // Taken from the old tops, before measure() replaces them. If the anchor's top was 132 and the
    // bar stood at 152, the offset is 20; when the card above turns out 200 high instead of 120,
    // the top becomes 212 and the bar goes to 232. The offset is negative when the view starts in
    // the gap above the card.
    const int anchorOffset = anchor >= 0 ? bar->value() - tops_[anchor] : 0;

    // Built cards are measured afresh, the others keep their last height or the estimate, and all
    // tops follow from that. Three unmeasured cards with the default height get tops 6, 132 and
    // 258, and a total of 384.
    auto measure = [&] {
        for (int i = 0; i < n; ++i)
            if (CardFrame *c = cards_[i]) {
                const int h = std::max(c->minimumSizeHint().height(), c->hasHeightForWidth()
                                                                          ? c->heightForWidth(width)
                                                                          : c->sizeHint().height());
                heights_[i] = h;
                estimate_ = h;
            }
        tops_.resize(n);
        int y = kMargin;
        for (int i = 0; i < n; ++i) {
            tops_[i] = y;
            y += heightOf(i) + kSpacing;
        }
        return n > 0 ? y - kSpacing + kMargin : 0;
    };

    int total = measure();
    const int viewHeight = viewport()->height();
    if (isVisible() && n > 0) {
        // Build what is in view (and half a view around it) until the
        // heights settle; each pass builds at least one card or ends.
        for (int pass = 0; pass < 64; ++pass) {
            // Worked out again on each pass, because the cards just measured may have moved the
            // anchor.
            int top = anchor >= 0 && anchor < n ? tops_[anchor] + anchorOffset : bar->value();
            top = std::clamp(top, 0, std::max(0, total - viewHeight));
            const int from = rowAtOrBelow(top - viewHeight / 2);
            bool built = false;
            for (int i = from; i < n && tops_[i] < top + viewHeight + viewHeight / 2; ++i)
                if (!cards_[i]) {
                    ensureCard(i);
                    built = true;
                }
            if (!built)
                break;
            total = measure();
        }
    }

    // The scroll area does not size the container itself, so this sets the scroll range. It must
    // come before bar->setValue, which would otherwise be limited to the old range.
    container_->resize(viewport()->width(), std::max(total, viewHeight));
    for (int i = 0; i < n; ++i)
        if (CardFrame *c = cards_[i])
            c->setGeometry(kMargin, tops_[i], width, heights_[i]);
    empty_->setGeometry(kMargin, kMargin, width, empty_->sizeHint().height());
    empty_->setVisible(n == 0);
    if (anchor >= 0 && anchor < n)
        bar->setValue(tops_[anchor] + anchorOffset);

    if (isVisible() && n > 0) {
        // Cards two views away go, except the current one and the one that
        // holds the keyboard.
        const int top = bar->value();
        const int current = currentCard();
        const QWidget *focus = QApplication::focusWidget();
        // Kept much wider than the range that is built, so that small scrolls back and forth do
        // not destroy and rebuild cards. With a view 600 high at 3000, cards are built from about
        // 2700 to 3900 but released only outside 1800 to 4800.
        const int keepFrom = top - 2 * viewHeight, keepTo = top + 3 * viewHeight;
        for (int i = 0; i < n; ++i) {
            CardFrame *c = cards_[i];
            if (c && (tops_[i] + heights_[i] < keepFrom || tops_[i] > keepTo) && i != current &&
                !(focus && c->isAncestorOf(focus)))
                releaseCard(i);
        }
    }
    relayingOut_ = false;
}

void DataCardView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void DataCardView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // relayout builds cards only while the view is visible, so the first ones appear here. The
    // current card comes after, since markCurrent does not scroll a hidden view.
    relayout();
    const int row = currentCard();
    if (row >= 0 && row < cardCount())
        showCard(row);
}

void DataCardView::showCard(int row)
{
    CardFrame *c = ensureCard(row);
    // Puts the card in its final place first; the position and height given by ensureCard may rest
    // on estimates.
    relayout();
    QScrollBar *bar = verticalScrollBar();
    const int top = c->y(), bottom = c->y() + c->height();
    const int viewTop = bar->value(), viewBottom = viewTop + viewport()->height();
    // A card that fits is scrolled in completely. For a taller one, say 900 high at 1200 in a view
    // 600 high that stands at 0, the bar goes to 1194, leaving the margin above it.
    if (c->height() <= viewport()->height())
        ensureWidgetVisible(c, 0, 0);
    else if (bottom <= viewTop || top >= viewBottom)
        bar->setValue(top - kMargin); // a tall card is shown from its top
    // (a tall card already in view stays where the user has it)
}

// Drops all cards and heights, for when the editors or the data set are no longer the same. With
// keys_ empty, sync finds nothing to reuse and treats each record as new.
void DataCardView::rebuild()
{
    for (int i = 0; i < int(cards_.size()); ++i)
        if (cards_[i])
            releaseCard(i);
    cards_.clear();
    keys_.clear();
    heights_.clear();
    tops_.clear();
    sync();
}

// Brings the cards in line with the table's records, after any change of order, number or state.
// Cards move with their key, so an editor keeps its widget, and with it the keyboard, when records
// are inserted or removed around it.
void DataCardView::sync()
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    std::vector<quint64> now = t ? TableRows::keys(*t) : std::vector<quint64>();
    if (now != keys_) {
        struct Kept
        {
            CardFrame *card;
            int height;
        };
        std::unordered_map<quint64, Kept> byKey;
        byKey.reserve(keys_.size());
        for (size_t i = 0; i < keys_.size(); ++i)
            byKey.emplace(keys_[i], Kept{cards_[i], heights_[i]});
        // A posted new record keeps the card it was typed into.
        const quint64 posted = t && !t->isEditing() ? t->bookmark() : 0;
        // Key 0 stands for the record not yet posted. Once it is posted it has a key that was not
        // in the old list, so the card filed under 0 is moved to that key; otherwise it would
        // count as gone and be deleted with the focus in it.
        if (posted && byKey.count(0) && !byKey.count(posted)) {
            byKey.emplace(posted, byKey[0]);
            byKey.erase(0);
        }
        std::vector<CardFrame *> cards(now.size(), nullptr);
        std::vector<int> heights(now.size(), -1);
        for (size_t i = 0; i < now.size(); ++i) {
            auto it = byKey.find(now[i]);
            if (it != byKey.end()) {
                cards[i] = it->second.card;
                heights[i] = it->second.height;
                // Claimed entries are taken out, so what is left in the map afterwards belongs to
                // records that no longer exist.
                byKey.erase(it);
            }
        }
        for (auto &[key, kept] : byKey)
            if (kept.card) {
                kept.card->hide();
                kept.card->deleteLater();
            }
        cards_ = std::move(cards);
        heights_ = std::move(heights);
        keys_ = std::move(now);
        // A kept card may now stand at another position: when the record at row 2 goes, the card
        // of row 3 becomes row 2 and its links must read from there.
        for (int i = 0; i < cardCount(); ++i)
            if (cards_[i])
                cards_[i]->setRow(i);
        // The old tops belong to other rows. Emptied, they no longer match the number of cards,
        // and relayout then leaves the scroll position as it is and uses no anchor.
        tops_.clear();
    }
    // Other records may have been posted through another view of the table.
    for (CardFrame *c : cards_)
        if (c)
            c->refresh();
    relayout();
    markCurrent();
}

// Puts the keyboard into the current card after the user inserts a record, starting at entryRow_
// and skipping editors that are disabled, hidden or take no focus. If none is left, the focus
// stays where it was.
void DataCardView::focusCurrentCard()
{
    const int row = currentCard();
    if (!isVisible() || row < 0 || row >= cardCount())
        return;
    CardFrame *card = ensureCard(row);
    for (int i = std::max(entryRow_, 0); QWidget *e = card->editor(i); ++i) {
        // The first editor that takes the keyboard, its inner box if it has one.
        QWidget *target = e->focusProxy() ? e->focusProxy() : e;
        if (e->isEnabled() && !e->isHidden() && target->focusPolicy() != Qt::NoFocus) {
            showCard(row);
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DataCardView::markCurrent()
{
    const int row = currentCard();
    for (int i = 0; i < cardCount(); ++i)
        if (cards_[i])
            cards_[i]->setCurrent(i == row);
    // A hidden view builds nothing: it shows the current card when shown.
    if (row != current_ && row >= 0 && row < cardCount() && isVisible()) {
        showCard(row);
        // A card just added has its place only once the layout has run:
        // look again then.
        QTimer::singleShot(0, this, [this, card = QPointer<QWidget>(cards_[row])] {
            const int now = currentCard();
            if (card && isVisible() && now >= 0 && now < cardCount() && cards_[now] == card)
                showCard(now);
        });
    }
    current_ = row;
}

// Climbs from any widget inside a card to the card and returns its row, or -1 for null and for
// objects outside the cards. CardFrame has no Q_OBJECT, so qobject_cast cannot be used here.
int DataCardView::rowOfCard(const QObject *object) const
{
    for (const QObject *o = object; o && o != container_; o = o->parent())
        if (const auto *card = dynamic_cast<const CardFrame *>(o))
            return card->row();
    return -1;
}

void DataCardView::setDeletable(bool on)
{
    deletable_ = on;
    // The view takes the keyboard when a card is clicked outside its text
    // boxes, so that Delete reaches it.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// The caller gets a new menu and has to delete it; until then the view is its parent. The row is
// fixed when the menu is made. The action only emits deleteRequested: removing the record is up to
// whoever is connected.
QMenu *DataCardView::cardMenu(int row)
{
    auto *menu = new QMenu(this);
    QAction *elimina = menu->addAction(QStringLiteral("Elimina"));
    elimina->setEnabled(deletable_ && row >= 0 && row < cardCount());
    connect(elimina, &QAction::triggered, this, [this, row] { Q_EMIT deleteRequested(row); });
    return menu;
}

// Plain Delete gets here when the view itself has the keyboard or when a child left the key
// unhandled. A text box uses it for its text, which is why the event filter offers Ctrl+Delete
// inside the editors.
void DataCardView::keyPressEvent(QKeyEvent *event)
{
    if (deletable_ && event->key() == Qt::Key_Delete && currentCard() >= 0) {
        Q_EMIT deleteRequested(currentCard());
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void DataCardView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!deletable_) {
        QScrollArea::contextMenuEvent(event);
        return;
    }
    const int row = cardAt(viewport()->mapFromGlobal(event->globalPos()));
    // The clicked card becomes current before the menu opens. A click between cards gives -1 and a
    // menu whose action is disabled.
    if (row >= 0)
        setCurrentCard(row);
    QMenu *menu = cardMenu(row);
    menu->exec(event->globalPos());
    menu->deleteLater();
}

namespace {

bool takesTab(const QWidget *w)
{
    // StrongFocus and WheelFocus contain the TabFocus bit, so the mask accepts them as well.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The first or last widget inside a card that Tab stops at.
QWidget *tabStopIn(QWidget *card, bool first)
{
    QWidget *found = nullptr;
    // Walks the focus chain from the card until it leaves it. For the last stop it goes on to the
    // end and keeps the latest match; null means that nothing in the card takes Tab.
    for (QWidget *w = card->nextInFocusChain(); w != card && card->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (takesTab(w)) {
            found = w;
            if (first)
                break;
        }
    }
    return found;
}

} // namespace

bool DataCardView::focusNextPrevChild(bool next)
{
    // The cards exist in the order they were built, and most do not exist:
    // Tab out of a card goes to the next record's card, and out of the last
    // one past the view.
    QWidget *focus = QApplication::focusWidget();
    const int row = rowOfCard(focus);
    if (row < 0 || row >= cardCount() || cards_[row] == nullptr)
        return QScrollArea::focusNextPrevChild(next);
    CardFrame *card = cards_[row];
    QWidget *w = focus;
    // Finds the stop that the default order would choose. If it lies in the same card, or there is
    // no other, the default handling is right. Only a step out of the card is redirected, for
    // example from row 3 to row 4 even if row 9 was built in between.
    do
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    while (w != focus && !takesTab(w));
    if (w == focus || card->isAncestorOf(w))
        return QScrollArea::focusNextPrevChild(next);
    const int to = row + (next ? 1 : -1);
    const auto reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (to >= 0 && to < cardCount()) {
        if (QWidget *target = tabStopIn(ensureCard(to), next)) {
            showCard(to);
            target->setFocus(reason);
            return true;
        }
    }
    // Past the cards: the stop after (before) the view itself.
    for (w = next ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (takesTab(w) && !isAncestorOf(w)) {
            w->setFocus(reason);
            return true;
        }
    return QScrollArea::focusNextPrevChild(next);
}

// Watches the cards and all widgets in them. Apart from Ctrl+Delete, events go on to their widget,
// so a click both makes the card current and works in the editor.
bool DataCardView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A card grew or shrank with its text.
        if (dynamic_cast<CardFrame *>(watched))
            scheduleRelayout();
        break;
    case QEvent::MouseButtonPress: {
        setCurrentCard(rowOfCard(watched));
        const auto *w = qobject_cast<QWidget *>(watched);
        // Labels and the frame take no focus themselves, so the view takes it and Delete works on
        // the clicked card. An editor that accepts focus keeps it.
        if (deletable_ && w && w->focusPolicy() == Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (deletable_ && key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier &&
            rowOfCard(watched) >= 0) {
            const int row = rowOfCard(watched);
            if (setCurrentCard(row))
                Q_EMIT deleteRequested(row);
            // Consumed even when the move was refused, so that the text box does not delete a word
            // instead.
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // Only the user's moves: focus passed on by a card going away must
        // not move the cursor.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason || reason == Qt::MouseFocusReason)
            setCurrentCard(rowOfCard(watched));
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // A double-click a child leaves to its parents reaches the card
        // again, as a copy with the same time and place: it is still one.
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        const auto *w = qobject_cast<const QWidget *>(watched);
        if (w && lastDoubleClickOn_ && w->isAncestorOf(lastDoubleClickOn_) &&
            mouse->timestamp() == lastDoubleClickTime_ &&
            mouse->globalPosition() == lastDoubleClickAt_)
            break;
        lastDoubleClickOn_ = const_cast<QWidget *>(w);
        lastDoubleClickTime_ = mouse->timestamp();
        lastDoubleClickAt_ = mouse->globalPosition();
        const int row = rowOfCard(watched);
        if (row >= 0 && setCurrentCard(row))
            Q_EMIT cardDoubleClicked(row);
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void DataCardView::setDropHandlers(DropHandlers handlers)
{
    drops_ = std::move(handlers);
    const bool on = drops_.dragEnter || drops_.dragMove || drops_.drop;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    // Covers the cards already built; makeCard does the same for later ones. With drops off on the
    // children, a drag over an editor goes to the viewport and from there to the view's handlers
    // below.
    if (on)
        for (CardFrame *c : cards_)
            if (c)
                for (QWidget *w : c->findChildren<QWidget *>())
                    w->setAcceptDrops(false);
}

void DataCardView::dragEnterEvent(QDragEnterEvent *event)
{
    if (drops_.dragEnter)
        drops_.dragEnter(event);
    else
        event->ignore();
}

void DataCardView::dragMoveEvent(QDragMoveEvent *event)
{
    if (drops_.dragMove)
        drops_.dragMove(event);
}

void DataCardView::dropEvent(QDropEvent *event)
{
    if (drops_.drop)
        drops_.drop(event);
    else
        event->ignore();
}

} // namespace vx9

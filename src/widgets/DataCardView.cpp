#include "widgets/DataCardView.h"

#include "widgets/DataDateEdit.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"
#include "widgets/TableRows.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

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
        editors_.push_back(editor);
        links_.push_back(link);
    }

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

DataCardView::DataCardView(DataSource *source, QWidget *parent)
    : QScrollArea(parent), source_(source), container_(new QWidget),
      layout_(new QVBoxLayout(container_)),
      empty_(new QLabel(QStringLiteral("<Nessun dato da visualizzare>"), container_))
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    layout_->addWidget(empty_);
    layout_->addStretch(1);
    setWidget(container_);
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
    rebuild();
}

void DataCardView::setPostAtOnce(bool on)
{
    postAtOnce_ = on;
    for (CardFrame *c : cards_)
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

QWidget *DataCardView::card(int row) const
{
    return row >= 0 && row < cardCount() ? cards_[row] : nullptr;
}

QWidget *DataCardView::editor(int row, int rowIndex) const
{
    return row >= 0 && row < cardCount() ? cards_[row]->editor(rowIndex) : nullptr;
}

int DataCardView::cardAt(const QPoint &viewportPos) const
{
    const QPoint p = container_->mapFrom(viewport(), viewportPos);
    for (int i = 0; i < cardCount(); ++i)
        if (cards_[i]->geometry().contains(p))
            return i;
    return -1;
}

int DataCardView::currentCard() const
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    return t ? TableRows::currentRow(*t) : -1;
}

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
        if (row.width > 0 && row.editor != Editor::Picture)
            editor->setFixedWidth(row.width);
        link->setPostAtOnce(postAtOnce_);
        card->addRow(caption, row.showCaption, editor, link);
    }
    const bool drops = drops_.dragEnter || drops_.dragMove || drops_.drop;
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

void DataCardView::rebuild()
{
    for (CardFrame *c : cards_) {
        layout_->removeWidget(c);
        c->hide();
        c->deleteLater();
    }
    cards_.clear();
    keys_.clear();
    sync();
}

void DataCardView::sync()
{
    MemTable *t = source_ ? source_->dataSet() : nullptr;
    std::vector<quint64> now = t ? TableRows::keys(*t) : std::vector<quint64>();
    if (now != keys_) {
        std::unordered_map<quint64, CardFrame *> byKey;
        for (size_t i = 0; i < keys_.size(); ++i)
            byKey.emplace(keys_[i], cards_[i]);
        // A posted new record keeps the card it was typed into.
        const quint64 posted = t && !t->isEditing() ? t->bookmark() : 0;
        if (posted && byKey.count(0) && !byKey.count(posted)) {
            byKey.emplace(posted, byKey[0]);
            byKey.erase(0);
        }
        std::vector<CardFrame *> cards;
        cards.reserve(now.size());
        for (quint64 k : now) {
            auto it = byKey.find(k);
            if (it != byKey.end()) {
                cards.push_back(it->second);
                byKey.erase(it);
            } else {
                cards.push_back(makeCard());
            }
        }
        for (auto &[key, card] : byKey) {
            layout_->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
        for (int i = 0; i < int(cards.size()); ++i) {
            if (layout_->indexOf(cards[i]) != i) {
                layout_->removeWidget(cards[i]);
                layout_->insertWidget(i, cards[i]);
            }
            cards[i]->setRow(i);
            cards[i]->show();
        }
        cards_ = std::move(cards);
        keys_ = std::move(now);
    }
    // Other records may have been posted through another view of the table.
    for (CardFrame *c : cards_)
        c->refresh();
    empty_->setVisible(cards_.empty());
    markCurrent();
}

void DataCardView::focusCurrentCard()
{
    const int row = currentCard();
    if (!isVisible() || row < 0 || row >= cardCount())
        return;
    for (int i = std::max(entryRow_, 0); QWidget *e = cards_[row]->editor(i); ++i) {
        // The first editor that takes the keyboard, its inner box if it has one.
        QWidget *target = e->focusProxy() ? e->focusProxy() : e;
        if (e->isEnabled() && !e->isHidden() && target->focusPolicy() != Qt::NoFocus) {
            ensureWidgetVisible(cards_[row]);
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DataCardView::markCurrent()
{
    const int row = currentCard();
    for (int i = 0; i < cardCount(); ++i)
        cards_[i]->setCurrent(i == row);
    if (row != current_ && row >= 0 && row < cardCount()) {
        ensureWidgetVisible(cards_[row], 0, 0);
        // A card just added has its place only once the layout has run:
        // look again then.
        QTimer::singleShot(0, this, [this, card = QPointer<QWidget>(cards_[row])] {
            if (card && currentCard() >= 0 && currentCard() < cardCount() &&
                cards_[currentCard()] == card)
                ensureWidgetVisible(card, 0, 0);
        });
    }
    current_ = row;
}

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

QMenu *DataCardView::cardMenu(int row)
{
    auto *menu = new QMenu(this);
    QAction *elimina = menu->addAction(QStringLiteral("Elimina"));
    elimina->setEnabled(deletable_ && row >= 0 && row < cardCount());
    connect(elimina, &QAction::triggered, this, [this, row] { Q_EMIT deleteRequested(row); });
    return menu;
}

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
    if (row >= 0)
        setCurrentCard(row);
    QMenu *menu = cardMenu(row);
    menu->exec(event->globalPos());
    menu->deleteLater();
}

bool DataCardView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        setCurrentCard(rowOfCard(watched));
        const auto *w = qobject_cast<QWidget *>(watched);
        if (deletable_ && w && w->focusPolicy() == Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (deletable_ && key->key() == Qt::Key_Delete &&
            key->modifiers() == Qt::ControlModifier && rowOfCard(watched) >= 0) {
            const int row = rowOfCard(watched);
            if (setCurrentCard(row))
                Q_EMIT deleteRequested(row);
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
    if (on)
        for (CardFrame *c : cards_)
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

#include "shell/TFProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWindow>

namespace vx9 {

namespace {

constexpr int kSegmentWidth = 8;
constexpr int kSegmentGap = 2;
constexpr int kBevel = 2;
constexpr int kExposeWaitMs = 500;
// The window at its least, and the message's line in it.
constexpr int kWidth = 355;
constexpr int kHeight = 59;
constexpr int kMargin = 8;
constexpr int kLineWidth = kWidth - 2 * kMargin;
// What the window leaves of the screen's width when it grows.
constexpr int kScreenMargin = 40;

// A message too long for its line loses the middle of its folder path and
// keeps its beginning and the file name whole; when even that does not fit,
// the middle of the whole message goes.
QString fitted(const QFontMetrics &metrics, const QString &message, int width)
{
    if (metrics.horizontalAdvance(message) <= width)
        return message;
    const qsizetype slash = std::max(message.lastIndexOf(u'/'), message.lastIndexOf(u'\\'));
    if (slash > 0) {
        const QString name = message.mid(slash);
        const int room = width - metrics.horizontalAdvance(name);
        const QString head =
            room > 0 ? metrics.elidedText(message.left(slash), Qt::ElideMiddle, room) : QString();
        if (head.size() > 1)
            return head + name;
    }
    return metrics.elidedText(message, Qt::ElideMiddle, width);
}

} // namespace

LedProgressBar::LedProgressBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedProgressBar::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
    update();
}

void LedProgressBar::setValue(int value)
{
    value_ = std::clamp(value, minimum_, maximum_);
    update();
}

int LedProgressBar::segmentCount() const
{
    const int inner = width() - 2 * kBevel - kSegmentGap;
    return std::max(1, inner / (kSegmentWidth + kSegmentGap));
}

int LedProgressBar::litSegments() const
{
    if (maximum_ <= minimum_)
        return 0;
    const qint64 done = qint64(value_ - minimum_) * segmentCount();
    return int(done / (maximum_ - minimum_));
}

QSize LedProgressBar::sizeHint() const
{
    return {338, 18};
}

void LedProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));

    // Lowered bevel: dark on top and left, light on bottom and right.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    const QColor on = pal.color(QPalette::Highlight);
    const QColor off = pal.color(QPalette::Midlight);
    const int lit = litSegments();
    const int top = kBevel + 1;
    const int height = this->height() - 2 * (kBevel + 1);
    for (int i = 0, n = segmentCount(); i < n; ++i) {
        const int x = kBevel + kSegmentGap + i * (kSegmentWidth + kSegmentGap);
        p.fillRect(QRect(x, top, kSegmentWidth, height), i < lit ? on : off);
    }
}

TFProgress::TFProgress(QWidget *parent)
    // A tool window with a title but no title-bar buttons: the user cannot
    // close it while the work runs.
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FProgress"));
    setWindowTitle(QStringLiteral("Progress..."));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPixelSize(16);
    Label1->setFont(lf);

    AdvProgressBar1 = new LedProgressBar(this);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    setLineWidth(kLineWidth);
}

void TFProgress::setLineWidth(int width)
{
    setFixedSize(width + 2 * kMargin, kHeight);
    Label1->setGeometry(kMargin, 6, width, 20);
    AdvProgressBar1->setGeometry(kMargin, 32, width - 1, 18);
}

bool TFProgress::eventFilter(QObject *watched, QEvent *event)
{
    // A box that opens while the window is up is never covered by it: the
    // window steps aside until the box is answered.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->isModal() && (isVisible() || !boxes_.isEmpty())) {
            hide();
            boxes_ << w;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFProgress::comeBackAfterBoxes()
{
    if (boxes_.isEmpty())
        return;
    boxes_.removeIf([](const QPointer<QWidget> &box) { return !box || !box->isVisible(); });
    if (boxes_.isEmpty()) {
        show();
        raise();
    }
}

TFProgress::~TFProgress()
{
    Nascondi();
}

void TFProgress::Mostra(const QString &Titolo, const QString &Messaggio, int Totale)
{
    if (!busy_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(this);
        busy_ = true;
    }
    boxes_.clear();
    setWindowTitle(Titolo);
    // The window grows for a message longer than its line, as far as the
    // screen lets it: only a message that does not fit even then is cut.
    Label1->ensurePolished();
    const QFontMetrics metrics = Label1->fontMetrics();
    int widest = kLineWidth;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        widest =
            std::max(widest, screen->availableGeometry().width() - kScreenMargin - 2 * kMargin);
    // One pixel more than measured: a label draws its text inside its frame.
    setLineWidth(std::clamp(metrics.horizontalAdvance(Messaggio) + 1, kLineWidth, widest));
    Label1->setText(fitted(metrics, Messaggio, Label1->width()));
    Label1->setToolTip(Label1->text() == Messaggio ? QString() : Messaggio);
    AdvProgressBar1->setRange(0, Totale);
    AdvProgressBar1->setValue(0);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    paintNow(true);
}

void TFProgress::Incrementa(int u)
{
    AdvProgressBar1->setValue(AdvProgressBar1->value() + u);
    comeBackAfterBoxes();
    paintNow(false);
}

void TFProgress::paintNow(bool shown)
{
    if (!isVisible())
        return; // out of the way of a box
    // The caller keeps the event loop busy until the work is done. Before
    // painting, the window must be on the screen: wait for that a little,
    // letting the windows repaint where a dialog just closed (once, when
    // shown), but taking no input and no message from a peer.
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    if (shown)
        QCoreApplication::processEvents(flags, 10);
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(flags, 10);
    if (shown)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    repaint();
}

void TFProgress::Nascondi()
{
    hide();
    boxes_.clear();
    if (busy_) {
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
        busy_ = false;
    }
}

} // namespace vx9

#include "shell/TFMainDico.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFrameDico.h"
#include "platform/BusFrame.h"
#include "platform/SingleInstance.h"
#include "platform/WindowEndpoint.h"
#include "shell/Ripristino.h"
#include "shell/Stili.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFDocumentiRecuperati.h"
#include "shell/TFProgress.h"
#include "shell/TFloatingDichiarazione.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/Util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace vx9 {

namespace {

const QString kModificato = QStringLiteral("Documento modificato. Vuoi salvare le variazioni?");
const QString kUscire = QStringLiteral("Vuoi veramente uscire dal programma?");

// Whether the frame holds the document file at `path` (an absolute path).
bool stessoFile(const TFrameDico *frame, const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.isAbsolute() ? info.canonicalFilePath() : QString();
    return frame && !canonical.isEmpty() &&
           QFileInfo(frame->NomeFile()).canonicalFilePath() == canonical;
}

// Requests to open documents waiting for the one that runs: more, from
// other starts while its box is open, are dropped, as over-limit messages
// are.
constexpr int kRichiesteInAttesa = 8;
// Missing files named one by one in their box.
constexpr int kMancantiElencati = 10;

QString testoMancanti(const QStringList &mancanti)
{
    if (mancanti.size() == 1)
        return QStringLiteral("Il documento \"%1\" non esiste.").arg(mancanti.constFirst());
    QString text = QStringLiteral("I seguenti documenti non esistono:");
    for (const QString &path : mancanti.mid(0, kMancantiElencati))
        text += QStringLiteral("\n\"%1\"").arg(path);
    if (mancanti.size() > kMancantiElencati)
        text += QStringLiteral("\ne altri %1.").arg(mancanti.size() - kMancantiElencati);
    return text;
}

} // namespace

class TFMainDico::Occupato
{
public:
    explicit Occupato(TFMainDico &window) : window_(window) { ++window_.occupato_; }
    ~Occupato() { window_.fineOccupato(); }
    Occupato(const Occupato &) = delete;
    Occupato &operator=(const Occupato &) = delete;

private:
    TFMainDico &window_;
};

void TFMainDico::fineOccupato()
{
    if (--occupato_ == 0 && (offertaRinviata_ || !daAprire_.isEmpty()))
        QTimer::singleShot(0, this, &TFMainDico::riprendi);
}

void TFMainDico::riprendi()
{
    if (occupato_ > 0)
        return; // taken up again at the end of what is under way
    if (std::exchange(offertaRinviata_, false))
        offriDocumentiRecuperati();
    else
        apriInAttesa();
}

TFMainDico::TFMainDico(Dialogs &dialogs, const QString &instanceFile, const QString &programDir,
                       QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), instanceFile_(instanceFile), programDir_(programDir),
      // Beside the instance file, in the per-user folder; without one (a
      // window of the tests') nothing is remembered.
      recenti_(instanceFile.isEmpty() ? QString()
                                      : JoinPath(QFileInfo(instanceFile).absolutePath(),
                                                 QStringLiteral("RecentiDico.txt")))
{
    setObjectName(QStringLiteral("FMainDico"));
    setWindowTitle(QStringLiteral("VX9_Dico"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(1045, 580);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    Dichiarazioni = new TDichiarazioniPager(false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Dichiarazioni);

    connect(Dichiarazioni, &TDichiarazioniPager::insertRequested, this,
            [this] { nuovaDichiarazione(); });
    connect(Dichiarazioni, &TDichiarazioniPager::closeRequested, this,
            [this](int index) { chiudiDichiarazione(index); });
    connect(Dichiarazioni, &TDichiarazioniPager::undockRequested, this,
            [this](int index, const QPoint &pos) { DichiarazioniTabUnDock(index, pos); });
    // The number is only compared with the addresses of known pages, never followed as a pointer,
    // so a value from elsewhere matches nothing and is ignored.
    connect(Dichiarazioni, &TDichiarazioniPager::dockRequested, this, [this](quintptr page) {
        // Only a page of one of our own floating windows is taken back.
        for (TFloatingDichiarazione *w : floatingWindows())
            if (quintptr(w->page()) == page)
                riagganciaDichiarazione(w);
    });

    // Comes last because CambiaStile, called in it, needs the tab set made above.
    FormCreate();
}

// Asks nothing and saves nothing: the questions belong to FormCloseQuery, which has already
// emptied the tab set when the window was closed through it. The bus handle is withdrawn first,
// before the documents are taken down.
TFMainDico::~TFMainDico()
{
    FormDestroy();
    // Frames go before their pages, so that no control outlives its data.
    for (TFloatingDichiarazione *w : floatingWindows()) {
        // The handler captures this main window, which is on its way out, so it is dropped before
        // the floating window is deleted.
        w->setCloseHandler(nullptr);
        destroyFrame(FindFrame(w->pager(), 0));
        delete w;
    }
    while (Dichiarazioni->count() > 0) {
        destroyFrame(FindFrame(Dichiarazioni, 0));
        // Deleting a page also takes its tab out of the set, so count() falls by one each round
        // and the loop ends.
        delete Dichiarazioni->widget(0);
    }
}

void TFMainDico::FormCreate()
{
    if (!instanceFile_.isEmpty()) {
        endpoint_ = std::make_unique<WindowEndpoint>();
        connect(endpoint_.get(), &WindowEndpoint::messageReceived, this, &TFMainDico::onBusMessage);
        // Written after the connection above, so that whoever reads the handle from the file finds
        // a window that already handles messages.
        writeHandle(endpoint_->handle());
        ripristino_ = std::make_unique<Ripristino>(
            JoinPath(QFileInfo(instanceFile_).absolutePath(), QStringLiteral("Ripristino")));
        try {
            ripristino_->avvia();
        } catch (const Error &e) {
            // The program works without: the user learns that work is not
            // being kept against a crash.
            ripristino_.reset();
            dialogs_.error(e.message() +
                           QStringLiteral(" I documenti aperti non avranno copie di ripristino."));
        }
    }
    ForceClose = false;
    StilePredefinito = QStringLiteral("Office2010Blue");
    CambiaStile(StilePredefinito);
}

void TFMainDico::FormShow()
{
    nuovaDichiarazione();
    // Once the document's pages are shown in their style, their tabs have
    // the width they want.
    QTimer::singleShot(0, this, [this] {
        if (const QScreen *s = screen())
            apriAllaMisura(s->availableGeometry());
    });
    if (ripristino_)
        QTimer::singleShot(0, this, &TFMainDico::offriDocumentiRecuperati);
}

void TFMainDico::apriAllaMisura(const QRect &available)
{
    QSize size = this->size();
    // The document shown: the first one, or one the command line opened.
    const TFrameDico *f = FindFrame(Dichiarazioni, Dichiarazioni->currentIndex());
    if (f && f->AdvOfficePager1->isVisible()) {
        // The page tabs at the width the window gives them now, then as
        // much wider as they want with every page a document can show: the
        // declarations of correspondence come when a cover ticks them, and
        // the tabs must not start to scroll then. The hidden tabs are shown
        // only while measured, with no event handled in between.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTabBar *pagine = f->AdvOfficePager1->tabBar();
        QList<int> nascoste;
        for (int i = 0; i < pagine->count(); ++i)
            if (!pagine->isTabVisible(i)) {
                nascoste << i;
                pagine->setTabVisible(i, true);
            }
        const int voluta = pagine->sizeHint().width();
        for (int i : std::as_const(nascoste))
            pagine->setTabVisible(i, false);
        size.rwidth() += std::max(0, voluta - pagine->width());
    }
    // Title bar and borders within the screen too.
    const QSize bordi = frameGeometry().size() - geometry().size();
    size = size.boundedTo(available.size() - bordi);
    resize(size);
    QRect r(QPoint(), size + bordi);
    r.moveCenter(available.center());
    move(r.topLeft());
}

void TFMainDico::offriDocumentiRecuperati()
{
    if (!ripristino_)
        return;
    if (occupato_ > 0) {
        // Never over a document being loaded: offered once it is there.
        offertaRinviata_ = true;
        return;
    }
    const Occupato occupato(*this);
    const QList<CopiaRecuperata> copie = ripristino_->recuperabili();
    if (copie.isEmpty())
        return;
    TFDocumentiRecuperati dialog(copie, this);
    const int result = execRecuperati ? execRecuperati(dialog) : dialog.exec();
    if (result == TFDocumentiRecuperati::kElimina) {
        if (dialogs_.confirm(QStringLiteral("Eliminare le copie di ripristino? Il lavoro che "
                                            "contengono andrà perso."),
                             Dialogs::Button::No) == Dialogs::Button::Yes)
            for (const CopiaRecuperata &c : copie)
                ripristino_->elimina(c);
        return;
    }
    if (result != QDialog::Accepted)
        return;
    for (const CopiaRecuperata &c : copie) {
        // One tab per file: the copy of a document already open takes its
        // place only if the user wants it.
        if (const int aperto = indiceDi(c.originale); aperto >= 0) {
            Dichiarazioni->setCurrentIndex(aperto);
            const QString domanda =
                QStringLiteral("Il documento \"%1\" è già aperto, ed è rimasta la sua copia di "
                               "ripristino del %2 con modifiche non salvate.\n\n"
                               "Sì: al posto del documento aperto si apre la copia.\n"
                               "No: resta il documento aperto e la copia viene eliminata.\n"
                               "Annulla: restano entrambi, la copia per il prossimo avvio.")
                    .arg(QDir::toNativeSeparators(c.originale),
                         QLocale(QLocale::Italian, QLocale::Italy)
                             .toString(c.quando, QStringLiteral("dd/MM/yyyy HH:mm")));
            const Dialogs::Button scelta = dialogs_.confirmOrCancel(domanda, Dialogs::Button::Yes);
            if (scelta == Dialogs::Button::No)
                ripristino_->elimina(c);
            if (scelta != Dialogs::Button::Yes || !chiudiDichiarazione(aperto))
                continue;
        }
        QWidget *page = nuovaDichiarazione();
        TFrameDico *frame = FindFrame(Dichiarazioni, Dichiarazioni->indexOf(page));
        bool read = false;
        frame->runCommand([&] { read = frame->ApriCopia(c.file, c.originale); });
        if (!read) {
            // Kept: the user may try again at the next start.
            chiudiDichiarazione(Dichiarazioni->indexOf(page));
            continue;
        }
        // The restored document is this session's now: its own copy first,
        // then the old one goes.
        ripristino_->scriviOra(frame);
        ripristino_->elimina(c);
    }
}

void TFMainDico::FormDestroy()
{
    if (endpoint_) {
        // Zero is written while the endpoint still exists, so the file does not go on naming a
        // handle that is gone. A second call finds endpoint_ null and does nothing.
        writeHandle(0);
        endpoint_.reset();
    }
}

quint32 TFMainDico::handle() const
{
    return endpoint_ ? endpoint_->handle() : 0;
}

void TFMainDico::writeHandle(quint32 handle)
{
    try {
        WriteInstanceHandle(instanceFile_, handle);
    } catch (const Error &e) {
        // Only a second start misses the handle: it cannot bring this window
        // forward. Not worth stopping the program for, nor its end.
        if (handle != 0)
            dialogs_.error(e.message());
    }
}

void TFMainDico::onBusMessage(const BusMessage &message)
{
    if (message.message == WM_VX9_OPEN) {
        // Opened once the sender has its answer: a second start does not
        // wait for the documents' loading. What waits is bounded here.
        if (accodaDocumenti(decodeDocumentPaths(message.data)))
            QTimer::singleShot(0, this, &TFMainDico::apriInAttesa);
        return;
    }
    if (message.message != WM_VX9_FOREGROUND)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFMainDico::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window is hidden and shown. Without the flag each would
    // add another untitled tab and offer the recovery copies anew.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFMainDico::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// ------------------------------------------------------------ documents

QWidget *TFMainDico::nuovaDichiarazione()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PaginaDichiarazione"));
    const int index = Dichiarazioni->addPage(page);
    // The frame is built into a page that is already in the tab set, and the tab is made current
    // only when its content is complete.
    DichiarazioniInsertPage(page);
    Dichiarazioni->setCurrentIndex(index);
    return page;
}

int TFMainDico::indiceDi(const QString &path) const
{
    for (int i = 0; i < Dichiarazioni->count(); ++i)
        if (stessoFile(FindFrame(Dichiarazioni, i), path))
            return i;
    return -1;
}

TFloatingDichiarazione *TFMainDico::finestraDi(const QString &path) const
{
    for (TFloatingDichiarazione *w : floatingWindows())
        if (stessoFile(FindFrame(w->pager(), 0), path))
            return w;
    return nullptr;
}

void TFMainDico::apriDocumenti(const QStringList &paths)
{
    accodaDocumenti(paths);
    apriInAttesa();
}

bool TFMainDico::accodaDocumenti(const QStringList &paths)
{
    if (daAprire_.size() >= kRichiesteInAttesa)
        return false;
    daAprire_ << paths.mid(0, kMaxDocumentPaths);
    return true;
}

void TFMainDico::apriInAttesa()
{
    // Opened once the document being loaded or saved is there, or the
    // recovery copies have been answered; an opening that runs takes them
    // itself once it is done.
    if (occupato_ > 0 || daAprire_.isEmpty())
        return;
    const Occupato occupato(*this);
    while (!daAprire_.isEmpty()) {
        QStringList insieme;
        for (const QStringList &richiesta : std::as_const(daAprire_))
            for (const QString &path : richiesta)
                if (!insieme.contains(path))
                    insieme << path;
        daAprire_.clear();
        QStringList mancanti;
        apriInsieme(insieme, mancanti);
        if (!mancanti.isEmpty())
            dialogs_.error(testoMancanti(mancanti));
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFMainDico::apriInsieme(const QStringList &paths, QStringList &mancanti)
{
    for (const QString &path : paths) {
        if (const int aperto = indiceDi(path); aperto >= 0) {
            Dichiarazioni->setCurrentIndex(aperto);
            continue;
        }
        if (TFloatingDichiarazione *w = finestraDi(path)) {
            w->raise();
            w->activateWindow();
            continue;
        }
        // A file that is there but no document (a folder, a FIFO...) is
        // told with its reason by the opening itself.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            mancanti << path;
            continue;
        }
        QWidget *page = nuovaDichiarazione();
        TFrameDico *frame = FindFrame(Dichiarazioni, Dichiarazioni->indexOf(page));
        bool read = false;
        frame->runCommand([frame, &path, &read] { read = frame->ApriDocumento(path); });
        if (!read)
            chiudiDichiarazione(Dichiarazioni->indexOf(page));
    }
}

void TFMainDico::DichiarazioniInsertPage(QWidget *APage)
{
    auto *frame = new TFrameDico(dialogs_, programDir_, APage);
    frame->setObjectName(QStringLiteral("Frame"));
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // While a document loads or saves, nothing else opens over it.
    frame->setProgressFactory([this] {
        auto progress = std::make_unique<TFProgress>();
        ++occupato_;
        connect(progress.get(), &QObject::destroyed, this, [this] { fineOccupato(); });
        return progress;
    });
    frame->setDocumentiRecenti(&recenti_);

    // The frame's pages keep their own look whatever the window's look.
    frame->AdvOfficePager1->setPalette(QApplication::style()->standardPalette());

    frame->MyCreate(APage);
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Frontespizio));
    frame->PageTipologieDeiMateriali->AdvOfficePager2->setCurrentIndex(0);
    frame->setNomeFile(QStringLiteral("Senza Nome"));
    if (ripristino_)
        ripristino_->segui(frame);
}

// Gives null for a missing tab set, an index out of range or a page whose frame is already
// destroyed. mayClose and destroyFrame accept that null, so a page without a frame closes without
// a question.
TFrameDico *TFMainDico::FindFrame(QTabWidget *AdvPager, int PageIndex)
{
    QWidget *page = AdvPager ? AdvPager->widget(PageIndex) : nullptr;
    if (!page)
        return nullptr;
    return page->findChild<TFrameDico *>(QString(), Qt::FindDirectChildrenOnly);
}

bool TFMainDico::mayClose(TFrameDico *frame)
{
    if (!frame)
        return true;
    // A record still being changed is a change too: stored before asking.
    if (!frame->runCommand([frame] { frame->storePendingEdits(); }))
        return false;
    if (!frame->Modificato())
        return true;
    // Only No throws the changes away; Esc or the box's close button keep
    // the document open.
    const Dialogs::Button answer = dialogs_.confirmOrCancel(kModificato, Dialogs::Button::Yes);
    if (answer == Dialogs::Button::No)
        return true;
    if (answer != Dialogs::Button::Yes)
        return false;
    bool saved = false;
    frame->runCommand([&] { saved = frame->FileSalvaExecute(); });
    return saved;
}

void TFMainDico::destroyFrame(TFrameDico *frame)
{
    if (!frame)
        return;
    // Recovery was handed this very pointer by segui, so it must let go while the frame still
    // exists.
    if (ripristino_)
        ripristino_->smetti(frame);
    frame->MyDestroy();
    delete frame;
}

// Allow is written only to refuse, so the caller has to set it to true beforehand.
void TFMainDico::DichiarazioniClosePage(int PageIndex, bool &Allow)
{
    TFrameDico *frame = FindFrame(Dichiarazioni, PageIndex);
    if (!mayClose(frame)) {
        Allow = false;
        return;
    }
    destroyFrame(frame);
}

bool TFMainDico::chiudiDichiarazione(int index)
{
    bool allow = true;
    DichiarazioniClosePage(index, allow);
    if (!allow)
        return false;
    QWidget *page = Dichiarazioni->widget(index);
    Dichiarazioni->removeTab(index);
    // removeTab only takes the page out of the set without freeing it, hence the explicit delete.
    // The pointer is fetched before, while the index still refers to this page.
    delete page;
    return true;
}

TFloatingDichiarazione *TFMainDico::DichiarazioniTabUnDock(int index, const QPoint &globalPos)
{
    QWidget *page = Dichiarazioni->widget(index);
    if (!page)
        return nullptr;
    const QSize size = page->size();
    Dichiarazioni->takePage(page);
    auto *window = new TFloatingDichiarazione(page, this);
    // The window frees itself on closing, which is why floating_ holds QPointers: they turn null
    // by themselves.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setCloseHandler([this](TFloatingDichiarazione &w) {
        bool allow = true;
        TabClose(w, allow);
        return allow;
    });
    // A floating set has a single page, so dragging its tab out again just moves the whole window
    // to the drop point.
    connect(window->pager(), &TDichiarazioniPager::undockRequested, window,
            [window](int, const QPoint &pos) { window->showAt(pos, window->size()); });
    floating_ << window;
    window->pager()->tabBar()->setStyleSheet(styleSheetStile(stile_));
    // The window takes the page's former size, but at least 640 by 480: a page of 500 by 600 gives
    // 640 by 600.
    window->showAt(globalPos, size.expandedTo(QSize(640, 480)));
    // Qt hides a widget that is moved to a new parent, so the page is shown explicitly.
    page->show();
    return window;
}

void TFMainDico::TabClose(TFloatingDichiarazione &window, bool &Allow)
{
    TFrameDico *frame = FindFrame(window.pager(), 0);
    if (!mayClose(frame)) {
        Allow = false;
        return;
    }
    destroyFrame(frame);
}

void TFMainDico::riagganciaDichiarazione(TFloatingDichiarazione *window)
{
    QWidget *page = window->page();
    if (!page)
        return;
    // The page leaves the window first, since whatever is still inside is deleted with it. The
    // frame stays alive throughout, so no question is asked and its recovery goes on.
    window->pager()->takePage(page);
    const int index = Dichiarazioni->addPage(page);
    Dichiarazioni->setCurrentIndex(index);
    page->show();
    window->setCloseHandler(nullptr);
    floating_.removeAll(window);
    // Later: the drop that asked for this may still be running in the
    // window's own tab row.
    window->hide();
    window->deleteLater();
}

// Skips windows already deleted and those without a page. The result is a separate list, so
// callers may remove entries from floating_ while they loop over it.
QList<TFloatingDichiarazione *> TFMainDico::floatingWindows() const
{
    QList<TFloatingDichiarazione *> out;
    for (const QPointer<TFloatingDichiarazione> &w : floating_)
        if (w && w->page())
            out << w.data();
    return out;
}

void TFMainDico::FormCloseQuery(bool &CanClose)
{
    // Refusal is the starting value, so every early return keeps the program open. Documents
    // closed up to then stay closed: with three tabs and a cancelled save on the second, the
    // second and third remain.
    CanClose = false;
    if (!ForceClose && dialogs_.confirm(kUscire, Dialogs::Button::No) == Dialogs::Button::No)
        return;
    while (Dichiarazioni->count() > 0) {
        // Brings the document to the front so that the user sees which one the question is about.
        // Index 0 is right each time, as closing moves the next tab there.
        Dichiarazioni->setCurrentIndex(0);
        if (!chiudiDichiarazione(0))
            return;
    }
    // Documents in floating windows are asked about and closed the same way.
    for (TFloatingDichiarazione *w : floatingWindows()) {
        bool allow = true;
        TabClose(*w, allow);
        if (!allow)
            return;
        // TabClose has already asked and destroyed the frame, so close() must not go through the
        // handler again.
        w->setCloseHandler(nullptr);
        floating_.removeAll(w);
        w->close();
    }
    CanClose = true;
}

void TFMainDico::CambiaStile(const QString &Stile)
{
    // Kept because DichiarazioniTabUnDock styles the tab row of later floating windows from it.
    stile_ = Stile;
    // The look is the program's: its windows, tool bars and boxes. Set on
    // the application, it reaches windows made later and the documents'
    // controls, which a palette set on this window alone does not reliably
    // reach once they exist.
    QApplication::setPalette(paletteStile(Stile));
    // Only the tab row gets a style sheet: on the tab set it would take over
    // the look of every control of the documents below it.
    const QString tabs = styleSheetStile(Stile);
    Dichiarazioni->tabBar()->setStyleSheet(tabs);
    for (TFloatingDichiarazione *w : floatingWindows())
        w->pager()->tabBar()->setStyleSheet(tabs);
}

} // namespace vx9

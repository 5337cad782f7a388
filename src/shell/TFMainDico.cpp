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
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vx9 {

namespace {

const QString kModificato = QStringLiteral("Documento modificato. Vuoi salvare le variazioni?");
const QString kUscire = QStringLiteral("Vuoi veramente uscire dal programma?");

} // namespace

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
    connect(Dichiarazioni, &TDichiarazioniPager::dockRequested, this, [this](quintptr page) {
        // Only a page of one of our own floating windows is taken back.
        for (TFloatingDichiarazione *w : floatingWindows())
            if (quintptr(w->page()) == page)
                riagganciaDichiarazione(w);
    });

    FormCreate();
}

TFMainDico::~TFMainDico()
{
    FormDestroy();
    // Frames go before their pages, so that no control outlives its data.
    for (TFloatingDichiarazione *w : floatingWindows()) {
        w->setCloseHandler(nullptr);
        destroyFrame(FindFrame(w->pager(), 0));
        delete w;
    }
    while (Dichiarazioni->count() > 0) {
        destroyFrame(FindFrame(Dichiarazioni, 0));
        delete Dichiarazioni->widget(0);
    }
}

void TFMainDico::FormCreate()
{
    if (!instanceFile_.isEmpty()) {
        endpoint_ = std::make_unique<WindowEndpoint>();
        connect(endpoint_.get(), &WindowEndpoint::messageReceived, this, &TFMainDico::onBusMessage);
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
    if (ripristino_)
        QTimer::singleShot(0, this, &TFMainDico::offriDocumentiRecuperati);
}

void TFMainDico::offriDocumentiRecuperati()
{
    if (!ripristino_)
        return;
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
        // wait for the documents' loading.
        const QStringList paths = decodeDocumentPaths(message.data);
        QTimer::singleShot(0, this, [this, paths] { apriDocumenti(paths); });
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
    DichiarazioniInsertPage(page);
    Dichiarazioni->setCurrentIndex(index);
    return page;
}

void TFMainDico::apriDocumenti(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        bool giaAperto = false;
        for (int i = 0; i < Dichiarazioni->count() && !giaAperto; ++i) {
            TFrameDico *frame = FindFrame(Dichiarazioni, i);
            giaAperto = frame && !canonical.isEmpty() &&
                        QFileInfo(frame->NomeFile()).canonicalFilePath() == canonical;
            if (giaAperto)
                Dichiarazioni->setCurrentIndex(i);
        }
        if (giaAperto)
            continue;
        // A file that is there but no document (a folder, a FIFO...) is
        // told with its reason by the opening itself.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            dialogs_.error(QStringLiteral("Il documento \"%1\" non esiste.").arg(path));
            continue;
        }
        QWidget *page = nuovaDichiarazione();
        TFrameDico *frame = FindFrame(Dichiarazioni, Dichiarazioni->indexOf(page));
        bool read = false;
        frame->runCommand([frame, &path, &read] { read = frame->ApriDocumento(path); });
        if (!read)
            chiudiDichiarazione(Dichiarazioni->indexOf(page));
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFMainDico::DichiarazioniInsertPage(QWidget *APage)
{
    auto *frame = new TFrameDico(dialogs_, programDir_, APage);
    frame->setObjectName(QStringLiteral("Frame"));
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    frame->setProgressFactory([] { return std::make_unique<TFProgress>(); });
    frame->setDocumentiRecenti(&recenti_);

    // The frame's pages keep their own look whatever the window's look.
    frame->AdvOfficePager1->setPalette(QApplication::style()->standardPalette());

    frame->MyCreate(APage);
    frame->AdvOfficePager1->setCurrentIndex(TFrameDico::kFrontespizio);
    frame->PageTipologieDeiMateriali->AdvOfficePager2->setCurrentIndex(0);
    frame->setNomeFile(QStringLiteral("Senza Nome"));
    if (ripristino_)
        ripristino_->segui(frame);
}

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
    if (!frame->Modificato() ||
        dialogs_.confirm(kModificato, Dialogs::Button::Yes) == Dialogs::Button::No)
        return true;
    bool saved = false;
    frame->runCommand([&] { saved = frame->FileSalvaExecute(); });
    return saved;
}

void TFMainDico::destroyFrame(TFrameDico *frame)
{
    if (!frame)
        return;
    if (ripristino_)
        ripristino_->smetti(frame);
    frame->MyDestroy();
    delete frame;
}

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
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setCloseHandler([this](TFloatingDichiarazione &w) {
        bool allow = true;
        TabClose(w, allow);
        return allow;
    });
    connect(window->pager(), &TDichiarazioniPager::undockRequested, window,
            [window](int, const QPoint &pos) { window->showAt(pos, window->size()); });
    floating_ << window;
    window->pager()->tabBar()->setStyleSheet(styleSheetStile(stile_));
    window->showAt(globalPos, size.expandedTo(QSize(640, 480)));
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
    CanClose = false;
    if (!ForceClose && dialogs_.confirm(kUscire, Dialogs::Button::No) == Dialogs::Button::No)
        return;
    while (Dichiarazioni->count() > 0) {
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
        w->setCloseHandler(nullptr);
        floating_.removeAll(w);
        w->close();
    }
    CanClose = true;
}

void TFMainDico::CambiaStile(const QString &Stile)
{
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

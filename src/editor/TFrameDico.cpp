/*
 * Holds one document's window area: the tool bar, the outer pages and the rules for moving between
 * them. The constructor builds the controls with no data behind them; MyCreate then makes the data
 * module Dati and points the data sources at its tables, and MyDestroy undoes this in reverse.
 * Commands from the tool bar pass through runCommand, which reports failures in a dialog. The
 * tabs, the cover's flags and Dati share the state of the pages, and the showLoaded methods bring
 * the tabs into line with the records.
 */
#include "editor/TFrameDico.h"

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "editor/AboutWindow.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageCertificato.h"
#include "editor/PageDichiarazioneDiConformita.h"
#include "editor/PageDichiarazioneDiRispondenza.h"
#include "editor/PageFrontespizio.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/Pagelink.h"
#include "editor/TFrameRelazione.h"
#include "util/Dialogs.h"
#include "util/DocumentiRecenti.h"
#include "util/Error.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace vx9 {

namespace {

// A hint "Short|Long" gives the tool tip and the status-bar text.
void setHint(QAction *action, const QString &hint)
{
    // "Apri|Apri un documento" has its bar at 4: the tip is "Apri" and the status text "Apri un
    // documento". Without a bar indexOf gives -1 and the whole hint serves for both.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QAction *makeAction(QObject *owner, const char *name, const QString &caption,
                    const QString &hint = QString())
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // The tool bar shows the caption as it is; Qt would drop the "...".
    action->setIconText(caption);
    // With no hint, Qt makes the tool tip from the caption itself.
    if (!hint.isEmpty())
        setHint(action, hint);
    return action;
}

} // namespace

TFrameDico::TFrameDico(Dialogs &dialogs, const QString &programDir, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), programDir_(programDir)
{
    setObjectName(QStringLiteral("FrameDico"));
    resize(750, 599);
    // createActions makes Principale and createPages makes AdvOfficePager1, so each has to run
    // before its widget is added to the layout.
    createActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Principale);
    createPages();
    // The stretch of 1 gives the pages all the height that the tool bar leaves.
    layout->addWidget(AdvOfficePager1, 1);
}

TFrameDico::~TFrameDico()
{
    // Controls of the pages may still listen to the data sources: take the
    // tables away from them before the data module goes.
    MyDestroy();
}

void TFrameDico::createActions()
{
    FileApri = makeAction(this, "FileApri", QStringLiteral("&Apri..."),
                          QStringLiteral("Apri|Apri un documento"));
    FileApri->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    FileSalva = makeAction(this, "FileSalva", QStringLiteral("&Salva"),
                           QStringLiteral("Salva|Salva il documento"));
    FileSalvaCome = makeAction(this, "FileSalvaCome", QStringLiteral("Salva come"),
                               QStringLiteral("Salva come|Salva il documento"));
    // New documents come from the main window's tab set.
    FileNuovo = makeAction(this, "FileNuovo", QStringLiteral("&Nuovo"),
                           QStringLiteral("Nuovo|Crea un nuovo documento"));
    FileNuovo->setEnabled(false);
    FileControlla = makeAction(this, "FileControlla", QStringLiteral("&Controlla"),
                               QStringLiteral("Controlla|Controlla che il documento sia completo"));
    FileStampa = makeAction(this, "FileStampa", QStringLiteral("S&tampa"),
                            QStringLiteral("Stampa|Stampa il documento"));
    // The layout is the template file; this command prints like FileStampa.
    FileModificaStampa =
        makeAction(this, "FileModificaStampa", QStringLiteral("Modifica layout stampa"),
                   QStringLiteral("Stampa|Modifica il layout di stampa"));
    FileModificaStampa->setVisible(false);
    RecuperaDaVX9 = makeAction(this, "RecuperaDaVX9", QStringLiteral("Recupera da VX9"));
    QuestionCirca = makeAction(this, "QuestionCirca", QStringLiteral("Circa..."));

    for (QAction *a : {FileApri, FileSalva, FileSalvaCome, FileNuovo})
        a->setProperty("category", QStringLiteral("File"));

    // Each handler runs inside runCommand, so a failure ends in an error dialog. Connect new
    // commands the same way: an exception must not travel out of a slot into Qt's event loop.
    connect(FileApri, &QAction::triggered, this,
            [this] { runCommand([this] { FileApriExecute(); }); });
    connect(FileSalva, &QAction::triggered, this,
            [this] { runCommand([this] { FileSalvaExecute(); }); });
    connect(FileSalvaCome, &QAction::triggered, this,
            [this] { runCommand([this] { FileSalvaComeExecute(); }); });
    connect(QuestionCirca, &QAction::triggered, this,
            [this] { runCommand([this] { QuestionCircaExecute(); }); });
    for (QAction *a : {FileStampa, FileModificaStampa})
        connect(a, &QAction::triggered, this,
                [this] { runCommand([this] { FileStampaExecute(); }); });
    connect(FileControlla, &QAction::triggered, this,
            [this] { runCommand([this] { FileControllaExecute(); }); });
    connect(RecuperaDaVX9, &QAction::triggered, this,
            [this] { runCommand([this] { FileRecuperaExecute(); }); });

    Principale = new QToolBar(QStringLiteral("Principale floating"), this);
    Principale->setObjectName(QStringLiteral("Principale"));
    Principale->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Principale->addActions({FileApri, FileSalva, FileSalvaCome, FileControlla, FileStampa,
                            FileModificaStampa, RecuperaDaVX9, QuestionCirca});

    // "Apri..." opens the file dialog; its arrow, the recent documents.
    MenuRecenti = new QMenu(this);
    MenuRecenti->setObjectName(QStringLiteral("MenuRecenti"));
    // The menu is filled each time it is about to open, so it shows the current list and doesn't
    // need recenti_ to be set yet.
    connect(MenuRecenti, &QMenu::aboutToShow, this, &TFrameDico::riempiMenuRecenti);
    // The tool bar creates the button when the action is added, so this lookup must come after
    // addActions. MenuButtonPopup splits the button: its face still triggers FileApri and only the
    // arrow opens the menu.
    if (auto *apri = qobject_cast<QToolButton *>(Principale->widgetForAction(FileApri))) {
        apri->setMenu(MenuRecenti);
        apri->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TFrameDico::riempiMenuRecenti()
{
    // clear() also deletes the entries, which belong to the menu, and their connections go with
    // them.
    MenuRecenti->clear();
    QString problema;
    // Without recenti_ both the list and problema stay empty, and the menu shows "Nessun documento
    // recente". A text in problema takes the place of that line when the list is empty.
    const QStringList elenco = recenti_ ? recenti_->elenco(&problema) : QStringList();
    if (elenco.isEmpty()) {
        MenuRecenti
            ->addAction(problema.isEmpty() ? QStringLiteral("Nessun documento recente") : problema)
            ->setEnabled(false);
        return;
    }
    int n = 0;
    for (const QString &path : elenco) {
        const QFileInfo info(path);
        // The first entry, for /lavori/casa.dat, reads "&1 casa.dat   (/lavori)", with 1 as its
        // access key. Name and folder go in with one arg() call, so a "%3" inside a file name
        // isn't taken for a place to fill.
        QAction *a = MenuRecenti->addAction(
            QStringLiteral("&%1 %2   (%3)").arg(++n).arg(info.fileName(), info.path()));
        a->setToolTip(path);
        a->setStatusTip(path);
        // The path is captured by value because the click comes long after the loop and its list
        // are gone.
        connect(a, &QAction::triggered, this,
                [this, path] { runCommand([this, path] { ApriRecente(path); }); });
    }
}

void TFrameDico::createPages()
{
    AdvOfficePager1 = new GuardedTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->setTabPosition(QTabWidget::South);
    AdvOfficePager1->setDocumentMode(true);

    // The pages are built while Dati is still null. Their constructors can attach controls to the
    // frame's data sources but can't read any record.
    PageFrontespizio = new TPageFrontespizio(*this);
    PageDichiarazioneDiConformita = new TPageDichiarazioneDiConformita(*this);
    PageDichiarazioneDiRispondenzaPerito =
        new TPageDichiarazioneDiRispondenza(*this, RispondenzaVariant::Perito);
    pageDichiarazioneDiRispondenzaIng =
        new TPageDichiarazioneDiRispondenza(*this, RispondenzaVariant::Ing);
    PageTipologieDeiMateriali = new TPageTipologieDeiMateriali(*this);
    PageRelazioni = new TPageRelazioni(*this);
    PageCertificato = new TPageCertificato(*this);
    Pagelink = new TPagelink(*this);
    // Every page, in the order of its index, with its caption.
    const std::pair<PaginaDocumento, QWidget *> pages[] = {
        {PaginaDocumento::Frontespizio, PageFrontespizio},
        {PaginaDocumento::DichiarazioneDiConformita, PageDichiarazioneDiConformita},
        {PaginaDocumento::RispondenzaPerito, PageDichiarazioneDiRispondenzaPerito},
        {PaginaDocumento::RispondenzaIng, pageDichiarazioneDiRispondenzaIng},
        {PaginaDocumento::TipologieDeiMateriali, PageTipologieDeiMateriali},
        {PaginaDocumento::Relazioni, PageRelazioni},
        {PaginaDocumento::Certificato, PageCertificato},
        {PaginaDocumento::Link, Pagelink},
    };
    // This catches a missing page when compiling; the assertion in the loop catches a wrong order,
    // in debug builds. Both matter because the code below uses the PaginaDocumento values directly
    // as tab indexes.
    static_assert(std::size(pages) == kNumeroPagine, "every page of the document has its widget");
    for (const auto &[pagina, page] : pages) {
        const int at = AdvOfficePager1->addTab(page, titoloPagina(pagina));
        Q_ASSERT(at == int(pagina));
    }
    // The two pages are hidden and not removed, so the indexes of the pages after them don't
    // shift.
    AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaPerito), false);
    AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaIng), false);
    AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Frontespizio));

    // The guard is set last, when all the pages exist, since the rule it calls looks into
    // PageRelazioni. `allow` starts as true, so a page without a rule can be opened freely.
    AdvOfficePager1->setGuard([this](int from, int to) {
        bool allow = true;
        AdvOfficePager1Changing(from, to, allow);
        return allow;
    });
    connect(PageTipologieDeiMateriali->AdvOfficePager2, &QTabWidget::currentChanged, this,
            [this] { runCommand([this] { AdvOfficePager2Change(); }); });
}

void TFrameDico::bindDataSources(TDati *dati)
{
    // Each source gets its table or, with a null `dati`, is detached. A source added to the frame
    // needs its line here too, or it would keep pointing at a table destroyed by MyDestroy.
    DSFrontespizio.setDataSet(dati ? &dati->TFrontespizio : nullptr);
    DSMateriale.setDataSet(dati ? &dati->TMateriale : nullptr);
    DSArticoliNota.setDataSet(dati ? &dati->TArticoliNota : nullptr);
    DSDico.setDataSet(dati ? &dati->TDico : nullptr);
    DSRispondenza.setDataSet(dati ? &dati->TRispondenza : nullptr);
    DSQuadri.setDataSet(dati ? &dati->TQuadri : nullptr);
    DSLink.setDataSet(dati ? &dati->Link : nullptr);
}

void TFrameDico::MyCreate(QWidget *Sender)
{
    // MyParent is kept because its window title holds the document's file name; see NomeFile.
    MyParent = Sender;
    Dati = std::make_unique<TDati>(&dialogs_, programDir_);
    // Tells the new module about the same state as the tabs, which createPages has hidden.
    Dati->mostraRispondenza({});
    // The flag is cleared before the logo is applied, so whatever applyDefaultLogo does to it
    // remains.
    setModificato(false);
    bindDataSources(Dati.get());
    applyDefaultLogo();
    // Each run of MyCreate adds another connection, and one click would then run the update more
    // than once. Call it once per frame.
    connect(PageFrontespizio, &TPageFrontespizio::documentiAllegatiClicked, this,
            [this](int tag) { runCommand([this, tag] { AggiornaDocumentiAllegati(tag); }); });
}

void TFrameDico::MyDestroy()
{
    // Makes a second call harmless: the destructor calls this again even if the owner already did.
    if (!Dati)
        return;
    // The sources must let go first. With the two steps swapped, they would still point at tables
    // that no longer exist.
    bindDataSources(nullptr);
    Dati.reset();
}

QString TFrameDico::NomeFile() const
{
    // The title is the only place where the name is kept, so setting the title of that window by
    // other means changes the document's file name as well.
    return MyParent ? MyParent->windowTitle() : windowTitle();
}

void TFrameDico::setNomeFile(const QString &nome)
{
    if (MyParent)
        MyParent->setWindowTitle(nome);
    else
        setWindowTitle(nome);
}

bool TFrameDico::Modificato() const
{
    return Dati && Dati->Modificato;
}

void TFrameDico::setModificato(bool modificato)
{
    if (Dati)
        Dati->Modificato = modificato;
}

void TFrameDico::storePendingEdits()
{
    if (!Dati)
        return;
    // Whatever control holds it (a card, a list, a record page, a page in a
    // floating window), text still being typed is written first; then every
    // record the user changed is stored, and its table's rules mark the
    // document modified.
    for (const TDati::Section &s : Dati->documentSections())
        DataSource::updateRecordsOf(*s.table);
    Dati->storePendingEdits();
}

bool TFrameDico::runCommand(const std::function<void()> &command)
{
    return RunReporting(command, [this](const QString &message) { dialogs_.error(message); });
}

void TFrameDico::QuestionCircaExecute()
{
    // open() returns at once while the window is still showing, so it must live on the heap;
    // WA_DeleteOnClose then frees it.
    auto *about = new AboutWindow(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void TFrameDico::ChiudiRelazioni()
{
    // Goes through all the kinds of report without asking which are open.
    for (int i = 0; i < kTipiRelazione; ++i)
        PageRelazioni->ChiudiRelazione(tipiRelazione()[i]);
}

void TFrameDico::RiapriRelazioni()
{
    if (!Dati)
        return;
    for (int i = 0; i < kTipiRelazione; ++i) {
        const TipoRelazione &tipo = tipiRelazione()[i];
        // The kind's own flag on the cover decides whether its report is opened. Nothing is closed
        // here, so reports of an earlier document stay unless ChiudiRelazioni has run before.
        if (Dati->TFrontespizio.field(QString::fromLatin1(tipo.campo)).asBoolean())
            PageRelazioni->ApriRelazione(tipo, QString::fromUtf16(tipo.titoloRiapertura));
    }
}

TFrameRelazione *TFrameDico::TrovaFrameRelazione(QTabWidget *pager, int index) const
{
    // widget() gives null for an index out of range, including the -1 that is the current index of
    // an empty pager.
    QWidget *page = pager ? pager->widget(index) : nullptr;
    if (!page)
        return nullptr;
    // Only direct children of the page are looked at, so the editor must not be nested inside
    // another widget of the page.
    for (QObject *child : page->children()) {
        if (auto *editor = qobject_cast<TFrameRelazione *>(child))
            return editor;
    }
    return nullptr;
}

// ------------------------------------------------------------ page rules

void TFrameDico::AdvOfficePager1Changing(int, int ToPage, bool &AllowChange)
{
    // The conformity page needs its flag set on the cover, and is refused while there is no data.
    // The reports page needs at least one open report. For other pages AllowChange keeps the value
    // it came with.
    if (ToPage == int(PaginaDocumento::DichiarazioneDiConformita)) {
        AllowChange =
            Dati &&
            Dati->TFrontespizio.field(QStringLiteral("DichiarazioneDiConformita")).asBoolean();
    } else if (ToPage == int(PaginaDocumento::Relazioni)) {
        AllowChange = PageRelazioni->AdvOfficePager3->count() > 0;
    }
}

void TFrameDico::AdvOfficePager2Change()
{
    if (!Dati)
        return;
    // Compares the widget and not the index, so the inner tabs can be reordered without touching
    // this rule.
    const bool semplificata = PageTipologieDeiMateriali->AdvOfficePager2->currentWidget() ==
                              PageTipologieDeiMateriali->Semplificata;
    Field field = Dati->TMateriale.field(QStringLiteral("Semplificata"));
    // showLoadedMateriale also changes the tab and so ends up here. As the field already agrees
    // then, this return keeps merely showing a record from putting it into edit.
    if (field.asBoolean() == semplificata)
        return;
    // The record is put into edit before its field is written, through the source that the page's
    // controls use.
    DSMateriale.edit();
    field.setBoolean(semplificata);
}

void TFrameDico::showLoadedRispondenza()
{
    // Flags only ever show a page here: one the user opened stays open.
    MemTable &cover = Dati->TFrontespizio;
    // If the user has opened the first page, its flag is false and only the second flag is true,
    // the result is {true, true}. Dati must exist, as it isn't tested here.
    mostraRispondenza(
        {rispondenzaPeritoVisible() ||
             cover.field(QStringLiteral("DichiarazioneDiRispondenzaPerito")).asBoolean(),
         rispondenzaIngVisible() ||
             cover.field(QStringLiteral("DichiarazioneDiRispondenzaIng")).asBoolean()});
}

void TFrameDico::mostraRispondenza(PagineRispondenza pagine)
{
    // The tabs and the data module are set together. Change the visibility through this method, or
    // the module would go on working with the old state.
    AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaPerito), pagine.perito);
    AdvOfficePager1->setTabVisible(int(PaginaDocumento::RispondenzaIng), pagine.ing);
    if (Dati)
        Dati->mostraRispondenza(pagine);
}

void TFrameDico::showLoadedMateriale()
{
    // Call this only while Dati exists and after the record is in place: the tab follows the field
    // here, while AdvOfficePager2Change works the other way round.
    const bool semplificata = Dati->TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    auto *pager = PageTipologieDeiMateriali->AdvOfficePager2;
    pager->setCurrentWidget(semplificata ? PageTipologieDeiMateriali->Semplificata
                                         : PageTipologieDeiMateriali->Dettagliata);
}

bool TFrameDico::rispondenzaPeritoVisible() const
{
    // The tab itself stores this state, so there is no separate flag to keep in step. It is true
    // for a tab that isn't hidden, even when another page is in front.
    return AdvOfficePager1->isTabVisible(int(PaginaDocumento::RispondenzaPerito));
}

bool TFrameDico::rispondenzaIngVisible() const
{
    return AdvOfficePager1->isTabVisible(int(PaginaDocumento::RispondenzaIng));
}

} // namespace vx9

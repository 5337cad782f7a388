/*
 * Builds the materials page, whose two tabs are two views of one record: a detailed one with the
 * grid of articles and a simplified one made of statements to tick. The check boxes and memos are
 * bound to DSMateriale, the grid and its navigator to DSArticoliNota. The builders also fill the
 * member pointers, so they must run before the signals are connected. After that one slot, driven
 * by the "Altra" box, shows or hides the text and memo that belong to it.
 */
#include "editor/PageTipologieDeiMateriali.h"

#include "editor/PageFormLayout.h"
#include "editor/RiferimentoBox.h"
#include "editor/TFrameDico.h"
#include "util/Dialogs.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx9 {

namespace {

// Both tabs show this statement and the next, each bound to the same field, so the wording is kept
// in one place.
const QString kCompatibile =
    QStringLiteral("L'impianto elettrico è compatibile con gli impianti preesistenti");
const QString kIdoneo =
    QStringLiteral("I componenti elettrici elencati nella presente tabella sono dichiarati "
                   "idonei rispetto all'ambiente di installazione");

// The object name comes from the field: "SenzaNormativa" gives "mmSenzaNormativa".
DataMemo *memo(DataSource *source, const char *field)
{
    auto *m = new DataMemo(source, QString::fromLatin1(field));
    m->setObjectName(QStringLiteral("mm") + QString::fromLatin1(field));
    return m;
}

} // namespace

TPageTipologieDeiMateriali::TPageTipologieDeiMateriali(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageTipologieDeiMateriali"),
                  QStringLiteral("Tipologie dei materiali"), false, parent)
{
    // Errors of both sources are shown through the frame's dialogs. The sources are members of the
    // frame, so the reference captured here refers to their own owner.
    for (DataSource *source : {&frame.DSMateriale, &frame.DSArticoliNota})
        source->setErrorHandler(
            [&frame](const QString &message) { frame.dialogs().error(message); });

    // The panel over both tabs takes the place of the page's heading.
    heading()->hide();
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("pnlMateriale"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *top = new QGridLayout(panel);
    QLabel *title = form::heading(QStringLiteral("MATERIALE E NORMATIVE"));
    title->setObjectName(QStringLiteral("lblMateriale"));
    // form::heading() returns a label that wraps; here the title has to stay on one line beside
    // the reference box.
    title->setWordWrap(false);
    QFont f = title->font();
    f.setPixelSize(16);
    title->setFont(f);
    top->addWidget(title, 0, 1, Qt::AlignCenter);
    top->addWidget(new RiferimentoBox(&frame.DSFrontespizio), 0, 2, Qt::AlignRight);
    // The title is in the middle column. Equal stretch on the empty left column and on the one
    // with the reference box holds it near the centre as the page widens.
    top->setColumnStretch(0, 1);
    top->setColumnStretch(2, 1);
    contentLayout()->addWidget(panel);

    AdvOfficePager2 = new QTabWidget;
    AdvOfficePager2->setObjectName(QStringLiteral("AdvOfficePager2"));
    // buildSemplificata() creates DBAdvOfficeCheckBox7, LabelDocumentazione and
    // MemoDocumentazione, which the connections and the first call of the slot below use.
    Dettagliata = buildDettagliata();
    Semplificata = buildSemplificata();
    AdvOfficePager2->addTab(Dettagliata, QStringLiteral("Dettagliata"));
    AdvOfficePager2->addTab(Semplificata, QStringLiteral("Semplificata"));
    contentLayout()->addWidget(AdvOfficePager2, 1);

    // toggled() and not clicked(), so a change made by the record counts as well as one made by
    // the user.
    connect(DBAdvOfficeCheckBox7, &QCheckBox::toggled, this,
            &TPageTipologieDeiMateriali::DBAdvOfficeCheckBox7Click);
    // toggled() stays silent when a newly loaded record leaves the box as it was, so loading runs
    // the slot too.
    connect(&frame, &TFrameDico::materialeLoaded, this,
            &TPageTipologieDeiMateriali::DBAdvOfficeCheckBox7Click);
    // Sets the first state, since no signal has come yet. By now the label and memo have their tab
    // as parent, so showing them cannot open them as separate windows.
    DBAdvOfficeCheckBox7Click();
}

QWidget *TPageTipologieDeiMateriali::buildDettagliata()
{
    DataSource *articoli = &frame().DSArticoliNota;
    DataSource *materiale = &frame().DSMateriale;
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("Dettagliata"));
    auto *layout = new QVBoxLayout(tab);

    GridArticoli = new DataGrid(articoli);
    GridArticoli->setObjectName(QStringLiteral("grdArticoliNota"));
    GridArticoli->setColumns({
        {QStringLiteral("Descrizione"), QStringLiteral("Tipologia materiale"), true, 230},
        {QStringLiteral("Marca"), QStringLiteral("Marca"), true, 110},
        {QStringLiteral("Modello"), QStringLiteral("Modello"), true, 130},
        {QStringLiteral("Marchio1"), QStringLiteral("Marchio 1"), true, 90},
        {QStringLiteral("Marchio2"), QStringLiteral("Marchio 2"), true, 90},
        {QStringLiteral("Norme"), QStringLiteral("Norme di riferimento"), true, 150},
        {QStringLiteral("Altri"), QStringLiteral("Altri riferimenti"), true, 120},
    });
    // "Altri", the last column, fills the width left over, so its 120 does not fix its size.
    GridArticoli->horizontalHeader()->setStretchLastSection(true);
    GridArticoli->dataModel()->setPostAtOnce(true);
    GridArticoli->setEmptyText(QStringLiteral("<Nessun dato da visualizzare>"));
    layout->addWidget(GridArticoli, 1);

    // It shares its source with the grid, so its buttons work on the same list and the same
    // current record.
    NavigatorArticoli = new DataNavigator(articoli);
    NavigatorArticoli->setObjectName(QStringLiteral("navArticoliNota"));
    NavigatorArticoli->setButtons({
        {DataNavigator::First, QStringLiteral("Inizio")},
        {DataNavigator::Prior, QStringLiteral("Precedente")},
        {DataNavigator::Next, QStringLiteral("Prossimo")},
        {DataNavigator::Last, QStringLiteral("Ultimo")},
        {DataNavigator::Insert, QStringLiteral("Aggiungi")},
        {DataNavigator::Delete, QStringLiteral("Cancella")},
        {DataNavigator::Edit, QStringLiteral("Modifica")},
        {DataNavigator::Post, QStringLiteral("Conferma")},
        {DataNavigator::Cancel, QStringLiteral("Annulla")},
        {DataNavigator::Refresh, QStringLiteral("Aggiorna")},
    });
    layout->addWidget(NavigatorArticoli);

    // The simplified tab has a box for each of these two fields as well. Both pairs carry the
    // names "cbCompatibile" and "cbIdoneo", so a search by object name must start from the tab and
    // not from the page.
    layout->addWidget(form::wrapCheck(materiale, QStringLiteral("Compatibile"), kCompatibile));
    layout->addWidget(form::wrapCheck(materiale, QStringLiteral("Idoneo"), kIdoneo));
    // Filled when a list comes from the companion program; only the print
    // shows it.
    LabelSenzaNormativa = form::label(QStringLiteral("GENERI SENZA NORMATIVA"));
    LabelSenzaNormativa->setObjectName(QStringLiteral("lblSenzaNormativa"));
    // An explicit hide() lasts when the tab is shown later. The label and memo still go into the
    // layout, which gives them an owner but no space while they are hidden.
    LabelSenzaNormativa->hide();
    MemoSenzaNormativa = memo(materiale, "SenzaNormativa");
    MemoSenzaNormativa->hide();
    layout->addWidget(LabelSenzaNormativa);
    layout->addWidget(MemoSenzaNormativa);
    return tab;
}

QWidget *TPageTipologieDeiMateriali::buildSemplificata()
{
    DataSource *materiale = &frame().DSMateriale;
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("Semplificata"));
    auto *layout = new QVBoxLayout(tab);

    layout->addWidget(form::text(
        QStringLiteral("I componenti installati nell'impianto sono conformi a quanto previsto "
                       "dall'art. 5 e art. 6 DM 22/01/2008 n. 37 in materia di regola d'arte.")));
    layout->addWidget(form::text(QStringLiteral("In particolare sono dotati di:")));
    layout->addWidget(form::check(materiale, QStringLiteral("CE"), QStringLiteral("Marcatura CE")));
    layout->addWidget(form::check(materiale, QStringLiteral("IMQ"),
                                  QStringLiteral("Marchio IMQ (o altri marchi U.E.)")));

    // The box that decides whether the text and memo below are seen. It is bound to `Altra`, and
    // its object name is "cbAltra", not the member's name.
    DBAdvOfficeCheckBox7 =
        form::check(materiale, QStringLiteral("Altra"), QStringLiteral("Altra documentazione"));
    layout->addWidget(DBAdvOfficeCheckBox7);
    LabelDocumentazione = form::text(
        QStringLiteral("Di seguito vengono elencati i componenti elettrici installati "
                       "nell'impianto e non dotati delle indicazioni di cui sopra, che sono "
                       "comunque conformi a quanto previsto dall'art. 5 e art. 6 DM 22/01/2008 "
                       "n. 37."));
    LabelDocumentazione->setObjectName(QStringLiteral("lblDocumentazione"));
    layout->addWidget(LabelDocumentazione);
    MemoDocumentazione = memo(materiale, "Documentazione");
    // With factor 1 the memo takes the spare height while it is visible. The stretch at the end
    // has factor 0 and gets that space only when the memo is hidden.
    layout->addWidget(MemoDocumentazione, 1);

    layout->addWidget(form::wrapCheck(materiale, QStringLiteral("Compatibile"), kCompatibile));
    layout->addWidget(form::wrapCheck(materiale, QStringLiteral("Idoneo"), kIdoneo));
    // Unlike the two boxes before it, this one has no counterpart on the detailed tab.
    layout->addWidget(form::wrapCheck(
        materiale, QStringLiteral("Informazioni"),
        QStringLiteral("Eventuali informazioni sul numero e caratteristiche degli apparecchi "
                       "utilizzatori, essendo considerati rilevati ai fini del buon "
                       "funzionamento dell'impianto.")));
    // With the memo hidden, the boxes keep to the top.
    layout->addStretch();
    return tab;
}

// Reads the box itself and takes no argument, so the toggle, the load signal and the constructor
// can all use it, and running it twice changes nothing.
void TPageTipologieDeiMateriali::DBAdvOfficeCheckBox7Click()
{
    // Hiding keeps the memo's text: unchecking the box clears nothing.
    const bool shown = DBAdvOfficeCheckBox7->isChecked();
    LabelDocumentazione->setVisible(shown);
    MemoDocumentazione->setVisible(shown);
}

} // namespace vx9

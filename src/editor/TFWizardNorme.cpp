/*
 * Runs a two-step choice over one reference table, keeping each step's rows in an in-memory table
 * shown by a grid. Showing the window fills Q1 for Uso; moving forward copies the current Q1 row
 * into Tipo, fills Q2 from it and turns the page; finishing copies the current Q2 row into
 * Impianto and Norme, then accepts. Button states follow the page through the pager's
 * currentChanged signal.
 */
#include "editor/TFWizardNorme.h"

#include "document/SelezioneNorme.h"
#include "widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vx9 {

// Q1 and Q2 are declared before DSQ1 and DSQ2 in the class, so they exist when the sources take
// their addresses; keep that order.
TFWizardNorme::TFWizardNorme(const MemTable &tabellaNorme, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      DSQ1(&Q1), DSQ2(&Q2), tabellaNorme_(tabellaNorme)
{
    setObjectName(QStringLiteral("FWizardNorme"));
    setWindowTitle(QStringLiteral("Wizard norme"));
    setFixedSize(634, 350);

    DBGrid1 = grid(&DSQ1, QStringLiteral("DBGrid1"), QStringLiteral("Descrizione"));
    DBGrid2 = grid(&DSQ2, QStringLiteral("DBGrid2"), QStringLiteral("descrizione"));
    AdvOfficePager1 = new QStackedWidget;
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager11 = step(QStringLiteral("AdvOfficePager11"),
                            QString::fromUtf16(u"Generalità di installazione"), DBGrid1);
    AdvOfficePager12 =
        step(QStringLiteral("AdvOfficePager12"), QStringLiteral("Descrizione schematica"), DBGrid2);
    AdvOfficePager1->addWidget(AdvOfficePager11);
    AdvOfficePager1->addWidget(AdvOfficePager12);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bAnnulla = button(QStringLiteral("bAnnulla"), QStringLiteral("&Annulla"),
                      &TFWizardNorme::bAnnullaClick);
    bar->addWidget(bAnnulla);
    bar->addSpacing(16);
    bIndietro = button(QStringLiteral("bIndietro"), QStringLiteral("< &Indietro"),
                       &TFWizardNorme::bIndietroClick);
    bar->addWidget(bIndietro);
    bAvanti = button(QStringLiteral("bAvanti"), QStringLiteral("A&vanti >"),
                     &TFWizardNorme::bAvantiClick);
    bar->addWidget(bAvanti);
    bar->addSpacing(16);
    bFine = button(QStringLiteral("bFine"), QStringLiteral("&Fine"), &TFWizardNorme::bFineClick);
    bar->addWidget(bFine);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvOfficePager1, 1);
    layout->addLayout(bar);

    connect(AdvOfficePager1, &QStackedWidget::currentChanged, this,
            &TFWizardNorme::AdvOfficePager1Change);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFWizardNorme::DBGrid1DblClick);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TFWizardNorme::DBGrid2DblClick);

    AdvOfficePager1->setCurrentWidget(AdvOfficePager11);
    // The first page added is already current, so setCurrentWidget emits no currentChanged; this
    // call sets the starting button states instead.
    AdvOfficePager1Change();
}

QWidget *TFWizardNorme::step(const QString &name, const QString &heading, DataGrid *grid)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *title = new QLabel(heading);
    title->setObjectName(name + QStringLiteral("Titolo"));
    title->setFrameShape(QFrame::StyledPanel);
    title->setMargin(6);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    return page;
}

DataGrid *TFWizardNorme::grid(DataSource *source, const QString &name, const QString &field)
{
    auto *g = new DataGrid(source);
    g->setObjectName(name);
    g->dataModel()->setEditable(false);
    g->setColumns({{field, QStringLiteral("Descrizione"), false}});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setShowGrid(false);
    g->setFrameShape(QFrame::NoFrame);
    g->setEmptyText(QString());
    return g;
}

QPushButton *TFWizardNorme::button(const QString &name, const QString &caption,
                                   void (TFWizardNorme::*click)())
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    // Return in a grid must not press whichever button had the focus last.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, click);
    return b;
}

void TFWizardNorme::showEvent(QShowEvent *event)
{
    // Puts the middle of the dialog on the middle of the free screen area. With 1920 x 1080 free
    // at the origin the centres are (959, 539) and (316, 174), so the window moves to (643, 365).
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not read step 1 again in the middle of a choice.
    if (!event->spontaneous())
        FormShow();
}

void TFWizardNorme::FormShow()
{
    selezionaGeneralita(tabellaNorme_, Uso, Q1);
    DBGrid1->setFocus();
}

void TFWizardNorme::AdvOfficePager1Change()
{
    const bool primo = AdvOfficePager1->currentWidget() == AdvOfficePager11;
    bIndietro->setEnabled(!primo);
    bFine->setEnabled(!primo);
    bAvanti->setEnabled(primo);
}

void TFWizardNorme::DBGrid1DblClick()
{
    // With no row in Q1 there is no field to read, so Tipo becomes empty and step 2 is still read
    // and shown. Q2 is filled before the page turns, and the turn itself enables bFine through
    // AdvOfficePager1Change.
    Tipo = Q1.isEmpty() ? QString() : Q1.field(QStringLiteral("Descrizione")).asString();
    selezionaDescrizioni(tabellaNorme_, Uso, Tipo, Q2);
    AdvOfficePager1->setCurrentWidget(AdvOfficePager12);
    DBGrid2->setFocus();
}

void TFWizardNorme::DBGrid2DblClick()
{
    bFineClick();
}

void TFWizardNorme::bAnnullaClick()
{
    // Escape and the close box reach QDialog::reject without passing here, so a caller should go
    // by the dialog's result and not by empty outputs.
    Norme.clear();
    Impianto.clear();
    reject();
}

void TFWizardNorme::bIndietroClick()
{
    // Tipo and Q2 keep their contents; going forward again replaces both from the row then
    // current.
    AdvOfficePager1->setCurrentWidget(AdvOfficePager11);
    DBGrid1->setFocus();
}

void TFWizardNorme::bAvantiClick()
{
    DBGrid1DblClick();
}

void TFWizardNorme::bFineClick()
{
    Norme.clear();
    // Both results are set before accept(), which emits its signals at once, so whoever listens
    // finds them complete. An empty Q2 gives an empty Impianto.
    Impianto = Q2.isEmpty() ? QString() : Q2.field(QStringLiteral("descrizione")).asString();
    Norme = unisciNormeRiga(Q2);
    accept();
}

} // namespace vx9

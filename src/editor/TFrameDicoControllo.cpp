/*
 * Runs the print check on the document's data and takes the user from a finding to the control
 * that holds it. The check on demand stores pending edits first and keeps one modeless window that
 * is refilled on each run, while the one before printing asks through a modal dialog and answers
 * whether to print. Both hand a chosen finding to the same navigation, which goes from outer page
 * to inner page, card or row, then looks for the bound control and focuses it.
 */
#include "editor/GuardedTabWidget.h"
#include "editor/PageCertificato.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFControlloDocumento.h"
#include "editor/TFrameDico.h"
#include "print/ControlloStampa.h"
#include "util/Dialogs.h"
#include "widgets/DataCardView.h"
#include "widgets/DataGrid.h"
#include "widgets/DataTableModel.h"
#include "widgets/FieldLink.h"

#include <QScrollArea>
#include <QTabWidget>
#include <optional>

namespace vx9 {

namespace {

// The control under `root` bound to that field of that table.
QWidget *controlloDelCampo(QWidget *root, const QString &tabella, const QString &campo)
{
    if (!root || campo.isEmpty())
        return nullptr;
    // Tables are matched by name and fields in any letter case; the first link found wins, and its
    // parent is the control itself.
    for (FieldLink *link : root->findChildren<FieldLink *>()) {
        MemTable *table = link->table();
        if (table && table->name() == tabella &&
            link->fieldName().compare(campo, Qt::CaseInsensitive) == 0)
            return qobject_cast<QWidget *>(link->parent());
    }
    return nullptr;
}

// Fields whose findings open the simplified materials tab even when the document's own setting is
// off.
bool campoSemplificata(const QString &campo)
{
    for (const char *c : {"CE", "IMQ", "Altra", "Documentazione"})
        if (campo == QLatin1String(c))
            return true;
    return false;
}

} // namespace

void TFrameDico::FileControllaExecute()
{
    if (!Dati)
        return;
    // The check reads the tables, so a record still being edited has to be stored first; an error
    // raised here ends the command before any window changes.
    storePendingEdits();
    const bool semplificata = Dati->TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    const QVector<Rilievo> rilievi = print::ControllaPerStampa(*Dati, semplificata);
    if (rilievi.isEmpty()) {
        // Findings listed by an earlier run no longer hold.
        if (controllo_)
            controllo_->close();
        dialogs_.information(QStringLiteral("Il controllo non ha trovato nulla da segnalare: "
                                            "il documento è completo."));
        return;
    }
    if (controllo_) {
        controllo_->setRilievi(rilievi);
    } else {
        controllo_ = new TFControlloDocumento(rilievi, TFControlloDocumento::Uso::Controllo, this);
        // Closing deletes the window, and the QPointer then reads null, so the next check with
        // findings builds a new one.
        controllo_->setAttribute(Qt::WA_DeleteOnClose);
        connect(controllo_, &TFControlloDocumento::rilievoScelto, this,
                [this](const Rilievo &r) { VaiAlRilievo(r); });
        // This runs from a signal, with no caller to catch what storing the edits may raise, so
        // runCommand shows it.
        connect(controllo_, &TFControlloDocumento::ricontrolla, this,
                [this] { runCommand([this] { FileControllaExecute(); }); });
    }
    controllo_->show();
    controllo_->raise();
    controllo_->activateWindow();
}

// Needs Dati to exist, and leaves storing pending edits to the caller.
bool TFrameDico::ControllaPrimaDiStampare()
{
    const bool semplificata = Dati->TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    const QVector<Rilievo> rilievi = print::ControllaPerStampa(*Dati, semplificata);
    if (rilievi.isEmpty())
        return true;
    TFControlloDocumento dialog(rilievi, TFControlloDocumento::Uso::Stampa, this);
    std::optional<Rilievo> scelto;
    connect(&dialog, &TFControlloDocumento::rilievoScelto, this,
            [&scelto](const Rilievo &r) { scelto = r; });
    const int result = execControllo ? execControllo(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        return true;
    // Choosing a finding also means not printing now: the page is shown once the dialog has
    // returned.
    if (scelto)
        VaiAlRilievo(*scelto);
    return false;
}

TFControlloDocumento *TFrameDico::finestraControllo() const
{
    return controllo_;
}

bool TFrameDico::VaiAlRilievo(const Rilievo &r)
{
    const int index = int(r.pagina);
    if (!AdvOfficePager1->isTabVisible(index))
        return false;
    AdvOfficePager1->setCurrentIndex(index);
    // The pager may refuse the change, which shows only in the index staying where it was.
    if (AdvOfficePager1->currentIndex() != index)
        return false;
    // The document's window comes to the front, so that the keyboard is
    // where the page shows it, not in the check's list.
    QWidget *finestra = window();
    finestra->raise();
    finestra->activateWindow();
    // The controls the field may be in: the page's, or those of its inner
    // page, card or row.
    QWidget *dove = AdvOfficePager1->widget(index);
    QWidget *campo = nullptr;
    switch (r.pagina) {
    case PaginaDocumento::TipologieDeiMateriali: {
        auto *pager = PageTipologieDeiMateriali->AdvOfficePager2;
        // A finding on the articles table always opens the detailed tab; one on "IMQ" in another
        // table opens the simplified tab even if "Semplificata" is false.
        const bool semplificata =
            r.tabella != Dati->TArticoliNota.name() &&
            (campoSemplificata(r.campo) ||
             Dati->TMateriale.field(QStringLiteral("Semplificata")).asBoolean());
        pager->setCurrentWidget(semplificata ? PageTipologieDeiMateriali->Semplificata
                                             : PageTipologieDeiMateriali->Dettagliata);
        dove = pager->currentWidget();
        if (r.tabella == Dati->TArticoliNota.name()) {
            DataGrid *grid = PageTipologieDeiMateriali->GridArticoli;
            campo = grid;
            // A row of -1, or one past the end because rows were removed since the check, just
            // focuses the grid.
            if (r.riga >= 0 && r.riga < grid->model()->rowCount()) {
                // Column 0 serves when no column shows the field.
                int colonna = 0;
                if (auto *model = qobject_cast<DataTableModel *>(grid->model())) {
                    const auto &columns = model->columns();
                    for (int c = 0; c < columns.size(); ++c)
                        if (columns[c].field == r.campo)
                            colonna = c;
                    model->setCurrentRow(r.riga);
                }
                grid->setCurrentIndex(grid->model()->index(r.riga, colonna));
            }
        }
        break;
    }
    case PaginaDocumento::Relazioni:
        for (int i = 0; i < kTipiRelazione; ++i) {
            const TipoRelazione &tipo = tipiRelazione()[i];
            if (r.campo == QLatin1String(tipo.campo))
                if (QWidget *pagina = PageRelazioni->paginaRelazione(tipo))
                    PageRelazioni->AdvOfficePager3->setCurrentWidget(pagina);
        }
        // Reports get no field focus, and the result is true even if no report page matched.
        return true;
    case PaginaDocumento::Certificato:
        if (r.riga >= 0 && PageCertificato->CardQuadri->setCurrentCard(r.riga))
            dove = PageCertificato->CardQuadri->card(r.riga);
        break;
    default:
        break;
    }
    if (!campo)
        campo = controlloDelCampo(dove, r.tabella, r.campo);
    // The page is on show, which already counts as success.
    if (!campo)
        return true;
    // Scroll areas can be nested, so each one whose content holds the field is scrolled.
    for (QWidget *w = campo->parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            if (scroll->widget() && scroll->widget()->isAncestorOf(campo))
                scroll->ensureWidgetVisible(campo);
    campo->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vx9

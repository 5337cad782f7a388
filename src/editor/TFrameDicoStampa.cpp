#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFPrintOption.h"
#include "editor/TFrameDico.h"
#include "platform/Programs.h"
#include "print/StampaDocumento.h"
#include "print/StampaSeparata.h"
#include "util/Dialogs.h"
#include "util/Util.h"

#include <QGroupBox>
#include <QTabWidget>

namespace vx9 {

namespace {

// Hides the progress window however the print ends, before any box opens.
struct NascondiAvanzamento
{
    Progress &progress;
    ~NascondiAvanzamento() { progress.Nascondi(); }
};

} // namespace

print::EsitoStampa TFrameDico::stampaSeparata(const print::OpzioniStampa &opzioni)
{
    print::StampaSeparata stampa;
    if (!programmaStampa.isEmpty())
        stampa.programma = programmaStampa;
    if (limiteStampaMs > 0)
        stampa.limiteMs = limiteStampaMs;
    const std::unique_ptr<Progress> progress = makeProgress();
    const QString titolo = QStringLiteral("Stampa...");
    progress->Mostra(titolo, QStringLiteral("Avvio della stampa"), 1);
    NascondiAvanzamento nascondi{*progress};
    stampa.avanzamento = [&](int passo, int passi, const QString &cosa) {
        progress->Mostra(titolo, cosa, passi);
        progress->Incrementa(passo - 1);
    };
    // The document as it stands now (pending edits were stored before).
    TDati &dati = *Dati;
    const auto scrivi = [&dati](const QString &path) {
        CollectingDialogs nessuno;
        NullProgress niente;
        DocumentFile file(dati, nessuno, niente);
        DocumentFile::scriviIstantanea(file.istantanea(), path, file.clock);
    };
    return stampa.Stampa(scrivi, Dati->programDir(), opzioni);
}

void TFrameDico::FileStampaExecute()
{
    if (!Dati)
        return;
    // Posted even when the dialog is then closed without printing.
    storePendingEdits();
    if (!ControllaPrimaDiStampare())
        return;

    TFPrintOption dialog(this);
    dialog.AdvOfficeGroupBox1->setEnabled(true);
    const int result = execPrintOption ? execPrintOption(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;

    print::OpzioniStampa opzioni;
    opzioni.copiePer = dialog.copiePer();
    opzioni.semplificata = PageTipologieDeiMateriali->AdvOfficePager2->currentWidget() ==
                           PageTipologieDeiMateriali->Semplificata;
    const print::EsitoStampa esito = stampaSeparata(opzioni);
    for (const QString &avviso : esito.avvisi)
        dialogs_.information(avviso);
    const QString accorciati = print::MessaggioValoriAccorciati(esito.accorciati);
    if (!accorciati.isEmpty())
        dialogs_.information(accorciati);

    // Without a viewer for PDF files the result simply stays in the
    // temporary folder. The viewer is not waited for: the user goes on with
    // the program while the print is shown.
    StartWatched(FindAssociatedCommand(esito.pdf), ShowNormal, {});
}

} // namespace vx9

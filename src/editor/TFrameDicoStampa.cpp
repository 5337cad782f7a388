/*
 * Carries the print command from the stored edits to the opened PDF. Edits must be stored before
 * ControllaPrimaDiStampare, which reads the tables as they are. Turning down the check or the
 * options dialog ends the command with nothing printed; after printing, the notices are shown
 * before the PDF is opened.
 */
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFPrintOption.h"
#include "editor/TFrameDico.h"
#include "platform/Programs.h"
#include "print/StampaDocumento.h"
#include "util/Dialogs.h"
#include "util/Util.h"

#include <QGroupBox>
#include <QTabWidget>

namespace vx9 {

void TFrameDico::FileStampaExecute()
{
    if (!Dati)
        return;
    print::StampaDocumento stampa(*Dati);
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
    // The layout printed follows the inner page open at this moment, while the check goes by the
    // Semplificata field.
    opzioni.semplificata = PageTipologieDeiMateriali->AdvOfficePager2->currentWidget() ==
                           PageTipologieDeiMateriali->Semplificata;
    const print::EsitoStampa esito = stampa.Stampa(opzioni);
    for (const QString &avviso : esito.avvisi)
        dialogs_.information(avviso);
    const QString accorciati = print::MessaggioValoriAccorciati(esito.accorciati);
    if (!accorciati.isEmpty())
        dialogs_.information(accorciati);

    // Without a viewer for PDF files the result simply stays in the
    // temporary folder.
    RunCommandAndWaitInEventLoop(FindAssociatedCommand(esito.pdf), ShowNormal);
}

} // namespace vx9

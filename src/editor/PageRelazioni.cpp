/*
 * Keeps one tab for each open technical report. A tab is recognised by its page's object name,
 * built from the kind's check box name, so titles and tab order may change freely. ApriRelazione
 * creates the page and its editor, and ChiudiRelazione finds that editor through the frame and
 * takes both down.
 */
#include "editor/PageRelazioni.h"

#include "editor/TFrameDico.h"
#include "editor/TFrameRelazione.h"
#include "util/Dialogs.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx9 {

namespace {

// Row order matters: tipoRelazione() takes number 3 from index 2, letter C. Keep the numbers
// running from 1 without gaps.
const TipoRelazione kTipi[kTipiRelazione] = {
    {1, u'A', "RelazioneTecnica", u"Relazione tecnica"},
    {2, u'B', "RelazioneDiRispondenza", u"Relazione di rispondenza"},
    {3, u'C', "VerificheEProve", u"Verifiche e prove funzionali di idoneità"},
    {4, u'D', "ScadenziarioVerifiche", u"Scadenziario delle verifiche e prove funzionali"},
    {5, u'E', "ManutenzioneImpianto", u"Manutenzione del impianto"},
    {6, u'F', "RelazioneProgetto", u"Relazione di progetto"},
    {7, u'G', "SpecificheTecniche", u"Specifiche tecniche"},
    {8, u'H', "PianoOperativo", u"Piano Operativo di Sicurezza"},
};

QString nomePagina(const TipoRelazione &tipo)
{
    return QStringLiteral("AdvPage_") + tipo.casella();
}

} // namespace

const TipoRelazione *tipiRelazione()
{
    return kTipi;
}

const TipoRelazione *tipoRelazione(int numero)
{
    return numero >= 1 && numero <= kTipiRelazione ? &kTipi[numero - 1] : nullptr;
}

TPageRelazioni::TPageRelazioni(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageRelazioni"),
                  QStringLiteral("Relazioni tecniche verifiche e manutenzione"), false, parent)
{
    AdvOfficePager3 = new QTabWidget;
    AdvOfficePager3->setObjectName(QStringLiteral("AdvOfficePager3"));
    contentLayout()->addWidget(AdvOfficePager3, 1);
}

QWidget *TPageRelazioni::paginaRelazione(const TipoRelazione &tipo) const
{
    const QString nome = nomePagina(tipo);
    for (int i = 0; i < AdvOfficePager3->count(); ++i) {
        if (AdvOfficePager3->widget(i)->objectName() == nome)
            return AdvOfficePager3->widget(i);
    }
    return nullptr;
}

void TPageRelazioni::ApriRelazione(const TipoRelazione &tipo, const QString &titolo)
{
    if (paginaRelazione(tipo))
        return;
    auto *pagina = new QWidget(AdvOfficePager3);
    pagina->setObjectName(nomePagina(tipo));
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    AdvOfficePager3->addTab(pagina, titolo);

    auto *editor = new TFrameRelazione(&frame().DSFrontespizio, pagina);
    layout->addWidget(editor);
    editor->Label7->setText(titolo);
    // Letter and error handler are in place before MyCreate runs. The handler holds a reference to
    // the frame, which must outlive the editor.
    editor->Filtro = QString(tipo.lettera);
    TFrameDico &owner = frame();
    editor->DSRelLocale.setErrorHandler(
        [&owner](const QString &message) { owner.dialogs().error(message); });
    editor->MyCreate(pagina, frame().Dati.get());
    AdvOfficePager3->setCurrentWidget(pagina);
}

void TPageRelazioni::ChiudiRelazione(const TipoRelazione &tipo)
{
    QWidget *pagina = paginaRelazione(tipo);
    if (!pagina)
        return;
    // The page is made current first because the editor lookup and removeTab below both go by the
    // current index.
    AdvOfficePager3->setCurrentWidget(pagina);
    if (TFrameRelazione *editor =
            frame().TrovaFrameRelazione(AdvOfficePager3, AdvOfficePager3->currentIndex())) {
        editor->RelLocale.close();
        // Deleting the editor first also takes it off its parent's child list, so deleting the
        // page does not free it twice. removeTab does not delete the page, hence the explicit
        // delete.
        delete editor;
    }
    AdvOfficePager3->removeTab(AdvOfficePager3->currentIndex());
    delete pagina;
}

} // namespace vx9

// The link with the companion price-list program: requests go out from the
// page shown, replies come back to the frame's own window on the message bus.
#include "document/CompanionReply.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFrameDico.h"
#include "platform/CompanionLink.h"
#include "platform/Folders.h"
#include "platform/WindowEndpoint.h"
#include "util/Dialogs.h"
#include "util/Util.h"

namespace vx9 {

quint32 TFrameDico::busHandle()
{
    if (!busWindow_) {
        busWindow_ = new WindowEndpoint(this);
        connect(busWindow_, &WindowEndpoint::messageReceived, this,
                [this](const BusMessage &m) { RiceviDati(m); });
    }
    return busWindow_->handle();
}

quint32 TFrameDico::GetVX9Handle() const
{
    return readCompanionHandle(userDataDir());
}

void TFrameDico::FileRecuperaExecute()
{
    const QString question =
        QStringLiteral("La seguente procedura cancellerà tutte le modifiche apportate a questa "
                       "pagina.") +
        QChar(13) + QStringLiteral("Vuoi veramente risincronizzare?");
    if (dialogs_.confirm(question, Dialogs::Button::No) != Dialogs::Button::Yes)
        return;
    // What is still being typed is stored first, so that the data received
    // replace a settled document and no edit is left to land on them.
    storePendingEdits();
    const quint32 companion = GetVX9Handle();
    if (companion == 0)
        return;

    quint32 kind = 0;
    switch (PaginaDocumento(AdvOfficePager1->currentIndex())) {
    case PaginaDocumento::Frontespizio:
        kind = kVX9Frontespizio;
        break;
    case PaginaDocumento::DichiarazioneDiConformita:
        kind = kVX9Dichiarazione;
        break;
    case PaginaDocumento::TipologieDeiMateriali:
        if (PageTipologieDeiMateriali->AdvOfficePager2->currentWidget() ==
            PageTipologieDeiMateriali->Dettagliata)
            kind = kVX9Materiali;
        break;
    default:
        break;
    }
    if (kind == 0)
        return;
    // A handle the companion left behind is no error: nobody listens there.
    if (!endpointAnswers(companion))
        return;
    // The data come as a message of their own, possibly while the send
    // still waits: a companion that sent them has answered, whatever
    // became of the request.
    const int risposte = risposteRicevute_;
    if (!sendCompanionRequest(companion, busHandle(), kind, recuperaTimeoutMs) &&
        risposte == risposteRicevute_)
        dialogs_.error(
            QStringLiteral("VX9 non ha accettato la richiesta: nessun dato recuperato."));
}

void TFrameDico::RiceviDati(const BusMessage &Message)
{
    if (Message.message != WM_COPYDATA || !Dati)
        return;
    ++risposteRicevute_;
    runCommand([&] {
        if (applyCompanionReply(*Dati, Message.dwData, Message.data) &&
            Message.dwData == kVX9Materiali && !Dati->RigheMaterialiScartate.isEmpty())
            dialogs_.information(righeScartateTesto(Dati->RigheMaterialiScartate));
    });
}

} // namespace vx9

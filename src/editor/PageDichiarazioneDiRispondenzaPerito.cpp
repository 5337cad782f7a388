#include "editor/PageDichiarazioneDiRispondenzaPerito.h"

#include "editor/RispondenzaForm.h"
#include "editor/TFrameDico.h"
#include "util/Dialogs.h"

namespace vx9 {

TPageDichiarazioneDiRispondenzaPerito::TPageDichiarazioneDiRispondenzaPerito(TFrameDico &frame,
                                                                             QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageDichiarazioneDiRispondenzaPerito"),
                  QStringLiteral("Dichiarazione di rispondenza professionista"), true, parent)
{
    // A record rule that refuses a post speaks through the frame's error box.
    frame.DSRispondenza.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });
    buildRispondenzaForm(*this, &frame.DSRispondenza, RispondenzaVariant::Perito);
}

} // namespace vx9

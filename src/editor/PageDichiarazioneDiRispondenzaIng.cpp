#include "editor/PageDichiarazioneDiRispondenzaIng.h"

#include "editor/RispondenzaForm.h"
#include "editor/TFrameDico.h"
#include "util/Dialogs.h"

namespace vx9 {

TPageDichiarazioneDiRispondenzaIng::TPageDichiarazioneDiRispondenzaIng(TFrameDico &frame,
                                                                       QWidget *parent)
    : TEditorPage(frame, QStringLiteral("pageDichiarazioneDiRispondenzaIng"),
                  QStringLiteral("Dichiarazione di rispondenza"), true, parent)
{
    // A record rule that refuses a post speaks through the frame's error box.
    frame.DSRispondenza.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });
    buildRispondenzaForm(*this, &frame.DSRispondenza, RispondenzaVariant::Ing);
}

} // namespace vx9

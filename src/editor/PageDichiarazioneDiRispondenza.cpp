/*
 * Sets up the page of the declaration of correspondence for either variant: the variant picks the
 * page's name and caption, and buildRispondenzaForm() then fills the page.
 */
#include "editor/PageDichiarazioneDiRispondenza.h"

#include "editor/TFrameDico.h"
#include "util/Dialogs.h"

namespace vx9 {

namespace {

bool perito(RispondenzaVariant variant)
{
    return variant == RispondenzaVariant::Perito;
}

} // namespace

// The two page names begin with different cases, "Page" and "page", so code that looks a page up
// by name must match them exactly.
TPageDichiarazioneDiRispondenza::TPageDichiarazioneDiRispondenza(TFrameDico &frame,
                                                                 RispondenzaVariant variant,
                                                                 QWidget *parent)
    : TEditorPage(frame,
                  perito(variant) ? QStringLiteral("PageDichiarazioneDiRispondenzaPerito")
                                  : QStringLiteral("pageDichiarazioneDiRispondenzaIng"),
                  perito(variant) ? QStringLiteral("Dichiarazione di rispondenza professionista")
                                  : QStringLiteral("Dichiarazione di rispondenza"),
                  true, parent)
{
    // A record rule that refuses a post speaks through the frame's error box.
    frame.DSRispondenza.setErrorHandler(
        [&frame](const QString &message) { frame.dialogs().error(message); });
    // Both variants bind to the same DSRispondenza; only the last argument tells the form builder
    // which one to lay out.
    buildRispondenzaForm(*this, &frame.DSRispondenza, variant);
}

} // namespace vx9

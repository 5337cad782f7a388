#include "editor/PageDichiarazioneDiRispondenzaPerito.h"

namespace vx9 {

TPageDichiarazioneDiRispondenzaPerito::TPageDichiarazioneDiRispondenzaPerito(TFrameDico &frame,
                                                                             QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageDichiarazioneDiRispondenzaPerito"),
                  QStringLiteral("Dichiarazione di rispondenza professionista"), true, parent)
{}

} // namespace vx9

#include "editor/PageDichiarazioneDiRispondenzaIng.h"

namespace vx9 {

TPageDichiarazioneDiRispondenzaIng::TPageDichiarazioneDiRispondenzaIng(TFrameDico &frame,
                                                                       QWidget *parent)
    : TEditorPage(frame, QStringLiteral("pageDichiarazioneDiRispondenzaIng"),
                  QStringLiteral("Dichiarazione di rispondenza"), true, parent)
{}

} // namespace vx9

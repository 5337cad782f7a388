#include "editor/PageDichiarazioneDiConformita.h"

namespace vx9 {

TPageDichiarazioneDiConformita::TPageDichiarazioneDiConformita(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageDichiarazioneDiConformita"),
                  QStringLiteral("Dichiarazione di conformità"), true, parent)
{}

} // namespace vx9

#include "editor/PageFrontespizio.h"

namespace vx9 {

TPageFrontespizio::TPageFrontespizio(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageFrontespizio"), QStringLiteral("Frontespizio"), true,
                  parent)
{}

} // namespace vx9

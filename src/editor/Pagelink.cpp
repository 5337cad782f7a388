#include "editor/Pagelink.h"

namespace vx9 {

TPagelink::TPagelink(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("Pagelink"), QStringLiteral("Link esterni"), false, parent)
{}

} // namespace vx9

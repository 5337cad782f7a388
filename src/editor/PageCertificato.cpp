#include "editor/PageCertificato.h"

namespace vx9 {

TPageCertificato::TPageCertificato(TFrameDico &frame, QWidget *parent)
    : TEditorPage(frame, QStringLiteral("PageCertificato"),
                  QStringLiteral("Certificato conformità quadro"), false, parent)
{}

} // namespace vx9

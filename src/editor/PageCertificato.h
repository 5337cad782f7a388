#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Certificato conformità quadro": the panel certificates.
class TPageCertificato : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageCertificato(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

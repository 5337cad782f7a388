#pragma once

#include "editor/TEditorPage.h"

class QTabWidget;

namespace vx9 {

// Outer page "Tipologie dei materiali": the materials page.
class TPageTipologieDeiMateriali : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageTipologieDeiMateriali(TFrameDico &frame, QWidget *parent = nullptr);

    // The inner pager of the two ways of listing materials; the frame keeps
    // TMateriale.Semplificata in step with it.
    QTabWidget *AdvOfficePager2;
    QWidget *Dettagliata;
    QWidget *Semplificata;
};

} // namespace vx9

#pragma once

#include "editor/TEditorPage.h"

class QTabWidget;

namespace vx9 {

// Outer page "Relazioni tecniche verifiche e manutenzione": the technical reports.
class TPageRelazioni : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageRelazioni(TFrameDico &frame, QWidget *parent = nullptr);

    // One page per technical report asked for on the cover; empty at start.
    QTabWidget *AdvOfficePager3;
};

} // namespace vx9

#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Dichiarazione di rispondenza": the declaration of correspondence by the technical
// manager of the installing firm.
class TPageDichiarazioneDiRispondenzaIng : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageDichiarazioneDiRispondenzaIng(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

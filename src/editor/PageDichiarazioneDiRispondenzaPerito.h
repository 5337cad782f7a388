#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Dichiarazione di rispondenza professionista": the declaration of correspondence by a
// professional.
class TPageDichiarazioneDiRispondenzaPerito : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageDichiarazioneDiRispondenzaPerito(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Dichiarazione di conformità": the declaration of conformity.
class TPageDichiarazioneDiConformita : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageDichiarazioneDiConformita(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

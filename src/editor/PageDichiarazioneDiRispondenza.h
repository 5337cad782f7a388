#pragma once

#include "editor/RispondenzaForm.h"
#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page of the declaration of correspondence, in one of its two
// variants: "Dichiarazione di rispondenza professionista", by a
// professional, or "Dichiarazione di rispondenza", by the technical manager
// of the installing firm. Both edit the one TRispondenza record.
class TPageDichiarazioneDiRispondenza : public TEditorPage
{
    Q_OBJECT
public:
    TPageDichiarazioneDiRispondenza(TFrameDico &frame, RispondenzaVariant variant,
                                    QWidget *parent = nullptr);
};

} // namespace vx9

#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Frontespizio": the cover page.
class TPageFrontespizio : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPageFrontespizio(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

// Outer page "Link esterni": the attached files.
class TPagelink : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPagelink(TFrameDico &frame, QWidget *parent = nullptr);
};

} // namespace vx9

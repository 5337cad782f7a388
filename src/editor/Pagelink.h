#pragma once

#include "editor/TEditorPage.h"

namespace vx9 {

class DataCardView;

// Outer page "Link esterni": one card per attached file (Link), in the
// order of NumeroRiga; only the order number is edited here. Files come in
// by dropping them on the cards and a double click opens one (both handled
// by the frame).
class TPagelink : public TEditorPage
{
    Q_OBJECT
public:
    explicit TPagelink(TFrameDico &frame, QWidget *parent = nullptr);

    // Rows of each card, in this order.
    enum Row { RowNumeroRiga, RowLink, RowImage };

    // The area that takes dropped files, and the card view inside it.
    QWidget *cxGrid3;
    DataCardView *cxGridDBCardView1;
};

} // namespace vx9

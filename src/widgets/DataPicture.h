#pragma once

#include "widgets/FieldLink.h"

#include <QFrame>
#include <QImage>

namespace vx9 {

// Shows the bytes of a Blob field as a picture (any format Qt reads: BMP,
// JPEG, PNG...). Stretched, the picture fills the box exactly; otherwise it
// is drawn at its own size from the top left, cut at the box's edge. With a
// fixed width only, the box takes the picture's height at that width. The
// box itself never writes the field: its owner loads pictures on
// doubleClicked().
class DataPicture : public QFrame
{
    Q_OBJECT
public:
    DataPicture(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }

    void setStretch(bool on);
    bool stretch() const { return stretch_; }
    void setBoxSize(const QSize &size); // the whole box, frame included
    void setFixedBoxWidth(int width);   // height follows the picture
    const QImage &image() const { return image_; }
    void refresh();

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fitWidth();

    FieldLink *link_;
    QByteArray bytes_;
    QImage image_;
    bool stretch_ = false;
    int fixedWidth_ = 0;
};

} // namespace vx9

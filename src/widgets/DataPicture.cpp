/*
 * Decodes a field's bytes into an image and paints it inside a frame. The field link calls
 * refresh, which decodes only when the bytes differ and then adjusts the box if its height follows
 * the picture. Painting uses the decoded image alone.
 */
#include "widgets/DataPicture.h"

#include <QPainter>

namespace vx9 {

DataPicture::DataPicture(DataSource *source, const QString &field, QWidget *parent)
    : QFrame(parent), link_(new FieldLink(source, field, this, [this] { refresh(); }))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    refresh();
}

void DataPicture::refresh()
{
    const QVariant v = link_->value();
    const QByteArray bytes = v.isValid() ? v.toByteArray() : QByteArray();
    // A picture is decoded once, not at every keystroke in another control.
    if (bytes == bytes_)
        return;
    bytes_ = bytes;
    // Bytes that cannot be decoded give a null image, which paints as an empty box.
    image_ = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    fitWidth();
    update();
}

void DataPicture::setStretch(bool on)
{
    if (stretch_ == on)
        return;
    stretch_ = on;
    update();
}

void DataPicture::setBoxSize(const QSize &size)
{
    // Clearing this stops the next picture from resizing the box through fitWidth.
    fixedWidth_ = 0;
    setFixedSize(size);
}

void DataPicture::setFixedBoxWidth(int width)
{
    fixedWidth_ = width;
    stretch_ = true;
    fitWidth();
}

void DataPicture::fitWidth()
{
    if (fixedWidth_ <= 0)
        return;
    const int inner = fixedWidth_ - frameWidth() * 2;
    // An 800 by 600 picture in a box 200 wide with a frame of 2 gives 196 * 600 / 800 = 147, so
    // the box is 151 high. The 64-bit product avoids overflow with large pictures.
    const int h = image_.isNull() || image_.width() == 0
                      ? 0
                      : int(qint64(inner) * image_.height() / image_.width());
    setFixedSize(fixedWidth_, h + frameWidth() * 2);
}

void DataPicture::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (image_.isNull())
        return;
    QPainter p(this);
    const QRect box = contentsRect();
    // At its own size the picture may be larger than the box; clipping keeps it off the frame.
    p.setClipRect(box);
    if (stretch_) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, image_);
    } else {
        p.drawImage(box.topLeft(), image_);
    }
}

void DataPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

} // namespace vx9

#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vx9 {

class TFrameDico;

// Base of the outer pages of the document frame: a heading over a content
// area, inside a scroll area for the long pages. Each page is its own class,
// so its controls grow in its own file; the frame only places the pages and
// applies the rules between them.
class TEditorPage : public QWidget
{
    Q_OBJECT
public:
    TEditorPage(TFrameDico &frame, const QString &objectName, const QString &heading, bool scrolls,
                QWidget *parent = nullptr);

    TFrameDico &frame() const { return frame_; }
    QLabel *heading() const { return heading_; }
    // Where the page's controls go, under the heading.
    QWidget *content() const { return content_; }
    QVBoxLayout *contentLayout() const { return contentLayout_; }
    QScrollArea *scrollArea() const { return scrollArea_; }

private:
    TFrameDico &frame_;
    QLabel *heading_;
    QWidget *content_;
    QVBoxLayout *contentLayout_;
    QScrollArea *scrollArea_ = nullptr;
};

} // namespace vx9

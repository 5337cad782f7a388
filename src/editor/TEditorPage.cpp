/*
 * Builds the shell shared by the editor's pages: a content widget whose vertical layout starts
 * with the centred heading, placed in the page directly or inside a scroll area. Derived
 * constructors add to contentLayout() afterwards, so their controls land below the heading.
 */
#include "editor/TEditorPage.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vx9 {

TEditorPage::TEditorPage(TFrameDico &frame, const QString &objectName, const QString &heading,
                         bool scrolls, QWidget *parent)
    : QWidget(parent), frame_(frame)
{
    setObjectName(objectName);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    content_ = new QWidget;
    contentLayout_ = new QVBoxLayout(content_);
    heading_ = new QLabel(heading);
    heading_->setObjectName(QStringLiteral("heading"));
    QFont f = heading_->font();
    f.setBold(true);
    f.setPixelSize(16);
    heading_->setFont(f);
    heading_->setAlignment(Qt::AlignHCenter);
    contentLayout_->addWidget(heading_);

    if (scrolls) {
        // Long pages keep their controls at the top and scroll below.
        contentLayout_->setAlignment(Qt::AlignTop);
        scrollArea_ = new QScrollArea;
        // Lets the content follow the width of the view.
        scrollArea_->setWidgetResizable(true);
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setWidget(content_);
        outer->addWidget(scrollArea_);
    } else {
        // scrollArea_ stays null on this path, so callers of scrollArea() have to allow for that.
        outer->addWidget(content_);
    }
}

} // namespace vx9

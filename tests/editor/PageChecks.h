#pragma once

#include "FrameFixture.h"
#include "PageInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <gtest/gtest.h>

// What the page tests share: typing as a user does, and the look of a page
// at a given size (nothing cut, nothing on top of something else).
namespace page_checks {

using page_input::key;
using page_input::type;

// The fixed texts of a page's labels and buttons, in no particular order.
inline QStringList captions(const QWidget *page)
{
    QStringList out;
    for (const QLabel *l : page->findChildren<QLabel *>())
        out << l->text();
    for (const QAbstractButton *b : page->findChildren<QAbstractButton *>())
        out << b->text();
    return out;
}

// Shows `window` (and the window it is in) at `size` and checks every widget of `page` that is laid
// out and shown: captions get the room they ask for (wrapping ones the height
// their width needs), and no two neighbours in a layout overlap.
inline void expectLaidOut(QWidget *window, QWidget *page, const QSize &size)
{
    window->resize(size);
    window->window()->show();
    QApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (!w->isVisibleTo(page))
            continue;
        const QString what = w->metaObject()->className() + QStringLiteral(" ") +
                             (w->objectName().isEmpty() ? QString() : w->objectName());
        if (auto *l = qobject_cast<const QLabel *>(w)) {
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
            else
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        } else if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
            if (b->hasHeightForWidth())
                EXPECT_GE(b->height(), b->heightForWidth(b->width())) << b->text().toStdString();
            else
                EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
        }
        // Widgets that draw their own parts (scroll areas, combo boxes) place
        // their children without a layout: only laid-out neighbours count.
        const QWidget *parent = w->parentWidget();
        if (!parent || !parent->layout())
            continue;
        for (const QWidget *other : widgets) {
            if (other == w || other->parentWidget() != parent || !other->isVisibleTo(page))
                continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << what.toStdString() << " overlaps " << other->metaObject()->className() << " "
                << other->objectName().toStdString();
        }
    }
    window->window()->hide();
}

} // namespace page_checks

#pragma once

#include "FrameFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

// What a user does to the controls of a page, as events: typing, pressing a
// key. Controls of hidden pages take key events as shown ones do.
namespace page_input {

// Typing replaces a selection, else goes after the text already there, as
// after a click at its end (a text shown from the table puts the cursor at
// its start).
inline void type(QWidget *w, const QString &text)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        line = combo->lineEdit();
    if (line && !line->hasSelectedText())
        line->end(false);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

inline void key(QWidget *w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Types a whole value and ends it with Return, as a finished change.
inline void enter(QWidget *w, const QString &text)
{
    type(w, text);
    key(w, Qt::Key_Return);
}

} // namespace page_input

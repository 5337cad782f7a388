#pragma once

#include "util/WaitLoop.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers, as the user does, the message boxes that open while it lives:
// once a box is up and `ready` holds, `action` types or clicks on it. A box
// that the action leaves open is counted and closed by the test itself, so
// that a box deaf to the user fails its test instead of hanging it; so is a
// box still waiting for `ready` after `patience` looks.
class BoxAnswerer
{
public:
    using Action = std::function<void(QMessageBox &)>;

    explicit BoxAnswerer(Action action, std::function<bool()> ready = {}, int patience = 1000)
        : action_(std::move(action)), ready_(std::move(ready)), patience_(patience)
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

    QStringList texts;   // each box's text, in the order they opened
    int answered = 0;    // boxes that the action closed
    int unanswered = 0;  // boxes that stayed open under it
    int duringWaits = 0; // boxes that opened while the program waited
    int neverReady = 0;  // boxes closed because `ready` never held

    // Types a key where the keyboard focus is in the box.
    static void type(QMessageBox &box, Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &box ? focus : &box, key);
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (ready_ && !ready_()) {
            if (++looks_ < patience_)
                return;
            ++neverReady;
        }
        looks_ = 0;
        texts << box->text();
        duringWaits += vx9::isWaiting();
        action_(*box);
        if (box->isVisible()) {
            ++unanswered;
            box->hide(); // as done() would, whatever the box's buttons
        } else {
            ++answered;
        }
    }

    Action action_;
    std::function<bool()> ready_;
    int patience_;
    int looks_ = 0;
    QTimer poll_;
};

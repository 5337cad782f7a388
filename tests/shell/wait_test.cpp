#include "platform/Programs.h"
#include "shell/TApplication.h"
#include "util/Util.h"
#include "util/WaitLoop.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

// While the program waits for another one (the viewer of an attachment, the
// companion), the user clicks and types: none of it is carried out, then or
// when the wait ends, and the pointer says the program is busy.
TEST(Waiting, TheUsersInputDuringAWaitIsDroppedUnderTheBusyPointer)
{
    TApplication::showBusyWhileWaiting();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Elimina"), &window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    Qt::CursorShape during = Qt::ArrowCursor;
    bool waiting = false;
    QTimer::singleShot(100, [&] {
        waiting = isWaiting();
        if (const QCursor *c = QGuiApplication::overrideCursor())
            during = c->shape();
        QTest::mouseClick(button, Qt::LeftButton);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("abc"));
    });
    ASSERT_TRUE(RunAndWaitInEventLoop(QStringLiteral("/bin/sleep"), QStringLiteral("0.5"), 0));
    QApplication::processEvents();

    EXPECT_TRUE(waiting);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(isWaiting());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The same input once the wait is over is carried out.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    setWaitIndicator({});
}

} // namespace

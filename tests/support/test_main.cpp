#include <QCoreApplication>
#include <gtest/gtest.h>

// Test programs that link Qt Widgets need a QApplication before the first
// widget; the others keep the lighter QCoreApplication. Widget tests never
// show a real window, not even when the build lists the tests.
#if __has_include(<QApplication>)
#include <QApplication>
using TestApplication = QApplication;
constexpr bool kWidgets = true;
#elif __has_include(<QGuiApplication>)
// Printing measures and paints text, which needs a GUI application.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
constexpr bool kWidgets = true;
#else
using TestApplication = QCoreApplication;
constexpr bool kWidgets = false;
#endif

// Tests run inside an application object so that the program folder and Qt's
// text and time services behave as in the program.
int main(int argc, char **argv)
{
    if (kWidgets && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

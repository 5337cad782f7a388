#include <QCoreApplication>
#include <gtest/gtest.h>

// Test programs that link Qt Widgets need a QApplication before the first
// widget; the others keep the lighter QCoreApplication.
#if __has_include(<QApplication>)
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

// Tests run inside an application object so that the program folder and Qt's
// text and time services behave as in the program.
int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

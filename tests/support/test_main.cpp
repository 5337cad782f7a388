#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests run inside a QCoreApplication so that the program folder and Qt's
// text and time services behave as in the program.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

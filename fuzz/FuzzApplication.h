#pragma once

#include <QCoreApplication>
#include <memory>

// The application object the program's code needs, made once for a run:
// the program folder (where the workbook reader and the print program
// live), Qt's image plugins, and for a QGuiApplication the fonts. The
// replay driver makes its own; then this makes none.
template <class Application = QCoreApplication> void ensureApplication(const char *name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    static std::unique_ptr<QCoreApplication> app(
        QCoreApplication::instance() ? nullptr : new Application(argc, argv));
}

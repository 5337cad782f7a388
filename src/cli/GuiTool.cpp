#include "cli/GuiTool.h"

#include <QGuiApplication>

namespace vx9::cli {

namespace {

QtMessageHandler qtHandler = nullptr;

// Scripts read the tool's stderr: Qt's notice that it picked a runtime folder
// of its own says nothing about the document, everything else goes through.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

} // namespace

int runWithGuiApplication(int argc, char **argv,
                          const std::function<int(const QStringList &)> &command)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    return command(app.arguments().mid(2));
}

} // namespace vx9::cli

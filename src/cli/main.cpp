// vx9dico-tool: the command-line face of the document core, for installers'
// scripts and for checking documents without the window program. The
// commands are declared in cli/Commands.h; this only finds and runs them.

#include "cli/Command.h"
#include "cli/GuiTool.h"
#include "cli/ToolOutput.h"

#include <QCoreApplication>

using namespace vx9;

namespace {

bool isHelp(const char *word)
{
    return qstrcmp(word, "--help") == 0 || qstrcmp(word, "-h") == 0;
}

bool asksForHelp(int argc, char **argv)
{
    for (int i = 2; i < argc; ++i)
        if (isHelp(argv[i]))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const cli::Command *command =
        argc > 1 ? cli::findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    // Every command tells its own use.
    if (command && asksForHelp(argc, argv)) {
        cli::print(stdout, cli::commandHelp(*command));
        return 0;
    }
    // Laying out text measures it with the fonts of a GUI application.
    if (command && command->needsGui)
        return cli::runWithGuiApplication(argc, argv, [command](const QStringList &args) {
            return cli::runCommand(*command, args);
        });
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return cli::usageError(QStringLiteral("manca il comando"), cli::toolUsage());
    if (command)
        return cli::runCommand(*command, args.mid(1));
    if (isHelp(argv[1])) {
        cli::print(stdout, cli::toolUsage());
        return 0;
    }
    return cli::usageError(QStringLiteral("comando sconosciuto: %1").arg(args.first()),
                           cli::toolUsage());
}

#pragma once

#include <QHash>
#include <QStringList>
#include <vector>

namespace vx9::cli {

// An option of a command: "--json" alone, or "-o OUT.PDF" with a value.
struct Option
{
    const char *name;
    bool takesValue = false;
    bool repeatable = false;
    // Set: the option must be given, and this is why when it is not.
    const char *missing = nullptr;
    // Checks a value as it is read: empty when good, else why not.
    QString (*check)(const QString &value) = nullptr;
};

// What a command says about wrong arguments; "%1" stands for the argument.
struct UsageTexts
{
    const char *unknownOption; // "-x" that is no option of the command
    const char *missingValue;  // an option without its value
    const char *repeated;      // an option given twice
    const char *extra;         // one argument too many
    const char *missing;       // too few arguments
};

// The arguments of one command line, as the parser read them.
struct Arguments
{
    QStringList words; // the arguments that are no option, in order
    QHash<QString, QStringList> values;

    bool isSet(const QString &option) const { return values.contains(option); }
    // The option's value, empty when not given.
    QString value(const QString &option) const
    {
        const QStringList v = values.value(option);
        return v.isEmpty() ? QString() : v.last();
    }
};

// One command of vx9dico-tool: what its help tells and how it is called.
struct Command
{
    const char *name;
    const char *synopsis;                  // what follows the name, "FILE.DCX [--json]"
    std::vector<const char *> description; // the help's lines, as wide as they print
    int arguments;                         // how many words besides the options
    std::vector<Option> options;           // none: every word is an argument
    UsageTexts texts;
    // Its wrong arguments show the whole use of the tool rather than its own
    // line (the commands that take only files).
    bool showsAllCommands = false;
    const char *note = nullptr; // a line below its own use
    // A lone "-" is an argument (a file named so) rather than a wrong option.
    bool loneDashIsArgument = true;
    // Lays out printed text: runs inside a GUI application (GuiTool.h).
    bool needsGui = false;
    int (*run)(const Arguments &args) = nullptr;
};

// A command that takes only files: every word is one, and a wrong count is
// told with `wrong` and the whole use of the tool.
Command filesCommand(const char *name, const char *synopsis, std::vector<const char *> description,
                     int files, const char *wrong, int (*run)(const Arguments &));

// Every command, in the order the help lists them.
const std::vector<const Command *> &commands();
const Command *findCommand(const QString &name);

// The tool's help, listing every command.
QByteArray toolUsage();
// The help of one command: its line, what it does, the exit codes.
QByteArray commandHelp(const Command &command);
// What a wrong command line shows after the reason.
QByteArray usageOnError(const Command &command);

// Reads the arguments after the command's name; empty when they are good,
// else why they are not. The words are read in order and the first wrong one
// is told, in the command's own texts: installers' scripts read these
// messages and exit codes, which QCommandLineParser's English texts and its
// own rules for repeated or unknown options would change.
QString parseArguments(const Command &command, const QStringList &words, Arguments &out);

// Parses and runs the command, or reports the wrong arguments (exit 2).
int runCommand(const Command &command, const QStringList &words);

} // namespace vx9::cli

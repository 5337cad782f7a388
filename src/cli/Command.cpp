/*
 * Describes the tool's subcommands as data and turns the words typed after a command's name into a
 * call of its run function. findCommand looks a name up in the list that commands builds once;
 * runCommand then has parseArguments check the words against the Command's own options, counts and
 * texts, and runs it only if nothing is wrong. An error travels as the text to show, and an empty
 * string means success, so a text used for a refusal must not be empty. The help texts are built
 * from the same descriptions.
 */
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/ToolOutput.h"

namespace vx9::cli {

namespace {

const char kExitCodes[] =
    "Uscita: 0 riuscito, 1 documento o file non leggibile o non salvabile (per\n"
    "controlla anche letto solo in parte), 2 comando o argomenti errati,\n"
    "3 il documento controllato ha errori (controlla).\n";

// The column where what a command does begins in the tool's help.
constexpr qsizetype kWhatColumn = 26;

QByteArray commandLine(const Command &c)
{
    // The parentheses matter: name is a plain char pointer, so name + ' ' would move the pointer
    // instead of joining text.
    const QByteArray synopsis(c.synopsis);
    return synopsis.isEmpty() ? QByteArray(c.name) : c.name + (' ' + synopsis);
}

// "  name ARGS   what it does", the line on its own when it leaves no gap.
QByteArray listed(const QByteArray &line, const std::vector<const char *> &what)
{
    QByteArray out = "  " + line;
    const QByteArray indent(kWhatColumn, ' ');
    bool first = true;
    for (const char *w : what) {
        // The line needs a gap of at least three spaces: up to 21 characters fit beside the text,
        // as "--help" does with 18 spaces of padding, while 22 give 24 + 3 = 27 and push the text
        // to the next line.
        if (first && out.size() + 3 <= kWhatColumn)
            out += QByteArray(kWhatColumn - out.size(), ' ') + w + '\n';
        else
            out += (first ? "\n" + indent : indent) + w + '\n';
        first = false;
    }
    return out;
}

QString withArgument(const char *text, const QString &argument)
{
    const QString t = QString::fromUtf8(text);
    return t.contains(QLatin1String("%1")) ? t.arg(argument) : t;
}

const Option *findOption(const Command &c, const QString &name)
{
    for (const Option &o : c.options)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

} // namespace

Command filesCommand(const char *name, const char *synopsis, std::vector<const char *> description,
                     int files, const char *wrong, int (*run)(const Arguments &))
{
    // Without options a word beginning with a dash is an ordinary argument, so the three option
    // texts are never reached and may stay empty.
    return Command{.name = name,
                   .synopsis = synopsis,
                   .description = std::move(description),
                   .arguments = files,
                   .options = {},
                   .texts = {.unknownOption = "",
                             .missingValue = "",
                             .repeated = "",
                             .extra = wrong,
                             .missing = wrong},
                   .showsAllCommands = true,
                   .run = run};
}

const std::vector<const Command *> &commands()
{
    // The list keeps addresses, so each command function must return a reference to an object that
    // outlives it. The order here is the order in the help.
    static const std::vector<const Command *> all{
        &dumpCommand(),      &resaveCommand(),  &refdataCommand(),
        &csvCommand(),       &composeCommand(), &recuperaCommand(),
        &companionCommand(), &printCommand(),   &controllaCommand()};
    return all;
}

const Command *findCommand(const QString &name)
{
    for (const Command *c : commands())
        if (name == QLatin1String(c->name))
            return c;
    return nullptr;
}

QByteArray toolUsage()
{
    QByteArray out = "Uso: vx9dico-tool COMANDO [ARGOMENTI]\n"
                     "\n"
                     "Comandi:\n";
    for (const Command *c : commands())
        out += listed(commandLine(*c), c->description);
    // Not an entry of commands(), so findCommand does not find it.
    out += listed("--help", {"mostra questo aiuto"});
    return out + '\n' + kExitCodes;
}

QByteArray commandHelp(const Command &c)
{
    QByteArray out = "Uso: vx9dico-tool " + commandLine(c) + "\n\n";
    for (const char *w : c.description)
        out += QByteArray(w) + '\n';
    return out + '\n' + kExitCodes;
}

QByteArray usageOnError(const Command &c)
{
    if (c.showsAllCommands)
        return toolUsage();
    QByteArray out = "Uso: vx9dico-tool " + commandLine(c) + '\n';
    if (c.note)
        out += QByteArray(c.note) + '\n';
    return out;
}

QString parseArguments(const Command &c, const QStringList &words, Arguments &out)
{
    const UsageTexts &t = c.texts;
    const bool hasOptions = !c.options.empty();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        const bool looksLikeOption =
            hasOptions && w.startsWith(u'-') && (w.size() > 1 || !c.loneDashIsArgument);
        if (!looksLikeOption) {
            // With options, an empty word leaves its place to the next.
            if (hasOptions && !out.words.isEmpty() && out.words.last().isEmpty()) {
                // Replacing comes before the count below: with one argument allowed, "" followed
                // by "a.dcx" gives "a.dcx" and not an extra word.
                out.words.last() = w;
                continue;
            }
            if (out.words.size() >= c.arguments)
                return withArgument(t.extra, w);
            out.words << w;
            continue;
        }
        const Option *o = findOption(c, w);
        if (!o)
            return withArgument(t.unknownOption, w);
        QString value;
        if (o->takesValue) {
            if (i + 1 >= words.size())
                return withArgument(t.missingValue, w);
            // The next word is taken as it is, even when it begins with a dash.
            value = words[i + 1];
        }
        if (!o->repeatable && !out.value(w).isEmpty())
            return withArgument(t.repeated, w);
        if (o->check) {
            const QString wrong = o->check(value);
            if (!wrong.isEmpty())
                return wrong;
        }
        out.values[w] << value;
        // Steps over the value, which would otherwise be read again as a word of its own.
        if (o->takesValue)
            ++i;
    }
    // The count is tested first, so last() is reached only when there is a word.
    if (out.words.size() < c.arguments ||
        (hasOptions && c.arguments > 0 && out.words.last().isEmpty()))
        return withArgument(t.missing, {});
    // An option with a missing text is required, and giving it an empty value counts as leaving it
    // out.
    for (const Option &o : c.options)
        if (o.missing && out.value(QLatin1String(o.name)).isEmpty())
            return QString::fromUtf8(o.missing);
    return {};
}

int runCommand(const Command &c, const QStringList &words)
{
    Arguments args;
    const QString wrong = parseArguments(c, words, args);
    if (!wrong.isEmpty())
        return usageError(wrong, usageOnError(c));
    return c.run(args);
}

} // namespace vx9::cli

// The command table of vx9dico-tool: every command is listed and helped from
// it, and one parser reads every command's arguments.

#include "cli/Command.h"

#include "ToolFolder.h"

#include <gtest/gtest.h>

using namespace vx9::cli;

namespace {

using CommandTable = ToolFolder;

// The literals are read as UTF-8, so a case can be written as plain strings and compared with
// QString words.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

TEST(CommandTableEntries, EveryCommandIsListedWithWhatItDoes)
{
    const QByteArray usage = toolUsage();
    QStringList names;
    for (const Command *c : commands()) {
        SCOPED_TRACE(c->name);
        ASSERT_NE(c->synopsis, nullptr);
        ASSERT_NE(c->run, nullptr);
        EXPECT_FALSE(c->description.empty());
        // Names seen so far are kept in `names`, so a second entry with the same name fails here.
        EXPECT_FALSE(names.contains(QLatin1String(c->name))) << "one entry per name";
        names << QLatin1String(c->name);
        // Compared by address: the lookup has to return the table's own entry, not merely one that
        // looks alike.
        EXPECT_EQ(findCommand(QLatin1String(c->name)), c);
        // The newline and two spaces tie the name to the start of a usage line, and the space or
        // newline after it rules out a longer name: an entry "printer" would not pass for "print".
        const QByteArray line = QByteArray("\n  ") + c->name;
        EXPECT_TRUE(usage.contains(line + ' ') || usage.contains(line + '\n')) << usage.constData();
        EXPECT_TRUE(usage.contains(c->description.front()));
        EXPECT_TRUE(commandHelp(*c).startsWith("Uso: vx9dico-tool " + QByteArray(c->name)));
    }
    EXPECT_EQ(findCommand(QStringLiteral("stampa")), nullptr);
}

TEST_F(CommandTable, EveryCommandAnswersHelpWithItsOwnSection)
{
    const ToolRun all = run({QStringLiteral("--help")});
    EXPECT_EQ(all.exitCode, 0);
    // The expected bytes come from the same function called in the test process, so the tool may
    // add nothing around them.
    EXPECT_EQ(all.out, toolUsage());
    for (const Command *c : commands()) {
        SCOPED_TRACE(c->name);
        const ToolRun r = run({QLatin1String(c->name), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, commandHelp(*c));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    }
}

TEST_F(CommandTable, AnUnknownOptionIsAUsageError)
{
    for (const Command *c : commands()) {
        if (c->options.empty())
            continue; // its words are all file names
        SCOPED_TRACE(c->name);
        const ToolRun r = run({QLatin1String(c->name), QStringLiteral("--sconosciuta")});
        EXPECT_EQ(r.exitCode, 2);
        // The message belongs on standard error; a script reading standard output must find
        // nothing there.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("vx9dico-tool: ")) << r.err.constData();
        EXPECT_TRUE(r.err.contains("--sconosciuta"));
        // The usage comes last, after the message that names the option.
        EXPECT_TRUE(r.err.endsWith(usageOnError(*c))) << r.err.constData();
    }
}

// A check returns an empty string for a good value and otherwise the message, which the parser
// hands back unchanged: "--n 2" below gives "vuole 1".
QString onlyOne(const QString &value)
{
    return value == u"1" ? QString() : QStringLiteral("vuole 1");
}

// A command of every kind of argument, for the parser alone.
const Command kSample{
    .name = "prova",
    .synopsis = "FILE -o OUT [--n 1]... [--si]",
    .description = {"prova il lettore"},
    .arguments = 1,
    .options = {{.name = "-o", .takesValue = true, .missing = "manca -o"},
                {.name = "--n", .takesValue = true, .repeatable = true, .check = onlyOne},
                {.name = "--si"}},
    .texts = {.unknownOption = "sconosciuta %1",
              .missingValue = "%1 senza valore",
              .repeated = "%1 due volte",
              .extra = "di troppo %1",
              .missing = "manca il file"},
    .run = [](const Arguments &) { return 0; },
};

TEST(CommandParser, ReadsWordsAndOptionsOrSaysWhatIsWrong)
{
    // Empty strings count as not given. An empty word is skipped, so "" and "a" make one argument;
    // "-o" with an empty value is still missing, and a later "-o c" is then no repetition. A plain
    // switch such as --si may be given twice.
    const struct
    {
        QStringList words;
        const char *wrong; // "": good
        const char *file;
    } cases[] = {
        {words({"a", "-o", "b"}), "", "a"},
        {words({"-o", "b", "--n", "1", "--n", "1", "a", "--si"}), "", "a"},
        {words({"-", "-o", "b"}), "", "-"},
        {words({"", "a", "-o", "b"}), "", "a"},
        {words({"-o", "b"}), "manca il file", ""},
        {words({"", "-o", "b"}), "manca il file", ""},
        {words({"a"}), "manca -o", ""},
        {words({"a", "-o", ""}), "manca -o", ""},
        {words({"a", "b", "-o", "c"}), "di troppo b", ""},
        {words({"a", "-x", "-o", "c"}), "sconosciuta -x", ""},
        {words({"a", "-o"}), "-o senza valore", ""},
        {words({"a", "-o", "b", "-o", "c"}), "-o due volte", ""},
        {words({"a", "-o", "", "-o", "c"}), "", "a"},
        {words({"a", "--n", "2", "-o", "c"}), "vuole 1", ""},
        {words({"a", "--si", "--si", "-o", "c"}), "", "a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.words.join(u' ')));
        Arguments args;
        // A good line returns an empty string, which equals the "" of the table.
        EXPECT_EQ(parseArguments(kSample, c.words, args), QString::fromUtf8(c.wrong));
        if (*c.wrong == '\0') {
            EXPECT_EQ(args.words, QStringList{QString::fromUtf8(c.file)});
        }
    }
    Arguments args;
    ASSERT_EQ(parseArguments(kSample, words({"a", "--n", "1", "-o", "b", "--n", "1"}), args),
              QString());
    EXPECT_EQ(args.value(QStringLiteral("-o")), u"b");
    // A repeatable option keeps one value for each time it is given, even with other options in
    // between.
    EXPECT_EQ(args.values.value(QStringLiteral("--n")), words({"1", "1"}));
    EXPECT_FALSE(args.isSet(QStringLiteral("--si")));
}

TEST(CommandParser, ACommandWithoutOptionsTakesEveryWordAsAnArgument)
{
    Command files = kSample;
    // With no options declared, a leading dash means nothing special, so "--a" is a file name like
    // another.
    files.options.clear();
    files.arguments = 2;
    Arguments args;
    EXPECT_EQ(parseArguments(files, words({"--a", "-"}), args), QString());
    EXPECT_EQ(args.words, words({"--a", "-"}));
    Arguments three;
    // The count is exact: with two arguments wanted, the third word is the one reported, and a
    // single word is reported as missing.
    EXPECT_EQ(parseArguments(files, words({"a", "b", "c"}), three), u"di troppo c");
    Arguments one;
    EXPECT_EQ(parseArguments(files, words({"a"}), one), u"manca il file");
}

TEST(CommandParser, ALoneDashCanBeAWrongOption)
{
    Command noDash = kSample;
    // With the flag off, the dash that kSample takes as its file is reported as an unknown option,
    // although the rest of the line is good.
    noDash.loneDashIsArgument = false;
    Arguments args;
    EXPECT_EQ(parseArguments(noDash, words({"-", "-o", "b"}), args), u"sconosciuta -");
}

} // namespace

/*
 * Checks small helpers for paths, loosely typed numbers, capitalisation, command lines and file
 * lookup. Most sections pair a struct of input and expected output with a parameterised test, so a
 * new rule is added as a row in a table. The last section needs real directory entries, so it
 * builds them in a temporary folder and then runs through its own list of paths.
 */
#include "util/Error.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vx9 {
namespace {

// Creates an empty file, or empties one that is there. A failed assertion leaves only this helper,
// and the calling test goes on.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// --- JoinPath -------------------------------------------------------------

struct JoinCase
{
    const char *name;
    const char *a, *b, *joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinPathTest, PutsExactlyOneSeparator)
{
    const JoinCase c = GetParam();
    EXPECT_EQ(JoinPath(c.a, c.b), QString(c.joined));
}

// At most one separator is dropped from each side, then one is put between. "/opt/VX9//" with "a"
// therefore keeps one of its own and becomes "/opt/VX9//a", and two empty parts still give "/". A
// backslash is an ordinary character here.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinPathTest,
    ::testing::Values(JoinCase{"Plain", "/opt/VX9", "Norme.bin", "/opt/VX9/Norme.bin"},
                      JoinCase{"SeparatorOnBothSides", "/opt/VX9/", "/Norme.bin",
                               "/opt/VX9/Norme.bin"},
                      JoinCase{"DoubleSeparatorAtTheEnd", "/opt/VX9//", "a", "/opt/VX9//a"},
                      JoinCase{"DoubleSeparatorInFront", "/opt", "//a", "/opt//a"},
                      JoinCase{"EmptyFolder", "", "VX9", "/VX9"},
                      JoinCase{"EmptyName", "/opt", "", "/opt/"},
                      JoinCase{"BothEmpty", "", "", "/"}, JoinCase{"Root", "/", "tmp", "/tmp"},
                      JoinCase{"BackslashIsNoSeparator", "a\\", "b", "a\\/b"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- StrToFloatLoose ------------------------------------------------------

struct FloatCase
{
    const char *name;
    const char *text;
    // Long double, so that the expected values carry the full precision of the result.
    long double value;
};

class StrToFloatLooseTest : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(StrToFloatLooseTest, ReadsPeoplesNumbers)
{
    const FloatCase c = GetParam();
    // The comparison is exact. On platforms where long double is wider than double, going through
    // a double would already fail for "0,1".
    EXPECT_EQ(StrToFloatLoose(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A comma is the decimal sign, and points before it are dropped as thousands marks: "1.234,5"
// gives 1234.5. Without a comma a point is the decimal sign, so "1.234" is just over one. Text
// that doesn't fit gives 0 as a whole, never the part that could be read ("12abc" is 0, not 12),
// so a caller can't tell a refusal from a real zero.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToFloatLooseTest,
    ::testing::Values(
        FloatCase{"ThousandsPointAndDecimalComma", "1.234,5", 1234.5L},
        FloatCase{"DecimalComma", "1,5", 1.5L}, FloatCase{"LonePointIsDecimal", "1.234", 1.234L},
        FloatCase{"Whole", "12", 12.0L}, FloatCase{"EnglishFormRefused", "1,234.5", 0.0L},
        FloatCase{"BlanksAround", " 2,50 ", 2.5L},
        FloatCase{"TabAndLineEndAround", "\t2,50\r\n", 2.5L}, FloatCase{"Empty", "", 0.0L},
        FloatCase{"OnlyBlanks", "   ", 0.0L}, FloatCase{"Letters", "abc", 0.0L},
        FloatCase{"SeveralThousandsPoints", "1.000.000,00", 1000000.0L},
        FloatCase{"SeveralCommasRefused", "1,000,000", 0.0L}, FloatCase{"Minus", "-3,25", -3.25L},
        FloatCase{"Plus", "+7", 7.0L}, FloatCase{"Exponent", "1e3", 1000.0L},
        FloatCase{"CommaAndNegativeExponent", "2,5E-1", 0.25L},
        FloatCase{"NoWholePart", ",5", 0.5L}, FloatCase{"NoFractionDigits", "5.", 5.0L},
        FloatCase{"LonePoint", ".", 0.0L}, FloatCase{"ExponentWithoutDigits", "1e", 0.0L},
        FloatCase{"TrailingLetters", "12abc", 0.0L}, FloatCase{"BlankInside", "1 000", 0.0L},
        FloatCase{"Hexadecimal", "0x10", 0.0L}, FloatCase{"Infinity", "inf", 0.0L},
        FloatCase{"Overflow", "1e99999", 0.0L}, FloatCase{"ArabicDigits", "١٢", 0.0L},
        FloatCase{"OneTenth", "0,1", 0.1L}),
    [](const auto &info) { return std::string(info.param.name); });

// --- CapitalizeFirst ------------------------------------------------------

struct CapitalizeCase
{
    const char *name;
    const char *text, *expected;
};

class CapitalizeFirstTest : public ::testing::TestWithParam<CapitalizeCase>
{
};

TEST_P(CapitalizeFirstTest, ChangesOnlyAsciiLetters)
{
    const CapitalizeCase c = GetParam();
    EXPECT_EQ(CapitalizeFirst(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

// The first character is raised and the rest lowered, but only from A to Z. "PERCHÉ" becomes
// "PerchÉ", and "àBC" keeps its small first letter while the letters after it are lowered.
INSTANTIATE_TEST_SUITE_P(
    Table, CapitalizeFirstTest,
    ::testing::Values(CapitalizeCase{"UpperCase", "COPIA", "Copia"},
                      CapitalizeCase{"Empty", "", ""},
                      CapitalizeCase{"LowerCase", "copia", "Copia"},
                      CapitalizeCase{"AccentedFirstLetterStaysLower", "àBC", "àbc"},
                      CapitalizeCase{"AccentedFirstLetterStaysUpper", "ÈLLO", "Èllo"},
                      CapitalizeCase{"TwoWords", "rELAZIONE TECNICA", "Relazione tecnica"},
                      CapitalizeCase{"DigitFirst", "1AB", "1ab"},
                      CapitalizeCase{"OneLetter", "x", "X"},
                      CapitalizeCase{"AccentedLetterInsideKept", "PERCHÉ", "PerchÉ"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- SplitWindowsCommandLine ----------------------------------------------

struct SplitCase
{
    const char *name;
    const char *text;
    QStringList arguments;
};

class SplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, FollowsWindowsRules)
{
    const SplitCase c = GetParam();
    // The whole text is split into arguments; the first word gets no special treatment as a
    // program name.
    EXPECT_EQ(SplitWindowsCommandLine(QString::fromUtf8(c.text)), c.arguments) << c.text;
}

// Backslashes count as escapes only in front of a quote. There each pair gives one backslash, and
// an odd one left over makes the quote literal: three and a quote give one backslash and a quote.
// Inside quotes, a doubled quote gives one quote and ends the quoted stretch. In the triple case
// the third quote therefore opens a new stretch, and "b c" stays together; if the stretch stayed
// open instead, that case would split in two. An empty pair of quotes still counts as an argument.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", "  \t ", {}},
                      SplitCase{"BlanksSeparate", "a b  c", {"a", "b", "c"}},
                      SplitCase{"TabSeparatesAndBlanksAroundAreDropped", "  a\tb  ", {"a", "b"}},
                      SplitCase{"QuotedBlankStaysInTheArgument", R"("a b" c)", {"a b", "c"}},
                      SplitCase{"QuotesInsideAnArgument",
                                R"(-sOutputFile="/tmp/x y/out.jpg" -q)",
                                {"-sOutputFile=/tmp/x y/out.jpg", "-q"}},
                      SplitCase{"QuotedWindowsPath",
                                R"("C:\Program Files\VX9\x.pdf")",
                                {R"(C:\Program Files\VX9\x.pdf)"}},
                      SplitCase{
                          "BackslashesBeforeNoQuoteAreKept", R"(a\\b c\)", {R"(a\\b)", R"(c\)"}},
                      SplitCase{"EscapedQuote", R"(a\"b)", {R"(a"b)"}},
                      SplitCase{"EvenBackslashesBeforeAQuote", R"(a\\"b c")", {R"(a\b c)"}},
                      SplitCase{"OddBackslashesBeforeAQuote", R"(a\\\"b)", {R"(a\"b)"}},
                      SplitCase{"QuotedTrailingBackslash", R"("dir\\" x)", {R"(dir\)", "x"}},
                      SplitCase{"EmptyQuotedArgument", R"("")", {""}},
                      SplitCase{"EmptyArgumentBetweenOthers", R"(a "" b)", {"a", "", "b"}},
                      SplitCase{"DoubledQuoteInsideQuotes", R"("a""b")", {R"(a"b)"}},
                      SplitCase{"QuoteEndsInsideAnArgument", R"("a"b)", {"ab"}},
                      SplitCase{"TripleQuote", R"("a"""b c)", {R"(a"b c)"}},
                      SplitCase{"UnclosedQuote", R"("open arg)", {"open arg"}},
                      SplitCase{"AccentedText", "perché sì", {"perché", "sì"}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- FileOrDirExists ------------------------------------------------------

TEST(FileOrDirExists, FindsOrdinaryEntriesOnly)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    touch(base + "/file.pdf");
    ASSERT_TRUE(QDir(base).mkdir("gs"));
    touch(base + "/.hidden");
    // A named pipe is neither a file nor a folder. It is never opened here, since opening one can
    // block until the other end is opened too.
    ASSERT_EQ(::mkfifo(QFile::encodeName(base + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(base + "/file.pdf", base + "/link.pdf"));
    // The target is never created, so the link itself exists but leads nowhere.
    ASSERT_TRUE(QFile::link(base + "/missing", base + "/dangling"));

    // A link counts by its target, so link.pdf is found and dangling is not. Wildcards work in the
    // last part of the path and pass over hidden entries and pipes, which are not found by plain
    // name either. Paths with no entry name at the end, such as "/", "gs/" or "gs/.", are not
    // found even though the folder exists.
    const struct
    {
        QString path;
        bool found;
    } cases[] = {
        {base + "/file.pdf", true},
        {base + "/gs", true},
        {base, true},
        {base + "/gs/", false},
        {base + "/missing", false},
        {base + "/.hidden", false},
        {base + "/pipe", false},
        {base + "/link.pdf", true},
        {base + "/dangling", false},
        {base + "/*.pdf", true},
        {base + "/fi?e.pdf", true},
        {base + "/*.doc", false},
        {base + "/.hid*", false},
        {base + "/g*", true},
        {base + "/pi*", false},
        {base + "/file.pdf/x", false},
        {"/", false},
        {"", false},
        {base + "/gs/.", false},
    };
    // The path is added to the message because the loop has no case names to show which row
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(FileOrDirExists(c.path), c.found) << c.path.toStdString();
}

} // namespace
} // namespace vx9

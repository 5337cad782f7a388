/*
 * Checks what IniFile reads and writes by comparing its answers with the raw bytes on disk. The
 * fixture gives each test a temporary folder, and its two byte helpers go round IniFile, so a
 * mistake made alike in reading and writing still shows. Lookups run as a table of cases over one
 * sample text, while writes are compared byte for byte, line ends included. Refused writes go
 * through errorOf(), whose result is compared with the expected message.
 */
#include "support/ErrorOf.h"
#include "support/HostileFiles.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx9 {
namespace {

using test::errorOf;

class IniFileTest : public ::testing::Test
{
protected:
    // Declared before path, whose initialiser uses it; members are built in this order. The folder
    // goes with the fixture.
    QTemporaryDir dir;
    // Only a name at first: no file is there until a test writes one.
    QString path = dir.filePath(QStringLiteral("VX9Dico.ini"));

    // Replaces whatever the file held. It must stay void, because ASSERT_TRUE leaves a function by
    // a plain return, and it ends only this helper, not the calling test.
    void writeBytes(const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart asks QFile::exists().
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// One lookup in the sample text. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct ReadCase
{
    const char *name;
    const char *section;
    const char *key;
    const char *expected; // "<default>" when the default comes back
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one from IniFileTest.
class IniFileRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniFileRead, FindsValueOrDefault)
{
    // All cases share this text, so a line added here can change the answer of another case. The
    // mixed line ends, the repeated key, the second [dico] and the missing last line end are each
    // needed by a case.
    writeBytes("; company data\r\n"
               "[Dico]\r\n"
               "RagioneSociale=Rossi, Bianchi & C. s.n.c.\r\n"
               "  Settore  =   elettrico  \r\n"
               "CIAA=S\r\n"
               "Citato=\"tra virgolette\"\r\n"
               "Vuoto=\r\n"
               "SoloChiave\r\n"
               "Doppio=primo\r\n"
               "Doppio=secondo\r\n"
               "[ Logo ]\n"
               "File=C:\\a=b.bmp\n"
               "[dico]\r\n"
               "Altro=seconda sezione\r\n"
               "[Finale]\r\n"
               "Ultima=senza a capo");
    const IniFile ini(path);
    const ReadCase c = GetParam();
    // A text that stands nowhere in the sample, so a default cannot pass for a stored value;
    // "Vuoto=" must give an empty text and not this.
    const QString fallback = QStringLiteral("<default>");
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), fallback),
              QString::fromUtf8(c.expected));
}

// Section names ignore case, so [dico] repeats [Dico] and its key Altro is not found. A line is
// split at its first equals sign: "File=C:\a=b.bmp" gives the key File and the value "C:\a=b.bmp".
INSTANTIATE_TEST_SUITE_P(
    Table, IniFileRead,
    ::testing::Values(
        ReadCase{"Value", "Dico", "RagioneSociale", "Rossi, Bianchi & C. s.n.c."},
        ReadCase{"NamesInAnyCase", "DICO", "ragionesociale", "Rossi, Bianchi & C. s.n.c."},
        ReadCase{"BlanksAroundKeyAndValue", "Dico", "Settore", "elettrico"},
        ReadCase{"OneLetter", "Dico", "CIAA", "S"},
        ReadCase{"QuotesKept", "Dico", "Citato", "\"tra virgolette\""},
        ReadCase{"EmptyValue", "Dico", "Vuoto", ""},
        ReadCase{"KeyWithoutEqualsSign", "Dico", "SoloChiave", "<default>"},
        ReadCase{"FirstOfTwoKeys", "Dico", "Doppio", "primo"},
        ReadCase{"MissingKey", "Dico", "Mancante", "<default>"},
        ReadCase{"OnlyTheFirstSectionCounts", "Dico", "Altro", "<default>"},
        ReadCase{"BlanksInSectionNameAndEqualsInValue", "Logo", "File", "C:\\a=b.bmp"},
        ReadCase{"LastLineWithoutLineEnd", "Finale", "Ultima", "senza a capo"},
        ReadCase{"MissingSection", "Assente", "CIAA", "<default>"},
        ReadCase{"EmptyKey", "Dico", "", "<default>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Dico", "Settore", "predefinito"), "predefinito");
    // Asked with both defaults, so that a fixed answer could not pass.
    EXPECT_TRUE(ini.readBool("Dico", "CIAA", true));
    EXPECT_FALSE(ini.readBool("Dico", "CIAA", false));
    // Reading must not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, WriteCreatesFileSectionAndKey)
{
    IniFile ini(path);
    ini.writeString("Dico", "Settore", "elettrico");
    EXPECT_EQ(bytes(), "[Dico]\r\nSettore=elettrico\r\n");
    ini.writeString("Logo", "Adatta", "N");
    // A new section is set apart by one blank line, which the first section of a new file does not
    // get.
    EXPECT_EQ(bytes(), "[Dico]\r\nSettore=elettrico\r\n\r\n[Logo]\r\nAdatta=N\r\n");
    ini.writeString("dico", "CIAA", "S");
    // The key joins the existing [Dico], whose spelling stays, and goes before the blank line that
    // parts it from [Logo].
    EXPECT_EQ(bytes(), "[Dico]\r\nSettore=elettrico\r\nCIAA=S\r\n\r\n[Logo]\r\nAdatta=N\r\n");
}

TEST_F(IniFileTest, WriteKeepsEverythingElse)
{
    writeBytes("; installer data\n"
               "[Dico]\n"
               "Settore = vecchio\n"
               "; a note about Dico\n"
               "CIAA=N\n"
               "\n"
               "; the logo\n"
               "[Logo]\r\n"
               "File=logo.bmp");
    IniFile ini(path);
    // Only what follows the equals sign is replaced: "Settore = vecchio" keeps its blank before
    // the sign and its bare LF.
    ini.writeString("DICO", "settore", "nuovo, con virgola");
    // The new line goes after CIAA=N, ahead of the blank line and the note that belongs to [Logo].
    // It ends in CRLF even among LF lines.
    ini.writeString("Dico", "Albo", "S");
    // The last line has no line end and must get one first, or the file would read
    // "File=logo.bmpAdatta=N".
    ini.writeString("Logo", "Adatta", "N");
    EXPECT_EQ(bytes(), "; installer data\n"
                       "[Dico]\n"
                       "Settore =nuovo, con virgola\n"
                       "; a note about Dico\n"
                       "CIAA=N\n"
                       "Albo=S\r\n"
                       "\n"
                       "; the logo\n"
                       "[Logo]\r\n"
                       "File=logo.bmp\r\n"
                       "Adatta=N\r\n");
    EXPECT_EQ(ini.readString("Dico", "Settore", ""), "nuovo, con virgola");
}

TEST_F(IniFileTest, ValuesAreSingleByteText)
{
    // 0xEC is "ì" in Windows-1252; alone before a line end it would not be valid UTF-8.
    writeBytes("[Dico]\r\nComuneSede=Forl\xEC\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Dico", "ComuneSede", ""), QStringLiteral("Forlì"));
    // "Ł" has no Windows-1252 code and is stored as "?", while "é" becomes 0xE9 and "€" becomes
    // 0x80. The loss is lasting: reading back gives the "?".
    ini.writeString("Dico", "Sottoscritto", QStringLiteral("Łukasz Perché €"));
    EXPECT_EQ(bytes(), "[Dico]\r\nComuneSede=Forl\xEC\r\nSottoscritto=?ukasz Perch\xE9 \x80\r\n");
    EXPECT_EQ(ini.readString("Dico", "Sottoscritto", ""), QStringLiteral("?ukasz Perché €"));
}

TEST_F(IniFileTest, ValueCannotAddLines)
{
    IniFile ini(path);
    ini.writeString("Dico", "Settore", QStringLiteral("a\r\n[Altro]\nK=v"));
    // CR and LF each become one blank, hence two blanks after the "a" and one before the "K".
    EXPECT_EQ(ini.readString("Dico", "Settore", ""), "a  [Altro] K=v");
    EXPECT_EQ(ini.readString("Altro", "K", "<none>"), "<none>");
    // The length 9 counts four letters, the null and four more; without it the string would
    // already end at the null before reaching writeString().
    ini.writeString("Dico", "Settore", QString::fromUtf16(u"fino\0dopo", 9));
    EXPECT_EQ(ini.readString("Dico", "Settore", ""), "fino");
}

TEST_F(IniFileTest, BooleansAreSAndN)
{
    IniFile ini(path);
    ini.writeBool("Dico", "CIAA", true);
    ini.writeBool("Dico", "Albo", false);
    EXPECT_EQ(ini.readString("Dico", "CIAA", ""), "S");
    EXPECT_EQ(ini.readString("Dico", "Albo", ""), "N");
    EXPECT_TRUE(ini.readBool("Dico", "CIAA", false));
    EXPECT_FALSE(ini.readBool("Dico", "Albo", true));
    ini.writeString("Dico", "Albo", "s");
    // A lower-case "s" is not true, and a value that is present but unknown gives false, not the
    // default.
    EXPECT_FALSE(ini.readBool("Dico", "Albo", true));
}

TEST_F(IniFileTest, EachCallReadsTheFileAgain)
{
    IniFile ini(path);
    ini.writeString("Dico", "Settore", "uno");
    // Changes the file behind the back of the open object.
    writeBytes("[Dico]\r\nSettore=due\r\n");
    EXPECT_EQ(ini.readString("Dico", "Settore", ""), "due");
    ini.writeString("Dico", "CIAA", "S");
    // The write starts from the file as it is now: "due" survives, where a copy kept since the
    // first write would have brought back "uno".
    EXPECT_EQ(bytes(), "[Dico]\r\nSettore=due\r\nCIAA=S\r\n");
}

void expectUnableToWrite(const QString &path)
{
    IniFile ini(path);
    EXPECT_EQ(errorOf([&] { ini.writeString("Dico", "Settore", "elettrico"); },
                      "no error for " + path.toStdString()),
              QStringLiteral("Unable to write to ") + path);
}

TEST_F(IniFileTest, UnwritablePathsReportTheirPath)
{
    // A missing folder is an error; writing does not create it.
    expectUnableToWrite(dir.filePath("manca/VX9Dico.ini"));
    writeBytes("[Dico]\r\n");
    expectUnableToWrite(path + "/VX9Dico.ini"); // a file used as a folder
    EXPECT_EQ(bytes(), "[Dico]\r\n");
    // A failed write must leave no second file beside the first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"VX9Dico.ini"});
}

// What is no settings file of ours reads as missing, is named in the
// refusal, and is never replaced.
TEST_F(IniFileTest, WhatIsNoRegularFileOrTooBigIsRefused)
{
    for (const test::Hostile h : test::kEveryHostile) {
        SCOPED_TRACE(test::hostileName(h));
        // Twice the bound, which matters for the oversized kind.
        ASSERT_TRUE(test::makeHostile(path, h, 2 * bound::kSettings));
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Dico", "Settore", "predefinito"), "predefinito");
        const QString refusal =
            QStringLiteral("Impossibile leggere il file %1: %2").arg(path, test::hostileReason(h));
        EXPECT_TRUE(ini.refusal().startsWith(refusal)) << ini.refusal().toStdString();
        // The write fails with the very text that the read left in refusal(), so both tell the
        // user the same.
        EXPECT_EQ(errorOf([&] { ini.writeString("Dico", "Settore", "elettrico"); }, "refused"),
                  ini.refusal());
        const QFileInfo after(path);
        // The path must still hold what was put there. A write that swapped in a new file would
        // turn the link into a regular file.
        EXPECT_EQ(after.isDir(), h == test::Hostile::Folder);
        EXPECT_EQ(after.isSymLink(), h == test::Hostile::EndlessDevice);
        if (h == test::Hostile::Oversized) {
            EXPECT_EQ(after.size(), 2 * bound::kSettings);
        }
    }
    // A sound file clears the refusal.
    QFile::remove(path);
    writeBytes("[Dico]\r\nSettore=due\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Dico", "Settore", ""), "due");
    EXPECT_TRUE(ini.refusal().isEmpty());
}

TEST_F(IniFileTest, ReadOnlyFileAndFolderAreNotWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    writeBytes("[Dico]\r\nSettore=vecchio\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    expectUnableToWrite(path);
    EXPECT_EQ(bytes(), "[Dico]\r\nSettore=vecchio\r\n");
    // An unchanged value is no shortcut past the check.
    EXPECT_EQ(errorOf([&] { IniFile(path).writeString("Dico", "Settore", "vecchio"); },
                      "writing the value the file already holds is refused too"),
              "Unable to write to " + path);

    const QString folder = dir.filePath("solalettura");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder can be entered and listed, but no file can be created in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    expectUnableToWrite(folder + "/VX9Dico.ini");
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(IniFileTest, RewriteKeepsPermissions)
{
    writeBytes("[Dico]\r\n");
    // A mode unlike the usual 0644 or 0600, so that a file made anew with default permissions
    // would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    IniFile(path).writeString("Dico", "Settore", "x");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type, which st_mode holds too.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
} // namespace vx9

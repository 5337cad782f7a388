/*
 * Checks that a lock name maps to one harmless file name in the runtime folder, and that the lock
 * excludes other processes for as long as its holder lives. The name tests need no files. The
 * others run with private folders and start peer programs that inherit the same environment, so
 * both sides meet at the same lock file. Creation reports a lock held elsewhere through its bool
 * argument and throws when the file cannot be used.
 */
#include "platform/NamedLock.h"
#include "platform/RuntimeDir.h"
#include "support/ErrorOf.h"
#include "util/Error.h"

#include "platform/PlatformTest.h"

#include <QDir>

namespace vx9 {
namespace {

using test::errorOf;
using test::Peer;
using test::PlatformTest;

struct NameCase
{
    const char *label;
    // A byte array with an explicit size, so a name can contain a zero byte.
    QByteArray name;
    const char *fileName;
};

// Failures show the expected file name; the label serves for the generated test names, which may
// not contain punctuation.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.fileName;
}

class LockFileNameTest : public ::testing::TestWithParam<NameCase>
{
};

// Letters, digits and "-" stay; the other bytes in the table become "_" and two upper-case hex
// digits. So "../" turns into "_2E_2E_2F", which cannot climb out of a folder.
TEST_P(LockFileNameTest, KeepsSafeCharactersAndEscapesTheRest)
{
    EXPECT_EQ(NamedLock::fileName(GetParam().name), QString(GetParam().fileName));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockFileNameTest,
    ::testing::Values(NameCase{"Guid", "A15BFA18-5C8B-469F-8EDF-89EB06BAC5D1",
                               "mutex-A15BFA18-5C8B-469F-8EDF-89EB06BAC5D1"},
                      NameCase{"PathSeparators", "../../etc/x", "mutex-_2E_2E_2F_2E_2E_2Fetc_2Fx"},
                      NameCase{"BackslashAndBlank", "Global\\a b", "mutex-Global_5Ca_20b"},
                      // The escape character itself is escaped, so "_2F" and "/" differ.
                      NameCase{"EscapeCharacter", "_2F", "mutex-_5F2F"},
                      NameCase{"HighAndNulBytes", QByteArray("\xE8\0", 2), "mutex-_E8_00"},
                      NameCase{"Empty", "", "mutex-"}),
    [](const auto &info) { return std::string(info.param.label); });

// 200 bytes is the longest name written out in full; from 201 on a short digest form with its own
// prefix is used. The 201 and 202 byte names must differ, which simply cutting them to one length
// would not give.
TEST(LockFileName, LongNamesUseTheirDigest)
{
    const QString first = NamedLock::fileName(QByteArray(201, 'a'));
    EXPECT_TRUE(first.startsWith("mutexh-")) << first.toStdString();
    EXPECT_LT(first.size(), 100);
    EXPECT_NE(first, NamedLock::fileName(QByteArray(202, 'a')));
    EXPECT_EQ(NamedLock::fileName(QByteArray(200, 'a')), "mutex-" + QString(200, 'a'));
}

class NamedLockTest : public PlatformTest
{
};

TEST_F(NamedLockTest, NameNeverLeavesTheRuntimeFolder)
{
    // Starts as the opposite of the expected answer, so the check fails if create() leaves it
    // untouched.
    bool exists = true;
    const auto lock = NamedLock::create("../../escape", exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(lock->owned());
    // The list must hold this one file, so the lock was made here and under its escaped name.
    EXPECT_EQ(QDir(runtimeDir()).entryList(QDir::Files),
              QStringList{NamedLock::fileName("../../escape")});
    EXPECT_FALSE(QFileInfo::exists(runtimeRoot() + "/escape"));
}

TEST_F(NamedLockTest, HeldByAnotherProcessUntilItEnds)
{
    const QByteArray name = "D3A0C2B4-1111-4222-8333-944455556666";
    Peer holder({"lock", name});
    // Waiting for "held" settles the order: without it this process might take the lock before the
    // peer does.
    ASSERT_TRUE(holder.line("held"));

    bool exists = false;
    // An object comes back even when the lock belongs to another process. It is a temporary, gone
    // at the end of the statement, so it cannot get in the way of later attempts.
    EXPECT_TRUE(NamedLock::create(name, exists)->path().startsWith(runtimeDir() + '/'));
    EXPECT_TRUE(exists);
    Peer second({"lock", name});
    EXPECT_TRUE(second.line("exists"));

    // Closes the peer's input and waits for its exit, so the next attempt does not race with a
    // process still ending.
    holder.finish();
    // Has to stay in scope until the third peer has answered, as this object is what keeps the
    // lock.
    const auto lock = NamedLock::create(name, exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(lock->owned());
    // While this process owns it, the other one is refused in turn.
    Peer third({"lock", name});
    EXPECT_TRUE(third.line("exists"));
}

TEST_F(NamedLockTest, UncreatableFileGivesSystemReason)
{
    // Puts a folder exactly where the lock file belongs, so the file cannot be opened for use.
    ASSERT_TRUE(QDir().mkpath(runtimeDir() + '/' + NamedLock::fileName("busy")));
    bool exists = false;
    EXPECT_EQ(errorOf([&] { NamedLock::create("busy", exists); }, "a folder taken for a lock file"),
              QStringLiteral("Impossibile usare il file di blocco \"%1\": è una cartella.")
                  .arg(runtimeDir() + '/' + NamedLock::fileName("busy")));
}

// A lock file someone replaced with a link: refused, in the program's words
// and with the file named.
TEST_F(NamedLockTest, LinkInPlaceOfTheLockFileIsNamedInTheError)
{
    const QString path = runtimeDir() + '/' + NamedLock::fileName("linked");
    // The link's target is never created here, so the refusal concerns the link itself. The
    // expected text is the one for ELOOP, which open() also reports for a single link when told
    // not to follow it.
    ASSERT_TRUE(QFile::link(runtimeDir() + "/elsewhere", path));
    bool exists = false;
    EXPECT_EQ(errorOf([&] { NamedLock::create("linked", exists); }, "a link taken for a lock file"),
              QStringLiteral("Impossibile usare il file di blocco \"%1\": troppi "
                             "livelli di collegamenti simbolici.")
                  .arg(path));
}

} // namespace
} // namespace vx9

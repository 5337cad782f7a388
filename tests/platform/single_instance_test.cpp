/*
 * Checks how a start finds out whether it is the first copy: it takes the name of a lock from the
 * instance file and sees whether another process holds that lock. The first copy then records its
 * window handle in the same file, which lets a later start send it the foreground message. Peer
 * processes play the other copy, and their printed lines tell the test when the file can be read.
 * The remaining tests put prepared, missing or unusable things in the file's place.
 */
#include "platform/BusFrame.h"
#include "platform/SingleInstance.h"
#include "support/ErrorOf.h"
#include "support/HostileFiles.h"
#include "util/Error.h"
#include "util/IniFile.h"

#include "platform/PlatformTest.h"

#include <QRegularExpression>

namespace vx9 {
namespace {

using test::errorOf;
using test::Peer;
using test::PlatformTest;

class SingleInstanceTest : public PlatformTest
{
protected:
    QString instanceFile() const { return userDir() + "/IstanzaDico.txt"; }
    QString read(const char *key) const
    {
        return IniFile(instanceFile()).readString("Dico", key, "<none>");
    }
};

const QRegularExpression
    kGuidText("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");

TEST_F(SingleInstanceTest, SecondStartCallsTheFirstCopyForwardAndEnds)
{
    Peer first({"start", userDir()});
    // The peer writes its handle into the file before it prints this line, so the reads below
    // cannot come too early.
    const std::optional<QString> handle = first.line("first");
    ASSERT_TRUE(handle);
    const QString lockName = read("Istanza");
    EXPECT_TRUE(kGuidText.match(lockName).hasMatch()) << lockName.toStdString();
    EXPECT_EQ(read("Handle"), *handle);

    Peer second({"start", userDir()});
    EXPECT_TRUE(second.line("second"));
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(first.line("message " + QString::number(WM_VX9_FOREGROUND)));
    EXPECT_EQ(read("Istanza"), lockName);

    // Waits for the peer's exit; the peer sets the handle to 0 after its event loop ends, so the
    // value is settled when it is read.
    first.finish();
    EXPECT_EQ(read("Handle"), "0");
}

TEST_F(SingleInstanceTest, DeletedInstanceFileGivesNewLockName)
{
    // The result stays in scope to the end of the test and keeps the first lock held while the
    // peer starts.
    const auto started = StartSingleInstance(userDir());
    EXPECT_TRUE(started.firstCopy);
    EXPECT_EQ(started.instanceFile, instanceFile());
    EXPECT_TRUE(started.lock->owned());
    const QString lockName = read("Istanza");
    EXPECT_TRUE(kGuidText.match(lockName).hasMatch()) << lockName.toStdString();
    // Starting does not record a handle; that takes a separate WriteInstanceHandle call once a
    // window exists.
    EXPECT_EQ(read("Handle"), "<none>");

    ASSERT_TRUE(QFile::remove(instanceFile()));
    Peer next({"start", userDir()});
    // The old lock is still held here, so the peer can be first only by making up a new name. With
    // the old name it would print "second".
    EXPECT_TRUE(next.line("first"));
    EXPECT_NE(read("Istanza"), lockName);
}

struct InstanceFileCase
{
    const char *name;
    const char *content;
    // The name the content must lead to; the test has a peer hold exactly this lock.
    const char *lockName;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const InstanceFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstanceFileTest : public SingleInstanceTest,
                         public ::testing::WithParamInterface<InstanceFileCase>
{
};

// A copy holding the lock the file names makes this start a second copy,
// whatever handle the file holds.
TEST_P(InstanceFileTest, LockNameComesFromTheFile)
{
    ASSERT_TRUE(QDir().mkpath(userDir()));
    QFile file(instanceFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    file.close();

    // The lock must be held before the start below. If the start derived another name from the
    // file, it would find that lock free and report a first copy.
    Peer holder({"lock", GetParam().lockName});
    ASSERT_TRUE(holder.line("held"));
    const auto started = StartSingleInstance(userDir());
    EXPECT_FALSE(started.firstCopy);
    EXPECT_EQ(started.lock, nullptr);
    // Only the first copy writes the file.
    QFile after(instanceFile());
    // Opened without text mode, so the comparison covers the line ends too.
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray(GetParam().content));
}

// A file without Istanza gives the default lock, unlike a deleted file, which gives a new name.
// The stale_handle row also has a lower-case section and key, blanks around the equals sign and
// bare line feeds, and must still yield its name.
INSTANTIATE_TEST_SUITE_P(
    Table, InstanceFileTest,
    ::testing::Values(
        InstanceFileCase{"named", "[Dico]\r\nIstanza=0B1C2D3E-0000-4000-8000-123456789ABC\r\n",
                         "0B1C2D3E-0000-4000-8000-123456789ABC"},
        InstanceFileCase{"without_name", "[Dico]\r\nHandle=0\r\n", kDefaultInstanceLock},
        InstanceFileCase{"stale_handle",
                         "[dico]\nistanza = 0B1C2D3E-0000-4000-8000-123456789ABC\nHandle=77\n",
                         "0B1C2D3E-0000-4000-8000-123456789ABC"},
        InstanceFileCase{"handle_not_a_number", "[Dico]\nHandle=finestra\n", kDefaultInstanceLock}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, WritesTheHandleIntoTheInstanceFile)
{
    const auto started = StartSingleInstance(userDir());
    // Above 2147483647, the largest signed 32-bit value, so a handle passed through a signed int
    // would come out as -294967296.
    WriteInstanceHandle(started.instanceFile, 4000000000u);
    EXPECT_EQ(read("Handle"), "4000000000");
    WriteInstanceHandle(started.instanceFile, 0);
    EXPECT_EQ(read("Handle"), "0");
}

TEST_F(SingleInstanceTest, UnwritableInstanceFileIsNamedInTheError)
{
    // Makes a folder at the file's own path, so the write fails whatever the user's permissions
    // are.
    ASSERT_TRUE(QDir().mkpath(instanceFile()));
    EXPECT_EQ(errorOf([&] { WriteInstanceHandle(instanceFile(), 1234); },
                      "a folder written as the instance file"),
              QStringLiteral("Impossibile scrivere il file di istanza \"%1\": è una cartella.")
                  .arg(instanceFile()));
}

// What stands for the instance file without being one (a FIFO would hold
// the start for ever, /dev/zero fill the memory) stops the start at once
// with the file and the reason, and is left as it is.
TEST_F(SingleInstanceTest, AnInstanceFileThatIsNoFileOfOursStopsTheStartWithItsName)
{
    for (const test::Hostile h : test::kEveryHostile) {
        SCOPED_TRACE(test::hostileName(h));
        ASSERT_TRUE(test::makeHostile(instanceFile(), h, 50 * 1024 * 1024));
        const QString error =
            errorOf([&] { StartSingleInstance(userDir()); }, "a start on a hostile instance file");
        // Only the beginning is compared, so the message may go on after the reason.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile leggere il file %1: %2")
                                         .arg(instanceFile(), test::hostileReason(h))))
            << error.toStdString();
        EXPECT_TRUE(QFileInfo(instanceFile()).exists()) << "left as it is";
        // Writing a handle must refuse the same objects, though here the reason itself is not
        // compared.
        EXPECT_TRUE(errorOf([&] { WriteInstanceHandle(instanceFile(), 1234); }, "refused")
                        .startsWith(QStringLiteral("Impossibile scrivere il file di istanza")));
    }
}

} // namespace
} // namespace vx9

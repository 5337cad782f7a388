// A recovery copy's note is a file of the user's folder like any other:
// whatever stands in its place, the copies are offered at once.

#include "shell/Ripristino.h"
#include "support/EnvGuard.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

TEST(RipristinoNote, ANoteThatIsNoFileOfOursLeavesTheCopyUntitled)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString userDir = root.filePath(QStringLiteral("config/VX9"));
    const QString folder = userDir + QStringLiteral("/Ripristino");
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("runtime"))));
    vx9::test::EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    vx9::test::EnvGuard temporary{"TMPDIR", root.path()};

    // A program killed with unsaved work leaves its copy and the copy's note.
    QProcess peer;
    peer.start(QStringLiteral(VX9_RIPRISTINO_PEER), {userDir, QStringLiteral("Rossi impianti")});
    ASSERT_TRUE(peer.waitForStarted());
    ASSERT_TRUE(peer.waitForReadyRead(30000)) << peer.readAllStandardError().toStdString();
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished());
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.DCX")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString note =
        folder + u'/' + QFileInfo(copies.first()).completeBaseName() + QStringLiteral(".txt");

    for (const vx9::test::Hostile h : vx9::test::kEveryHostile) {
        if (h == vx9::test::Hostile::Oversized)
            continue; // its first line is read, as any note's
        SCOPED_TRACE(vx9::test::hostileName(h));
        ASSERT_TRUE(vx9::test::makeHostile(note, h));
        Ripristino ripristino(folder);
        ripristino.avvia();
        const QList<CopiaRecuperata> offered = ripristino.recuperabili();
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered.first().originale, QStringLiteral("Senza Nome"));
    }
}

} // namespace

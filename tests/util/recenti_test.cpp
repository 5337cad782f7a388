// The recent documents: most recent first, each once, at most eight, kept
// in a file of the per-user folder that may be anything.

#include "support/HostileFiles.h"
#include "util/DocumentiRecenti.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

class Recenti : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("VX9/RecentiDico.txt"));
    DocumentiRecenti recenti{file};

    QString doc(int n) const { return dir.filePath(QStringLiteral("doc%1.DCX").arg(n)); }
};

TEST_F(Recenti, MostRecentFirstEachOnceAtMostEight)
{
    EXPECT_EQ(recenti.elenco(), QStringList());
    for (int i = 1; i <= 10; ++i)
        recenti.aggiungi(doc(i));
    recenti.aggiungi(doc(7)); // used again: first, not twice
    const QStringList expected{doc(7), doc(10), doc(9), doc(8), doc(6), doc(5), doc(4), doc(3)};
    EXPECT_EQ(recenti.elenco(), expected);
    // Another window's list reads the same file.
    EXPECT_EQ(DocumentiRecenti(file).elenco(), expected);

    recenti.togli(doc(10));
    EXPECT_EQ(recenti.elenco().size(), 7);
    EXPECT_FALSE(recenti.elenco().contains(doc(10)));
}

TEST_F(Recenti, RelativeNamesBecomeWholePaths)
{
    recenti.aggiungi(QStringLiteral("relativo.DCX"));
    ASSERT_EQ(recenti.elenco().size(), 1);
    EXPECT_TRUE(recenti.elenco()[0].startsWith(u'/'));
    // A name that would part its line is not remembered.
    recenti.aggiungi(QStringLiteral("/tmp/a\n/etc/b.DCX"));
    EXPECT_EQ(recenti.elenco().size(), 1);
}

// The file is the user's to break: only whole absolute paths are read, and
// no more of it than a list can take.
TEST_F(Recenti, AnyFileReadsAsAListOfEightAtMost)
{
    recenti.aggiungi(doc(1)); // makes the folder
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("relativo.DCX\n\n/a.DCX\r\n/a.DCX\n\xff\xfe/b.DCX\n");
    f.write(QByteArray(10 * 1024 * 1024, '/'));
    f.close();
    const QStringList read = recenti.elenco();
    ASSERT_GE(read.size(), 2);
    EXPECT_EQ(read[0], QStringLiteral("/a.DCX"));
    EXPECT_LE(read.size(), DocumentiRecenti::kMassimo);
}

TEST_F(Recenti, NoFileNoList)
{
    DocumentiRecenti none{QString()};
    none.aggiungi(doc(1));
    EXPECT_EQ(none.elenco(), QStringList());
}

} // namespace

namespace {

// A list's file that is no list of ours (a FIFO would hold the arrow of
// "Apri..." for ever) reads as empty at once, and says why.
TEST_F(Recenti, AFileThatIsNoListReadsEmptyAndSaysWhy)
{
    for (const vx9::test::Hostile h : vx9::test::kEveryHostile) {
        SCOPED_TRACE(vx9::test::hostileName(h));
        ASSERT_TRUE(vx9::test::makeHostile(file, h, 1024 * 1024));
        if (h == vx9::test::Hostile::Oversized)
            continue; // its first lines are read (above)
        QString problema;
        EXPECT_EQ(recenti.elenco(&problema), QStringList());
        EXPECT_TRUE(problema.startsWith(QStringLiteral("Impossibile leggere il file %1: %2")
                                            .arg(file, vx9::test::hostileReason(h))))
            << problema.toStdString();
    }
    QFile::remove(file);
    QString problema = QStringLiteral("non vuoto");
    EXPECT_EQ(recenti.elenco(&problema), QStringList());
    EXPECT_TRUE(problema.isEmpty()) << "a list not made yet is no problem";
}

} // namespace

// Files of the program's and the user's folders are read as outside input:
// never blocking, only regular files, never beyond their kind's bound.

#include "support/HostileFiles.h"
#include "util/BoundedFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::Hostile;

namespace {

class BoundedFileTest : public ::testing::TestWithParam<Hostile>
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("cartella/VX9Dico.ini"));
};

TEST_F(BoundedFileTest, ARegularFileReadsWhole)
{
    QDir().mkpath(dir.filePath(QStringLiteral("cartella")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Dico]\r\nRagioneSociale=Rossi\r\n");
    f.close();

    QString reason;
    bool missing = true;
    const std::optional<QByteArray> bytes = ReadBoundedFile(path, 1024, &reason, &missing);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("[Dico]\r\nRagioneSociale=Rossi\r\n"));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_FALSE(missing);
    // Exactly at its bound is still within it.
    EXPECT_TRUE(ReadBoundedFile(path, bytes->size()));
    EXPECT_FALSE(ReadBoundedFile(path, bytes->size() - 1));
    // A list needs only its first lines.
    EXPECT_EQ(ReadBoundedFile(path, 6, nullptr, nullptr, BoundedFile::Beyond::Cut),
              QByteArray("[Dico]"));
}

TEST_F(BoundedFileTest, AMissingFileSaysSo)
{
    QString reason;
    bool missing = false;
    EXPECT_FALSE(ReadBoundedFile(path, 1024, &reason, &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(reason, QStringLiteral("non esiste"));
    EXPECT_EQ(UnreadableFileMessage(path, reason),
              QStringLiteral("Impossibile leggere il file %1: non esiste.").arg(path));
}

TEST_P(BoundedFileTest, WhatIsNoRegularFileOrTooBigIsRefusedAtOnce)
{
    ASSERT_TRUE(vx9::test::makeHostile(path, GetParam(), 5 * bound::kMiB));
    QString reason;
    bool missing = true;
    // A FIFO without writer or /dev/zero would hang or fill the memory.
    EXPECT_FALSE(ReadBoundedFile(path, bound::kMiB, &reason, &missing));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(reason.startsWith(vx9::test::hostileReason(GetParam()))) << reason.toStdString();
    if (GetParam() == Hostile::Oversized) {
        EXPECT_EQ(reason, QStringLiteral("è più grande di 1 MiB"));
    }

    BoundedFile file;
    EXPECT_FALSE(file.open(path, bound::kMiB));
    EXPECT_EQ(file.reason(), reason);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BoundedFileTest, ::testing::ValuesIn(vx9::test::kEveryHostile));

TEST(SizeTextTest, WholeUnits)
{
    EXPECT_EQ(SizeText(64 * 1024), QStringLiteral("64 KiB"));
    EXPECT_EQ(SizeText(bound::kMiB), QStringLiteral("1 MiB"));
    EXPECT_EQ(SizeText(2048 * bound::kMiB), QStringLiteral("2 GiB"));
    EXPECT_EQ(SizeText(1000), QStringLiteral("1000 byte"));
}

} // namespace

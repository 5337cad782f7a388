#include "print/PdfJoin.h"
#include "util/Error.h"

#include "support/PdfReadBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using namespace vx9::print;

namespace {

class PdfJoinTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    const PdfInfo info{QStringLiteral("VX9Dico"), QStringLiteral("Dichiarazione di conformità")};

    QString path(const QString &name) const { return dir.filePath(name); }

    QString blank(const QString &name, int pages, int marker)
    {
        writeBlankPdf(path(name), pages, marker);
        return path(name);
    }

    QString bytes(const QString &name, const QByteArray &content)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static PdfPart copy(const QString &file, const QString &name)
    {
        return {file,
                {{name, 0, 0},
                 {QStringLiteral("Frontespizio"), 1, 0},
                 {QStringLiteral("Relazioni dichiarazione"), 1, 1},
                 {QStringLiteral("Relazione tecnica"), 2, 1},
                 {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 2}},
                false,
                {}};
    }
    static PdfPart attachment(const QString &file, const QString &name)
    {
        return {file, {}, true, name};
    }
};

TEST_F(PdfJoinTest, PartsFollowEachOtherWithTheirBookmarks)
{
    const QString c1 = blank(QStringLiteral("c1.pdf"), 3, 1);
    const QString a1 = blank(QStringLiteral("a1.pdf"), 2, 2);
    const QString c2 = blank(QStringLiteral("c2.pdf"), 3, 3);
    const QString a2 = blank(QStringLiteral("a2.pdf"), 2, 4);
    const QString out = path(QStringLiteral("VX9DICO.PDF"));

    const PdfJoinResult r = JoinPdf({copy(c1, QStringLiteral("Copia dichiarazione per Comune")),
                                     attachment(a1, QStringLiteral("SCHEMA.PDF")),
                                     copy(c2, QStringLiteral("Copia dichiarazione per INAIL")),
                                     attachment(a2, QStringLiteral("SCHEMA.PDF"))},
                                    out, info);
    EXPECT_EQ(r.pages, 10);
    EXPECT_TRUE(r.skipped.isEmpty());

    EXPECT_EQ(pageWidths(out), (QVector<int>{510, 511, 512, 520, 521, 530, 531, 532, 540, 541}));
    const PdfReadBack back = readPdf(out);
    const QVector<PdfNode> expected{
        {QStringLiteral("Copia dichiarazione per Comune"), 0, 0},
        {QStringLiteral("Frontespizio"), 1, 0},
        {QStringLiteral("Relazioni dichiarazione"), 1, 1},
        {QStringLiteral("Relazione tecnica"), 2, 1},
        {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 2},
        {QStringLiteral("SCHEMA.PDF"), 0, 3},
        {QStringLiteral("Copia dichiarazione per INAIL"), 0, 5},
        {QStringLiteral("Frontespizio"), 1, 5},
        {QStringLiteral("Relazioni dichiarazione"), 1, 6},
        {QStringLiteral("Relazione tecnica"), 2, 6},
        {QStringLiteral("Verifiche e prove funzionali d'idoneità"), 2, 7},
        {QStringLiteral("SCHEMA.PDF"), 0, 8},
    };
    EXPECT_EQ(back.outline, expected);
}

TEST_F(PdfJoinTest, WritesAuthorTitleAndOpensTheOutline)
{
    const QString out = path(QStringLiteral("out.pdf"));
    JoinPdf({copy(blank(QStringLiteral("c.pdf"), 3, 0), QStringLiteral("Copia dichiarazione"))},
            out, info);
    const PdfReadBack back = readPdf(out);
    EXPECT_EQ(back.author, QStringLiteral("VX9Dico"));
    EXPECT_EQ(back.title, QStringLiteral("Dichiarazione di conformità"));
    EXPECT_EQ(back.pageMode, QStringLiteral("/UseOutlines"));
}

TEST_F(PdfJoinTest, DamagedAttachmentIsRepaired)
{
    QByteArray damaged = read(blank(QStringLiteral("ok.pdf"), 2, 5));
    // Every offset the reader is told about is wrong: it has to rebuild the
    // cross-reference table by scanning the file.
    const qsizetype start = damaged.lastIndexOf("startxref");
    ASSERT_GT(start, 0);
    damaged.truncate(start);
    damaged += "startxref\n999999\n%%EOF\n";
    const QString a = bytes(QStringLiteral("damaged.pdf"), damaged);
    const QString out = path(QStringLiteral("out.pdf"));

    const PdfJoinResult r = JoinPdf({copy(blank(QStringLiteral("c.pdf"), 3, 0), "Copia"),
                                     attachment(a, QStringLiteral("DANNEGGIATO.PDF"))},
                                    out, info);
    EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join(u'\n').toStdString();
    EXPECT_EQ(pageWidths(out), (QVector<int>{500, 501, 502, 550, 551}));
    EXPECT_EQ(readPdf(out).titlesAtDepth(0),
              (QStringList{QStringLiteral("Copia"), QStringLiteral("DANNEGGIATO.PDF")}));
}

TEST_F(PdfJoinTest, UnreadableAttachmentsAreLeftOutAndReported)
{
    const QString c = blank(QStringLiteral("c.pdf"), 3, 0);
    const QString good = blank(QStringLiteral("good.pdf"), 1, 9);
    const QString garbage = bytes(QStringLiteral("x.pdf"), "questo non è un PDF\n");
    const QString empty = bytes(QStringLiteral("empty.pdf"), QByteArray());
    const QString out = path(QStringLiteral("out.pdf"));

    const PdfJoinResult r =
        JoinPdf({copy(c, "Copia"), attachment(garbage, QStringLiteral("ROTTO.PDF")),
                 attachment(empty, QStringLiteral("VUOTO.PDF")),
                 attachment(good, QStringLiteral("BUONO.PDF"))},
                out, info);
    ASSERT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.skipped[0], QStringLiteral("Il file allegato \"ROTTO.PDF\" non è un PDF leggibile "
                                           "(il PDF è danneggiato o non è un PDF): non è stato "
                                           "unito alla stampa."));
    EXPECT_TRUE(r.skipped[1].contains(QStringLiteral("\"VUOTO.PDF\"")))
        << r.skipped[1].toStdString();
    EXPECT_EQ(r.pages, 4);
    EXPECT_EQ(readPdf(out).titlesAtDepth(0),
              (QStringList{QStringLiteral("Copia"), QStringLiteral("BUONO.PDF")}));
}

TEST_F(PdfJoinTest, UnreadableCopyFailsWithoutResult)
{
    const QString out = path(QStringLiteral("out.pdf"));
    const QString garbage = bytes(QStringLiteral("c.pdf"), "%PDF-1.4\nniente\n");
    try {
        JoinPdf({copy(garbage, "Copia")}, out, info);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(garbage)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PdfJoinTest, UnwritableResultRaisesTheReason)
{
    const QString out = path(QStringLiteral("missing/folder/out.pdf"));
    try {
        JoinPdf({copy(blank(QStringLiteral("c.pdf"), 1, 0), "Copia")}, out, info);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossibile scrivere la stampa")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace

// The text extracted from a printed PDF reads as printed: no ligature
// glyphs standing for "fi", "ffi", "fl", "ff", and accented letters and signs
// intact, in plain, justified and rich text of both template families.

#include "EngineFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vx9;
using namespace vx9::report;
using namespace vx9::report::testing;

namespace {

using EnginePdfText = EngineFixture;

const QString kLigatures = QStringLiteral("Officina efficiente fluido affisso");
// Ghostscript 10.0's txtwrite reads "€" and "’" wrong from any Qt PDF: those
// two are checked in the PDF's own character maps only.
const QString kSigns = QStringLiteral("però città è 2,5 m² a 30 °C");
const QString kSignsAfter = QStringLiteral(" € l’impianto");

// The PDF's text as Ghostscript reads it, blanks collapsed to single spaces.
QString extractText(const QString &pdf)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
              QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-o"), QStringLiteral("-"), pdf});
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(gs.readAllStandardOutput()).replace(blanks, QStringLiteral(" "));
}

// The inflated ToUnicode maps of the PDF's fonts, joined.
QByteArray toUnicodeMaps(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QByteArray maps;
    qsizetype at = 0;
    while ((at = bytes.indexOf("stream", at)) >= 0) {
        qsizetype begin = at + 6;
        if (bytes.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (bytes.mid(begin, 1) == "\n")
            begin += 1;
        const qsizetype end = bytes.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray raw = bytes.mid(begin, end - begin);
        QByteArray text = raw;
        const qsizetype dict = bytes.lastIndexOf("<<", at);
        if (!raw.contains("begincmap") && dict >= 0 &&
            bytes.mid(dict, at - dict).contains("/FlateDecode")) {
            // qUncompress wants the inflated size first; a generous bound will do.
            QByteArray zipped(4, '\0');
            zipped[1] = char(0x10);
            text = qUncompress(zipped + raw);
        }
        if (text.contains("begincmap"))
            maps += text;
        at = end + 9;
    }
    return maps;
}

TEST_F(EnginePdfText, PrintedTextIsExtractedAsWritten)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    MemTable &t = table(QStringLiteral("T"), {kLigatures});
    t.edit();
    t.field(QStringLiteral("Testo")).setString(kSigns + kSignsAfter);
    t.post();
    // One item a line, each kind of text in both families; the RTF writes the
    // signs in its own code page.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                           "Rtf: Officina efficiente fluido affisso \\'e8 \\'b2 \\'b0 \\'80 "
                           "l\\'92impianto\\par}";
    const LaidOutReport r = lay("section S\n detail height=200\n"
                                "  text x=0 y=0 w=180 h=6 value=@T.Nome\n"
                                "  text x=0 y=10 w=180 h=6 font=\"Arial\" bold value=@T.Nome\n"
                                "  text x=0 y=20 w=180 h=6 italic value=@T.Testo\n"
                                "  text x=0 y=30 w=180 h=6 font=\"Arial\" value=@T.Testo\n"
                                "  text x=0 y=40 w=120 h=6 wrap align=justify-all value=@T.Nome\n"
                                "  rich x=0 y=50 w=180 h=6 value=@T.Nome\n"
                                "  rich x=0 y=60 w=180 h=6 font=\"Arial\" value=@T.Testo\n"
                                "  rich x=0 y=70 w=180 h=6 <<FINE\n" +
                                rtf +
                                "\n"
                                "FINE\n"
                                " end\nend\n");
    ASSERT_EQ(r.pages.size(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prova.pdf"));
    report.PrintToPdf(lookup(), path, QStringLiteral("Prova"));
    const QString text = extractText(path);
    ASSERT_FALSE(text.isEmpty()) << "gs could not read " << path.toStdString();

    // Every character painted maps to itself, and no glyph to a ligature's
    // code point (U+FB00 to U+FB06).
    const QByteArray maps = toUnicodeMaps(path).toUpper();
    ASSERT_TRUE(maps.contains("BFRANGE") || maps.contains("BFCHAR"));
    for (const char *code : {"<0066>", "<0069>", "<006C>", "<00E8>", "<00E0>", "<00F2>", "<20AC>",
                             "<00B2>", "<00B0>", "<2019>"})
        EXPECT_TRUE(maps.contains(code)) << code;
    EXPECT_FALSE(maps.contains("<FB0")) << maps.toStdString();

    EXPECT_EQ(text.count(kLigatures), 5) << text.toStdString();
    EXPECT_EQ(text.count(kSigns), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rtf: ") + kLigatures + QStringLiteral(" è ² ° ")))
        << text.toStdString();
}

TEST_F(EnginePdfText, WhatDoesNotFitItsBoxIsNotInTheTextLayer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    MemTable &t = table(QStringLiteral("T"), {QStringLiteral("Registro imprese 3567")});
    t.edit();
    t.field(QStringLiteral("Testo"))
        .setString(QStringLiteral("Inizio visibile ") + words(20) +
                   QStringLiteral(" codanascosta"));
    t.post();
    lay("section S\n detail height=40\n"
        "  text x=0 y=0 w=30 h=5 size=10 value=@T.Nome\n"
        "  text x=0 y=10 w=40 h=5 size=10 value=@T.Testo\n"
        " end\nend\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prova.pdf"));
    report.PrintToPdf(lookup(), path, QStringLiteral("Prova"));
    const QString text = extractText(path);
    ASSERT_FALSE(text.isEmpty());
    // Printed smaller, whole; printed in part, only that part.
    EXPECT_TRUE(text.contains(QStringLiteral("Registro imprese 3567"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Inizio visibile"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("codanascosta"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("parola19"))) << text.toStdString();
}

} // namespace

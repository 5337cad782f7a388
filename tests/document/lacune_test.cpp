/*
 * Checks the functions that find the dotted spaces in a certificate's RTF text, fill them, change
 * them and empty them again. LacuneCertificato lists each space with the words before it and its
 * value, and CompilaLacuna takes the position in that list, counted from 0. A filled space must
 * stay in the list at the same position, or later changes would reach the wrong one.
 */
#include "document/LacuneCertificato.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vx9;

namespace {

// Three spaces in two paragraphs: two of eight dots, then one of ten. The last has a longer
// sentence before it, whose label is expected shortened from the left, with an ellipsis in place
// of "Il".
const QString k125 = QStringLiteral(
    "{\\rtf1\\pard dichiarata dal costruttore dell'involucro (Ptot = ........ W; Pinv = "
    "........ W); verifica.\\par\n\\pard Il quadro svolge la funzione di .......... (quadro "
    "di arrivo).\\par}");

} // namespace

TEST(LacuneCertificato, EverySpaceIsFoundWithTheWordsBeforeIt)
{
    // Eight dots make a space, seven or three do not. A label starts after a bracket or semicolon,
    // as with "Ptot =" and "Pinv =".
    const struct
    {
        QString rtf;
        QStringList etichette;
    } cases[] = {
        {k125,
         {QStringLiteral("Ptot ="), QStringLiteral("Pinv ="),
          QStringLiteral("…quadro svolge la funzione di")}},
        {QStringLiteral("{\\rtf1 costruttore originale ........, montato}"),
         {QStringLiteral("costruttore originale")}},
        {QStringLiteral("{\\rtf1 solo sette ....... punti e tre ...}"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        QStringList got;
        for (const Lacuna &l : LacuneCertificato(c.rtf)) {
            got << l.etichetta;
            EXPECT_TRUE(l.valore.isEmpty());
        }
        EXPECT_EQ(got, c.etichette) << c.rtf.toStdString();
        EXPECT_EQ(LacuneAperte(c.rtf), c.etichette.size());
    }
}

TEST(LacuneCertificato, AFilledSpaceIsFoundAgainChangedAndEmptied)
{
    // The value must survive RTF encoding and come back as typed: braces and backslashes are
    // escaped, à becomes \'e0 and € \'80, while Ω takes its decimal code, 937. Only a line break
    // is lost, turned into a space.
    const struct
    {
        QString valore;
        QString rtf; // what goes into the text
    } cases[] = {
        {QStringLiteral("120"), QStringLiteral("120")},
        {QStringLiteral("città {a} \\b"), QStringLiteral("citt\\'e0 \\{a\\} \\\\b")},
        {QStringLiteral("Ω €"), QStringLiteral("\\u937? \\'80")},
        {QStringLiteral("a\nb"), QStringLiteral("a b")},
    };
    for (const auto &c : cases) {
        const QString filled = CompilaLacuna(k125, 1, c.valore);
        EXPECT_TRUE(filled.contains(c.rtf)) << filled.toStdString();
        const QVector<Lacuna> lacune = LacuneCertificato(filled);
        ASSERT_EQ(lacune.size(), 3);
        EXPECT_EQ(lacune[1].valore, QString(c.valore).replace(u'\n', u' '));
        EXPECT_EQ(lacune[1].etichetta, QStringLiteral("Pinv ="));
        EXPECT_EQ(LacuneAperte(filled), 2);
        EXPECT_EQ(SvuotaLacune(filled), SvuotaLacune(k125));

        const QString changed = CompilaLacuna(filled, 1, QStringLiteral("80"));
        EXPECT_EQ(LacuneCertificato(changed)[1].valore, QStringLiteral("80"));
        // A value of blanks alone empties the space, which gets its eight dots back and can be
        // filled again.
        EXPECT_EQ(CompilaLacuna(changed, 1, QStringLiteral("  "))
                      .count(QStringLiteral("Pinv = ........ W")),
                  1);
    }
    EXPECT_EQ(CompilaLacuna(k125, 3, QStringLiteral("x")), k125) << "no fourth space";
    EXPECT_EQ(CompilaLacuna(k125, -1, QStringLiteral("x")), k125);
}

// The shipped templates leave the spaces an installer fills on the card.
TEST(LacuneCertificato, TheShippedTemplatesSpaces)
{
    const struct
    {
        const char *file;
        QStringList etichette;
    } cases[] = {
        {"Quadro_fino_125.rtf", {QStringLiteral("Ptot ="), QStringLiteral("Pinv =")}},
        {"Quadro_fino_32.rtf", {}},
    };
    for (const auto &c : cases) {
        QFile f(QStringLiteral(VX9_SOURCE_DIR "/data/files/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        QStringList got;
        for (const Lacuna &l : LacuneCertificato(QString::fromLatin1(f.readAll())))
            got << l.etichetta;
        EXPECT_EQ(got, c.etichette) << c.file;
    }
}

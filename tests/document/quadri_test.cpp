/*
 * Checks the certificate table TQuadri of TDati, where the kind in TipoQuadro decides the
 * declaration sentence, the title and the RTF text read from a template file. Setting the kind
 * changes the sentence and normally the text at once, while the title follows on post. A text
 * written by hand or already filled in must survive both. Between beginLoading and endLoading,
 * templates are read once per kind and shared. Each test runs on a fresh temporary folder with
 * seven small templates, which it may rewrite or delete.
 */
#include "document/LacuneCertificato.h"
#include "document/TDati.h"
#include "support/ErrorOf.h"
#include "support/HeapInUse.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;
using test::errorOf;

namespace {

// The position in this list is the kind, 0 to 6, and kTitles follows the same order. A kind added
// or moved has to change in both lists and in the loop of SetUp, which counts to 7.
const char *const kTemplates[] = {
    "Quadro_fino_32.rtf",        "Quadro_fino_125.rtf",          "Quadro_ANS.rtf",
    "Quadro_potenza.rtf",        "Quadro_distribuzione_DBO.rtf", "Quadro_cantiere_fisso.rtf",
    "Quadro_cantiere_mobile.rtf"};

const char *const kTitles[] = {"CERTIFICATO DI CONFORMITA' QUADRO <=32A",
                               "CERTIFICATO DI CONFORMITA' QUADRO <=125A",
                               "CERTIFICATO DI CONFORMITA' QUADRO ANS",
                               "CERTIFICATO DI CONFORMITA' QUADRO POTENZA",
                               "CERTIFICATO DI CONFORMITA' QUADRO DI DISTRIBUZIONE",
                               "CERTIFICATO DI CONFORMITA' QUADRO DI CANTIERE FISSO",
                               "CERTIFICATO DI CONFORMITA' QUADRO DI CANTIERE MOBILE"};

const QString kSentence32 =
    QStringLiteral("Dichiara che il quadro con corrente monofase inferiore o uguale a 32A:");
const QString kSentence125 =
    QStringLiteral("Dichiara che il quadro con corrente inferiore o uguale a 125A:");
const QString kSentenceOther = QStringLiteral("Dichiara che il quadro:");

class Quadri : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each template carries its own number, so the text found in Norme tells which file it was
        // read from.
        for (int k = 0; k < 7; ++k)
            writeTemplate(k, "{\\rtf1\\ansi modello " + QByteArray::number(k) + "}");
        dati = std::make_unique<TDati>(&dialogs, dir.path());
    }

    // Also called in the middle of a test, to change a template under a living TDati. The file is
    // closed when f goes out of scope, so the bytes are on disk on return. A failed ASSERT leaves
    // only this helper and not the calling test.
    void writeTemplate(int kind, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(kTemplates[kind])));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    Field field(const char *name) { return dati->TQuadri.field(QString::fromLatin1(name)); }

    // The order of these members matters: dati gets a pointer to dialogs and the path of dir, and
    // being declared last it is destroyed first, while both still exist.
    QTemporaryDir dir;
    CollectingDialogs dialogs; // the reference data is missing here: its error lands here
    std::unique_ptr<TDati> dati;
};

} // namespace

TEST_F(Quadri, ANewCertificateIsOfKindZeroDatedTodayWithItsText)
{
    dati->TQuadri.append();
    EXPECT_EQ(field("TipoQuadro").asLargeInt(), 0);
    // Tells a stored 0 from a field that was never set, which may read as 0 too.
    EXPECT_FALSE(field("TipoQuadro").isNull());
    EXPECT_EQ(field("Data").asDate(), QDate::currentDate());
    EXPECT_EQ(field("Dichiara").asString(), kSentence32);
    EXPECT_TRUE(field("DescrizioneQuadro").isNull()) << "the title comes with the post";
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 0}"));
}

TEST_F(Quadri, TheKindPutsInSentenceAndTextAtOnceTheTitleOnPost)
{
    dati->TQuadri.append();
    dati->TQuadri.post();
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[0]));
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 0}"));

    dati->TQuadri.edit();
    field("TipoQuadro").setInteger(3);
    EXPECT_EQ(field("Dichiara").asString(), kSentenceOther);
    // The title still belongs to the kind last posted, 0, although sentence and text have already
    // moved to kind 3.
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[0]));
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 3}"));
    field("TipoQuadro").setInteger(1);
    EXPECT_EQ(field("Dichiara").asString(), kSentence125);
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 1}"));
    // The sentence rule runs on every assignment, also of the same value.
    field("Dichiara").setString(QStringLiteral("scritto a mano"));
    field("TipoQuadro").setInteger(1);
    EXPECT_EQ(field("Dichiara").asString(), kSentence125);
    dati->TQuadri.post();
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[1]));
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 1}"));
    EXPECT_TRUE(dati->Modificato);
}

// The templates leave spaces for what only the installer knows: what is
// written in them must reach the paper, post after post.
TEST_F(Quadri, ACertificatesOwnTextStaysThroughPostsAndTheSameKindChosenAgain)
{
    // The standard templates of SetUp have no dotted spaces, so this one brings two. Filling the
    // first leaves one open, which is the count expected after the post.
    writeTemplate(1, "{\\rtf1 (Ptot = ........ W; Pinv = ........ W)}");
    dati->TQuadri.append();
    field("TipoQuadro").setInteger(1);
    field("Norme").setString(CompilaLacuna(field("Norme").asString(), 0, QStringLiteral("120")));
    dati->TQuadri.post();
    const QString filled = field("Norme").asString();
    EXPECT_EQ(LacuneAperte(filled), 1);

    dati->TQuadri.edit();
    field("Descrizione").setString(QStringLiteral("Quadro generale"));
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString(), filled) << "a post keeps the text";

    dati->TQuadri.edit();
    field("TipoQuadro").setInteger(1);
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString(), filled) << "the same kind again keeps what was filled";

    dati->TQuadri.edit();
    // A kind that differs from the current one does replace the text, filled spaces included; only
    // cancel brings back what was written.
    field("TipoQuadro").setInteger(2);
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 2}"))
        << "another kind brings its own text";
    dati->TQuadri.cancel();
    EXPECT_EQ(field("Norme").asString(), filled);
}

TEST_F(Quadri, ATextGivenWithTheKindIsKeptWhicheverComesFirst)
{
    // Both orders have to end alike: a text set before the kind must not be overwritten by the
    // template of kind 4, neither when the kind is set nor on post.
    for (const bool textFirst : {true, false}) {
        dati->TQuadri.append();
        if (!textFirst)
            field("TipoQuadro").setInteger(4);
        field("Norme").setString(QStringLiteral("{\\rtf1 composto}"));
        if (textFirst)
            field("TipoQuadro").setInteger(4);
        dati->TQuadri.post();
        EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1 composto}")) << textFirst;
        EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[4]));
    }
    // The next certificate is a new edit: its kind brings its text again.
    dati->TQuadri.append();
    field("TipoQuadro").setInteger(4);
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 4}"));
}

TEST_F(Quadri, ALoadedCertificateKeepsItsTextOneWithoutGetsItsKinds)
{
    dati->beginLoading();
    for (const char *stored : {"{\\rtf1 dal file ........}", ""}) {
        dati->TQuadri.append();
        field("TipoQuadro").setInteger(5);
        // For the empty entry Norme is left unset, as with a stored certificate that has no text.
        // That one must get the template of its kind, while the first keeps the text it was given.
        if (*stored)
            field("Norme").setString(QString::fromLatin1(stored));
        dati->TQuadri.post();
    }
    EXPECT_TRUE(dati->endLoading().isEmpty());
    dati->TQuadri.first();
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1 dal file ........}"));
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[5]));
    dati->TQuadri.next();
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1\\ansi modello 5}"));
}

TEST_F(Quadri, EveryKindPostsItsTitleAndTemplate)
{
    // tipo is the value stored, kind the position in the lists expected for it. Whatever lies
    // outside 0 to 6 falls to the last kind, 6, on both sides and out to the limits of a signed
    // 32-bit number. Only 0 and 1 have sentences of their own.
    const struct
    {
        qint64 tipo;
        int kind;
        QString sentence;
    } cases[] = {{0, 0, kSentence32},
                 {1, 1, kSentence125},
                 {2, 2, kSentenceOther},
                 {3, 3, kSentenceOther},
                 {4, 4, kSentenceOther},
                 {5, 5, kSentenceOther},
                 {6, 6, kSentenceOther},
                 {9, 6, kSentenceOther},
                 {-1, 6, kSentenceOther},
                 {2147483647, 6, kSentenceOther},
                 {-2147483648LL, 6, kSentenceOther}};
    for (const auto &c : cases) {
        dati->TQuadri.append();
        field("TipoQuadro").setInteger(c.tipo);
        EXPECT_EQ(field("Dichiara").asString(), c.sentence) << c.tipo;
        dati->TQuadri.post();
        EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[c.kind]))
            << c.tipo;
        EXPECT_EQ(field("Norme").asString(),
                  QStringLiteral("{\\rtf1\\ansi modello %1}").arg(c.kind))
            << c.tipo;
    }
}

TEST_F(Quadri, AKindBeyondWhatTheFileHoldsIsRefusedAndTheKindStays)
{
    dati->TQuadri.append();
    field("TipoQuadro").setInteger(1);
    // 4294967296 is 2 to the 32nd, and cut to 32 bits it would become 0, a valid kind. The refusal
    // must therefore come before anything is stored, and kind 1 and its sentence stay.
    EXPECT_THROW(field("TipoQuadro").setInteger(Q_INT64_C(4294967296)), Error);
    EXPECT_EQ(field("TipoQuadro").asLargeInt(), 1);
    EXPECT_EQ(field("Dichiara").asString(), kSentence125);
    dati->TQuadri.post();
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[1]));
}

TEST_F(Quadri, TheTemplateIsReadAsSingleByteText)
{
    // The bytes are read as Windows-1252: E0 is à and 80 is €. 9D has no character there and must
    // pass through as the code 0x9D, neither dropped nor replaced. In the literal, the blank or
    // brace after each escape also ends its hex digits.
    writeTemplate(3, "{\\rtf1 citt\xE0 \x80 \x9D}");
    dati->TQuadri.append();
    field("TipoQuadro").setInteger(3);
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString(),
              QStringLiteral("{\\rtf1 città € ") + QChar(0x9D) + QStringLiteral("}"));

    // An empty file is a valid template and the post goes through, unlike a missing one, which
    // refuses it.
    writeTemplate(2, QByteArray());
    dati->TQuadri.edit();
    field("TipoQuadro").setInteger(2);
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString(), QString()) << "an empty template gives an empty body";
}

TEST_F(Quadri, AMissingTemplateRefusesThePostAndKeepsTheRecordInEditing)
{
    // This is the template of kind 3. Choosing the kind does not throw without it; the error comes
    // with the post.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Quadro_potenza.rtf"))));
    dati->TQuadri.append();
    field("TipoQuadro").setInteger(3);
    field("Descrizione").setString(QStringLiteral("Q1"));
    const QString message = errorOf([&] { dati->TQuadri.post(); }, "the post must be refused");
    EXPECT_TRUE(message.contains(dir.filePath(QStringLiteral("Quadro_potenza.rtf"))))
        << message.toStdString();
    // The refused post leaves the new record in insertion and outside the count, so what was typed
    // is not lost and the same post can be tried again.
    EXPECT_EQ(dati->TQuadri.state(), MemTable::State::Insert);
    EXPECT_EQ(dati->TQuadri.recordCount(), 0);
    // The title is already the new one, so it is set before the template is found missing.
    EXPECT_EQ(field("DescrizioneQuadro").asString(), QString::fromLatin1(kTitles[3]));
    EXPECT_EQ(field("Descrizione").asString(), QStringLiteral("Q1"));

    writeTemplate(3, "{\\rtf1 tornato}");
    dati->TQuadri.post();
    EXPECT_EQ(dati->TQuadri.recordCount(), 1);
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1 tornato}"));
}

// A document of many certificates loads in memory in proportion to the
// file: while loading, the certificates of a kind share the text read from
// their template once; after loading, every post reads it again.
TEST_F(Quadri, WhileLoadingTheCertificatesOfAKindShareOneText)
{
    // The wrapper adds 7 characters before and 1 after the 8000, which makes the 8008 checked
    // below.
    writeTemplate(0, "{\\rtf1 " + QByteArray(8000, 'x') + "}");
    const std::optional<qint64> before = test::heapInUse();
    dati->beginLoading();
    dati->TQuadri.disableControls();
    for (int i = 0; i < 20000; ++i) {
        dati->TQuadri.append();
        dati->TQuadri.post();
    }
    // The file changes during the load, so the next certificate shows where its text comes from: a
    // size of 8008 means the shared text, a new reading would be far shorter.
    writeTemplate(0, "{\\rtf1 cambiato}");
    dati->TQuadri.append();
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString().size(), 8008) << "one reading for the whole load";
    EXPECT_TRUE(dati->endLoading().isEmpty());
    // The measure is optional and is skipped where the platform gives none. The 320 MB are 20000
    // texts of 8008 characters at two bytes each; the limit of 48 MB leaves about 2500 bytes for a
    // certificate, far less than one text.
    if (before) { // held whole per certificate the texts would take some 320 MB
        EXPECT_LT(*test::heapInUse() - *before, 48 * 1024 * 1024);
    }

    // The shared text must not outlive its load, or a template changed in between would go
    // unnoticed.
    dati->beginLoading();
    dati->TQuadri.append();
    dati->TQuadri.post();
    EXPECT_EQ(field("Norme").asString(), QStringLiteral("{\\rtf1 cambiato}"))
        << "a new load reads the template again";
    dati->endLoading();
}

// A damaged program folder (a certificate template gone, a settings file that
// cannot be written) must not cost a sound document any of its sections: the
// document opens whole, keeps its own values, and the user is told once.

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "support/TableSnapshot.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;

namespace {

const char *const kTemplates[] = {
    "Quadro_fino_32.rtf",        "Quadro_fino_125.rtf",          "Quadro_ANS.rtf",
    "Quadro_potenza.rtf",        "Quadro_distribuzione_DBO.rtf", "Quadro_cantiere_fisso.rtf",
    "Quadro_cantiere_mobile.rtf"};

struct Opened
{
    QStringList messages;
    std::vector<QList<QVariantList>> tables;
};

using test::snapshot;

Opened open(const QString &programDir, const QString &file)
{
    CollectingDialogs reference, messages;
    NullProgress progress;
    TDati dati(&reference, programDir);
    // The window shows the professional's correspondence page, so the
    // correspondence record remembers its company data as well.
    dati.mostraRispondenza({.perito = true});
    DocumentFile doc(dati, messages, progress);
    EXPECT_TRUE(doc.Apri(file));
    Opened out{messages.messages, {}};
    for (const TDati::Section &s : dati.documentSections())
        out.tables.push_back(snapshot(*s.table));
    return out;
}

enum class Damage { TemplateMissing, SettingsNotWritable };

class DamagedProgramFolder : public ::testing::TestWithParam<std::tuple<const char *, Damage>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : kTemplates)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + QLatin1String(name),
                                    dir.filePath(QLatin1String(name))))
                << name;
        file = QStringLiteral(VX9_SOURCE_DIR "/examples/%1.DCX")
                   .arg(QLatin1String(std::get<0>(GetParam())));
    }

    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_P(DamagedProgramFolder, OpensEverySectionAndTellsOnce)
{
    const Opened sound = open(dir.path(), file);
    ASSERT_EQ(sound.messages, QStringList());
    const QList<QVariantList> &quadri = sound.tables[6];
    ASSERT_FALSE(quadri.isEmpty()) << "every sample has certificates";

    QString damaged;
    if (std::get<1>(GetParam()) == Damage::TemplateMissing) {
        // The template of the first certificate's kind (TipoQuadro is the
        // second stored field).
        damaged = dir.filePath(QLatin1String(kTemplates[quadri[0][1].toInt()]));
        ASSERT_TRUE(QFile::remove(damaged));
    } else {
        // A folder where the settings file should be: not writable, even by root.
        damaged = dir.filePath(QStringLiteral("VX9Dico.ini"));
        QFile::remove(damaged);
        ASSERT_TRUE(QDir().mkdir(damaged));
    }

    const Opened opened = open(dir.path(), file);
    if (std::get<1>(GetParam()) == Damage::TemplateMissing) {
        // The certificates carry their own texts: their templates are not
        // even read, and nothing needs telling.
        EXPECT_EQ(opened.messages, QStringList());
    } else {
        ASSERT_EQ(opened.messages.size(), 1) << opened.messages.join(u'\n').toStdString();
        EXPECT_TRUE(opened.messages[0].contains(damaged)) << opened.messages[0].toStdString();
        EXPECT_TRUE(opened.messages[0].contains(QStringLiteral("salvati nel documento")));
    }
    ASSERT_EQ(opened.tables.size(), sound.tables.size());
    for (size_t t = 0; t < sound.tables.size(); ++t)
        EXPECT_EQ(opened.tables[t], sound.tables[t]) << "section " << t;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DamagedProgramFolder,
    ::testing::Combine(::testing::Values("Appartamento", "Negozio", "Officina_FV"),
                       ::testing::Values(Damage::TemplateMissing, Damage::SettingsNotWritable)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == Damage::TemplateMissing ? "_TemplateMissing"
                                                                   : "_SettingsNotWritable");
    });

TEST(DamagedProgramFolderOutsideLoading, TypingKeepsRefusingThePost)
{
    QTemporaryDir dir;
    CollectingDialogs reference;
    TDati dati(&reference, dir.path());
    ASSERT_TRUE(QDir().mkdir(dati.settingsPath()));
    dati.TDico.edit();
    EXPECT_THROW(dati.TDico.post(), Error);
    EXPECT_TRUE(dati.TDico.isEditing());
    dati.TDico.cancel();

    dati.TQuadri.append(); // no templates in this folder at all
    EXPECT_THROW(dati.TQuadri.post(), Error);
    EXPECT_TRUE(dati.TQuadri.isEditing());
    EXPECT_FALSE(dati.isLoading());
}

// A certificate's text is the document's: opening and saving a document
// keeps it byte for byte, spaces filled in and all, whatever the installed
// templates say.
TEST(CertificateTexts, AreKeptByOpenAndSaveAsTheFileHoldsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : kTemplates)
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
    const QString source = QStringLiteral(VX9_SOURCE_DIR "/examples/Negozio.DCX");
    const QString copy = dir.filePath(QStringLiteral("copia.DCX"));
    {
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, dir.path());
        dati.RicordaDatiImpresa = false;
        DocumentFile doc(dati, messages, progress);
        ASSERT_TRUE(doc.Apri(source));
        ASSERT_EQ(dati.TQuadri.recordCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString norme = dati.TQuadri.recordAt(i).asString(QStringLiteral("Norme"));
            EXPECT_TRUE(norme.contains(QStringLiteral("(Ptot = "))) << i;
            EXPECT_FALSE(norme.contains(QStringLiteral("........"))) << i;
        }
        doc.Salva(copy, true);
    }
    auto quadri = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray all = f.readAll();
        const qsizetype from = all.indexOf("<Quadri>");
        const qsizetype to = all.indexOf("</Quadri>");
        EXPECT_TRUE(from >= 0 && to > from);
        // The section's own time stamp is that of the save.
        QByteArray section = all.mid(from, to - from);
        section.remove(0, section.indexOf("<metadata"));
        return section;
    };
    EXPECT_EQ(quadri(copy), quadri(source));
}

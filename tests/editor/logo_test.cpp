/*
 * Checks the logo and the fit flag that a new document's cover starts with, given the files lying
 * in the program folder. A LogoCase describes one such folder; the fixture writes its files first
 * and lets the base set-up run after them, and the single test body then compares the cover fields
 * with the case and makes sure the document does not count as changed.
 */
#include "FrameFixture.h"

#include "util/IniFile.h"

#include <QBuffer>
#include <QImage>

using namespace vx9;

namespace {

// Called once to write the file and again for the expected value, so the picture has to encode to
// the same bytes both times.
QByteArray bmpBytes()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

struct LogoCase
{
    const char *name;
    const char *logoFile; // nullptr: none
    bool picture;         // its bytes are a picture
    const char *iniFile;  // nullptr: no settings file
    const char *adatta;   // value of "Logo"/"Adatta", nullptr: key missing
    bool expectLogo;
    bool expectAdatta;
};

class DefaultLogo : public FrameFixture, public ::testing::WithParamInterface<LogoCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        const LogoCase &c = GetParam();
        if (c.logoFile)
            writeFile(path(QString::fromLatin1(c.logoFile)),
                      c.picture ? bmpBytes() : QByteArray("non un'immagine"));
        if (c.iniFile) {
            IniFile ini(path(QString::fromLatin1(c.iniFile)));
            // Written whatever adatta is, so that with a null adatta the settings file still
            // exists: FittedWhenKeyMissing thus differs from FittedWithoutSettings.
            ini.writeString(QStringLiteral("Dico"), QStringLiteral("Settore"), QString());
            if (c.adatta)
                ini.writeString(QStringLiteral("Logo"), QStringLiteral("Adatta"),
                                QString::fromLatin1(c.adatta));
        }
        // Comes last because the program folder must be filled before the frame starts its
        // document.
        FrameFixture::SetUp();
    }
};

TEST_P(DefaultLogo, NewDocumentStartsFromTheProgramFolder)
{
    const LogoCase &c = GetParam();
    MemTable &cover = frame->Dati->TFrontespizio;
    EXPECT_EQ(cover.field(QStringLiteral("Logo")).asBytes(),
              c.expectLogo ? bmpBytes() : QByteArray());
    EXPECT_EQ(cover.field(QStringLiteral("Adatta")).asBoolean(), c.expectAdatta);
    EXPECT_FALSE(frame->Modificato()) << "the default logo is no change of the user's";
    frame->storePendingEdits();
    EXPECT_FALSE(frame->Modificato());
    EXPECT_TRUE(dialogs.informations.isEmpty() && dialogs.errors.isEmpty()) << "silently";
}

// File names match in any case, but the value does not: "S" fits the logo, "s" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLogo,
    ::testing::Values(
        LogoCase{"NotFittedWithN", "Logo_VX9Dico.bmp", true, "VX9Dico.ini", "N", true, false},
        LogoCase{"FittedWithS", "Logo_VX9Dico.bmp", true, "VX9Dico.ini", "S", true, true},
        LogoCase{"FittedWhenKeyMissing", "Logo_VX9Dico.bmp", true, "VX9Dico.ini", nullptr, true,
                 true},
        LogoCase{"FittedWithoutSettings", "Logo_VX9Dico.bmp", true, nullptr, nullptr, true, true},
        LogoCase{"OtherValueIsNotFitted", "Logo_VX9Dico.bmp", true, "VX9Dico.ini", "s", true,
                 false},
        LogoCase{"NamesInAnyCase", "LOGO_vx9dico.BMP", true, "vx9dico.INI", "N", true, false},
        LogoCase{"NotAPictureLeavesNoLogo", "Logo_VX9Dico.bmp", false, "VX9Dico.ini", "N", false,
                 false},
        LogoCase{"NoLogoFile", nullptr, false, "VX9Dico.ini", "N", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

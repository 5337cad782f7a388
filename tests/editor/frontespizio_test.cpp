/*
 * Checks the cover page: its fields, attachment boxes, captions and layout, and above all the
 * logo. A logo travels from a chosen file through the double click into the record and onto the
 * picture, and the save button turns it into the default that a newly created frame loads from the
 * program folder. Fitting is a field of the same record, so it follows the check box, a stored
 * value and an opened document alike. Tests that depend on the default files write them before
 * creating a second frame, because the frame takes them over when it is created.
 */
#include "PageChecks.h"

#include "editor/GuardedTabWidget.h"
#include "editor/PageDichiarazioneDiConformita.h"
#include "editor/PageFrontespizio.h"
#include "editor/RiferimentoBox.h"
#include "support/Golden.h"
#include "support/HostileFiles.h"
#include "util/IniFile.h"
#include "widgets/DataChoice.h"
#include "widgets/DataEdits.h"
#include "widgets/DataPicture.h"

#include <QBuffer>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>

using namespace vx9;
using page_checks::key;
using page_checks::type;

namespace {

// Builds a small picture of 8 by 4 points in memory. The same colour gives the same bytes, so
// tests can compare the stored logo byte for byte and tell a red one from a blue one.
QByteArray bmpBytes(QColor color = Qt::red)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class Frontespizio : public FrameFixture
{
protected:
    TPageFrontespizio *cover() const { return frame->PageFrontespizio; }
    MemTable &table() const { return frame->Dati->TFrontespizio; }
    Field field(const char *name) const { return table().field(QString::fromLatin1(name)); }

    // A widget that is not found, or is of another class, records a failure and yields null, so
    // tests that go on to use it assert first.
    template <class T> T *control(const QString &name) const
    {
        T *w = cover()->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Puts a value into the cover record as a loaded document would.
    void store(const char *name, const QVariant &value)
    {
        frame->DSFrontespizio.edit();
        field(name).setValue(value);
        frame->DSFrontespizio.post();
    }

    // Sends the picture a double-click event at a point inside it, with the same point in screen
    // coordinates. sendEvent returns only after the event was handled, so the answer to the file
    // dialog must be queued before this is called.
    void doubleClickLogo()
    {
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, cover()->iLogo->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cover()->iLogo, &press);
    }
};

// ------------------------------------------------------------------ bindings

TEST_F(Frontespizio, EveryEditBoxWritesItsFieldAndShowsIt)
{
    const char *fields[] = {"Riferimento",  "Committente", "Comune",       "Indirizzo",
                            "CAP",          "Citta",       "Oggetto",      "Oggetto1",
                            "DescrLavori",  "ZonaLavori",  "Riferimento1", "Riferimento2",
                            "Riferimento3", "Riferimento4"};
    for (const char *name : fields) {
        SCOPED_TRACE(name);
        auto *edit = control<DataLineEdit>(QStringLiteral("ed") + QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        // Digits and letters together show that no box filters its input, not even CAP. The field
        // must equal the typed text alone, so these boxes have to start empty in a new document.
        type(edit, QStringLiteral("12ab"));
        EXPECT_EQ(field(name).asString(), QStringLiteral("12ab"));
        store(name, QStringLiteral("34cd"));
        EXPECT_EQ(edit->text(), QStringLiteral("34cd"));
    }
}

TEST_F(Frontespizio, MemosWriteTheirFieldExceptTheListTheProgramFills)
{
    auto *altro = control<DataMemo>(QStringLiteral("mmAltro"));
    auto *elenco = control<DataMemo>(QStringLiteral("mmDocumentiAllegati"));
    ASSERT_TRUE(altro && elenco);
    // Inserts the text in one piece, so the line break must arrive in the field as a line break.
    altro->insertPlainText(QStringLiteral("Foto\nSchema"));
    EXPECT_EQ(field("Altro").asString(), QStringLiteral("Foto\nSchema"));

    EXPECT_TRUE(elenco->isReadOnly());
    store("DocumentiAllegati", QStringLiteral("- Relazione tecnica"));
    EXPECT_EQ(elenco->toPlainText(), QStringLiteral("- Relazione tecnica"));
    // The list still shows what the program stores, but a key typed into it must change nothing.
    // Both are needed: a memo cut off from its field would pass the second check alone.
    type(elenco, QStringLiteral("x"));
    EXPECT_EQ(field("DocumentiAllegati").asString(), QStringLiteral("- Relazione tecnica"));
}

TEST_F(Frontespizio, TipoDocumentoOffersElevenKindsAndTakesTypedText)
{
    auto *combo = control<DataComboBox>(QStringLiteral("cmbTipoDocumento"));
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The kinds offered, one a line, in tests/editor/golden/Frontespizio_TipoDocumento.txt.
    EXPECT_TRUE(vx9::testing::matchesGolden(QStringLiteral("editor"),
                                            QStringLiteral("Frontespizio_TipoDocumento"), items));
    // Without an editable box, lineEdit() would be null, and the next step depends on it.
    ASSERT_TRUE(combo->isEditable());

    type(combo->lineEdit(), QStringLiteral("Fascicolo"));
    EXPECT_EQ(field("TipoDocumento").asString(), QStringLiteral("Fascicolo"));
    // Selects the seventh entry through the record, which gives the next step a known starting
    // point.
    store("TipoDocumento", items[6]);
    EXPECT_EQ(combo->currentText(), items[6]);
    // Picking from the list is a change too.
    const int next = combo->currentIndex() + 1;
    // From index 6 the key moves to index 7, and the field must take that entry's text without any
    // typing. The value() call returns an empty string instead of reading past the end if the list
    // were shorter.
    key(combo, Qt::Key_Down);
    EXPECT_EQ(field("TipoDocumento").asString(), items.value(next));
}

TEST_F(Frontespizio, GroupsCarryTheirCaptions)
{
    QStringList titles;
    for (const QGroupBox *g : cover()->findChildren<QGroupBox *>())
        titles << g->title();
    // The group titles and then every caption of the page, in the order of
    // the page, in tests/editor/golden/Frontespizio_didascalie.txt.
    EXPECT_TRUE(vx9::testing::matchesGolden(QStringLiteral("editor"),
                                            QStringLiteral("Frontespizio_didascalie"),
                                            titles + page_checks::captions(cover())));
}

struct AllegatoCase
{
    const char *field;
    const char16_t *caption;
    // The number that the page's signal carries for this box. It does not follow the position: the
    // second box has tag 9 and the fourth has tag 1, so code must not use the list index in its
    // place.
    int tag;
};

// The cases stand in the order of the page's list, since box i is compared with case i. Each box
// goes through a click, a stored value and a change made by the program.
TEST_F(Frontespizio, AttachmentBoxesBindTheirFieldsAndReportTheirTag)
{
    const AllegatoCase cases[] = {
        {"DichiarazioneDiConformita", u"Dichiarazione di conformità", 0},
        {"DichiarazioneDiRispondenzaPerito", u"Dichiarazione di rispondenza professionista", 9},
        {"DichiarazioneDiRispondenzaIng", u"Dichiarazione di rispondenza", 10},
        {"RelazioneTecnica", u"Relazione tecnica", 1},
        {"RelazioneDiRispondenza", u"Relazione di rispondenza", 2},
        {"VerificheEProve", u"Verifiche e prove funzionali d'idoneità", 3},
        {"ScadenziarioVerifiche", u"Scadenziario delle verifiche e prove funzionali", 4},
        {"ManutenzioneImpianto", u"Manutenzione dell'impianto", 5},
        {"RelazioneProgetto", u"Relazione di progetto", 6},
        {"SpecificheTecniche", u"Specifiche tecniche", 7},
        {"PianoOperativo", u"Piano Operativo di Sicurezza", 8},
    };
    QList<std::pair<int, bool>> clicks; // tag, the field's value when told
    // Tells the slot below which field to read. It is captured by reference and must be set before
    // a box is clicked, because the slot dereferences it.
    const AllegatoCase *current = nullptr;
    QObject::connect(cover(), &TPageFrontespizio::documentiAllegatiClicked, cover(), [&](int tag) {
        // Reads the field at the moment the signal arrives, not after the click has finished,
        // which is the only way to see whether the field was written first.
        clicks.append({tag, field(current->field).asBoolean()});
    });

    const QList<DataCheckBox *> &boxes = cover()->documentiAllegati();
    // Fatal, because the loop uses the box's index to read the array of cases.
    ASSERT_EQ(boxes.size(), int(std::size(cases)));
    for (int i = 0; i < boxes.size(); ++i) {
        const AllegatoCase &c = cases[i];
        current = &c;
        SCOPED_TRACE(c.field);
        DataCheckBox *box = boxes[i];
        EXPECT_EQ(box->objectName(), QStringLiteral("cb") + QString::fromLatin1(c.field));
        EXPECT_EQ(box->text(), QString::fromUtf16(c.caption));
        EXPECT_EQ(box->property("tag").toInt(), c.tag);

        // A box may start checked or unchecked, so the expectations are stated relative to this
        // value. If it was false, the click must give true and the signal must carry the tag with
        // true.
        const bool before = field(c.field).asBoolean();
        clicks.clear();
        box->click();
        EXPECT_EQ(field(c.field).asBoolean(), !before);
        EXPECT_EQ(clicks, (QList<std::pair<int, bool>>{{c.tag, !before}}))
            << "told once, after the field was written";

        store(c.field, before);
        EXPECT_EQ(box->isChecked(), before);
        clicks.clear();
        // Changes the box as the program would. Listeners must hear nothing, or loading a document
        // would look like a series of clicks.
        box->setChecked(!before);
        EXPECT_TRUE(clicks.isEmpty()) << "only the user's clicks are told";
    }
}

TEST_F(Frontespizio, RiferimentoIsSharedWithTheDeclarationPage)
{
    // Both pages show the same field of the cover record, and the other page must follow while the
    // edit is still open, as nothing is posted here.
    type(cover()->riferimento->edit(), QStringLiteral("Casa Rossi"));
    EXPECT_EQ(field("Riferimento").asString(), QStringLiteral("Casa Rossi"));
    EXPECT_EQ(frame->PageDichiarazioneDiConformita->riferimento->edit()->text(),
              QStringLiteral("Casa Rossi"));
}

TEST_F(Frontespizio, NothingCutOrOverlappingAtTheWindowSizes)
{
    for (const QSize size : {QSize(1045, 580), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        page_checks::expectLaidOut(frame, cover(), size);
    }
    // Read after the larger of the two sizes was applied, so the picture must not have grown with
    // the window.
    EXPECT_EQ(cover()->iLogo->size(), QSize(372, 90));
}

// ---------------------------------------------------------------------- logo

TEST_F(Frontespizio, DoubleClickLoadsTheChosenPictureFittedAsAdattaSays)
{
    // Fitting is switched on before there is a logo, so the picture loaded afterwards has to take
    // up a setting made earlier.
    cover()->cbAdatta->click();
    const QString file = path(QStringLiteral("ditta.bmp"));
    writeFile(file, bmpBytes());
    dialogs.answerOpenFile(file);
    doubleClickLogo();

    ASSERT_EQ(dialogs.questions.size(), 1);
    const FileDialogRequest &r = dialogs.questions[0].request;
    EXPECT_EQ(r.title, QStringLiteral("Logo"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("bmp"));
    EXPECT_EQ(r.filter, QStringLiteral("File immagine BMP|*.BMP|Tutti i Files|*.*"));
    // The record holds the file's bytes unchanged, not a picture encoded again.
    EXPECT_EQ(field("Logo").asBytes(), bmpBytes());
    // The new logo is still a pending edit; choosing it does not post the record.
    EXPECT_TRUE(table().isEditing());
    EXPECT_FALSE(cover()->iLogo->image().isNull());
    EXPECT_TRUE(cover()->iLogo->stretch());
}

struct BadLogoCase
{
    const char *name;
    // Only whether it is null matters to the test, which writes to the chosen path in the other
    // cases.
    const char *file; // written in the program folder; nullptr: chosen but missing
    QByteArray bytes;
};

class BadLogo : public Frontespizio, public ::testing::WithParamInterface<BadLogoCase>
{
};

TEST_P(BadLogo, LeavesTheCoverWithoutALogoSilently)
{
    // Starts with a logo, so that an empty field afterwards proves it was removed and not merely
    // never set.
    store("Logo", bmpBytes());
    const QString file = path(QStringLiteral("scelto.bmp"));
    if (GetParam().file)
        writeFile(file, GetParam().bytes);
    dialogs.answerOpenFile(file);
    doubleClickLogo();
    // A chosen file that cannot be shown as a picture clears the field, whether it has wrong
    // content, no content or does not exist. The record is left in editing, so the removal is
    // pending like a real change.
    EXPECT_TRUE(field("Logo").isNull());
    EXPECT_TRUE(table().isEditing());
    EXPECT_TRUE(cover()->iLogo->image().isNull());
    EXPECT_TRUE(dialogs.errors.isEmpty() && dialogs.informations.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLogo,
                         ::testing::Values(BadLogoCase{"NotAPicture", "scelto.bmp",
                                                       QByteArray("BM non un'immagine")},
                                           BadLogoCase{"EmptyFile", "scelto.bmp", QByteArray()},
                                           BadLogoCase{"Missing", nullptr, QByteArray()}),
                         [](const auto &info) { return std::string(info.param.name); });

// What is no picture file at all (a FIFO would hold the window for ever, a
// device fill the memory) is told with its name, and the logo stays.
TEST_F(Frontespizio, ALogoThatIsNoRegularFileIsToldAndTheLogoStays)
{
    // One stored logo serves the whole loop, so it must outlast the failed attempts one after
    // another.
    store("Logo", bmpBytes());
    for (const test::Hostile h : test::kEveryHostile) {
        SCOPED_TRACE(test::hostileName(h));
        const QString file = path(QStringLiteral("scelto.bmp"));
        // The same path is used in each round, so the call has to put the new kind of file in
        // place of the last one. The size passed is 100 MiB, or 104,857,600 bytes.
        ASSERT_TRUE(test::makeHostile(file, h, 100 * 1024 * 1024));
        dialogs.informations.clear();
        dialogs.answerOpenFile(file);
        doubleClickLogo();
        ASSERT_EQ(dialogs.informations.size(), 1);
        // Compares only the beginning, with the file's name and the reason, and leaves the wording
        // after it open.
        EXPECT_TRUE(dialogs.informations[0].startsWith(
            QStringLiteral("Impossibile leggere il file %1: %2").arg(file, test::hostileReason(h))))
            << dialogs.informations[0].toStdString();
        EXPECT_EQ(field("Logo").asBytes(), bmpBytes());
        EXPECT_FALSE(cover()->iLogo->image().isNull());
    }
}

TEST_F(Frontespizio, CancelledDialogChangesNothing)
{
    store("Logo", bmpBytes());
    dialogs.answerOpenFile(std::nullopt);
    // Calls the handler directly instead of sending an event. The record must not even be opened
    // for editing, so the dialog's answer has to be known before the edit begins.
    cover()->iLogoDblClick();
    EXPECT_EQ(field("Logo").asBytes(), bmpBytes());
    EXPECT_FALSE(table().isEditing());
}

TEST_F(Frontespizio, AzzeraClearsTheLogo)
{
    store("Logo", bmpBytes());
    ASSERT_FALSE(cover()->iLogo->image().isNull());
    // Clears the field and the picture together and leaves the change pending, as loading a logo
    // does.
    cover()->AdvGlowButton2->click();
    EXPECT_TRUE(field("Logo").isNull());
    EXPECT_TRUE(table().isEditing());
    EXPECT_TRUE(cover()->iLogo->image().isNull());
}

// Goes through three sources of the setting in turn: the box, a value stored in the record and a
// document that is opened. The picture must follow each without a further click.
TEST_F(Frontespizio, FittingFollowsTheBoxAndEveryRecordShown)
{
    DataPicture *logo = cover()->iLogo;
    EXPECT_FALSE(logo->stretch());
    cover()->cbAdatta->click();
    EXPECT_TRUE(field("Adatta").asBoolean());
    EXPECT_TRUE(logo->stretch());
    cover()->cbAdatta->click();
    EXPECT_FALSE(field("Adatta").asBoolean());
    EXPECT_FALSE(logo->stretch());

    store("Adatta", true);
    EXPECT_TRUE(logo->stretch());

    // A saved document brings its own fitting.
    const QString file = savedDocument(QStringLiteral("adatta.dcx"), {"Adatta"});
    // Switches fitting off again after the document was written with it on, so that the picture
    // can be fitted below only because of the opened file.
    store("Adatta", false);
    ASSERT_TRUE(frame->Apri(file));
    EXPECT_TRUE(logo->stretch());
}

TEST_F(Frontespizio, NewDocumentShowsTheDefaultLogoFittedAsSaved)
{
    // Runs with both values, since a picture that ignored the settings file would still pass with
    // one of them.
    for (const bool adatta : {false, true}) {
        SCOPED_TRACE(adatta);
        writeFile(path(QStringLiteral("Logo_VX9Dico.bmp")), bmpBytes());
        IniFile(path(QStringLiteral("VX9Dico.ini")))
            .writeBool(QStringLiteral("Logo"), QStringLiteral("Adatta"), adatta);
        QWidget host;
        // A second frame is needed because the fixture's own frame existed before these files were
        // written.
        TFrameDico *other = createFrame(host);
        EXPECT_FALSE(other->PageFrontespizio->iLogo->image().isNull());
        EXPECT_EQ(other->PageFrontespizio->iLogo->stretch(), adatta);
    }
}

struct SalvaCase
{
    const char *name;
    bool logo;
    bool adatta;
};

class SalvaLogo : public Frontespizio, public ::testing::WithParamInterface<SalvaCase>
{
};

// Presses the save button and follows the result in two steps: first the two files in the program
// folder, then a new frame that must start from them.
TEST_P(SalvaLogo, BecomesTheDefaultOfNewDocuments)
{
    const SalvaCase &c = GetParam();
    // An older default in another colour is already there, so a red or empty file afterwards shows
    // that it was replaced.
    writeFile(path(QStringLiteral("Logo_VX9Dico.bmp")), bmpBytes(Qt::blue));
    if (c.logo)
        store("Logo", bmpBytes());
    store("Adatta", c.adatta);

    cover()->AdvGlowButton1->click();

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // Without a logo the file is emptied, not left alone; otherwise the blue picture would come
    // back in new documents.
    EXPECT_EQ(readFile(path(QStringLiteral("Logo_VX9Dico.bmp"))),
              c.logo ? bmpBytes() : QByteArray());
    // Reads the raw text, because the setting must be written as "S" or "N" and not as a number or
    // a word.
    EXPECT_EQ(IniFile(path(QStringLiteral("VX9Dico.ini")))
                  .readString(QStringLiteral("Logo"), QStringLiteral("Adatta"), QString()),
              c.adatta ? QStringLiteral("S") : QStringLiteral("N"));

    QWidget host;
    TFrameDico *other = createFrame(host);
    MemTable &cover = other->Dati->TFrontespizio;
    // The new frame reads the default from disk. An emptied picture file gives a logo of no bytes,
    // so "no logo" also carries over.
    EXPECT_EQ(cover.field(QStringLiteral("Logo")).asBytes(), c.logo ? bmpBytes() : QByteArray());
    EXPECT_EQ(cover.field(QStringLiteral("Adatta")).asBoolean(), c.adatta);
    EXPECT_EQ(other->PageFrontespizio->iLogo->stretch(), c.adatta);
}

// Logo and fitting are combined freely, so the fitting must be saved even when there is no logo to
// fit.
INSTANTIATE_TEST_SUITE_P(Cases, SalvaLogo,
                         ::testing::Values(SalvaCase{"FittedLogo", true, true},
                                           SalvaCase{"LogoAtOwnSize", true, false},
                                           SalvaCase{"NoLogoWritesAnEmptyFile", false, false},
                                           SalvaCase{"NoLogoFitted", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Frontespizio, SalvaKeepsTheCaseOfAnExistingSettingsFile)
{
    // Puts a settings file with different letter case in place first. The save must find and
    // extend it instead of creating a second file beside it, which the check of the other spelling
    // tells apart where file names are case-sensitive.
    IniFile(path(QStringLiteral("vx9dico.INI")))
        .writeString(QStringLiteral("Dico"), QStringLiteral("Settore"),
                     QStringLiteral("Elettrico"));
    store("Adatta", true);
    cover()->AdvGlowButton1Click();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("VX9Dico.ini"))));
    // The default given is false, so true can only come from the entry just written.
    EXPECT_TRUE(IniFile(path(QStringLiteral("vx9dico.INI")))
                    .readBool(QStringLiteral("Logo"), QStringLiteral("Adatta"), false));
}

// Blocks the two files one at a time with a folder of the same name, which shows the order of the
// save: the picture first, the settings after it.
TEST_F(Frontespizio, SalvaFailuresAreReportedAndAFailedPictureLeavesTheSettings)
{
    store("Logo", bmpBytes());
    // A folder where the picture should go cannot be replaced by a file.
    ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("Logo_VX9Dico.bmp")));
    cover()->AdvGlowButton1->click();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.value(0).contains(QStringLiteral("Logo_VX9Dico.bmp")));
    // The failed picture ended the save before the settings were written, so the file does not
    // exist.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("VX9Dico.ini"))));

    // Clears the way for the picture and blocks the settings instead. The folder can be removed
    // with rmdir only while it is empty.
    ASSERT_TRUE(QDir(programDir.path()).rmdir(QStringLiteral("Logo_VX9Dico.bmp")));
    ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("VX9Dico.ini")));
    // Drops the message of the first attempt, so that the count below belongs to the second one
    // alone.
    dialogs.errors.clear();
    cover()->AdvGlowButton1->click();
    EXPECT_EQ(dialogs.errors.size(), 1);
    // The picture had already been written when the settings failed, and it stays: the two files
    // are not undone together.
    EXPECT_EQ(readFile(path(QStringLiteral("Logo_VX9Dico.bmp"))), bmpBytes());
}

} // namespace

/*
 * Prints documents built in memory and reads the PDFs back to check what is on paper. The fixture
 * owns private folders and a TDati with the declaration ticked and one declaration row; small
 * helpers add rows and attachments, and print() runs StampaDocumento on the result. Some tests
 * stop at the prepared report and look at sections, options and pictures without making a PDF.
 * Others follow the outline, the page widths, the shared objects and the extracted text of the
 * finished file. The last ones compare the built-in layout with the section names and captions the
 * program declares, so a change in one must be matched in the other.
 */
#include "document/Schema.h"
#include "document/TDati.h"
#include "platform/Folders.h"
#include "print/ControlloStampa.h"
#include "print/StampaDocumento.h"
#include "report/Report.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/Util.h"

#include "support/EnvGuard.h"
#include "support/ErrorOf.h"
#include "support/PdfReadBack.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace vx9;
using namespace vx9::print;
using namespace vx9::report;
using vx9::test::EnvGuard;

using vx9::test::errorOf;
namespace {

const QString kDichiarazione = schema::kSezioneDichiarazione;
const QString kLegenda = schema::kSezioneLegenda;
const QString kPerito = schema::kSezioneRispondenzaPerito;
const QString kIngegnere = schema::kSezioneRispondenzaIngegnere;
const QString kSemplificata = schema::kSezioneMaterialiSemplificata;
const QString kDettagliata = schema::kSezioneMaterialiDettagliata;
const QString kRelazioni = schema::kSezioneRelazioni;

// A document over a program folder and a temporary folder of the test's own.
class Stampa : public ::testing::Test
{
protected:
    // Must stay above tempFolder and programDir, which take their paths from it while the fixture
    // is being built.
    QTemporaryDir home;
    EnvGuard tempFolder{"TMPDIR", home.filePath(QStringLiteral("tmp"))};
    QString programDir = home.filePath(QStringLiteral("program"));
    CollectingDialogs dialogs;
    std::unique_ptr<TDati> dati;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
        ASSERT_TRUE(QDir().mkpath(programDir));
        dati = std::make_unique<TDati>(&dialogs, programDir);
        // The starting point of the tests: declaration ticked and a committente entered. A test
        // that wants the declaration off calls cover again with false.
        cover("DichiarazioneDiConformita", true);
        dati->TDico.edit();
        dati->TDico.field(QStringLiteral("Committente")).setString(QStringLiteral("Mario Rossi"));
        dati->TDico.post();
    }

    void cover(const char *field, bool on)
    {
        // Each call is an edit and a post of its own and leaves the other ticks alone, so several
        // calls add up to one cover.
        dati->TFrontespizio.edit();
        dati->TFrontespizio.field(QString::fromLatin1(field)).setBoolean(on);
        dati->TFrontespizio.post();
    }
    void addArticolo()
    {
        dati->TArticoliNota.append();
        dati->TArticoliNota.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Cavo"));
        dati->TArticoliNota.post();
    }
    void addRelazione(const char *gruppo, const QString &testo)
    {
        dati->TRelazione.append();
        dati->TRelazione.field(QStringLiteral("Gruppo")).setString(QString::fromLatin1(gruppo));
        dati->TRelazione.field(QStringLiteral("Testo")).setString(testo);
        dati->TRelazione.post();
    }
    void addLink(const QString &name, const QByteArray &content)
    {
        dati->Link.append();
        dati->Link.field(QStringLiteral("Link")).setString(name);
        dati->Link.field(QStringLiteral("Contenuto")).setBytes(content);
        dati->Link.post();
    }
    QByteArray blankPdf(int pages, int marker)
    {
        // The page widths tell the files apart in a finished PDF: they go by marker and page, so
        // marker 1 gives 510 and 511, marker 2 gives 520 and 521. The file is made in home, where
        // tempFiles does not look, and is removed once its bytes are read.
        const QString file = home.filePath(QStringLiteral("blank.pdf"));
        writeBlankPdf(file, pages, marker);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.remove();
        return bytes;
    }
    // The name is spelled out here and not asked of the program, so a change of the result's name
    // shows up in the tests.
    QString resultPath() const { return JoinPath(GetTempDir(), QStringLiteral("VX9DICO.PDF")); }
    QStringList tempFiles() const
    {
        return QDir(GetTempDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    void writeTemplate(const QByteArray &text)
    {
        // An ASSERT in a helper leaves only the helper, not the test that called it. The text
        // reaches the disk when f is destroyed at the end, before the caller prints.
        ASSERT_TRUE(QDir().mkpath(programDir + QStringLiteral("/Report")));
        QFile f(programDir + QStringLiteral("/Report/VX9Dico.rtm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    EsitoStampa print(const QStringList &copiePer = {}, bool semplificata = true)
    {
        // No result path is set, so the PDF goes to resultPath(), and a second print in the same
        // test replaces the first. Without arguments this is one copy for no receiver, with the
        // simplified list of materials.
        OpzioniStampa opzioni;
        opzioni.copiePer = copiePer;
        opzioni.semplificata = semplificata;
        return StampaDocumento(*dati).Stampa(opzioni);
    }
};

// --- section visibility -----------------------------------------------------

struct VisibilityCase
{
    const char *name;
    // What the case sets up, in the order of the values below: the declaration's tick, its row,
    // whether the simplified tab is the one shown, rows of materials, a relation, and the ticks of
    // the two rispondenza declarations. Those last two have no expected value of their own, as
    // their sections simply follow them.
    bool dichiarazione, rigaDico, semplificataMostrata, articoli, relazione, perito, ingegnere;
    // expected
    bool vDichiarazione, vSemplificata, vDettagliata, vRelazioni;
};

TEST_F(Stampa, SectionsFollowTheChecklistAndTheTables)
{
    // The materials need both the tick and the declaration row. Then the detailed list shows only
    // if its tab is chosen and it has rows: with the detailed tab and no rows, the simplified list
    // takes its place. The relations depend on neither, so "declaration not ticked" still shows
    // them.
    const VisibilityCase cases[] = {
        {"everything", true, true, true, true, true, true, true, true, true, false, true},
        {"detailed tab with rows", true, true, false, true, false, false, false, true, false, true,
         false},
        {"detailed tab without rows", true, true, false, false, false, false, false, true, true,
         false, false},
        {"declaration not ticked", false, true, true, true, true, true, false, false, false, false,
         true},
        {"not ticked, detailed", false, true, false, true, false, false, true, false, false, false,
         false},
        {"no declaration row", true, false, false, true, false, false, false, false, false, false,
         false},
    };
    for (const VisibilityCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, in place of the one from SetUp, so no tick or row is
        // carried over from the case before.
        dati = std::make_unique<TDati>(&dialogs, programDir);
        cover("DichiarazioneDiConformita", c.dichiarazione);
        cover("DichiarazioneDiRispondenzaPerito", c.perito);
        cover("DichiarazioneDiRispondenzaIng", c.ingegnere);
        if (c.rigaDico) {
            // An edit and a post with no value set are enough to give the table its row; "no
            // declaration row" differs by leaving this out.
            dati->TDico.edit();
            dati->TDico.post();
        }
        if (c.articoli)
            addArticolo();
        if (c.relazione)
            addRelazione("A", QStringLiteral("Testo"));

        ReportDocumento report;
        // This only decides what the report will show and prints nothing, so the cases need no
        // PDF.
        StampaDocumento(*dati).PreparaReport(report, c.semplificataMostrata);
        EXPECT_EQ(report.sectionVisible(kDichiarazione), c.vDichiarazione);
        EXPECT_EQ(report.sectionVisible(kSemplificata), c.vSemplificata);
        EXPECT_EQ(report.sectionVisible(kDettagliata), c.vDettagliata);
        EXPECT_EQ(report.sectionVisible(kRelazioni), c.vRelazioni);
        EXPECT_EQ(report.sectionVisible(kPerito), c.perito);
        EXPECT_EQ(report.sectionVisible(kIngegnere), c.ingegnere);
        // The cover and the quadri show in every case, whatever is ticked.
        EXPECT_TRUE(report.sectionVisible(schema::kSezioneFrontespizio));
        EXPECT_TRUE(report.sectionVisible(schema::kSezioneQuadri));
        // The test writes only to TRelazione. Its row must turn up in this detail table too, and
        // without a relation the table must be empty.
        EXPECT_EQ(dati->DettaglioRelazioni.recordCount(), c.relazione ? 1 : 0);
    }
}

TEST_F(Stampa, TheCoverSaysWhetherTheLogoIsStretched)
{
    for (bool adatta : {false, true}) {
        cover("Adatta", adatta);
        // A new report for each value, so the option read below cannot be left over from the other
        // one.
        ReportDocumento report;
        StampaDocumento(*dati).PreparaReport(report, true);
        EXPECT_EQ(report.option(QStringLiteral("AdattaLogo")), adatta);
    }
}

TEST_F(Stampa, SignaturePicturesComeFromTheProgramFolder)
{
    // Only the first and third pictures exist. The gaps show that each place looks for the file
    // with its own number, and that an absent file leaves the picture null without stopping the
    // others. Sizes are compared and not colours, since JPEG does not keep colours exactly.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(programDir + QStringLiteral("/Firma1.jpg"), "JPG"));
    ASSERT_TRUE(image.save(programDir + QStringLiteral("/Firma3.jpg"), "JPG"));
    ReportDocumento report;
    ReportDocumentoBeforePrint(report, programDir);
    EXPECT_EQ(report.picture(QStringLiteral("ppFirma1")).size(), QSize(20, 10));
    EXPECT_TRUE(report.picture(QStringLiteral("ppFirma2")).isNull());
    EXPECT_EQ(report.picture(QStringLiteral("ppFirma3")).size(), QSize(20, 10));
    EXPECT_TRUE(report.picture(QStringLiteral("ppFirma4")).isNull());
}

// --- outline captions -------------------------------------------------------

TEST_F(Stampa, OutlineCaptions)
{
    // Underscores become blanks and a leading letter with its dash is dropped, so "A - Relazione
    // tecnica" gives "Relazione tecnica". A name in capitals keeps only the first one. The
    // receiver is added to the caption of the copy alone: "Frontespizio" stays as it is even when
    // CopiaPer says Comune.
    const struct
    {
        const char *caption, *copiaPer, *expected;
    } cases[] = {
        {"Copia_dichiarazione", "", "Copia dichiarazione"},
        {"Copia_dichiarazione", "Comune", "Copia dichiarazione per Comune"},
        {"Frontespizio", "Comune", "Frontespizio"},
        {schema::kSezioneDichiarazione.data(), "", "Dichiarazione di conformita"},
        {schema::kSezioneLegenda.data(), "", "Dichiarazione di conforimita legenda"},
        {"A - Relazione tecnica", "", "Relazione tecnica"},
        {"C - Verifiche e prove funzionali d'idoneità", "",
         "Verifiche e prove funzionali d'idoneità"},
        {"Relazione senza lettera", "", "Relazione senza lettera"},
        {"RELAZIONI_DICHIARAZIONE", "", "Relazioni dichiarazione"},
    };
    dati->PrintDico.open();
    for (const auto &c : cases) {
        // Emptied each time so that the table holds one record, the current one, and the caption
        // cannot take the receiver of an earlier case.
        dati->PrintDico.emptyTable();
        dati->PrintDico.append();
        dati->PrintDico.field(QStringLiteral("CopiaPer")).setString(QString::fromUtf8(c.copiaPer));
        dati->PrintDico.post();
        EXPECT_EQ(ReportDocumentoOutlineNodeCreate(QString::fromUtf8(c.caption), dati->PrintDico),
                  QString::fromUtf8(c.expected))
            << c.caption;
    }
}

// --- printing ---------------------------------------------------------------

TEST_F(Stampa, CopiesInTheDialogsOrderEachFollowedByTheAttachments)
{
    // One page of marker 1 and two of marker 2, so the attachments of a copy can be recognised by
    // the widths 510, 520 and 521.
    addLink(QStringLiteral("SCHEMA.PDF"), blankPdf(1, 1));
    addLink(QStringLiteral("PLANIMETRIA.PDF"), blankPdf(2, 2));
    // The receivers are given out of order. The copies must come out as Ditta installatrice,
    // Comune, INAIL, whatever the order of the request.
    const EsitoStampa esito = print(
        {QStringLiteral("INAIL"), QStringLiteral("Ditta installatrice"), QStringLiteral("Comune")});
    EXPECT_EQ(esito.pdf, resultPath());
    EXPECT_TRUE(esito.avvisi.isEmpty());

    const PdfReadBack back = readPdf(esito.pdf);
    EXPECT_EQ(back.pages, esito.pagine);
    EXPECT_EQ(
        back.titlesAtDepth(0),
        (QStringList{"Copia dichiarazione per Ditta installatrice", "SCHEMA.PDF", "PLANIMETRIA.PDF",
                     "Copia dichiarazione per Comune", "SCHEMA.PDF", "PLANIMETRIA.PDF",
                     "Copia dichiarazione per INAIL", "SCHEMA.PDF", "PLANIMETRIA.PDF"}));
    // Each copy is the report, then one page of the first file, two of the
    // second.
    const QVector<int> widths = pageWidths(esito.pdf);
    // Three copies with three attached pages each make 9, and the rest is divided among the
    // copies. With 21 pages in all, (21 - 9) / 3 gives 4 report pages to a copy, and the
    // attachments start at pages 4, 11 and 18, counted from 0.
    const int copyPages = (widths.size() - 9) / 3;
    ASSERT_GT(copyPages, 0);
    for (int copy = 0; copy < 3; ++copy) {
        const int at = copy * (copyPages + 3) + copyPages;
        EXPECT_EQ(widths.mid(at, 3), (QVector<int>{510, 520, 521})) << copy;
    }
    // Under each copy the outline lists its sections, so a section printed once in each copy is
    // found three times.
    const QStringList sections = back.titlesAtDepth(1);
    EXPECT_EQ(sections.count(QStringLiteral("Frontespizio")), 3);
    EXPECT_EQ(sections.count(QStringLiteral("Dichiarazione di conformita")), 3);
    EXPECT_EQ(back.author, QStringLiteral("VX9Dico"));
    EXPECT_EQ(back.title, QStringLiteral("Dichiarazione di conformità"));
}

// The fonts a page uses, by name, and the files that hold them.
void fontsOf(QPDFPageObjectHelper &page, std::set<std::string> &names, std::set<QPDFObjGen> &files)
{
    // getAttribute also finds resources the page inherits from the page tree, and false asks for
    // them as they are, without making a copy for this page. A page without fonts adds nothing to
    // either set.
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    if (!fonts.isDictionary())
        return;
    for (auto &[key, font] : fonts.ditems()) {
        names.insert(font.getKey("/BaseFont").getName());
        QPDFObjectHandle described = font;
        // A composite font has no descriptor of its own: it belongs to the descendant font, and
        // that is where the embedded file is found.
        if (font.getKey("/DescendantFonts").isArray())
            described = font.getKey("/DescendantFonts").getArrayItem(0);
        QPDFObjectHandle descriptor = described.getKey("/FontDescriptor");
        // PDF keeps an embedded font under one of these three keys, depending on its format. The
        // object's number goes into the set, so pages that share a font file add it once.
        for (const char *file : {"/FontFile", "/FontFile2", "/FontFile3"})
            if (descriptor.isDictionary() && descriptor.getKey(file).isStream())
                files.insert(descriptor.getKey(file).getObjGen());
    }
}

// The text of one page (0-based) as Ghostscript reads it.
QString pageText(const QString &pdf, int page)
{
    QProcess gs;
    // Ghostscript counts pages from 1, so page 0 becomes "1" as both first and last page. "-o -"
    // sends the text to standard output and "-q" keeps the start-up messages out of it.
    const QString number = QString::number(page + 1);
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
              QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-dFirstPage=") + number,
              QStringLiteral("-dLastPage=") + number, QStringLiteral("-o"), QStringLiteral("-"),
              pdf});
    // An empty text on failure makes the caller's search for the receiver's name fail, so a broken
    // run is not taken for a good one.
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return {};
    return QString::fromUtf8(gs.readAllStandardOutput());
}

TEST_F(Stampa, CopiesStoreTheLogoTheFontsAndTheAttachmentsOnce)
{
    QImage logo(60, 15, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && logo.save(&buffer, "PNG"));
    dati->TFrontespizio.edit();
    dati->TFrontespizio.field(QStringLiteral("Logo")).setBytes(png);
    dati->TFrontespizio.post();
    addLink(QStringLiteral("SCHEMA.PDF"), blankPdf(2, 1));
    // Listed in the order the copies print, because the covers and the receivers are compared by
    // index further down.
    const QStringList receivers{QStringLiteral("CCIAA"), QStringLiteral("ARPAT"),
                                QStringLiteral("INAIL")};
    const EsitoStampa esito = print(receivers);
    ASSERT_TRUE(esito.avvisi.isEmpty());

    QPDF pdf;
    pdf.processFile(QFile::encodeName(esito.pdf).constData());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(int(pages.size()), esito.pagine);
    // An object's number and generation identify it within the file, so the size of each set is
    // the number of objects stored, however many pages refer to them.
    std::set<QPDFObjGen> pictures, fontFiles, attachedContents;
    std::set<std::string> fontNames;
    int attachedPages = 0, pagesWithLogo = 0;
    for (QPDFPageObjectHelper &page : pages) {
        const auto images = page.getImages();
        pagesWithLogo += images.empty() ? 0 : 1;
        for (auto &[name, image] : images)
            pictures.insert(image.getObjGen());
        fontsOf(page, fontNames, fontFiles);
        // The media box is left, bottom, right, top. Item 2 is the right edge, which is the width
        // as long as the left edge is 0.
        const int width = int(page.getMediaBox().getArrayItem(2).getNumericValue());
        // The widths of the attached file's two pages, so the report's own pages are left out of
        // this count.
        if (width == 510 || width == 511) {
            ++attachedPages;
            attachedContents.insert(page.getObjectHandle().getKey("/Contents").getObjGen());
        }
    }
    // Three copies have three covers, so more than three pages with a picture means the logo
    // appears on other pages too, and still from a single stored image.
    EXPECT_GT(pagesWithLogo, 3);
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(fontNames.empty());
    // A font embedded again for each copy would give more files than names, for example three
    // files for one name.
    EXPECT_EQ(fontFiles.size(), fontNames.size());
    // The attached file's two pages draw the same line: one stream for six pages.
    EXPECT_EQ(attachedPages, 6);
    EXPECT_EQ(attachedContents.size(), 1u);

    // Each copy's cover names its own receiver.
    QVector<int> covers;
    // Attachments stand at the top of the outline like the copies, so the depth alone is not
    // enough and the title has to tell them apart.
    for (const PdfNode &node : readPdf(esito.pdf).outline)
        if (node.depth == 0 && node.title.startsWith(QStringLiteral("Copia")))
            covers << node.page;
    ASSERT_EQ(covers.size(), receivers.size());
    for (int i = 0; i < covers.size(); ++i) {
        const QString text = pageText(esito.pdf, covers[i]);
        // Each cover is checked against all three receivers and must contain its own and neither
        // of the others. This catches a shared cover page as well as a wrong name.
        for (int j = 0; j < receivers.size(); ++j)
            EXPECT_EQ(text.contains(receivers[j]), i == j) << receivers[j].toStdString();
    }
}

TEST_F(Stampa, WithoutReceiverOneCopyForNobody)
{
    ASSERT_FALSE(QFileInfo::exists(programDir + QStringLiteral("/Report")));
    const EsitoStampa esito = print();
    const PdfReadBack back = readPdf(esito.pdf);
    EXPECT_EQ(back.titlesAtDepth(0), QStringList{"Copia dichiarazione"});
    EXPECT_TRUE(back.titlesAtDepth(1).contains(QStringLiteral("Frontespizio")))
        << "no layout installed: the built-in one prints";
    // The print opens these tables for its own use and must leave them closed once it is over.
    EXPECT_FALSE(dati->PrintDico.isActive());
    EXPECT_FALSE(dati->PrintRispondenza.isActive());
}

TEST_F(Stampa, DeclarationNotTickedPrintsNeitherItNorTheMaterials)
{
    // The materials row added below would print if the declaration were ticked; here it must not.
    // The perito's declaration, the relation and the quadro must still print.
    cover("DichiarazioneDiConformita", false);
    cover("DichiarazioneDiRispondenzaPerito", true);
    addArticolo();
    addRelazione("A", QStringLiteral("Testo"));
    MemTable &quadri = dati->TQuadri;
    // A whole record given as values in the order of the fields. The positions are looked up by
    // name, and the fields not set stay null.
    QVector<QVariant> quadro(quadri.fieldCount());
    quadro[quadri.fieldIndex(QStringLiteral("Id"))] = qint64(0);
    quadro[quadri.fieldIndex(QStringLiteral("DescrizioneQuadro"))] = QStringLiteral("Quadro");
    quadri.appendRecords({quadro});
    const QStringList sections = readPdf(print().pdf).titlesAtDepth(1);
    EXPECT_TRUE(sections.contains(QStringLiteral("Frontespizio")));
    EXPECT_TRUE(sections.contains(QStringLiteral("Dichiarazione di rispondenza perito")));
    EXPECT_TRUE(sections.contains(QStringLiteral("Relazioni dichiarazione")));
    EXPECT_TRUE(sections.contains(QStringLiteral("Quadri")));
    for (const QString &s : sections) {
        // The beginning is short enough to match both the declaration and its legend, yet leaves
        // out "Dichiarazione di rispondenza". In the same way "Relazione materiali" matches either
        // list of materials but not "Relazioni dichiarazione".
        EXPECT_FALSE(s.startsWith(QStringLiteral("Dichiarazione di conf"))) << s.toStdString();
        EXPECT_FALSE(s.startsWith(QStringLiteral("Relazione materiali"))) << s.toStdString();
    }
}

TEST_F(Stampa, TwoPrintsLeaveOnlyTheResult)
{
    addLink(QStringLiteral("SCHEMA.PDF"), blankPdf(1, 1));
    print({QStringLiteral("Comune")});
    print({QStringLiteral("ASL"), QStringLiteral("SUAP")});
    // One file after two prints: the second result has replaced the first, and the working files
    // of both, attachments included, are gone.
    EXPECT_EQ(tempFiles(), QStringList{"VX9DICO.PDF"});
    EXPECT_EQ(readPdf(resultPath()).titlesAtDepth(0).first(),
              QStringLiteral("Copia dichiarazione per ASL"));
}

TEST_F(Stampa, UnreadableAttachmentIsReportedAndTheRestPrinted)
{
    // The broken file comes first, so the good one is printed only if the print goes on after the
    // error. The broken one gives a single warning with its name and has no entry in the outline.
    addLink(QStringLiteral("ROTTO.PDF"), "non un PDF");
    addLink(QStringLiteral("SCHEMA.PDF"), blankPdf(1, 1));
    const EsitoStampa esito = print();
    ASSERT_EQ(esito.avvisi.size(), 1);
    EXPECT_TRUE(esito.avvisi[0].contains(QStringLiteral("\"ROTTO.PDF\"")));
    EXPECT_EQ(readPdf(esito.pdf).titlesAtDepth(0),
              (QStringList{"Copia dichiarazione", "SCHEMA.PDF"}));
    EXPECT_EQ(tempFiles(), QStringList{"VX9DICO.PDF"});
}

TEST_F(Stampa, InvalidTemplateStopsThePrintNamingItsLine)
{
    print(); // an earlier result, which must not survive a failed print
    // The first two lines are valid and the third is not, so the message must say "riga 3",
    // counting from 1, along with the path of the file.
    writeTemplate("vx9-report 1\npage width=210 height=297 margin=6.35\nsezione sbagliata\n");
    const QString message = errorOf([&] { print(); });
    EXPECT_TRUE(message.contains(programDir + QStringLiteral("/Report/VX9Dico.rtm")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("riga 3"))) << message.toStdString();
    // An empty folder means that the earlier result went too, so nobody can take it for the
    // outcome of the failed print.
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(Stampa, InstalledTemplateReplacesTheBuiltInOne)
{
    // A single section 10 high, far less than a page, so the whole print is one page. The name of
    // the section is not one of the built-in layout's, so finding it in the outline shows which
    // layout was used.
    writeTemplate("vx9-report 1\n"
                  "page width=210 height=297 margin=6.35\n"
                  "font family=\"Verdana\" size=8\n"
                  "copy name=Copia_dichiarazione data=PrintDico\n"
                  "section Solo_questa\n"
                  "  detail height=10\n"
                  "    text x=0 y=0 w=50 h=5 value=@PrintDico.CopiaPer\n"
                  "  end\n"
                  "end\n");
    const PdfReadBack back = readPdf(print({QStringLiteral("ASL")}).pdf);
    EXPECT_EQ(back.pages, 1);
    // Each node is title, depth and page counted from 0. The copy's caption takes the receiver
    // from PrintDico, and the section's loses its underscore.
    EXPECT_EQ(back.outline,
              (QVector<PdfNode>{{"Copia dichiarazione per ASL", 0, 0}, {"Solo questa", 1, 0}}));
}

TEST_F(Stampa, PendingEditsArePostedAndPrinted)
{
    // There is no post here on purpose: the table is still editing when the print starts, and the
    // print has to post the row itself. If it did not, the detailed list would have no rows and
    // the simplified one would print in its place.
    dati->TArticoliNota.append();
    dati->TArticoliNota.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Presa"));
    print({}, false);
    EXPECT_FALSE(dati->TArticoliNota.isEditing());
    EXPECT_EQ(dati->TArticoliNota.recordCount(), 1);
    EXPECT_TRUE(readPdf(resultPath())
                    .titlesAtDepth(1)
                    .contains(QStringLiteral("Relazione materiali dettagliata")));
}

// --- values the paper shows only in part ---------------------------------------

TEST_F(Stampa, EachShortenedValueIsNamedOnceByItsPageAndTheLabelThePageShows)
{
    cover("DichiarazioneDiRispondenzaIng", true);
    // W is among the widest letters, so a hundred of them do not fit the places where the address
    // and the register are printed.
    const QString lungo = QStringLiteral("W").repeated(100);
    dati->TFrontespizio.edit();
    dati->TFrontespizio.field(QStringLiteral("Indirizzo")).setString(lungo);
    // A list of documents as long as to take the cover onto a second page.
    dati->TFrontespizio.field(QStringLiteral("Altro"))
        .setString(QStringLiteral("- Documento allegato\r\n").repeated(90));
    dati->TFrontespizio.post();
    dati->TDico.edit();
    dati->TDico.field(QStringLiteral("NumeroSede")).setString(QStringLiteral("1234567890"));
    dati->TDico.field(QStringLiteral("DescrCIAA")).setString(lungo);
    dati->TDico.post();
    dati->TRispondenza.append();
    dati->TRispondenza.field(QStringLiteral("NumeroCIAA")).setString(lungo.left(20));
    dati->TRispondenza.post();

    // Two copies cut the same values twice, and the cover runs over two pages, yet each value must
    // be named once.
    const EsitoStampa esito = print({QStringLiteral("Comune"), QStringLiteral("ASL")});
    ASSERT_GE(esito.pagine, 2);
    const QString messaggio = MessaggioValoriAccorciati(esito.accorciati);
    // The lines of the message are separated by carriage returns. The first is the introduction,
    // and mid(1) leaves the lines about the values.
    const QStringList righe = messaggio.split(QChar(13)).mid(1);
    const struct
    {
        const char *riga;
    } attese[] = {
        {"- Frontespizio, Recapito: "},
        {"- Dichiarazione di conformita, n. (sede): 1234567890"},
        {"- Dichiarazione di conformita, registro delle imprese (C.C.I.A.A.): "},
        {"- Dichiarazione di rispondenza ingegnere, registro delle imprese, n.: "},
    };
    for (const auto &a : attese) {
        SCOPED_TRACE(a.riga);
        // Counted over all the lines, so the check fails both when a value is not named and when
        // it is named once for each copy. Each expected text is only a beginning, because most
        // values are too long to repeat here.
        int volte = 0;
        for (const QString &riga : righe)
            volte += riga.startsWith(QString::fromUtf8(a.riga)) ? 1 : 0;
        EXPECT_EQ(volte, 1) << messaggio.toStdString();
    }
    for (const QString &riga : righe) {
        SCOPED_TRACE(riga.toStdString());
        // A line beginning like this would have an empty name in the place of its section.
        EXPECT_FALSE(riga.startsWith(QLatin1String("- ,")));
        // A label, never the name of a field.
        for (const char *codice : {"Indirizzo:", "NumeroSede", "DescrCIAA", "NumeroCIAA"})
            EXPECT_FALSE(riga.contains(QLatin1String(codice)));
    }
}

// The sections the program names are the sections of the built-in layout,
// all of them, in the order they print.
TEST_F(Stampa, TheDeclaredSectionsAreTheSectionsOfTheBuiltInLayout)
{
    QStringList declared;
    // The lists are compared as they stand, so a section in a different place fails just like one
    // that is absent or extra.
    for (QLatin1String name : schema::kSezioni)
        declared << name;
    // Nothing is loaded into this one: a new report already has the built-in layout.
    ReportDocumento builtIn;
    EXPECT_EQ(builtIn.sectionNames(), declared);

    // The same layout read as text from the program's resources, the way an installed file would
    // be. The two ways must give the same sections.
    ReportDocumento fromFile;
    QFile layout(QStringLiteral(":/report/VX9Dico.rtm"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    fromFile.LoadFromText(layout.readAll(), layout.fileName());
    EXPECT_EQ(fromFile.sectionNames(), declared);
}

// Whatever the paper cuts is named as its page names it: every field a text
// of the built-in layout prints has a caption of its own.
TEST_F(Stampa, EveryPrintedFieldHasTheCaptionOfItsPage)
{
    QFile layout(QStringLiteral(":/report/VX9Dico.rtm"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    // From "text x=0 y=0 w=50 h=5 value=@PrintDico.CopiaPer" it takes PrintDico and CopiaPer.
    // Texts with fixed words have no "@" and do not match.
    const QRegularExpression campo(QStringLiteral("^\\s*text .*value=@(\\w+)\\.(\\w+)"));
    const QRegularExpression sezione(QStringLiteral("^section (\\w+)"));
    int campi = 0;
    // Kept from one line to the next: a text belongs to the last section line read before it.
    QString nomeSezione;
    for (const QString &riga : QString::fromUtf8(layout.readAll()).split(u'\n')) {
        if (const auto m = sezione.match(riga); m.hasMatch())
            nomeSezione = m.captured(1);
        const auto m = campo.match(riga);
        if (!m.hasMatch())
            continue;
        ++campi;
        ShortenedValue v;
        v.sectionName = nomeSezione;
        v.table = m.captured(1);
        v.field = m.captured(2);
        v.caption = QStringLiteral("?"); // what the layout would say: the field's name
        v.value = QStringLiteral("valore");
        SCOPED_TRACE((v.table + u'.' + v.field).toStdString());
        const QString etichetta = EtichettaStampata(v);
        EXPECT_FALSE(etichetta.isEmpty());
        // The "?" would come back if the program had no caption for the field and fell back on the
        // layout's, so a different answer means that a caption was found.
        EXPECT_NE(etichetta, v.caption);
        // The finding shown to the user must carry this same label, so the two functions cannot
        // drift apart.
        EXPECT_EQ(RilievoAccorciato(*dati, v).etichetta, etichetta);
    }
    // Without this, a change in the layout's syntax could leave the pattern matching nothing, and
    // the test would pass without checking a single field.
    EXPECT_GT(campi, 100);
}

} // namespace

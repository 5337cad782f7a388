// The report's own pages: the cover, the two materials reports, the
// technical reports and the switchboard certificates.

#include "document/Schema.h"
#include "print/PrintFixture.h"
#include "support/Golden.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

namespace vx9::print::testing {
namespace {

const QString kCover = schema::kSezioneFrontespizio;
const QString kSemplificata = schema::kSezioneMaterialiSemplificata;
const QString kDettagliata = schema::kSezioneMaterialiDettagliata;
const QString kRelazioni = schema::kSezioneRelazioni;
const QString kQuadri = schema::kSezioneQuadri;
// Also the list of golden files to compare, and the filter of the overlap test, which expects one
// page for each entry. A new section needs its golden text and a new count there.
const QStringList kSections = {kCover, kSemplificata, kDettagliata, kRelazioni, kQuadri};

// The page body of an A4 sheet with 6.35 mm margins, in page coordinates.
const QRectF kBody(6.35, 6.35, 197.3, 284.3);

// The escape \'e8 is the letter è in code page 1252, and \fs20 means 10 points because RTF counts
// half points. The test of the certificate body relies on the accent and on the font table being
// there.
const QString kRtf =
    QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                   "\\pard\\b\\fs20 NORME DI RIFERIMENTO\\b0\\fs18\\par\n"
                   "\\pard\\qj Il quadro \\'e8 conforme alla norma CEI 23-51.\\par\n}");

// Encodes a plain image in memory, so the logo test needs no file on disk. The image has to be
// filled first: a new QImage holds uninitialised pixels.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The lines printed from one source on a page, joined as the text they came from.
QString textFrom(const LaidOutPage &page, const QString &source)
{
    // simplified() turns line breaks and runs of spaces into single spaces, so a wrapped text
    // compares equal to its original. If several boxes print the same source, their texts follow
    // one another: a title printed twice reads "QUADRO UNO QUADRO UNO".
    QStringList lines;
    for (const DrawItem *item : itemsFrom(page, source))
        lines << item->text;
    return lines.join(QLatin1Char(' ')).simplified();
}

QString allText(const QVector<const LaidOutPage *> &pages)
{
    QStringList out;
    for (const LaidOutPage *page : pages)
        out << texts(*page);
    // The space between pages keeps the last word of one from fusing with the first word of the
    // next, which could hide or fake a match.
    return out.join(QLatin1Char(' ')).simplified();
}

// An absolute tolerance of 0.05 mm, for comparing box sizes that were computed in floating point.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.05;
}

// A frame of the given size (h < 0: any height) holding the whole rectangle.
bool insideFrame(const LaidOutPage &page, const QRectF &r, double w, double h)
{
    // A box is recognised by its size alone, so a frame of the same size elsewhere on the page is
    // tried too. The search goes on until one of them also holds the rectangle.
    for (const DrawItem &f : page.items) {
        if (f.kind != DrawItem::Frame || !near(f.rect.width(), w) ||
            (h >= 0 && !near(f.rect.height(), h)))
            continue;
        // The hundredth of slack lets a text that lies flush with the edge count as inside despite
        // rounding.
        if (f.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r))
            return true;
    }
    return false;
}

struct SectionsTest : PrintFixture
{
    // Sets the sections both ways, visible or hidden, so what an earlier call in the same test had
    // shown doesn't stay on.
    void showOnly(const QStringList &names)
    {
        for (const QString &name : report.sectionNames())
            report.setSectionVisible(name, names.contains(name));
    }

    // A document with something in every place the report's pages read.
    void fillDocument()
    {
        // DocumentiAllegati ends with a line break and Altro follows it: the cover prints the two
        // as one text, which ValuesPrintInTheirBoxes expects as "- Relazione tecnica - Schema
        // unifilare del quadro".
        setCover({{"Indirizzo", QStringLiteral("Via Roma 1")},
                  {"Oggetto", QStringLiteral("Impianto elettrico di un appartamento")},
                  {"ZonaLavori", QStringLiteral("Piano terra")},
                  {"DocumentiAllegati", QStringLiteral("- Relazione tecnica\r\n")},
                  {"Altro", QStringLiteral("- Schema unifilare del quadro")},
                  {"Riferimento2", QStringLiteral("Via dei Tessitori 14")},
                  {"Riferimento4", QStringLiteral("Copia da conservare")}});
        // Mixes true and false so that the check box test meets both states. Changing a value here
        // means changing its table as well.
        setMateriale({{"CE", true},
                      {"IMQ", false},
                      {"Altra", true},
                      {"Documentazione", QStringLiteral("Plafoniera fornita dal committente")},
                      {"Compatibile", true},
                      {"Idoneo", false},
                      {"Informazioni", true}});
        addCopy(QStringLiteral("Comune di Caravaggio"));
        for (int i = 1; i <= 3; ++i)
            addMateriale(i);
        addRelazione(QStringLiteral("A"), 100, QStringLiteral("CONSISTENZA DELL'IMPIANTO"), true);
        addRelazione(QStringLiteral("A"), 200, QStringLiteral("Testo del capitolo A."));
        addQuadro(QStringLiteral("CERTIFICATO DEL QUADRO"), kRtf,
                  {{"NumeroIdentificazione", QStringLiteral("QG-01")},
                   {"Descrizione", QStringLiteral("Quadro generale")},
                   {"GradoDiProtezione", QStringLiteral("IP40")},
                   {"NoDispEle", true}});
        // Comes after the last chapter row. Tests that replace the rows of TRelazione call it
        // again before they lay out.
        dati->ConvertiRelazioni();
    }

    // The default description pads the number to three digits, so row 7 is "Componente 007". That
    // keeps each row recognisable and of equal width. A description passed in replaces it.
    void addMateriale(int i, const QString &descrizione = QString())
    {
        addRow(dati->TArticoliNota,
               {{"Descrizione", descrizione.isEmpty()
                                    ? QStringLiteral("Componente %1").arg(i, 3, 10, QChar('0'))
                                    : descrizione},
                {"Marca", QStringLiteral("Marca %1").arg(i)},
                {"Modello", QStringLiteral("Modello %1").arg(i)},
                {"Marchio1", QStringLiteral("CE")},
                {"Marchio2", QStringLiteral("IMQ")},
                {"Norme", QStringLiteral("CEI EN 60670-1")}});
    }

    // Lays out the report anew with one section visible. The returned pointers lead into laidOut,
    // which the next call overwrites, so pages and items from an earlier call must not be used
    // after it.
    QVector<const LaidOutPage *> pagesOfOnly(const QString &section)
    {
        showOnly({section});
        laidOut = layout();
        return pagesOf(laidOut, section);
    }

    // A member rather than a local, because the pages handed out by pagesOfOnly must outlive that
    // call. Tests also read the outline and the shortened texts of the last layout from it.
    LaidOutReport laidOut;
};

TEST_F(SectionsTest, EverySectionPrintsItsFixedTexts)
{
    fillDocument();
    // The reviewed text of each section's first page: every fixed text it
    // prints, one a line, in the order of the template (a wrapped text joined
    // again), in tests/print/golden/<section>.txt.
    for (const QString &section : kSections) {
        SCOPED_TRACE(section.toStdString());
        const auto pages = pagesOfOnly(section);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(vx9::testing::matchesGolden(QStringLiteral("print"), section,
                                                fixedTexts(*pages.first())));
        // Items whose source starts with '@' print a field and may depend on the data. The others
        // are fixed texts of the template, and those must fit their boxes whole.
        for (const DrawItem &item : pages.first()->items) {
            if (item.kind == DrawItem::Text && !item.source.startsWith(u'@')) {
                EXPECT_FALSE(item.cut) << item.text.toStdString();
            }
        }
    }
    // The page heading names the kind of document.
    EXPECT_EQ(textFrom(*pagesOfOnly(kRelazioni).first(), "@TFrontespizio.TipoDocumento"),
              "Documentazione impianto elettrico");
}

TEST_F(SectionsTest, ValuesPrintInTheirBoxes)
{
    fillDocument();
    // Each row names a field, the start of its printed text and the size of the frame around it.
    // The size is how the right box is told from others on the page, so a change to a box in the
    // layout has to be repeated here.
    const struct
    {
        QString section, source, text;
        double frameW, frameH; // the box that holds them; frameH < 0: a growing one
    } cases[] = {
        {kCover, "@TFrontespizio.AltroStampa", "- Relazione tecnica - Schema unifilare del quadro",
         197.3, -1},
        {kCover, "@PrintDico.CopiaPer", "Comune di Caravaggio", 197.3, -1},
        {kCover, "@TFrontespizio.TipoDocumento", "Documentazione impianto elettrico", 168.5, 11.1},
        {kSemplificata, "@TFrontespizio.Committente", "Mario Rossi", 96, 24.3},
        {kSemplificata, "@TFrontespizio.Riferimento", "RIF-2024/17", 96, 24.3},
        {kSemplificata, "@PrintDico.Data", "15/03/2024", 96, 24.3},
        {kSemplificata, "@page", "1", 96, 24.3},
        {kSemplificata, "@pages", "1", 96, 24.3},
        {kSemplificata, "@TMateriale.Documentazione", "Plafoniera fornita dal committente", 195.3,
         35.2},
        {kDettagliata, "@TArticoliNota.Descrizione", "Componente 001", 54.8, -1},
        {kDettagliata, "@TArticoliNota.Marca", "Marca 1", 29.1, -1},
        {kDettagliata, "@TArticoliNota.Modello", "Modello 1", 29.1, -1},
        {kDettagliata, "@TArticoliNota.Marchio1", "CE", 29.1, -1},
        {kDettagliata, "@TArticoliNota.Marchio2", "IMQ", 29.1, -1},
        {kDettagliata, "@TArticoliNota.Norme", "CEI EN 60670-1", 54.2, -1},
        {kRelazioni, "@TFrontespizio.TipoDocumento", "Documentazione impianto elettrico", 96, 24.3},
        {kQuadri, "@TQuadri.Descrizione", "Quadro generale", 195.8, 52},
        {kQuadri, "@TQuadri.NumeroIdentificazione", "QG-01", 195.8, 52},
        {kQuadri, "@TQuadri.GradoDiProtezione", "IP40", 195.8, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.section + QLatin1Char(' ') + c.source).toStdString());
        // A fresh layout for each case, so the page numbers are those of the section alone:
        // "@page" and "@pages" both print 1.
        const auto pages = pagesOfOnly(c.section);
        ASSERT_FALSE(pages.isEmpty());
        const LaidOutPage &page = *pages.first();
        const auto items = itemsFrom(page, c.source);
        ASSERT_FALSE(items.isEmpty());
        // Compares the beginning only, because the table prints three rows: the description column
        // reads "Componente 001 Componente 002 Componente 003".
        EXPECT_TRUE(textFrom(page, c.source).startsWith(c.text))
            << textFrom(page, c.source).toStdString();
        for (const DrawItem *item : items) {
            // Checked line by line, so a wrapped text fails as soon as one of its lines leaves the
            // box.
            EXPECT_TRUE(insideFrame(page, item->rect, c.frameW, c.frameH));
            EXPECT_FALSE(item->cut);
        }
    }
}

// The shipped certificate text of each kind, as posting a certificate of
// that kind reads it.
QString shippedCertificate(int kind)
{
    // The position in this list is the kind, 0 to 6, the same number the caller stores in
    // TipoQuadro. The index is not checked here, so the order and the caller's loop limit must
    // stay in step.
    static const char *files[] = {
        "Quadro_fino_32.rtf",        "Quadro_fino_125.rtf",          "Quadro_ANS.rtf",
        "Quadro_potenza.rtf",        "Quadro_distribuzione_DBO.rtf", "Quadro_cantiere_fisso.rtf",
        "Quadro_cantiere_mobile.rtf"};
    QFile f(QStringLiteral(VX9_PROGRAM_DIR "/") + QLatin1String(files[kind]));
    // Latin-1 maps each byte to one character, so the RTF code passes through unchanged. A file
    // that can't be opened gives an empty string, which the caller asserts against.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Every page of a section carries the heading block and its page line.
void expectHeadedAndNumbered(const QVector<const LaidOutPage *> &pages)
{
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // Page numbers start at 1 and run on through the whole section, not anew for each
        // certificate: the page at index 2 must print 3 whichever certificate it belongs to.
        EXPECT_EQ(textFrom(*pages[i], "@page"), QString::number(i + 1));
        EXPECT_FALSE(itemsFrom(*pages[i], "@TQuadri.DescrizioneQuadro").isEmpty());
        EXPECT_FALSE(itemsFrom(*pages[i], "Riferimento").isEmpty());
    }
}

TEST_F(SectionsTest, EveryShippedCertificateIsOnePageEmptyOrFull)
{
    fillDocument();
    // Posting a certificate reads its kind's text from the program folder.
    for (const QString &f :
         QDir(QStringLiteral(VX9_PROGRAM_DIR)).entryList({QStringLiteral("Quadro_*.rtf")}))
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX9_PROGRAM_DIR "/") + f, dir.filePath(f)));
    // The same seven kinds are laid out twice: first with nothing but title, text and kind, then
    // with the fields filled to their limit. Both extremes must keep to one page.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "empty");
        // Drops the certificate from fillDocument on the first pass and the seven of the previous
        // pass on the second. Otherwise the page count below would be off.
        dati->TQuadri.emptyTable();
        for (int kind = 0; kind < 7; ++kind) {
            const QString text = shippedCertificate(kind);
            ASSERT_FALSE(text.isEmpty()) << kind;
            if (!full) {
                addQuadro(QStringLiteral("CERTIFICATO %1").arg(kind), text, {{"TipoQuadro", kind}});
                continue;
            }
            // Every field as long as it takes.
            MemTable &t = dati->TQuadri;
            // This title is much longer than the "CERTIFICATO %1" of the empty pass, and both
            // check fields are on, to use as much room as possible.
            addQuadro(
                QStringLiteral("CERTIFICATO DI CONFORMITA' QUADRO DI CANTIERE MOBILE %1").arg(kind),
                text, {{"TipoQuadro", kind}, {"NoDispEle", true}, {"DispEleEMC", true}});
            // The row just added is the last one. It is opened again for editing, and the new
            // values are kept by the post() below.
            t.last();
            t.edit();
            for (const char *name :
                 {"NumeroIdentificazione", "Descrizione", "TensioneNominale", "CorrenteNominale",
                  "NaturaDellaCorrente", "Frequenza", "CircuitoIngresso", "GradoDiProtezione"}) {
                // The phrase has 15 characters, so 20 repeats give 300, cut to the size the field
                // declares. That fills a field of up to 300 characters to its last one.
                Field f = t.field(QString::fromLatin1(name));
                f.setString(QStringLiteral("Quadro QG 400V ").repeated(20).left(f.def().size));
            }
            t.post();
            // Makes sure the whole RTF went into the table and survived the edit. A shortened text
            // would make the one-page check below pass for the wrong reason.
            EXPECT_EQ(t.field(QStringLiteral("Norme")).asString(), text) << kind;
        }
        // The last line of the heading varies as well: a phrase of 41 characters repeated five
        // times makes 205, cut to 200 in the full pass and 120 in the empty one.
        setCover({{"Riferimento1", QStringLiteral("Impianti Bianchi S.r.l.")},
                  {"Riferimento2", QStringLiteral("Via dei Tessitori 14 - 24047 Treviglio (BG)")},
                  {"Riferimento3", QStringLiteral("P. IVA 03456780166")},
                  {"Riferimento4", QStringLiteral("Iscritta alla CCIAA di Bergamo n. 412857 ")
                                       .repeated(5)
                                       .left(full ? 200 : 120)}});
        // One page each, from its text to its date: none runs onto another page.
        const auto pages = pagesOfOnly(kQuadri);
        // Seven pages for seven certificates. The loop below then reads the page index as the
        // kind, so this has to hold first.
        ASSERT_EQ(pages.size(), 7);
        expectHeadedAndNumbered(pages);
        for (int kind = 0; kind < 7; ++kind) {
            // Text and date on the same page: since there is one page for each certificate, the
            // date can't have slipped onto a page of its own.
            EXPECT_FALSE(itemsFrom(*pages[kind], "@TQuadri.Norme").isEmpty()) << kind;
            EXPECT_FALSE(itemsFrom(*pages[kind], "@TQuadri.Data").isEmpty()) << kind;
        }
    }
}

TEST_F(SectionsTest, ALongerCertificateRunsOnPagesThatRepeatTheHeading)
{
    fillDocument();
    dati->TQuadri.emptyTable();
    const QString paragraph = QStringLiteral("\\pard\\qj Verifica eseguita con esito positivo "
                                             "secondo la norma CEI EN 61439-1.\\par\n");
    // The group is opened before the repeated paragraphs and closed after them, which keeps the
    // text one well-formed RTF document however many repeats there are.
    addQuadro(QStringLiteral("CERTIFICATO PROPRIO"),
              QStringLiteral("{\\rtf1\\ansi ") + paragraph.repeated(120) + QStringLiteral("}"));
    addQuadro(QStringLiteral("CERTIFICATO BREVE"), kRtf);
    const auto pages = pagesOfOnly(kQuadri);
    // At least two pages for the long certificate and one for the short one behind it.
    ASSERT_GE(pages.size(), 3);
    expectHeadedAndNumbered(pages);
    // The title appears more than once on a certificate page and textFrom joins the repeats, so
    // only as many characters as the title has are compared: 19 here, 17 for the short one.
    EXPECT_EQ(textFrom(*pages.first(), "@TQuadri.DescrizioneQuadro").left(19),
              QStringLiteral("CERTIFICATO PROPRIO"));
    EXPECT_EQ(textFrom(*pages.last(), "@TQuadri.DescrizioneQuadro").left(17),
              QStringLiteral("CERTIFICATO BREVE"));
}

TEST_F(SectionsTest, CheckBoxesFollowTheirFields)
{
    fillDocument();
    // DispEleEMC is the one field listed that fillDocument leaves alone: it shows that a value
    // never set prints as an empty box.
    const struct
    {
        QString section, source;
        bool checked;
    } cases[] = {
        {kSemplificata, "@TMateriale.CE", true},
        {kSemplificata, "@TMateriale.IMQ", false},
        {kSemplificata, "@TMateriale.Altra", true},
        {kSemplificata, "@TMateriale.Compatibile", true},
        {kSemplificata, "@TMateriale.Idoneo", false},
        {kSemplificata, "@TMateriale.Informazioni", true},
        {kDettagliata, "@TMateriale.Compatibile", true},
        {kDettagliata, "@TMateriale.Idoneo", false},
        {kQuadri, "@TQuadri.NoDispEle", true},
        {kQuadri, "@TQuadri.DispEleEMC", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.section + QLatin1Char(' ') + c.source).toStdString());
        const auto pages = pagesOfOnly(c.section);
        ASSERT_FALSE(pages.isEmpty());
        const auto items = itemsFrom(*pages.first(), c.source);
        // Exactly one item, because a box printed twice, or the field printed elsewhere as text,
        // would make the checks below ambiguous.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->kind, DrawItem::Check);
        EXPECT_EQ(items.first()->checked, c.checked);
    }
}

// Every page of these sections keeps to the page body, and no two lines of
// text print over each other.
TEST_F(SectionsTest, NothingOverlapsOrLeavesThePageBody)
{
    fillDocument();
    // The sections are laid out together in one report here, unlike the tests that use
    // pagesOfOnly.
    showOnly(kSections);
    laidOut = layout();
    // Counts the pages really examined. Without the final comparison, a layout that lacks these
    // sections would pass with nothing checked.
    int pages = 0;
    for (const LaidOutPage &page : laidOut.pages) {
        if (!kSections.contains(page.section))
            continue;
        ++pages;
        SCOPED_TRACE(page.section.toStdString());
        QVector<const DrawItem *> lines;
        for (const DrawItem &item : page.items) {
            // A rule has no area: its two ends tell where it runs.
            const QRectF body = kBody.adjusted(-0.01, -0.01, 0.01, 0.01);
            EXPECT_TRUE(body.contains(item.rect.topLeft()) &&
                        body.contains(item.rect.bottomRight()))
                << item.source.toStdString();
            // Only plain text goes into the overlap check. Frames are meant to surround text, so
            // including them would report normal boxes as collisions.
            if (item.kind == DrawItem::Text) {
                EXPECT_FALSE(item.cut) << item.source.toStdString();
                lines << &item;
            }
        }
        // Looks at each pair of lines once. Rectangles that don't meet intersect in an empty one
        // of area 0, and the small limit forgives lines that just touch.
        for (int i = 0; i < lines.size(); ++i)
            for (int j = i + 1; j < lines.size(); ++j) {
                const QRectF common = lines[i]->rect.intersected(lines[j]->rect);
                EXPECT_LT(common.width() * common.height(), 0.01)
                    << lines[i]->text.toStdString() << " / " << lines[j]->text.toStdString();
            }
    }
    EXPECT_EQ(pages, 5);
}

TEST_F(SectionsTest, DetailedTableContinuesOnNewPagesUnderItsHeads)
{
    fillDocument();
    dati->TArticoliNota.emptyTable();
    // More rows than one page holds, which the page count below confirms. Without a page break the
    // test would prove nothing about continuation.
    const int rows = 70;
    for (int i = 1; i <= rows; ++i)
        addMateriale(i);
    const auto pages = pagesOfOnly(kDettagliata);
    ASSERT_GE(pages.size(), 2);

    QStringList printed;
    for (const LaidOutPage *page : pages) {
        // The lowest bottom edge of the five heads, since a head that wraps may reach further down
        // than its neighbours. Rows have to start below it.
        double headsBottom = 0;
        for (const char *head : {"Denominazione componente", "Costruttore", "Modello",
                                 "Marchi di qualità", "Norme di riferimento"}) {
            const auto items = itemsFrom(*page, QString::fromUtf8(head));
            ASSERT_EQ(items.size(), 1) << head;
            headsBottom = qMax(headsBottom, items.first()->rect.bottom());
        }
        // The check box below the table marks where the rows must stop. It is looked up on each
        // page, because the footer has to repeat there together with the heads.
        const double footerTop = itemsFrom(*page, "@TMateriale.Compatibile").first()->rect.top();
        for (const DrawItem *item : itemsFrom(*page, "@TArticoliNota.Descrizione")) {
            EXPECT_GT(item->rect.top(), headsBottom);
            EXPECT_LT(item->rect.bottom(), footerTop);
            printed << item->text;
        }
    }
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected << QStringLiteral("Componente %1").arg(i, 3, 10, QChar('0'));
    // Comparing the complete lists in order shows that no row was lost, printed twice or moved at
    // a page break.
    EXPECT_EQ(printed, expected);
}

TEST_F(SectionsTest, LongDescriptionsWrapInsideTheirGrowingRow)
{
    fillDocument();
    dati->TArticoliNota.emptyTable();
    const QString lunga = QStringLiteral(
        "Interruttore magnetotermico differenziale con una descrizione lunga che non sta su "
        "una riga sola della colonna");
    addMateriale(1, lunga);
    addMateriale(2);
    const auto pages = pagesOfOnly(kDettagliata);
    ASSERT_EQ(pages.size(), 1);
    const LaidOutPage &page = *pages.first();
    const auto lines = itemsFrom(page, "@TArticoliNota.Descrizione");
    // Two lines or more for the long description and one for the second row.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(textFrom(page, "@TArticoliNota.Descrizione"), lunga + " Componente 002");
    // The second row starts below the last line of the first, and the cells
    // of the first row grow as tall as its text.
    const DrawItem *secondRow = lines.last();
    // The line before the last one is the end of the first description, because "Componente 002"
    // fits on a single line.
    EXPECT_GE(secondRow->rect.top(), lines[lines.size() - 2]->rect.bottom());
    EXPECT_TRUE(insideFrame(page, lines[lines.size() - 2]->rect, 54.8, -1));
    const auto marca = itemsFrom(page, "@TArticoliNota.Marca");
    ASSERT_EQ(marca.size(), 2);
    // The neighbouring column is checked too: the second row has to move down as a whole, not just
    // in the column whose text wrapped.
    EXPECT_GE(marca[1]->rect.top(), lines[lines.size() - 2]->rect.bottom());
}

TEST_F(SectionsTest, ReportGroupsStartNewPagesInLetterOrderWithTheirOutline)
{
    fillDocument();
    dati->TRelazione.emptyTable();
    const QString paragrafo =
        QStringLiteral("Paragrafo di prova che va a capo più volte nella colonna del testo. ")
            .repeated(6);
    // Entered out of order; the long chapter needs more than one page.
    for (const QString letter : {"G", "A", "C"}) {
        // Chapter A gets 40 paragraphs to force a page break inside a group. The other two stay
        // short.
        const int paragraphs = letter == QLatin1String("A") ? 40 : 2;
        // The numbers order the rows within a letter: the heading has 100 and the paragraphs
        // follow from 200 in steps of 100, so chapter A runs up to 4100.
        addRelazione(letter, 100, QStringLiteral("TITOLO DEL CAPITOLO %1").arg(letter), true);
        for (int i = 0; i < paragraphs; ++i)
            addRelazione(letter, 200 + 100 * i,
                         QStringLiteral("Capitolo %1. ").arg(letter) + paragrafo);
    }
    dati->ConvertiRelazioni();
    const auto pages = pagesOfOnly(kRelazioni);

    QVector<OutlineNode> groups;
    // Level 2 nodes are the chapters. The nodes above them, for the report and the section, are
    // passed over.
    for (const OutlineNode &node : laidOut.outline)
        if (node.level == 2)
            groups << node;
    const QStringList captions = {"A - Relazione tecnica",
                                  "C - Verifiche e prove funzionali d'idoneità",
                                  "G - Specifiche tecniche"};
    ASSERT_EQ(groups.size(), captions.size());
    for (int g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].caption, captions[g]);
        const int first = groups[g].page;
        // A group ends where the next one begins. For the last group the end of the report serves,
        // which works because only this section is visible.
        const int end = g + 1 < groups.size() ? groups[g + 1].page : laidOut.pages.size();
        // A group needs at least one page of its own: two groups starting on the same page would
        // make the range empty.
        ASSERT_LT(first, end);
        const QString letter = captions[g].left(1);
        for (int p = first; p < end; ++p) {
            const LaidOutPage &page = laidOut.pages[p];
            EXPECT_EQ(page.section, kRelazioni);
            // Each page of a group carries its heading and only its own text.
            EXPECT_EQ(textFrom(page, "@TFrontespizio.TipoDocumento"),
                      "Documentazione impianto elettrico");
            const QString text = allText({&page});
            // Looks for the words that open each paragraph, such as "Capitolo A.". The comparison
            // is case-sensitive, so the heading "TITOLO DEL CAPITOLO A" doesn't count as a match,
            // and a page must hold paragraph text of its own letter and of no other.
            for (const QString other : {"A", "C", "G"})
                EXPECT_EQ(text.contains(QStringLiteral("Capitolo %1.").arg(other)), other == letter)
                    << p;
        }
        EXPECT_TRUE(allText({&laidOut.pages[first]})
                        .contains(QStringLiteral("TITOLO DEL CAPITOLO %1").arg(letter)));
    }
    EXPECT_GT(groups[1].page - groups[0].page, 1); // the long chapter ran over
    // The chapter title names the bookmark only.
    EXPECT_FALSE(allText(pages).contains("Relazione tecnica"));
}

TEST_F(SectionsTest, AChapterHeadingPrintsWholeHoweverLong)
{
    fillDocument();
    dati->TRelazione.emptyTable();
    const QString heading =
        QStringLiteral("VERIFICA DELLA PROTEZIONE CONTRO I CONTATTI INDIRETTI NEI LOCALI DA BAGNO "
                       "E DOCCIA SECONDO LA SEZIONE 701 DELLA NORMA CEI 64-8, CON MISURA DELLA "
                       "RESISTENZA DI TERRA E PROVA DEGLI INTERRUTTORI DIFFERENZIALI FINE");
    // Guards the test itself: if someone shortens the heading to 200 characters or fewer, it no
    // longer tests a long one.
    ASSERT_GT(heading.size(), 200);
    addRelazione(QStringLiteral("A"), 100, heading, true);
    addRelazione(QStringLiteral("A"), 200, QStringLiteral("Testo del capitolo A."));
    dati->ConvertiRelazioni();
    const auto pages = pagesOfOnly(kRelazioni);
    ASSERT_EQ(pages.size(), 1);
    // The heading wraps over several lines. Joined again they must equal the full text, so a
    // missing tail, the word "FINE" above all, would show.
    EXPECT_EQ(textFrom(*pages.first(), "@DettaglioRelazioni.Capitolo"), heading);
    for (const DrawItem *item : itemsFrom(*pages.first(), "@DettaglioRelazioni.Capitolo"))
        EXPECT_FALSE(item->cut) << item->text.toStdString();
    // The layout also keeps a list of texts it had to shorten. It must agree with the items, which
    // say that nothing was cut.
    EXPECT_TRUE(laidOut.shortened.isEmpty());
}

TEST_F(SectionsTest, CoverNamesTheReceiverAfterCopiaPer)
{
    // With no receiver the label must still print and the field after it reads as empty text.
    for (const QString &receiver : {QString(), QStringLiteral("Comune di Caravaggio")}) {
        SCOPED_TRACE(receiver.toStdString());
        // Removes the copy of the previous pass, so that each pass has a single copy and a single
        // cover page.
        dati->PrintDico.emptyTable();
        addCopy(receiver);
        const auto pages = pagesOfOnly(kCover);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(textFrom(*pages.first(), "Copia per"), "Copia per");
        EXPECT_EQ(textFrom(*pages.first(), "@PrintDico.CopiaPer"), receiver);
        // Its bookmark has the cover's own name.
        ASSERT_EQ(laidOut.outline.size(), 2);
        // The first outline node belongs to the level above. The cover's own node is the second.
        EXPECT_EQ(laidOut.outline[1].caption, "Frontespizio");
        EXPECT_EQ(laidOut.outline[1].level, 1);
    }
}

TEST_F(SectionsTest, CoverLogoIsStretchedOnlyWhenAsked)
{
    // The picture is three times as wide as high, while its box of 98.4 by 23.8 is about four
    // times, so stretching would really change its shape.
    setCover({{"Logo", pngBytes(60, 20)}});
    addCopy();
    for (const bool adatta : {false, true}) {
        SCOPED_TRACE(adatta);
        report.setOption(QStringLiteral("AdattaLogo"), adatta);
        const auto cover = pagesOfOnly(kCover);
        ASSERT_EQ(cover.size(), 1);
        const auto logo = itemsFrom(*cover.first(), "@TFrontespizio.Logo");
        ASSERT_EQ(logo.size(), 1);
        EXPECT_EQ(logo.first()->stretch, adatta);
        // The item's rectangle is the box in both passes. Only the stretch flag tells how the
        // picture is fitted into it.
        EXPECT_TRUE(near(logo.first()->rect.width(), 98.4));
        EXPECT_TRUE(near(logo.first()->rect.height(), 23.8));
        // The page headings always fill their box.
        const auto heading = itemsFrom(*pagesOfOnly(kSemplificata).first(), "@TFrontespizio.Logo");
        ASSERT_EQ(heading.size(), 1);
        EXPECT_TRUE(heading.first()->stretch);
    }
}

TEST_F(SectionsTest, CertificatesPrintOnePageEachAndNoneWithoutRows)
{
    addCopy();
    // Without rows the section yields no page at all, not an empty form.
    EXPECT_TRUE(pagesOfOnly(kQuadri).isEmpty());
    const QStringList titoli = {"QUADRO UNO", "QUADRO DUE", "QUADRO TRE"};
    for (const QString &titolo : titoli)
        addQuadro(titolo, QStringLiteral("Testo del certificato."));
    const auto pages = pagesOfOnly(kQuadri);
    // The loop below pairs pages with titles by index, so the certificates must also print in the
    // order they were added.
    ASSERT_EQ(pages.size(), titoli.size());
    for (int i = 0; i < titoli.size(); ++i) {
        // In the page heading and as the page's title.
        EXPECT_EQ(textFrom(*pages[i], "@TQuadri.DescrizioneQuadro"), titoli[i] + ' ' + titoli[i]);
        EXPECT_EQ(textFrom(*pages[i], "@TQuadri.Data"), "15/03/2024");
    }
}

TEST_F(SectionsTest, CertificateBodyPrintsAsTextWithoutRtfCode)
{
    addCopy();
    addQuadro(QStringLiteral("CERTIFICATO"), kRtf);
    const auto pages = pagesOfOnly(kQuadri);
    ASSERT_EQ(pages.size(), 1);
    const auto rich = itemsFrom(*pages.first(), "@TQuadri.Norme");
    ASSERT_FALSE(rich.isEmpty());
    QString body;
    // The body arrives in several rich items. They are joined with a space, so a sentence is found
    // as long as it lies within one item or breaks between words.
    for (const DrawItem *item : rich) {
        EXPECT_EQ(item->kind, DrawItem::Rich);
        body += item->text + QLatin1Char(' ');
    }
    EXPECT_TRUE(body.contains("NORME DI RIFERIMENTO")) << body.toStdString();
    // The source holds this letter as the escape \'e8, so finding "è" proves that escapes are
    // decoded and not merely dropped.
    EXPECT_TRUE(body.contains("Il quadro è conforme alla norma CEI 23-51.")) << body.toStdString();
    // Besides braces and backslashes, the font name must be absent: it stands in the font table,
    // which is a part of the RTF that is not text to print.
    for (const char *code : {"\\", "{", "}", "rtf1", "fonttbl", "Arial"})
        EXPECT_FALSE(body.contains(QLatin1String(code))) << code;
}

} // namespace
} // namespace vx9::print::testing

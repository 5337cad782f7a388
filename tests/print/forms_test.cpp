// The three legal forms of the printed document: the declaration of
// conformity with its legend and the two declarations of correspondence.

#include "document/Schema.h"
#include "print/PrintFixture.h"
#include "report/Fonts.h"
#include "support/Golden.h"
#include "support/RichLines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace vx9::print::testing {
namespace {

// Lays the printed document out from in-memory records and checks the resulting draw items: which
// texts and boxes appear, where they lie, and what becomes of values too long for their box. The
// rows of kModuli drive the tests that go through the three declarations, pairing a section with
// its record and the fields expected on it, while the legend has tests of its own. Each test calls
// fill() first, then changes records or pictures, and only then page(), which lays everything out
// afresh into laidOut. References from page() point into that member, so they hold until the next
// call.
const QString kConformita = schema::kSezioneDichiarazione;
const QString kLegenda = schema::kSezioneLegenda;
const QString kPerito = schema::kSezioneRispondenzaPerito;
const QString kIngegnere = schema::kSezioneRispondenzaIngegnere;

// The values each form sets on its lines, and its check boxes.
const QStringList kCampiConformita = {
    "Sottoscritto",  "RagioneSociale", "Settore",       "IndirizzoSede", "NumeroSede", "ComuneSede",
    "ProvinciaSede", "TelefonoSede",   "PartitaIVA",    "DescrCIAA",     "DescrCIAA2", "CittaCIAA",
    "NumeroCIAA",    "DescrAlbo",      "DescrAlbo2",    "CittaAlbo",     "NumeroAlbo", "Impianto1",
    "Impianto2",     "DescrAltro",     "Committente",   "Comune",        "Provincia",  "Indirizzo",
    "Numero",        "Proprietario",   "DescrAltriUsi", "DescrArt5",     "DescrNorme", "DescrArt6",
    "DescrArt7",     "DescrRelazione", "DescrSchema",   "DescrDichPrec", "Allegato1",  "Allegato2",
    "Responsabile",  "Dichiarante",    "CopiaPer",
};
// The complete set, not a sample: the test of the unticked forms compares it with the boxes found
// on the page, so a box added to or dropped from the template has to be matched here.
const QStringList kCheckConformita = {
    "CIAA",     "Albo",        "NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione",
    "Altro",    "Industriale", "Civile",        "Commercio",      "AltriUsi",    "Art5",
    "Norme",    "Art6",        "Controllo",     "Art7",           "Relazione",   "Schema",
    "DichPrec", "Copia",       "Attestazione",
};
// Shared by the two correspondence forms. The lists below are built from it during static
// initialization, which runs from top to bottom within a source file, so it has to stay above
// them.
const QStringList kCampiComuni = {"Sottoscritto", "Comune",      "Provincia",    "Indirizzo",
                                  "Numero",       "Committente", "Proprietario", "Responsabile"};
const QStringList kCampiPerito =
    kCampiComuni + QStringList{"DescrAlbo",     "CittaAlbo",     "NumeroAlbo",
                               "DescrAlbo2",    "IndirizzoSede", "ComuneSede",
                               "ProvinciaSede", "TelefonoSede",  "PartitaIVA"};
// Differs from the list above in its register fields: it has the CIAA city and number but neither
// DescrAlbo nor DescrAlbo2.
const QStringList kCampiIngegnere =
    kCampiComuni + QStringList{"RagioneSociale", "IndirizzoSede", "ComuneSede", "ProvinciaSede",
                               "TelefonoSede",   "PartitaIVA",    "CittaCIAA",  "NumeroCIAA",
                               "CittaAlbo",      "NumeroAlbo"};
// CIAA and Albo are left out because only one of the two correspondence forms has these boxes;
// kModuli adds them for that form.
const QStringList kCheckComuni = {"NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione",
                                  "Industriale",   "Civile",         "Commercio",   "AltriUsi",
                                  "Attestazione",  "Relazione"};

// What one form is expected to print. The tests build a draw item's source from it as
// "@tabella.field", for example "@PrintDico.CIAA".
struct Modulo
{
    const char *sezione;
    const char *tabella;
    // Points at one of the lists above and does not own it; the tests dereference it without a
    // null check.
    const QStringList *campi;
    // Held by value, since the last row of kModuli builds its list on the spot and a pointer to
    // that temporary would dangle.
    QStringList check;
};

// The last two rows read the same PrintRispondenza record, so a value set there reaches both
// correspondence forms.
const Modulo kModuli[] = {
    {schema::kSezioneDichiarazione.data(), "PrintDico", &kCampiConformita, kCheckConformita},
    {schema::kSezioneRispondenzaPerito.data(), "PrintRispondenza", &kCampiPerito, kCheckComuni},
    {schema::kSezioneRispondenzaIngegnere.data(), "PrintRispondenza", &kCampiIngegnere,
     kCheckComuni + QStringList{"CIAA", "Albo"}},
};

// The lines a source printed on a page, joined as one text.
QString printed(const LaidOutPage &page, const QString &source)
{
    QStringList lines;
    for (const DrawItem *item : itemsFrom(page, source))
        lines << item->text.trimmed();
    // A source with no items and one whose items are blank both give an empty string, so an empty
    // result does not prove that the item is missing.
    return lines.join(QLatin1Char(' '));
}

// Adds to the base fixture one known value per field and a layout that outlives the call that made
// it.
struct FormsTest : PrintFixture
{
    // A short text of its own for each field the forms print.
    static QString valore(const QString &campo)
    {
        // The number is the field's first position in the joined list, so a name that occurs in
        // several lists gets one value: "Sottoscritto" gives "v0", "RagioneSociale" "v1". Checks
        // compare whole strings, so "v1" is not mistaken for "v10".
        return QStringLiteral("v%1").arg(campiStampati().indexOf(campo));
    }
    // The names from the two correspondence lists all occur in kCampiConformita as well. The
    // repeats only write the same field again and leave the numbering alone.
    static QStringList campiStampati() { return kCampiConformita + kCampiIngegnere + kCampiPerito; }

    // The receiver's copy and the correspondence record, every printed text
    // field holding its `valore`, nothing ticked.
    void fill(const QString &copiaPer = QStringLiteral("Comune"))
    {
        // Each call appends another row to both tables, while page() expects a section to print
        // exactly one page; the tests therefore call this once and change the row afterwards.
        addRow(dati->PrintDico, {});
        addRow(dati->PrintRispondenza, {});
        // Both records get the full set of names, so each table must have a field for each of
        // them, even those its own forms do not print.
        for (MemTable *t : {&dati->PrintDico, &dati->PrintRispondenza}) {
            t->edit();
            for (const QString &name : campiStampati())
                t->field(name).setString(valore(name));
            // Has to follow the loop, which has just given CopiaPer its numbered value like the
            // other fields.
            t->field(QStringLiteral("CopiaPer")).setString(copiaPer);
            t->field(QStringLiteral("Data")).setValue(QDate(2024, 3, 15));
            t->post();
        }
    }
    // Changes the current record in place, so a row must exist already. The change shows only in a
    // page laid out after it.
    void setAll(MemTable &table, const QStringList &fields, const QVariant &value)
    {
        table.edit();
        for (const QString &name : fields)
            table.field(name).setValue(value);
        table.post();
    }

    // Kept as a member because page() returns a reference into it, and because the test of
    // full-size values also reads its list of shortened values.
    LaidOutReport laidOut;
    const LaidOutPage &page(const QString &section)
    {
        laidOut = layout();
        const auto pages = pagesOf(laidOut, section);
        // ASSERT_EQ returns from the enclosing function without a value, which page() cannot do,
        // hence the void lambda. A failure is recorded but ends only the lambda, so execution
        // carries on to the return below.
        [&] { ASSERT_EQ(pages.size(), 1) << section.toStdString(); }();
        // Static, so that the reference returned for a section without pages stays valid; the
        // caller's checks then run on an empty page instead of dereferencing nothing.
        static const LaidOutPage none;
        return pages.isEmpty() ? none : *pages.first();
    }
};

// The check boxes are compared in both directions: those on the page against the expected list,
// repeats included. fill() sets no check field, so a ticked box here comes from the record's
// defaults or from the wrong source.
TEST_F(FormsTest, EveryFixedTextOnceInFullAndEveryBoxEmptyWhenNothingIsTicked)
{
    fill();
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        // The reviewed text of each form: every fixed text the page prints,
        // one a line, in the order of the template, as the paper shows it (a
        // wrapped text joined again). A change of wording shows as a change
        // of its golden file.
        EXPECT_TRUE(vx9::testing::matchesGolden(QStringLiteral("print"),
                                                QString::fromLatin1(m.sezione), fixedTexts(p)));
        for (const DrawItem &item : p.items) {
            if (item.kind == DrawItem::Text && !item.source.startsWith(u'@')) {
                EXPECT_FALSE(item.cut) << item.text.toStdString();
            }
        }
        QStringList checks;
        for (const DrawItem &item : p.items) {
            if (item.kind != DrawItem::Check)
                continue;
            checks << item.source;
            EXPECT_FALSE(item.checked) << item.source.toStdString();
        }
        QStringList expected;
        for (const QString &f : m.check)
            expected << QStringLiteral("@%1.%2").arg(QLatin1String(m.tabella), f);
        // Sorting removes the template's order from the comparison, while a missing, extra or
        // doubled box still makes the lists differ.
        checks.sort();
        expected.sort();
        EXPECT_EQ(checks, expected);
    }
}

TEST_F(FormsTest, EveryValueInItsBoxAndEveryBoxTickedFromItsField)
{
    fill();
    setAll(dati->PrintDico, kCheckConformita, true);
    // Both correspondence forms print from this record, so it gets the union of their boxes,
    // though one of them shows no CIAA or Albo.
    setAll(dati->PrintRispondenza, kCheckComuni + QStringList{"CIAA", "Albo"}, true);
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        const QString tabella = QString::fromLatin1(m.tabella);
        for (const QString &campo : *m.campi) {
            const auto items = itemsFrom(p, QStringLiteral("@%1.%2").arg(tabella, campo));
            // The filled values are short, so each should give a single item; two would mean that
            // the field is printed twice or was split. The assertion also guards the call to
            // first() below.
            ASSERT_EQ(items.size(), 1) << campo.toStdString();
            // CopiaPer is the one field that fill() sets apart from valore, with "Comune" as its
            // default.
            EXPECT_EQ(items.first()->text, campo == QLatin1String("CopiaPer")
                                               ? QStringLiteral("Comune")
                                               : valore(campo));
            EXPECT_FALSE(items.first()->cut) << campo.toStdString();
        }
        EXPECT_EQ(printed(p, QStringLiteral("@%1.Data").arg(tabella)),
                  QStringLiteral("15/03/2024"));
        for (const QString &campo : m.check) {
            const auto items = itemsFrom(p, QStringLiteral("@%1.%2").arg(tabella, campo));
            ASSERT_EQ(items.size(), 1) << campo.toStdString();
            EXPECT_TRUE(items.first()->checked) << campo.toStdString();
        }
    }
}

// A form reads as a form only when nothing runs into its neighbour or off
// the page body, no check box into the box of the next line or into a text;
// long values are the hard case.
TEST_F(FormsTest, NoTextOverlapsAnotherOrLeavesThePageBody)
{
    fill();
    for (MemTable *t : {&dati->PrintDico, &dati->PrintRispondenza}) {
        t->edit();
        // A run of the wide letter W with no spaces, as long as the field's declared size, offers
        // no word break to wrap at.
        for (const QString &name : campiStampati())
            t->field(name).setString(QString(t->field(name).def().size, QLatin1Char('W')));
        t->post();
    }
    // An A4 sheet in millimetres less a margin of 6.35 on each side: the right edge is 6.35 +
    // 197.3 = 203.65 = 210 - 6.35, the bottom 6.35 + 284.3 = 290.65 = 297 - 6.35.
    const QRectF body(6.35, 6.35, 197.3, 284.3);
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        QVector<const DrawItem *> boxes;
        for (const DrawItem &item : p.items)
            if (item.kind == DrawItem::Text || item.kind == DrawItem::Check)
                boxes << &item;
        for (int i = 0; i < boxes.size(); ++i) {
            const DrawItem &a = *boxes[i];
            EXPECT_TRUE(body.contains(a.rect)) << a.source.toStdString();
            // Starting at i + 1 compares each pair once and keeps a box from being compared with
            // itself.
            for (int j = i + 1; j < boxes.size(); ++j) {
                const DrawItem &b = *boxes[j];
                const QRectF common = a.rect.intersected(b.rect);
                // Boxes may touch or share a sliver under 0.05 mm in one direction: an overlap of
                // 30 by 0.04 passes, one of 1 by 1 fails. Disjoint boxes intersect in an empty
                // rectangle of zero width and pass too.
                EXPECT_TRUE(common.width() < 0.05 || common.height() < 0.05)
                    << a.source.toStdString() << " / " << b.source.toStdString();
            }
        }
    }
}

// A value must come out in exactly one of two ways: whole on the page, or listed in the layout's
// shortened values with its section, field and full text.
TEST_F(FormsTest, EveryValueAtItsFullSizeIsPrintedWholeOrTold)
{
    fill();
    // Words as a register or a firm's name has them, as long as each field
    // takes; each value its own, ending in its own mark.
    for (MemTable *t : {&dati->PrintDico, &dati->PrintRispondenza}) {
        t->edit();
        for (const QString &name : campiStampati()) {
            const int size = t->field(name).def().size;
            const QString mark = QStringLiteral(" #%1").arg(name);
            QString value = QStringLiteral("Albo Ingegneri Bergamo n. 3567 ").repeated(size);
            // Cuts the filler to leave room for the mark. With size 30, "Comune" takes 22
            // characters of filler and the 8 of " #Comune". A mark longer than the field leaves no
            // filler, and right(size) below keeps its end: size 2 turns " #Provincia" into "ia".
            value = value.left(std::max(0, size - int(mark.size()))) + mark;
            t->field(name).setString(value.right(size));
        }
        t->post();
    }
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        MemTable &t = QLatin1String(m.tabella) == QLatin1String("PrintDico")
                          ? dati->PrintDico
                          : dati->PrintRispondenza;
        int told = 0;
        for (const QString &campo : *m.campi) {
            SCOPED_TRACE(campo.toStdString());
            const QString value = t.field(campo).asString();
            const auto items =
                itemsFrom(p, QStringLiteral("@%1.%2").arg(QLatin1String(m.tabella), campo));
            ASSERT_FALSE(items.isEmpty());
            QString shown;
            for (const DrawItem *item : items) {
                // What is drawn lies in its box: the text layer holds no more.
                const QFontMetricsF &fm = layoutMetrics(
                    layoutFont(item->font, item->size, item->bold, item->italic, item->underline));
                // The advance is measured in layout dots and the box in millimetres, so the width
                // is converted first; half a dot is allowed for rounding.
                EXPECT_LE(fm.horizontalAdvance(item->text),
                          item->rect.width() * kLayoutDotsPerMm + 0.5);
                EXPECT_GE(item->size, kMinPrintedPointSize);
                shown += item->text;
            }
            // Spaces are ignored on both sides because a value wrapped over several items can lose
            // the space at a line break. The remove() on shown works in place, so the failure
            // message below shows the text without spaces.
            const bool whole =
                shown.remove(QLatin1Char(' ')) == QString(value).remove(QLatin1Char(' '));
            bool listed = false;
            for (const ShortenedValue &v : laidOut.shortened)
                listed |= v.sectionName == QLatin1String(m.sezione) && v.caption == campo &&
                          v.value == value;
            EXPECT_TRUE(whole || listed) << shown.toStdString();
            EXPECT_FALSE(whole && listed);
            told += listed;
        }
        // Guards the test itself: if each value fitted on a form, the shortened list would go
        // unchecked there.
        EXPECT_GT(told, 0) << "values this long do not all fit";
    }
}

TEST_F(FormsTest, LongFixedTextsWrap)
{
    // The five paragraphs of the declaration (the note on gas, "Sotto la
    // propria responsabilità...", "Controllato l'impianto...", "ogni
    // responsabilità..." and the receipt) go on several lines, never cut.
    fill();
    const LaidOutPage &p = page(kConformita);
    int paragraphs = 0;
    for (const QStringList &lines : fixedTextLines(p)) {
        const QString text = lines.join(u' ');
        // Length after joining the lines tells paragraphs from labels. The count below is exact,
        // so another fixed text of 120 characters or more on this form also fails the test.
        if (text.size() < 120)
            continue;
        ++paragraphs;
        EXPECT_GE(lines.size(), 2) << text.toStdString();
    }
    EXPECT_EQ(paragraphs, 5);
}

TEST_F(FormsTest, ACopyWithoutReceiverPrintsCopiaPerWithNothingAfterIt)
{
    fill(QString());
    const LaidOutPage &p = page(kConformita);
    EXPECT_EQ(printed(p, QStringLiteral("Copia per")), QStringLiteral("Copia per"));
    EXPECT_EQ(printed(p, QStringLiteral("@PrintDico.CopiaPer")), QString());
}

TEST_F(FormsTest, TheTechnicalManagerTicksTheRegistersOfTheCorrespondenceRecord)
{
    fill();
    const struct
    {
        // The two records get opposite ticks in both cases, so a box that took its state from the
        // declaration's record would show the wrong one each time.
        bool dico, rispondenza;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        setAll(dati->PrintDico, {"CIAA", "Albo"}, c.dico);
        setAll(dati->PrintRispondenza, {"CIAA", "Albo"}, c.rispondenza);
        const LaidOutPage &p = page(kIngegnere);
        for (const char *campo : {"CIAA", "Albo"}) {
            EXPECT_TRUE(
                itemsFrom(p, QStringLiteral("@PrintDico.") + QLatin1String(campo)).isEmpty());
            const auto items =
                itemsFrom(p, QStringLiteral("@PrintRispondenza.") + QLatin1String(campo));
            ASSERT_EQ(items.size(), 1) << campo;
            EXPECT_EQ(items.first()->checked, c.rispondenza) << campo;
        }
    }
}

// Each form's signature picture lies over the signer's name, stretched to
// its box.
TEST_F(FormsTest, EachFormPrintsItsOwnSignaturePictures)
{
    fill();
    const struct
    {
        const char *sezione, *firma;
        // Millimetres from the corner of the page body, not of the sheet; the margin of 6.35 is
        // added below, so 51.9 is expected at 58.25.
        double x, y;
    } cases[] = {
        {schema::kSezioneDichiarazione.data(), "ppFirma1", 51.9, 228.6},
        {schema::kSezioneDichiarazione.data(), "ppFirma2", 132.0, 228.6},
        {schema::kSezioneRispondenzaPerito.data(), "ppFirma3", 70.1, 161.4},
        {schema::kSezioneRispondenzaIngegnere.data(), "ppFirma4", 70.1, 161.4},
    };
    QImage firma(40, 10, QImage::Format_RGB32);
    firma.fill(Qt::blue);
    // Pictures are set before the first layout, and all four at once, so that one turning up on
    // another form's page is caught by the count at the end.
    for (const auto &c : cases)
        report.setPicture(QString::fromLatin1(c.firma), firma);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firma);
        const LaidOutPage &p = page(QString::fromLatin1(c.sezione));
        const auto items = itemsFrom(p, QString::fromLatin1(c.firma));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->kind, DrawItem::Picture);
        EXPECT_TRUE(items.first()->stretch);
        const QRectF expected(6.35 + c.x, 6.35 + c.y, 52.9, 13.2);
        EXPECT_NEAR(items.first()->rect.left(), expected.left(), 0.01);
        EXPECT_NEAR(items.first()->rect.top(), expected.top(), 0.01);
        EXPECT_NEAR(items.first()->rect.width(), expected.width(), 0.01);
        EXPECT_NEAR(items.first()->rect.height(), expected.height(), 0.01);
        int others = 0;
        for (const DrawItem &item : p.items)
            others += item.kind == DrawItem::Picture ? 1 : 0;
        // The declaration has two signature boxes and each correspondence form one.
        EXPECT_EQ(others, c.sezione == kConformita ? 2 : 1);
    }
}

TEST_F(FormsTest, TheLegendHoldsTheTenNotesOfTheDecreeWordForWord)
{
    fill();
    QFile file(QStringLiteral(VX9_FIXTURES "/print/legenda-dm37.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList expected =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 11); // the heading and ten notes

    const LaidOutPage &p = page(kLegenda);
    QString plain;
    // The added newline keeps the last paragraph of one item from running into the first of the
    // next.
    for (const DrawItem &item : p.items)
        if (item.kind == DrawItem::Rich)
            plain += item.text + QLatin1Char('\n');
    QStringList paragraphs;
    // Paragraphs may be divided by a newline or by U+2029, the Unicode paragraph separator. Tabs
    // become spaces and blank lines are dropped, so that the result compares with the plain lines
    // of the fixture.
    for (QString line : plain.split(QRegularExpression(QStringLiteral("[\\n\\x{2029}]")))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (!line.trimmed().isEmpty())
            paragraphs << line.trimmed();
    }
    EXPECT_EQ(paragraphs, expected);

    // The same top as the declaration.
    EXPECT_EQ(printed(p, QStringLiteral("@TFrontespizio.Riferimento")),
              QStringLiteral("RIF-2024/17"));
    EXPECT_EQ(itemsFrom(p, QStringLiteral("(DM 22/01/2008 n. 37)")).size(), 1);
}

TEST_F(FormsTest, TheLegendsNotesHangTheirTextHalfAnInchIn)
{
    fill();
    const LaidOutPage &p = page(kLegenda);
    const auto rich = std::find_if(p.items.begin(), p.items.end(),
                                   [](const DrawItem &d) { return d.kind == DrawItem::Rich; });
    // Stops the test before the iterator is dereferenced when the page has no rich text.
    ASSERT_NE(rich, p.items.end());
    const QTextDocument &doc = *rich->document;
    int notes = 0, wrapped = 0;
    for (const vx9::test::RichLine &l : vx9::test::richLines(doc, kLayoutDotsPerMm)) {
        // A block that opens with a parenthesis is a note; others, such as the heading, have no
        // hanging indent to check.
        if (!doc.findBlockByNumber(l.block).text().startsWith(QLatin1Char('(')))
            continue;
        SCOPED_TRACE(doc.findBlockByNumber(l.block).text().left(3).toStdString());
        // A note's first line starts at the left edge and its text follows the tab at 12.7 mm,
        // half an inch; continuation lines start at that same 12.7, which makes the indent hang.
        if (l.line == 0) {
            ++notes;
            EXPECT_NEAR(l.x, 0, 0.3);
            EXPECT_NEAR(l.afterTab, 12.7, 0.3);
        } else {
            ++wrapped;
            EXPECT_NEAR(l.x, 12.7, 0.3);
        }
    }
    EXPECT_EQ(notes, 10);
    // With ten notes this asks for at least eleven continuation lines, so the check of their
    // indent cannot pass merely because nothing wrapped.
    EXPECT_GT(wrapped, notes);
}

} // namespace
} // namespace vx9::print::testing

// The three legal forms of the printed document: the declaration of
// conformity with its legend and the two declarations of correspondence.

#include "print/PrintFixture.h"
#include "report/Fonts.h"
#include "support/RichLines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace vx9::print::testing {
namespace {

const QString kConformita = QStringLiteral("Dichiarazione_di_conformita");
const QString kLegenda = QStringLiteral("Dichiarazione_di_conforimita_Legenda");
const QString kPerito = QStringLiteral("Dichiarazione_di_rispondenza_perito");
const QString kIngegnere = QStringLiteral("Dichiarazione_di_rispondenza_ingegnere");

const QString kNota = QStringLiteral(
    "Nota - Per gli impianti a gas specificare il tipo di gas distribuito: canalizzato della "
    "1° - 2° - 3° famiglia; GPL da recipienti mobili; GPL da serbatoio fisso. Per gli impianti "
    "elettrici specificare la potenza massima impegnabile.");
const QString kSottoLaPropria = QStringLiteral(
    "Sotto la propria responsabilità che l'impianto è stato realizzato in modo conforme alla "
    "regola dell'arte, secondo quanto previsto dall'art. 6, tenuto conto delle condizioni di "
    "esercizio e degli usi a cui è destinato l'edificio, avendo in particolare:");
const QString kControllato = QStringLiteral(
    " Controllato l'impianto ai fini della sicurezza e funzionalità con esito positivo, avendo "
    "eseguito le verifiche richieste dalle norme e dalle disposizioni di legge");
const QString kDeclina = QStringLiteral(
    "ogni responsabilità per sinistri a persone o a cose derivanti da manomissione "
    "dell'impianto da parte di terzi ovvero da carenze di manutenzione o riparazione.");
const QString kRicevuta = QStringLiteral(
    "Il sottoscritto committente dei lavori cui si riferisce la presente dichiarazione di "
    "conformità dichiara di aver ricevuto le copie di sua competenza corredate di tutti gli "
    "allegati obbligatori in essa indicati.");

// Every fixed text of a form, as many times as the form prints it.
const QStringList kTestiConformita = {
    "DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA DELL'ARTE",
    "(DM 22/01/2008 n. 37)",
    "Il sottoscritto",
    "titolare o legale rappresentante dell'impresa (ragione sociale)",
    "Operante nel settore",
    "Con sede in",
    "n.",
    "comune",
    "(prov. ",
    ") tel.",
    "part. IVA n.",
    "n.",
    "n.",
    "Esecutrice dell'impianto (descrizione schematica)",
    "Inteso come :",
    " Nuovo impianto",
    " Trasformazione",
    " Ampliamento",
    " Manutenzione straordinaria",
    " Altro (1)",
    kNota,
    "Commissionato da:",
    "installato nei locali siti nel comune di",
    "(prov. ",
    ")",
    "di proprietà di (nome, cognome o ragione sociale",
    "e indirizzo)",
    "in edificio adibito ad uso:",
    " Industriale",
    " Civile",
    " Commercio",
    " Altri usi",
    "DICHIARA",
    kSottoLaPropria,
    " Rispettato il progetto redatto ai sensi dell'art. 5 da (2)",
    " Seguito la norma tecnica applicabile all'impiego (3) :",
    " Installato componenti e materiali adatti al luogo di installazione (art. 5 e 6)",
    kControllato,
    "Allegati obbligatori",
    " Progetto ai sensi degli articoli 5 e 7 (4)",
    " Relazione con tipologie dei materiali utilizzati (5)",
    " Schema di impianto realizzato (6)",
    " Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti (7)",
    " Copia del certificato di riconoscimento dei requisiti tecnico professionali",
    " Attestazione di conformità per impianto realizzato con materiali o sistemi non "
    "normalizzati (8)",
    "Allegati facoltativi (9)",
    "(1)",
    "(2)",
    "DECLINA",
    kDeclina,
    "Data:",
    "Il responsabile tecnico",
    "Il dichiarante",
    "AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. 8 "
    "(10)",
    kRicevuta,
    "Firma per ricevuta",
    "Copia per",
    "Dichiarazione di conformità",
    "Pagina",
    "di",
};

const QStringList kTestiComuni = {
    "DICHIARAZIONE DI RISPONDENZA DELL'IMPIANTO",
    "ai sensi del decreto 22 gennaio 2008 n. 37, art. 7",
    "Il sottoscritto",
    "in esito a sopralluogo ed accertamenti dell'impianto (descrizione schematica) elettrico "
    "inteso come:",
    " Intero impianto",
    " Trasformazione",
    " Ampliamento",
    " Manutenzione straordinaria",
    "installato nei locali siti nel comune di",
    "(prov. ",
    ")",
    "di proprietà di (nome, cognome o ragione sociale e indirizzo)",
    "in edificio adibito ad uso:",
    " Industriale",
    " Civile",
    " Commercio",
    " Altri usi",
    "a seguito della richiesta di : ",
    "DICHIARA",
    "Sotto la propria personale responsabilità, la rispondenza dell'impianto secondo quanto "
    "previsto dall'art. 7 del DM 37/08, tenuto conto delle condizioni di esercizio e degli usi a "
    "cui è destinato l'edificio.",
    "Allegati",
    " dichiarazione di conformità dell'impresa installatrice relativa agli interventi effettuati "
    "per adeguare l'impianto",
    " relazione tecnica sul complesso dei controlli effettuati per dichiarare la rispondenza "
    "dell'impianto",
    "DECLINA",
    "ogni responsabilità per sinistri a persone o a cose derivanti da manomissione "
    "dell'impianto da parte di terzi ovvero da carenze di manutenzione o riparazione in data "
    "successiva a quella di emissione della presente dichiarazione.",
    "Data:",
    "Dichiarazione di rispondenza",
    "Pagina",
    "di",
};

const QStringList kTestiPerito =
    kTestiComuni + QStringList{"Il professionista"} +
    QStringList{
        "professionista iscritto all'albo professionale per le specifiche",
        "competenze tecniche richieste, che ha esercitato per almeno cinque anni nel settore "
        "impiantistico a cui si riferisce la presente",
        "dichiarazione, iscritto all'albo professionale",
        "della provincia di",
        "numero di iscrizione",
        "data di iscrizione",
        "con studio professionale in",
        "comune di",
        "(prov. ",
        ")",
        "tel.",
        "part. IVA n.",
    };

const QStringList kTestiIngegnere =
    kTestiComuni + QStringList{"Il responsabile tecnico dell'impresa installatrice"} +
    QStringList{
        "che ricopre da almeno cinque anni il ruolo di responsabile",
        "tecnico di una impresa abilitata nel settore impiantistico a cui si riferisce la presente "
        "dichiarazione, ed è attualmente il",
        "responsabile tecnico dell'impresa installatrice",
        "operante nel settore Elettrico, con sede in",
        "comune di",
        "(prov. ",
        ")",
        "tel.",
        "part. IVA n.",
        " iscritta nel registro delle imprese (d.P.R. 7/12/1995, n. 581) della Camera C.I.A.A di",
        "n.",
        " iscritta all'albo Provinciale delle imprese artigiane (l.8/8/1985, n. 443) di",
        "n.",
    };

// The values each form sets on its lines, and its check boxes.
const QStringList kCampiConformita = {
    "Sottoscritto",   "RagioneSociale", "Settore",       "IndirizzoSede", "NumeroSede",
    "ComuneSede",     "ProvinciaSede",  "TelefonoSede",  "PartitaIVA",    "DescrCIAA",
    "DescrCIAA2",     "CittaCIAA",      "NumeroCIAA",    "DescrAlbo",     "DescrAlbo2",
    "CittaAlbo",      "NumeroAlbo",     "Impianto1",     "Impianto2",     "DescrAltro",
    "Committente",    "Comune",         "Provincia",     "Indirizzo",     "Proprietario",
    "DescrAltriUsi",  "DescrArt5",      "DescrNorme",    "DescrArt6",     "DescrArt7",
    "DescrRelazione", "DescrSchema",    "DescrDichPrec", "Allegato1",     "Allegato2",
    "Responsabile",   "Dichiarante",    "CopiaPer",
};
const QStringList kCheckConformita = {
    "CIAA",     "Albo",        "NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione",
    "Altro",    "Industriale", "Civile",        "Commercio",      "AltriUsi",    "Art5",
    "Norme",    "Art6",        "Controllo",     "Art7",           "Relazione",   "Schema",
    "DichPrec", "Copia",       "Attestazione",
};
const QStringList kCampiComuni = {"Sottoscritto", "Comune",       "Provincia",
                                  "Committente",  "Proprietario", "Responsabile"};
const QStringList kCampiPerito =
    kCampiComuni + QStringList{"DescrAlbo",     "CittaAlbo",     "NumeroAlbo",
                               "DescrAlbo2",    "IndirizzoSede", "ComuneSede",
                               "ProvinciaSede", "TelefonoSede",  "PartitaIVA"};
const QStringList kCampiIngegnere =
    kCampiComuni + QStringList{"RagioneSociale", "IndirizzoSede", "ComuneSede", "ProvinciaSede",
                               "TelefonoSede",   "PartitaIVA",    "CittaCIAA",  "NumeroCIAA",
                               "CittaAlbo",      "NumeroAlbo"};
const QStringList kCheckComuni = {"NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione",
                                  "Industriale",   "Civile",         "Commercio",   "AltriUsi",
                                  "Attestazione",  "Relazione"};

struct Modulo
{
    const char *sezione;
    const char *tabella;
    const QStringList *testi;
    const QStringList *campi;
    QStringList check;
};

const Modulo kModuli[] = {
    {"Dichiarazione_di_conformita", "PrintDico", &kTestiConformita, &kCampiConformita,
     kCheckConformita},
    {"Dichiarazione_di_rispondenza_perito", "PrintRispondenza", &kTestiPerito, &kCampiPerito,
     kCheckComuni},
    {"Dichiarazione_di_rispondenza_ingegnere", "PrintRispondenza", &kTestiIngegnere,
     &kCampiIngegnere, kCheckComuni + QStringList{"CIAA", "Albo"}},
};

// The lines a source printed on a page, joined as one text.
QString printed(const LaidOutPage &page, const QString &source)
{
    QStringList lines;
    for (const DrawItem *item : itemsFrom(page, source))
        lines << item->text.trimmed();
    return lines.join(QLatin1Char(' '));
}

struct FormsTest : PrintFixture
{
    // A short text of its own for each field the forms print.
    static QString valore(const QString &campo)
    {
        return QStringLiteral("v%1").arg(campiStampati().indexOf(campo));
    }
    static QStringList campiStampati() { return kCampiConformita + kCampiIngegnere + kCampiPerito; }

    // The receiver's copy and the correspondence record, every printed text
    // field holding its `valore`, nothing ticked.
    void fill(const QString &copiaPer = QStringLiteral("Comune"))
    {
        addRow(dati->PrintDico, {});
        addRow(dati->PrintRispondenza, {});
        for (MemTable *t : {&dati->PrintDico, &dati->PrintRispondenza}) {
            t->edit();
            for (const QString &name : campiStampati())
                t->field(name).setString(valore(name));
            t->field(QStringLiteral("CopiaPer")).setString(copiaPer);
            t->field(QStringLiteral("Data")).setValue(QDate(2024, 3, 15));
            t->post();
        }
    }
    void setAll(MemTable &table, const QStringList &fields, const QVariant &value)
    {
        table.edit();
        for (const QString &name : fields)
            table.field(name).setValue(value);
        table.post();
    }

    LaidOutReport laidOut;
    const LaidOutPage &page(const QString &section)
    {
        laidOut = layout();
        const auto pages = pagesOf(laidOut, section);
        [&] { ASSERT_EQ(pages.size(), 1) << section.toStdString(); }();
        static const LaidOutPage none;
        return pages.isEmpty() ? none : *pages.first();
    }
};

TEST_F(FormsTest, EveryFixedTextOnceInFullAndEveryBoxEmptyWhenNothingIsTicked)
{
    fill();
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        QSet<QString> seen;
        for (const QString &testo : *m.testi) {
            if (seen.contains(testo))
                continue;
            seen << testo;
            SCOPED_TRACE(testo.toStdString());
            const int times = m.testi->count(testo);
            const auto items = itemsFrom(p, testo);
            if (times == 1)
                EXPECT_EQ(printed(p, testo), testo.trimmed());
            else
                EXPECT_EQ(items.size(), times);
            for (const DrawItem *item : items) {
                EXPECT_EQ(item->kind, DrawItem::Text);
                EXPECT_FALSE(item->cut);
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
        checks.sort();
        expected.sort();
        EXPECT_EQ(checks, expected);
    }
}

TEST_F(FormsTest, EveryValueInItsBoxAndEveryBoxTickedFromItsField)
{
    fill();
    setAll(dati->PrintDico, kCheckConformita, true);
    setAll(dati->PrintRispondenza, kCheckComuni + QStringList{"CIAA", "Albo"}, true);
    for (const Modulo &m : kModuli) {
        SCOPED_TRACE(m.sezione);
        const LaidOutPage &p = page(QString::fromLatin1(m.sezione));
        const QString tabella = QString::fromLatin1(m.tabella);
        for (const QString &campo : *m.campi) {
            const auto items = itemsFrom(p, QStringLiteral("@%1.%2").arg(tabella, campo));
            ASSERT_EQ(items.size(), 1) << campo.toStdString();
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
// the page body; long values are the hard case.
TEST_F(FormsTest, NoTextOverlapsAnotherOrLeavesThePageBody)
{
    fill();
    for (MemTable *t : {&dati->PrintDico, &dati->PrintRispondenza}) {
        t->edit();
        for (const QString &name : campiStampati())
            t->field(name).setString(QString(t->field(name).def().size, QLatin1Char('W')));
        t->post();
    }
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
            for (int j = i + 1; j < boxes.size(); ++j) {
                const DrawItem &b = *boxes[j];
                if (a.kind == DrawItem::Check && b.kind == DrawItem::Check)
                    continue; // boxes of lines one under the other may touch
                const QRectF common = a.rect.intersected(b.rect);
                EXPECT_TRUE(common.width() < 0.05 || common.height() < 0.05)
                    << a.source.toStdString() << " / " << b.source.toStdString();
            }
        }
    }
}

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
                EXPECT_LE(fm.horizontalAdvance(item->text),
                          item->rect.width() * kLayoutDotsPerMm + 0.5);
                EXPECT_GE(item->size, kMinPrintedPointSize);
                shown += item->text;
            }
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
        EXPECT_GT(told, 0) << "values this long do not all fit";
    }
}

TEST_F(FormsTest, LongFixedTextsWrap)
{
    fill();
    const LaidOutPage &p = page(kConformita);
    for (const QString &testo : {kNota, kSottoLaPropria, kControllato, kDeclina, kRicevuta}) {
        EXPECT_GE(itemsFrom(p, testo).size(), 2) << testo.toStdString();
        EXPECT_EQ(printed(p, testo), testo.trimmed());
    }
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
        double x, y;
    } cases[] = {
        {"Dichiarazione_di_conformita", "ppFirma1", 51.9, 228.6},
        {"Dichiarazione_di_conformita", "ppFirma2", 132.0, 228.6},
        {"Dichiarazione_di_rispondenza_perito", "ppFirma3", 70.1, 161.4},
        {"Dichiarazione_di_rispondenza_ingegnere", "ppFirma4", 70.1, 161.4},
    };
    QImage firma(40, 10, QImage::Format_RGB32);
    firma.fill(Qt::blue);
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
    for (const DrawItem &item : p.items)
        if (item.kind == DrawItem::Rich)
            plain += item.text + QLatin1Char('\n');
    QStringList paragraphs;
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
    ASSERT_NE(rich, p.items.end());
    const QTextDocument &doc = *rich->document;
    int notes = 0, wrapped = 0;
    for (const vx9::test::RichLine &l : vx9::test::richLines(doc, kLayoutDotsPerMm)) {
        if (!doc.findBlockByNumber(l.block).text().startsWith(QLatin1Char('(')))
            continue;
        SCOPED_TRACE(doc.findBlockByNumber(l.block).text().left(3).toStdString());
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
    EXPECT_GT(wrapped, notes);
}

} // namespace
} // namespace vx9::print::testing

// The document check: a complete declaration passes, and each variant that
// breaks one rule gives exactly that rule's findings, on the field the user
// must change.

#include "document/ControlloDocumento.h"
#include "document/TDati.h"
#include "support/DichiarazioneCompleta.h"
#include "util/Dialogs.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vx9;

namespace {

// The check takes today's date as an argument, and a fixed one keeps the results independent of
// the clock. December 16 then counts as future, while December 15 is still accepted.
const QDate kOggi(2026, 12, 15);

// Holds a document that passes the check, which a test spoils before asking for the findings. The
// members are public because the changes in kVarianti are lambdas outside the class that reach the
// helpers and dati through a reference.
class Controllo : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The certificates' rule reads its template from the program folder.
        QFile t(dir.filePath(QStringLiteral("Quadro_fino_32.rtf")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("{\\rtf1\\ansi certificato}");
        // Closing writes the buffered text to disk, so the template is complete when the check
        // reads it.
        t.close();
        dati = std::make_unique<TDati>(&dialogs, dir.path());
        dati->RicordaDatiImpresa = false;
        fillComplete();
    }

    // Writes one field of a table; dico, risp and cover are the same call bound to the
    // declaration, the correspondence form and the cover.
    void set(MemTable &table, const char *field, const QVariant &value)
    {
        test::scrivi(table, field, value);
    }
    void dico(const char *field, const QVariant &value) { set(dati->TDico, field, value); }
    void risp(const char *field, const QVariant &value) { set(dati->TRispondenza, field, value); }
    // The plant of a declaration of correspondence, all of it.
    void impiantoRispondenza()
    {
        // Flags and texts are mixed, hence QVariant. Leaving this block out gives the seven
        // findings of RispondenzaSenzaImpianto, one for each field here; the missing Ampliamento
        // and Civile flags are reported there on NuovoImpianto and Industriale.
        const std::pair<const char *, QVariant> values[] = {
            {"Ampliamento", true},
            {"Comune", QStringLiteral("Treviglio")},
            {"Provincia", QStringLiteral("BG")},
            {"Indirizzo", QStringLiteral("Via Roma 3")},
            {"Committente", QStringLiteral("Anna Bianchi, Via Roma 3, Treviglio")},
            {"Civile", true},
            {"Proprietario", QStringLiteral("Anna Bianchi")},
        };
        for (const auto &[field, value] : values)
            risp(field, value);
    }
    // A correspondence form of the professional complete but for its plant.
    void rispondenzaSenzaImpianto()
    {
        // This cover flag brings the correspondence form into the check: ticked over an empty
        // form, it gives rispondenza.vuota.
        cover("DichiarazioneDiRispondenzaPerito", true);
        const std::pair<const char *, QVariant> values[] = {
            {"Sottoscritto", QStringLiteral("Paolo Verdi")},
            {"DescrAlbo", QStringLiteral("dei Periti Industriali")},
            {"CittaAlbo", QStringLiteral("Bergamo")},
            {"NumeroAlbo", QStringLiteral("1234")},
            {"IndirizzoSede", QStringLiteral("Via dei Carpentieri 7")},
            {"ComuneSede", QStringLiteral("Treviglio")},
            {"PartitaIVA", QStringLiteral("02784510162")},
            {"Data", QDate(2026, 12, 1)},
            {"Responsabile", QStringLiteral("Paolo Verdi")},
        };
        for (const auto &[field, value] : values)
            risp(field, value);
    }
    void cover(const char *field, const QVariant &value) { set(dati->TFrontespizio, field, value); }

    // Adds and posts one certificate. A test makes an incomplete one by passing an empty text or a
    // null date, and the row numbers in the findings follow the order of these calls, from 0.
    void appendQuadro(const QString &numero, const QString &tensione, const QString &corrente,
                      const QDate &data)
    {
        MemTable &q = dati->TQuadri;
        q.append();
        q.field(QStringLiteral("TipoQuadro")).setInteger(0);
        q.field(QStringLiteral("NumeroIdentificazione")).setString(numero);
        q.field(QStringLiteral("TensioneNominale")).setString(tensione);
        q.field(QStringLiteral("CorrenteNominale")).setString(corrente);
        q.field(QStringLiteral("Data")).setDate(data);
        q.post();
    }

    // A dwelling's declaration with everything the form asks for, and one
    // certificate.
    void fillComplete()
    {
        // The certificate is added after the shared helper has filled the declaration, and it is
        // row 0 in the findings.
        test::compilaDichiarazioneCompleta(*dati);
        appendQuadro(QStringLiteral("QG"), QStringLiteral("230V"), QStringLiteral("32A"),
                     QDate(2026, 12, 1));
    }

    // Each finding as "rule field" (and its row, if any).
    QStringList found()
    {
        // For example, "quadro.dati TQuadri.Data[1]" is the date of the second certificate. A
        // negative row adds no brackets, and a finding without a field ends at the dot, as in
        // "TArticoliNota.". The order is that of the check, and the comparisons depend on it.
        QStringList out;
        for (const Rilievo &r : ControllaDocumento(*dati, kOggi)) {
            QString line = r.regola + u' ' + r.tabella + u'.' + r.campo;
            if (r.riga >= 0)
                line += QStringLiteral("[%1]").arg(r.riga);
            out << line;
        }
        return out;
    }

    QTemporaryDir dir;
    CollectingDialogs dialogs;
    std::unique_ptr<TDati> dati;
};

// The baseline of the variants: their expected lists hold just the effects of a change, so they
// rely on this document giving nothing by itself.
TEST_F(Controllo, CompleteDeclarationHasNoFindings)
{
    EXPECT_EQ(found(), QStringList());
}

// The parameter is an index into kVarianti, so gtest handles plain integers and not entries that
// contain functions.
class ControlloVarianti : public Controllo, public ::testing::WithParamInterface<int>
{
};

using C = Controllo;

// One change to the complete declaration and its outcome. attesi lists the findings in the order
// the check returns them, and stays empty when the document must still pass.
struct Variante
{
    const char *nome;
    std::function<void(Controllo &)> cambia;
    QStringList attesi;
};

// Lets the table write its expected findings as plain literals, converted here to the list type
// that found() returns.
QStringList L(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Each entry is applied to a fresh complete document, so its list shows the effects of that change
// alone. A rule over a group of boxes reports one of them: with no intervention ticked, and
// equally with two, the finding is on NuovoImpianto. A text made of spaces counts as missing, as
// for ComuneSede and Settore.
const Variante kVarianti[] = {
    {"PartitaIvaMancante", [](C &c) { c.dico("PartitaIVA", QString()); },
     L({"ditta.partita-iva TDico.PartitaIVA"})},
    {"PartitaIvaSbagliata", [](C &c) { c.dico("PartitaIVA", QStringLiteral("03456780167")); },
     L({"ditta.partita-iva TDico.PartitaIVA"})},
    {"SedeSenzaComune", [](C &c) { c.dico("ComuneSede", QStringLiteral(" ")); },
     L({"ditta.sede TDico.ComuneSede"})},
    {"ProvinciaSconosciuta", [](C &c) { c.dico("ProvinciaSede", QStringLiteral("XX")); },
     L({"ditta.provincia TDico.ProvinciaSede"})},
    {"NessunaIscrizione", [](C &c) { c.dico("CIAA", false); }, L({"ditta.iscrizione TDico.CIAA"})},
    {"AlboSenzaNumero",
     [](C &c) {
         // The chamber entry, CIAA, stays ticked, so an enrolment exists and the rule on
         // enrolments is met. Ticking Albo adds the duty to give its details: the town is filled
         // in and the number is the one reported.
         C &v = c;
         v.dico("Albo", true);
         v.dico("CittaAlbo", QStringLiteral("Bergamo"));
     },
     L({"ditta.iscrizione-estremi TDico.NumeroAlbo"})},
    {"ImpiantoNonDescritto", [](C &c) { c.dico("Impianto1", QString()); },
     L({"lavoro.impianto TDico.Impianto1"})},
    {"DueInterventi", [](C &c) { c.dico("Ampliamento", true); },
     L({"lavoro.intervento TDico.NuovoImpianto", "allegati.dich-prec-intervento TDico.DichPrec"})},
    {"NessunIntervento", [](C &c) { c.dico("NuovoImpianto", false); },
     L({"lavoro.intervento TDico.NuovoImpianto"})},
    {"PotenzaNonScelta", [](C &c) { c.dico("DescrAltro", QString()); },
     L({"lavoro.potenza TDico.DescrAltro"})},
    {"LuogoIncompleto",
     [](C &c) {
         // Three fields of the same page are emptied together, and each is reported by its own
         // rule.
         C &v = c;
         v.dico("Committente", QString());
         v.dico("Indirizzo", QString());
         v.dico("Proprietario", QString());
     },
     L({"lavoro.committente TDico.Committente", "lavoro.luogo TDico.Indirizzo",
        "lavoro.proprietario TDico.Proprietario"})},
    {"NessunUso", [](C &c) { c.dico("Civile", false); }, L({"lavoro.uso TDico.Industriale"})},
    {"AltriUsiSenzaDescrizione",
     [](C &c) {
         // AltriUsi replaces Civile, so a use is chosen and lavoro.uso stays silent; what remains
         // is the description this box requires.
         C &v = c;
         v.dico("Civile", false);
         v.dico("AltriUsi", true);
     },
     L({"lavoro.altri-usi TDico.DescrAltriUsi"})},
    {"NormeSenzaTesto", [](C &c) { c.dico("DescrNorme", QString()); },
     L({"dichiara.norme TDico.DescrNorme"})},
    {"ProgettoSenzaAutore", [](C &c) { c.dico("Art5", true); },
     L({"dichiara.progetto TDico.DescrArt5"})},
    {"ControlloNonAffermato", [](C &c) { c.dico("Controllo", false); },
     L({"dichiara.punti TDico.Controllo"})},
    {"RelazioneMaterialiNonAllegata", [](C &c) { c.dico("Relazione", false); },
     L({"allegati.relazione TDico.Relazione"})},
    {"SemplificataVuota", [](C &c) { c.set(c.dati->TMateriale, "CE", false); },
     L({"allegati.materiali TMateriale.CE"})},
    {"ElencoVuotoESemplificataVuota",
     [](C &c) {
         // With the simplified form switched off, the materials must come from the list, so the
         // finding moves from TMateriale.CE to the empty TArticoliNota. It concerns the whole
         // table and names no field.
         C &v = c;
         v.set(v.dati->TMateriale, "Semplificata", false);
         v.set(v.dati->TMateriale, "CE", false);
     },
     L({"allegati.materiali TArticoliNota."})},
    {"ElencoConRighe",
     [](C &c) {
         // The same two flags are off as in the entry before, but a single row with a description
         // is enough to satisfy the rule.
         C &v = c;
         v.set(v.dati->TMateriale, "Semplificata", false);
         v.set(v.dati->TMateriale, "CE", false);
         MemTable &a = v.dati->TArticoliNota;
         a.append();
         a.field(QStringLiteral("Descrizione")).setString(QStringLiteral("Cavo FG16OR16"));
         a.post();
     },
     QStringList()},
    {"AltraDocumentazioneSenzaElenco", [](C &c) { c.set(c.dati->TMateriale, "Altra", true); },
     L({"allegati.materiali-documentazione TMateriale.Documentazione"})},
    {"IdoneitaNonDichiarata", [](C &c) { c.set(c.dati->TMateriale, "Idoneo", false); },
     L({"allegati.idoneita TMateriale.Idoneo"})},
    {"NeProgettoNeSchema", [](C &c) { c.dico("Schema", false); },
     L({"allegati.progetto-schema TDico.Schema"})},
    {"CopiaCertificatoNonAllegata", [](C &c) { c.dico("Copia", false); },
     L({"allegati.copia TDico.Copia"})},
    {"DichiarazionePrecedenteSenzaRiferimento", [](C &c) { c.dico("DichPrec", true); },
     L({"allegati.dich-prec TDico.DescrDichPrec"})},
    {"DataFutura", [](C &c) { c.dico("Data", QDate(2026, 12, 16)); }, L({"firma.data TDico.Data"})},
    {"DataDiOggi", [](C &c) { c.dico("Data", kOggi); }, QStringList()},
    {"FirmeMancanti",
     [](C &c) {
         // An empty QVariant clears the date. A missing date and a future one fall under the same
         // rule, firma.data.
         C &v = c;
         v.dico("Data", QVariant());
         v.dico("Responsabile", QString());
         v.dico("Dichiarante", QString());
     },
     L({"firma.data TDico.Data", "firma.responsabile TDico.Responsabile",
        "firma.dichiarante TDico.Dichiarante"})},
    // DM 37/2008 art. 5 comma 2: a dwelling over 6 kW needs a professional's
    // project, signed and attached.
    {"AbitazioneOltre6kWSenzaProgetto",
     [](C &c) { c.dico("DescrAltro", QStringLiteral("PkW > 6kW")); },
     L({"progetto.obbligatorio TDico.Art5", "progetto.obbligatorio TDico.Art7"})},
    {"AbitazioneOltre6kWConProgetto",
     [](C &c) {
         // Over 6 kW the rule wants three things: Art5 ticked, its author in DescrArt5 and the
         // project attached through Art7. With them filled in, the finding disappears.
         C &v = c;
         v.dico("DescrAltro", QStringLiteral("PkW > 6kW"));
         v.dico("Art5", true);
         v.dico("DescrArt5", QStringLiteral("Per. Ind. Paolo Verdi"));
         v.dico("Art7", true);
     },
     QStringList()},
    {"NegozioOltre6kWProgettoSenzaAutore",
     [](C &c) {
         // The duty applies to a shop as well. The missing author is reported by
         // progetto.obbligatorio here, while at low power the same gap belongs to
         // dichiara.progetto, so the field is reported once.
         C &v = c;
         v.dico("Civile", false);
         v.dico("Commercio", true);
         v.dico("DescrAltro", QStringLiteral("PkW > 6kW"));
         v.dico("Art5", true);
         v.dico("Art7", true);
     },
     L({"progetto.obbligatorio TDico.DescrArt5"})},
    {"MaterialiNonNormalizzati", [](C &c) { c.dico("Attestazione", true); },
     L({"progetto.obbligatorio TDico.Art5", "progetto.obbligatorio TDico.Art7"})},
    {"DichiarazioneNonCompilata",
     [](C &c) {
         // The cursor is put on the record before deleting it. A missing declaration gives one
         // finding for the whole form, not one for each field it lacks.
         C &v = c;
         v.dati->TDico.first();
         v.dati->TDico.deleteRecord();
     },
     L({"dichiarazione.vuota TDico.Sottoscritto"})},
    {"DichiarazioneNonAllegata",
     [](C &c) {
         // The declaration is taken off the cover, so its missing VAT number no longer counts. The
         // certificate is still there, which leaves something to print.
         C &v = c;
         v.cover("DichiarazioneDiConformita", false);
         v.dico("PartitaIVA", QString());
     },
     QStringList()},
    {"RispondenzaNonCompilata", [](C &c) { c.cover("DichiarazioneDiRispondenzaPerito", true); },
     L({"rispondenza.vuota TRispondenza.Sottoscritto"})},
    {"RispondenzaProfessionistaIncompleta",
     [](C &c) {
         // NumeroAlbo and Responsabile are left out on purpose. The plant is filled in by the
         // helper, so its rules stay silent and the two gaps are the whole result.
         C &v = c;
         v.cover("DichiarazioneDiRispondenzaPerito", true);
         MemTable &r = v.dati->TRispondenza;
         const std::pair<const char *, QVariant> values[] = {
             {"Sottoscritto", QStringLiteral("Paolo Verdi")},
             {"DescrAlbo", QStringLiteral("dei Periti Industriali")},
             {"CittaAlbo", QStringLiteral("Bergamo")},
             {"IndirizzoSede", QStringLiteral("Via dei Carpentieri 7")},
             {"ComuneSede", QStringLiteral("Treviglio")},
             {"PartitaIVA", QStringLiteral("02784510162")},
             {"Data", QDate(2026, 12, 1)},
         };
         v.impiantoRispondenza();
         for (const auto &[field, value] : values)
             v.set(r, field, value);
     },
     L({"rispondenza.albo TRispondenza.NumeroAlbo",
        "rispondenza.firma TRispondenza.Responsabile"})},
    {"RispondenzaImpresaSenzaIscrizione",
     [](C &c) {
         // With this cover flag the enrolment asked for is the firm's, CIAA, instead of the
         // professional's register number. The VAT number is written with a country prefix and a
         // space, and is accepted in that form.
         C &v = c;
         v.cover("DichiarazioneDiRispondenzaIng", true);
         MemTable &r = v.dati->TRispondenza;
         const std::pair<const char *, QVariant> values[] = {
             {"Sottoscritto", QStringLiteral("Luca Rossi")},
             {"RagioneSociale", QStringLiteral("Elettroimpianti Rossi S.n.c.")},
             {"IndirizzoSede", QStringLiteral("Via dei Tessitori 14")},
             {"ComuneSede", QStringLiteral("Treviglio")},
             {"PartitaIVA", QStringLiteral("IT 03456780166")},
             {"Data", QDate(2026, 12, 1)},
             {"Responsabile", QStringLiteral("Luca Rossi")},
         };
         for (const auto &[field, value] : values)
             v.set(r, field, value);
         v.impiantoRispondenza();
     },
     L({"rispondenza.albo TRispondenza.CIAA"})},
    {"RispondenzaCompleta",
     [](C &c) {
         // The two helpers together make a complete correspondence form, which the entries after
         // this one then spoil.
         C &v = c;
         v.rispondenzaSenzaImpianto();
         v.impiantoRispondenza();
     },
     QStringList()},
    {"RispondenzaSenzaImpianto", [](C &c) { c.rispondenzaSenzaImpianto(); },
     L({"rispondenza.intervento TRispondenza.NuovoImpianto",
        "rispondenza.luogo TRispondenza.Comune", "rispondenza.luogo TRispondenza.Provincia",
        "rispondenza.luogo TRispondenza.Indirizzo",
        "rispondenza.proprietario TRispondenza.Committente",
        "rispondenza.uso TRispondenza.Industriale",
        "rispondenza.richiedente TRispondenza.Proprietario"})},
    {"RispondenzaProvinciaSconosciuta",
     [](C &c) {
         // The province is overwritten last, since impiantoRispondenza() writes BG. An unknown
         // code has a rule of its own, apart from rispondenza.luogo, which reports a missing one.
         C &v = c;
         v.rispondenzaSenzaImpianto();
         v.impiantoRispondenza();
         v.risp("Provincia", QStringLiteral("ZZ"));
     },
     L({"rispondenza.provincia TRispondenza.Provincia"})},
    {"SettoreMancante", [](C &c) { c.dico("Settore", QStringLiteral("  ")); },
     L({"ditta.settore TDico.Settore"})},
    {"PartitaIvaDiSoliZeri", [](C &c) { c.dico("PartitaIVA", QStringLiteral("00000000000")); },
     L({"ditta.partita-iva TDico.PartitaIVA"})},
    {"AmpliamentoSenzaRiferimento",
     [](C &c) {
         // Work on an existing plant needs a reference to the earlier declaration; a new plant, as
         // in the base document, does not.
         C &v = c;
         v.dico("NuovoImpianto", false);
         v.dico("Ampliamento", true);
     },
     L({"allegati.dich-prec-intervento TDico.DichPrec"})},
    {"TrasformazioneConRiferimento",
     [](C &c) {
         // Both halves of the reference are given: the DichPrec box and its text. The box alone
         // would give allegati.dich-prec.
         C &v = c;
         v.dico("NuovoImpianto", false);
         v.dico("Trasformazione", true);
         v.dico("DichPrec", true);
         v.dico("DescrDichPrec", QStringLiteral("Elettro Bianchi, 12/03/2001"));
     },
     QStringList()},
    {"PotenzaScrittaOltre6kW", [](C &c) { c.dico("DescrAltro", QStringLiteral("6,5 kW")); },
     L({"progetto.obbligatorio TDico.Art5", "progetto.obbligatorio TDico.Art7"})},
    {"NullaDaStampare",
     [](C &c) {
         // Both the declaration and the one certificate are removed, so nothing is left to print.
         // SoloCertificati, the next entry, keeps the certificate and passes.
         C &v = c;
         v.cover("DichiarazioneDiConformita", false);
         v.dati->TQuadri.first();
         v.dati->TQuadri.deleteRecord();
     },
     L({"frontespizio.vuoto TFrontespizio.DichiarazioneDiConformita"})},
    {"SoloCertificati", [](C &c) { c.cover("DichiarazioneDiConformita", false); }, QStringList()},
    {"NormeNonEntrate",
     [](C &c) { c.dati->NormeEscluse = QStringList{QStringLiteral("CEI 0-21")}; },
     L({"dichiara.norme-escluse TDico.DescrNorme"})},
    {"NormeNonEntratePoiScritte",
     [](C &c) {
         // NormeEscluse is still filled in, yet nothing is reported: the rule looks whether the
         // norm left out, CEI 0-21, has since been written in DescrNorme.
         C &v = c;
         v.dati->NormeEscluse = QStringList{QStringLiteral("CEI 0-21")};
         v.dico("DescrNorme", QStringLiteral("CEI 64-8;CEI 0-21;"));
     },
     QStringList()},
    {"MaterialiScartatiDaRecupera",
     [](C &c) {
         // Rows dropped from a received materials list are reported even though the simplified
         // form, which needs no list, is in use.
         c.dati->RigheMaterialiScartate = QStringList{QStringLiteral("riga 2 (Cavo): senza marca")};
     },
     L({"allegati.materiali-scartati TArticoliNota."})},
    {"CertificatoConSpaziDaCompletare",
     [](C &c) {
         // The record is opened for editing and posted so that the text is stored. The runs of
         // dots are blanks still to be filled in, and the finding carries row 0, the certificate
         // of the base document.
         C &v = c;
         MemTable &q = v.dati->TQuadri;
         q.first();
         q.edit();
         q.field(QStringLiteral("Norme"))
             .setString(QStringLiteral("{\\rtf1 (Ptot = ........ W; Pinv = ........ W)}"));
         q.post();
     },
     L({"quadro.testo TQuadri.Norme[0]"})},
    {"RelazioneTecnicaSenzaTesto", [](C &c) { c.cover("RelazioneTecnica", true); },
     L({"relazioni.vuota TFrontespizio.RelazioneTecnica"})},
    {"SecondoQuadroIncompleto",
     [](C &c) { c.appendQuadro(QStringLiteral("QM"), QStringLiteral("400V"), QString(), QDate()); },
     L({"quadro.dati TQuadri.CorrenteNominale[1]", "quadro.dati TQuadri.Data[1]"})},
};

TEST_P(ControlloVarianti, EachBrokenRuleIsFoundOnItsField)
{
    // Taken by reference, as an entry holds a function and a list. The change works on this test's
    // own document, so the order in which the variants run does not matter.
    const Variante &v = kVarianti[GetParam()];
    v.cambia(*this);
    // Comparing the whole list catches a missing finding, an extra one and a different order; the
    // entry's name is printed on failure.
    EXPECT_EQ(found(), v.attesi) << v.nome;
    // Every finding belongs to a listed rule of its own gravity.
    for (const Rilievo &r : ControllaDocumento(*dati, kOggi)) {
        const auto &regole = RegoleControllo();
        const auto it = std::find_if(regole.begin(), regole.end(), [&](const RegolaControllo &g) {
            return r.regola == QLatin1String(g.codice);
        });
        // Must stop the test here: the next line reads through the iterator, which is not valid
        // for reading when the rule is not found.
        ASSERT_NE(it, regole.end()) << r.regola.toStdString();
        EXPECT_EQ(it->gravita, r.gravita) << r.regola.toStdString();
    }
}

// The range excludes its upper end and follows the size of the table, so a new entry is tested
// without further changes.
INSTANTIATE_TEST_SUITE_P(Controllo, ControlloVarianti,
                         ::testing::Range(0, int(std::size(kVarianti))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // gtest accepts letters, digits and underscores in these names and
                             // wants them unique, so the nome of a new entry has to respect that.
                             return std::string(kVarianti[info.param].nome);
                         });

TEST_F(Controllo, MessageNamesPageAndCaption)
{
    // Three digits fail on length, before a check digit can be considered, so the message gives
    // the length as the reason.
    dico("PartitaIVA", QStringLiteral("123"));
    // The new certificate has row index 1, while the message counts from one and says "certificato
    // 2".
    appendQuadro(QString(), QStringLiteral("230V"), QStringLiteral("16A"), kOggi);
    const QVector<Rilievo> rilievi = ControllaDocumento(*dati, kOggi);
    // The size is asserted first because the lines below index both findings.
    ASSERT_EQ(rilievi.size(), 2);
    EXPECT_EQ(rilievi[0].messaggio(),
              QStringLiteral("Pagina \"Dichiarazione di conformità\", campo \"part. IVA n.\": la "
                             "partita IVA \"123\" non è valida: deve avere 11 cifre."));
    EXPECT_TRUE(rilievi[0].errore());
    EXPECT_EQ(rilievi[1].messaggio(),
              QStringLiteral("Pagina \"Certificato conformità quadro\", certificato 2, campo "
                             "\"Numero Identificazione\": manca il numero di identificazione del "
                             "quadro."));
}

// The last digit follows from the first ten: those in odd places are added as they are, those in
// even places are doubled, less 9 when above 9. For 0345678016 the sums are 19 and 15, total 34,
// and 6 brings it to 40. So 03456780166 is valid and 03456780167 is not.
TEST(PartitaIva, CheckDigitAndForm)
{
    struct Caso
    {
        const char *numero;
        bool valida;
        const char *motivo;
    };
    // Spaces and an IT prefix in either case are ignored. Swapping the first two digits,
    // 30456780166, changes the total to 31 and is caught. Zeros alone would satisfy the sum, so
    // they are refused by a separate test, also after the prefix and spaces are removed.
    const Caso casi[] = {
        {"03456780166", true, ""},
        {"00811720580", true, ""},
        {"15844561009", true, ""},
        {"IT 034 567 801 66", true, ""},
        {"it03456780166", true, ""},
        {"03456780167", false, "la cifra di controllo non corrisponde"},
        {"00811720581", false, "la cifra di controllo non corrisponde"},
        {"30456780166", false, "la cifra di controllo non corrisponde"},
        {"0345678016", false, "deve avere 11 cifre"},
        {"034567801666", false, "deve avere 11 cifre"},
        {"0345678016A", false, "deve avere solo cifre"},
        {"00000000000", false, "deve avere almeno una cifra diversa da zero"},
        {"IT 000 000 000 00", false, "deve avere almeno una cifra diversa da zero"},
        {"", false, "deve avere 11 cifre"},
    };
    for (const Caso &c : casi) {
        // Declared inside the loop so that the reason of one number cannot carry over to the next;
        // valid numbers have theirs compared too.
        QString motivo;
        EXPECT_EQ(PartitaIvaValida(QString::fromLatin1(c.numero), &motivo), c.valida) << c.numero;
        EXPECT_EQ(motivo, QString::fromLatin1(c.motivo)) << c.numero;
    }
}

TEST(LeggiPotenza, ChoicesAndTextsReadAlike)
{
    using P = PotenzaImpegnata;
    // The limit is 6 kW, and 6 itself is within it. Watts are converted, so 4500 W is 4.5 kW; a
    // bare 15 is read as kW; comma and point both mark decimals. "P > 3 kW" and "P < 10 kW" stay
    // unknown because they allow values on both sides of 6.
    const std::pair<const char *, P> casi[] = {
        {"PkW > 6kW", P::Oltre6kW},   {"PkW <= 6kW", P::FinoA6kW}, {"pkw>6kw", P::Oltre6kW},
        {"10 kW", P::Oltre6kW},       {"P > 6 kW", P::Oltre6kW},   {"6,5 kW", P::Oltre6kW},
        {"6.5kW", P::Oltre6kW},       {"6 kW", P::FinoA6kW},       {"3 kW", P::FinoA6kW},
        {"4500 W", P::FinoA6kW},      {"10000 W", P::Oltre6kW},    {"P ≤ 6 kW", P::FinoA6kW},
        {"fino a 6 kW", P::FinoA6kW}, {"oltre 6 kW", P::Oltre6kW}, {"15", P::Oltre6kW},
        {"P > 3 kW", P::Ignota},      {"P < 10 kW", P::Ignota},    {"", P::Ignota},
        {"da definire", P::Ignota},
    };
    // The texts include the ≤ sign, hence UTF-8. The enum values are compared as integers, which
    // gtest can print on failure.
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(int(LeggiPotenza(QString::fromUtf8(testo))), int(atteso)) << testo;
}

TEST(SiglaProvincia, KnownCodesOnly)
{
    // Lower case is accepted, as rm shows.
    for (const char *s : {"BG", "rm", "SU", "BT", "MB"})
        EXPECT_TRUE(SiglaProvincia(QString::fromLatin1(s))) << s;
    // A code must have two letters and also be in the known set: B and BGR fail on length, XX and
    // EE on the set.
    for (const char *s : {"XX", "B", "BGR", "", "EE"})
        EXPECT_FALSE(SiglaProvincia(QString::fromLatin1(s))) << s;
}

// The documentation's table lists each rule once, with its gravity.
TEST(RegoleControllo, DocumentedWithTheirGravity)
{
    QFile doc(QStringLiteral(VX9_SOURCE_DIR "/docs/controllo-documento.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    // The whole page is searched as one string, which is why the pattern needs the multiline
    // option for its ^ to match at each line.
    const QString text = QString::fromUtf8(doc.readAll());
    for (const RegolaControllo &r : RegoleControllo()) {
        // Codes contain dots, as in ditta.sede, which would match any character unless escaped.
        // The second cell must hold the gravity's name as nomeGravita gives it.
        const QRegularExpression row(
            QStringLiteral("^\\| `%1` \\| %2 \\|")
                .arg(QRegularExpression::escape(QString::fromLatin1(r.codice)),
                     nomeGravita(r.gravita)),
            QRegularExpression::MultilineOption);
        // Zero means the rule is undocumented or has another gravity in the table, and two means
        // its row is repeated.
        EXPECT_EQ(text.count(row), 1) << r.codice;
    }
}

} // namespace

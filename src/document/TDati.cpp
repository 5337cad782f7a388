/*
 * Sets up the in-memory tables of a declaration document and the rules that run when their records
 * are inserted, posted or cancelled. Layouts come first, then rules, then opening, with the
 * reference data loaded last. Inserting a declaration fills in the company's data from the
 * settings file, and posting it can write them back. The loading_ flag changes how trouble with
 * that file is reported: between beginLoading and endLoading it is collected for the caller,
 * otherwise it is shown or refuses the record. ConvertiRelazioni derives the chaptered table
 * DettaglioRelazioni from TRelazione.
 */
#include "document/TDati.h"

#include <utility>

#include "document/Schema.h"
#include "platform/Folders.h"
#include "util/Cp1252.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/Util.h"

#include <QDate>
#include <QFileInfo>

namespace vx9 {

namespace {

// Shorthands that keep the field lists below readable as tables. Names are read as Latin-1, so
// they must stay within it.
FieldDef S(const char *name, int size)
{
    return FieldDef(QString::fromLatin1(name), FieldType::String, size);
}

FieldDef typed(const char *name, FieldType type)
{
    return FieldDef(QString::fromLatin1(name), type);
}

FieldDef BOOL(const char *name)
{
    return typed(name, FieldType::Boolean);
}
FieldDef MEMO(const char *name)
{
    return typed(name, FieldType::Memo);
}
FieldDef BLOB(const char *name)
{
    return typed(name, FieldType::Blob);
}
FieldDef DATE(const char *name)
{
    return typed(name, FieldType::Date);
}
FieldDef AUTOINC(const char *name)
{
    return typed(name, FieldType::AutoInc);
}
FieldDef LARGEINT(const char *name)
{
    return typed(name, FieldType::LargeInt);
}
FieldDef INTEGER(const char *name)
{
    return typed(name, FieldType::Integer);
}

// Works on its own copy of the definition. A calculated field gets its value from the table's
// onCalcFields rule instead of from the user.
FieldDef CALC(FieldDef d)
{
    d.kind = FieldKind::Calculated;
    return d;
}

QVector<FieldDef> frontespizioFields()
{
    // Two fields here are derived: AltroStampa is rewritten before each post, and CAPComune is
    // calculated. The 110 characters of the latter hold the longest case, 5 for CAP, 3 for the
    // separator and 100 for Citta, 108 in all.
    return {BLOB("Logo"),
            BOOL("Adatta"),
            S("Riferimento", 100),
            S("Committente", 70),
            S("Indirizzo", 100),
            S("Comune", 100),
            S("CAP", 5),
            S("Citta", 100),
            S("Oggetto", 100),
            S("Oggetto1", 100),
            S("DescrLavori", 100),
            S("ZonaLavori", 100),
            S("TipoDocumento", 100),
            BOOL("DichiarazioneDiConformita"),
            BOOL("DichiarazioneDiRispondenzaPerito"),
            BOOL("DichiarazioneDiRispondenzaIng"),
            BOOL("RelazioneTecnica"),
            BOOL("RelazioneDiRispondenza"),
            BOOL("VerificheEProve"),
            BOOL("ScadenziarioVerifiche"),
            BOOL("ManutenzioneImpianto"),
            BOOL("RelazioneProgetto"),
            BOOL("DocumentazioneTecnica"),
            BOOL("SpecificheTecniche"),
            BOOL("DocumentazioneImpianto"),
            BOOL("PlanimetrieElettriche"),
            BOOL("SchemiElettrici"),
            BOOL("PianoOperativo"),
            MEMO("DocumentiAllegati"),
            MEMO("Altro"),
            MEMO("AltroStampa"),
            S("Riferimento1", 100),
            S("Riferimento2", 100),
            S("Riferimento3", 100),
            S("Riferimento4", 200),
            CALC(S("CAPComune", 110))};
}

// The 60 fields of a declaration; the correspondence differs only in the
// size of Committente.
QVector<FieldDef> dicoFields(int committenteSize)
{
    return {S("Sottoscritto", 100),
            S("RagioneSociale", 100),
            S("Settore", 100),
            S("IndirizzoSede", 100),
            S("NumeroSede", 10),
            S("ComuneSede", 100),
            S("ProvinciaSede", 2),
            S("TelefonoSede", 20),
            S("PartitaIVA", 16),
            BOOL("CIAA"),
            S("DescrCIAA", 100),
            S("DescrCIAA2", 100),
            S("CittaCIAA", 100),
            S("NumeroCIAA", 20),
            BOOL("Albo"),
            S("DescrAlbo", 100),
            S("DescrAlbo2", 100),
            S("CittaAlbo", 100),
            S("NumeroAlbo", 20),
            S("Impianto1", 100),
            S("Impianto2", 100),
            BOOL("NuovoImpianto"),
            BOOL("Trasformazione"),
            BOOL("Ampliamento"),
            BOOL("Manutenzione"),
            BOOL("Altro"),
            S("DescrAltro", 100),
            S("Committente", committenteSize),
            S("Comune", 100),
            S("Provincia", 100),
            S("Indirizzo", 100),
            S("Numero", 10),
            S("Proprietario", 100),
            BOOL("Industriale"),
            BOOL("Civile"),
            BOOL("Commercio"),
            BOOL("AltriUsi"),
            S("DescrAltriUsi", 100),
            BOOL("Art5"),
            S("DescrArt5", 100),
            BOOL("Norme"),
            S("DescrNorme", 100),
            BOOL("Art6"),
            S("DescrArt6", 100),
            BOOL("Controllo"),
            BOOL("Art7"),
            S("DescrArt7", 100),
            BOOL("Relazione"),
            S("DescrRelazione", 100),
            BOOL("Schema"),
            S("DescrSchema", 100),
            BOOL("DichPrec"),
            S("DescrDichPrec", 100),
            BOOL("Copia"),
            S("Allegato1", 100),
            S("Allegato2", 100),
            DATE("Data"),
            S("Responsabile", 100),
            S("Dichiarante", 100),
            BOOL("Attestazione")};
}

// A printed copy, laid out as schema.h declares it.
QVector<FieldDef> printFields(int committenteSize)
{
    // Going through dicoFields keeps the copy in step with its declaration: a field added there
    // appears here too. The 60 fields become 62, with CopiaPer between Data and Responsabile. The
    // size passed must be the one the declaration itself uses, or a long Committente would not
    // have the same room in both.
    QVector<FieldDef> out{FieldDef(schema::kChiaveStampa, FieldType::AutoInc)};
    for (const FieldDef &def : dicoFields(committenteSize)) {
        out += def;
        if (def.name == schema::kCopiaPerDopo)
            out += FieldDef(schema::kCampoCopiaPer, FieldType::String, schema::kDimensioneCopiaPer);
    }
    return out;
}

QVector<FieldDef> materialeFields()
{
    return {BOOL("Semplificata"), BOOL("Compatibile"), BOOL("Idoneo"), MEMO("SenzaNormativa"),
            BOOL("CE"),           BOOL("IMQ"),         BOOL("Altra"),  MEMO("Documentazione"),
            BOOL("Informazioni")};
}

QVector<FieldDef> articoliFields()
{
    // One layout for TArticoliNota, TArticoliNotaTmp and TArticoliNotaApp, so that the three stay
    // field for field alike.
    return {S("Descrizione", 200),    S("Genere", 25),         S("Marca", 25),
            S("Modello", 50),         S("Caratteristica", 25), S("Caratteristica2", 25),
            S("Caratteristica3", 25), S("Varie1", 25),         S("Varie2", 25),
            S("Varie3", 25),          S("Marchio1", 50),       S("Marchio2", 50),
            S("Norme", 100),          S("Altri", 100)};
}

IndexDef index(const char *name, const char *fields)
{
    IndexDef d;
    d.name = QString::fromLatin1(name);
    d.fields = QString::fromLatin1(fields);
    return d;
}

// Company-data keys of the settings file and the fields they fill.
struct SettingKey
{
    // The key in the file and the field in the table are kept apart because they may differ in
    // spelling, as "SottoScritto" and "Sottoscritto" do.
    const char *key;
    const char *field;
    // Read as UTF-8; used when the file lacks the key or cannot be read.
    const char *defaultValue;
    // True for fields kept in the file as "S" or "N" rather than as text.
    bool boolean;
};

// Used for both directions: a row added here is filled in on insert and written back on post. The
// `field` names must exist in dicoFields.
const SettingKey kDicoKeys[] = {
    {"SottoScritto", "Sottoscritto", "", false},
    {"RagioneSociale", "RagioneSociale", "", false},
    {"Settore", "Settore", "", false},
    {"IndirizzoSede", "IndirizzoSede", "", false},
    {"NumeroSede", "NumeroSede", "", false},
    {"ComuneSede", "ComuneSede", "", false},
    {"ProvinciaSede", "ProvinciaSede", "", false},
    {"TelefonoSede", "TelefonoSede", "", false},
    {"PartitaIVA", "PartitaIVA", "", false},
    {"CIAA", "CIAA", "N", true},
    {"DescrCIAA", "DescrCIAA", "Iscritta nel registro delle ditte (DPR 07/12/95 n.581) della",
     false},
    {"DescrCIAA2", "DescrCIAA2", "Camera C.I.A.A. di", false},
    {"CittaCIAA", "CittaCIAA", "", false},
    {"NumeroCIAA", "NumeroCIAA", "", false},
    {"Albo", "Albo", "N", true},
    {"DescrAlbo", "DescrAlbo", "Iscritta nell'albo provinciale delle imprese artigiane", false},
    {"DescrAlbo2", "DescrAlbo2", "(Legge 08/08/1985, n. 443)", false},
    {"CittaAlbo", "CittaAlbo", "", false},
    {"NumeroAlbo", "NumeroAlbo", "", false},
    {"Responsabile", "Responsabile", "", false},
    {"Dichiarante", "Dichiarante", "", false},
};

// Shorter than the list for the declaration: Settore, DescrCIAA, DescrCIAA2 and Dichiarante are
// not here, so those fields of a correspondence are neither filled from the settings nor
// remembered. The descriptions of the register have no default text either.
const SettingKey kRispondenzaKeys[] = {
    {"SottoScritto", "Sottoscritto", "", false},
    {"RagioneSociale", "RagioneSociale", "", false},
    {"IndirizzoSede", "IndirizzoSede", "", false},
    {"NumeroSede", "NumeroSede", "", false},
    {"ComuneSede", "ComuneSede", "", false},
    {"ProvinciaSede", "ProvinciaSede", "", false},
    {"TelefonoSede", "TelefonoSede", "", false},
    {"PartitaIVA", "PartitaIVA", "", false},
    {"CIAA", "CIAA", "N", true},
    {"CittaCIAA", "CittaCIAA", "", false},
    {"NumeroCIAA", "NumeroCIAA", "", false},
    {"Albo", "Albo", "N", true},
    {"DescrAlbo", "DescrAlbo", "", false},
    {"DescrAlbo2", "DescrAlbo2", "", false},
    {"CittaAlbo", "CittaAlbo", "", false},
    {"NumeroAlbo", "NumeroAlbo", "", false},
    {"Responsabile", "Responsabile", "", false},
};

// Fills the company data from the settings file. A settings file that is
// refused or cannot be read leaves the defaults and returns the message for
// the user; it never refuses the record.
template <size_t N>
QString readCompanyData(const QString &iniPath, const QString &section, const SettingKey (&keys)[N],
                        MemTable &table)
{
    const IniFile ini(iniPath);
    // The first problem met is kept and stops further reading, but the loop goes on, so that the
    // remaining fields still receive their defaults and the user gets one message instead of one
    // for each key.
    QString problem;
    for (const SettingKey &k : keys) {
        QString value = QString::fromUtf8(k.defaultValue);
        try {
            if (problem.isEmpty()) {
                value = ini.readString(section, QString::fromLatin1(k.key), value);
                problem = ini.refusal();
            }
        } catch (const std::exception &e) {
            problem = ExceptionText(e);
        }
        Field f = table.field(QString::fromLatin1(k.field));
        // Only a capital "S" counts as true; any other text in the file reads as false.
        if (k.boolean)
            f.setBoolean(value == QLatin1String("S"));
        else
            f.setString(value);
    }
    return problem;
}

// Writes the company data into the settings file; raises when it cannot,
// with the settings file's refusal (not a regular file, too big) in
// `refusal` when that was the reason.
template <size_t N>
void writeCompanyData(const QString &iniPath, const QString &section, const SettingKey (&keys)[N],
                      MemTable &table, QString *refusal)
{
    IniFile ini(iniPath);
    for (const SettingKey &k : keys) {
        Field f = table.field(QString::fromLatin1(k.field));
        const QString value =
            k.boolean ? QString::fromLatin1(f.asBoolean() ? "S" : "N") : f.asString();
        // Keys are written one at a time, so a failure leaves the later ones untouched. The
        // refusal is copied out before rethrowing because `ini` ends with this function, and the
        // caller needs it to tell a refused file from a failed write.
        try {
            ini.writeString(section, QString::fromLatin1(k.key), value);
        } catch (const Error &) {
            *refusal = ini.refusal();
            throw;
        }
    }
}

struct Chapter
{
    const char *letter;
    const char *title;
};

// Each title begins with its own letter, so sorting the rows of DettaglioRelazioni by title gives
// the chapters from A to H.
const Chapter kChapters[] = {
    {"A", "A - Relazione tecnica"},
    {"B", "B - Relazione di rispondenza"},
    {"C", "C - Verifiche e prove funzionali d'idoneità"},
    {"D", "D - Scadenziario delle verifiche e prove funzionali"},
    {"E", "E - Manutenzione dell'impianto"},
    {"F", "F - Relazione di progetto"},
    {"G", "G - Specifiche tecniche"},
    {"H", "H - Piano Operativo di Sicurezza"},
};

} // namespace

// An empty `programDir` falls back to the program's own folder; the vx9:: prefix is needed because
// the parameter hides the function of that name. `dialogs` may be null, and messages are then
// dropped.
TDati::TDati(Dialogs *dialogs, const QString &programDir, QObject *parent)
    : QObject(parent), dialogs_(dialogs),
      programDir_(programDir.isEmpty() ? vx9::programDir() : programDir)
{
    // The order matters: rules are attached to fields by name and so need the layouts, and the
    // tables are opened only when both are in place, so that the first edits already run under the
    // rules.
    defineTables();
    wireRules();
    DataModuleCreate();
}

TDati::~TDati()
{
    DataModuleDestroy();
}

// Pairs each section name with the table that holds it. The pointers refer to members of this
// object and are valid only as long as it lives.
std::array<TDati::Section, 8> TDati::documentSections()
{
    return {{{"Frontespizio", &TFrontespizio},
             {"Dico", &TDico},
             {"Rispondenza", &TRispondenza},
             {"Materiale", &TMateriale},
             {"ArticoliNota", &TArticoliNota},
             {"Relazione", &TRelazione},
             {"Quadri", &TQuadri},
             {"Link", &Link}}};
}

QString TDati::settingsPath() const
{
    return JoinPath(programDir_, QStringLiteral("VX9Dico.ini"));
}

// The letter must match exactly, capital and without blanks. An empty result means an unknown
// chapter, which ConvertiRelazioni relies on.
QString TDati::chapterTitle(const QString &letter)
{
    for (const Chapter &c : kChapters)
        if (letter == QLatin1String(c.letter))
            return QString::fromUtf8(c.title);
    return {};
}

void TDati::defineTables()
{
    TFrontespizio.setFields(frontespizioFields());
    TDico.setFields(dicoFields(100));
    // The correspondence allows 130 characters for Committente against 100 in the declaration; the
    // print tables below repeat the same two sizes.
    TRispondenza.setFields(dicoFields(130));
    TMateriale.setFields(materialeFields());
    TArticoliNota.setFields(articoliFields());
    TArticoliNotaTmp.setFields(articoliFields());
    TArticoliNotaApp.setFields(articoliFields());

    TRelazione.setFields(
        {AUTOINC("Id"), S("Gruppo", 1), LARGEINT("NumeroRiga"), INTEGER("Tipo"), MEMO("Testo")});
    // Defined but not made active here: ConvertiRelazioni switches to it for its walk and then
    // restores the index that was in use.
    TRelazione.addIndex(index("TRelazioneIndex1", "GRUPPO;NumeroRiga;ID"));

    TQuadri.setFields({AUTOINC("Id"), INTEGER("TipoQuadro"), S("Dichiara", 100),
                       S("NumeroIdentificazione", 100), S("Descrizione", 100),
                       S("TensioneNominale", 10), S("CorrenteNominale", 10), BOOL("NoDispEle"),
                       S("NaturaDellaCorrente", 10), S("Frequenza", 10), BOOL("DispEleEMC"),
                       S("CircuitoIngresso", 20), S("GradoDiProtezione", 10),
                       S("DescrizioneQuadro", 100), MEMO("Norme"), DATE("Data")});
    TQuadri.addIndex(index("TQuadriIndex1", "Id"));
    TQuadri.setActiveIndex(QStringLiteral("TQuadriIndex1"));

    Link.setFields(
        {AUTOINC("Id"), LARGEINT("NumeroRiga"), S("Link", 100), BLOB("Contenuto"), BLOB("Image")});
    // Links are shown by row number, which LinkAfterInsert assigns, and not by key.
    Link.addIndex(index("LinkIndex2", "NumeroRiga"));
    Link.setActiveIndex(QStringLiteral("LinkIndex2"));

    PrintDico.setFields(printFields(100));
    PrintDico.addIndex(index("PrintDicoIndex1", "Id"));
    PrintDico.setActiveIndex(QStringLiteral("PrintDicoIndex1"));
    PrintRispondenza.setFields(printFields(130));
    PrintRispondenza.addIndex(index("PrintRispondenzaIndex1", "Id"));
    PrintRispondenza.setActiveIndex(QStringLiteral("PrintRispondenzaIndex1"));

    // A heading holds the whole line of the report, however long it was typed.
    DettaglioRelazioni.setFields(
        {S("Gruppo", 100), LARGEINT("NumeroRiga"), AUTOINC("Id"), MEMO("Capitolo"), MEMO("Testo")});

    Relazioni.setFields({AUTOINC("Id"), S("Argomento", 255), S("Tipo", 255), S("Categoria", 255),
                         S("Oggetto", 255), S("Specifica", 255), S("Temp", 255), MEMO("Testo"),
                         S("Titoli", 20), S("CID", 20), S("Codice", 1024), S("Padre", 1024)});
    Relazioni.addIndex(index("RelazioniIndex1", "CID"));
    Relazioni.setActiveIndex(QStringLiteral("RelazioniIndex1"));
}

// Connects the tables to the methods below. The handlers capture this object, which owns the
// tables, so they never outlive it.
void TDati::wireRules()
{
    auto mark = [this](MemTable &t) { markModified(t); };
    // Only tables of the document, with the two working copies of the articles, mark it as
    // modified. Print copies and reference tables are missing on purpose of this list: changing
    // them does not by itself touch the document.
    for (MemTable *t : {&TFrontespizio, &TDico, &TRispondenza, &TMateriale, &TArticoliNota,
                        &TArticoliNotaTmp, &TArticoliNotaApp, &TRelazione, &TQuadri, &Link}) {
        t->afterPost = mark;
        t->afterDelete = mark;
    }
    // A printed copy follows the same rules as its declaration, so inserting one also reads the
    // company data and posting one may write them.
    for (MemTable *t : {&TDico, &PrintDico}) {
        t->afterInsert = [this](MemTable &m) { TDicoAfterInsert(m); };
        t->beforePost = [this](MemTable &m) { TDicoBeforePost(m); };
    }
    for (MemTable *t : {&TRispondenza, &PrintRispondenza}) {
        t->afterInsert = [this](MemTable &m) { TRispondenzaAfterInsert(m); };
        t->beforePost = [this](MemTable &m) { TRispondenzaBeforePost(m); };
    }
    TFrontespizio.beforePost = [this](MemTable &m) { TFrontespizioBeforePost(m); };
    TFrontespizio.onCalcFields = [this](MemTable &m) { TFrontespizioCalcFields(m); };
    Link.afterInsert = [this](MemTable &m) { LinkAfterInsert(m); };
    Relazioni.beforePost = [this](MemTable &m) { RelazioniBeforePost(m); };
    TQuadri.afterInsert = [this](MemTable &m) { TQuadriAfterInsert(m); };
    TQuadri.beforePost = [this](MemTable &m) { TQuadriBeforePost(m); };
    TQuadri.setFieldChange(QStringLiteral("TipoQuadro"),
                           [this](Field f) { TQuadriTipoQuadroChange(f); });
    TQuadri.setFieldChange(QStringLiteral("Norme"), [this](Field f) { TQuadriNormeChange(f); });
    // Replaces the plain mark set by the loop above and therefore has to come after it. It calls
    // markModified itself; without that, a posted panel would no longer mark the document.
    TQuadri.afterPost = [this](MemTable &m) {
        TQuadriEditEnded(m);
        markModified(m);
    };
    // Cancelling ends the edit as well but changes nothing stored, so the document is not marked.
    TQuadri.afterCancel = [this](MemTable &m) { TQuadriEditEnded(m); };
}

void TDati::DataModuleCreate()
{
    TFrontespizio.open();
    // The cover page and the materials page are put into edit state at once, unlike the other
    // tables, which are only opened.
    TFrontespizio.edit();
    TDico.open();
    TRispondenza.open();
    TMateriale.open();
    TMateriale.edit();
    TArticoliNota.open();
    TRelazione.open();
    TQuadri.open();
    Link.open();
    DettaglioRelazioni.open();
    // Reference data that cannot be loaded does not stop the construction: the document tables are
    // already open, and the message is shown when there is a Dialogs to show it.
    try {
        LoadReferenceData();
    } catch (const Error &e) {
        if (dialogs_)
            dialogs_->error(e.message());
    }
}

void TDati::DataModuleDestroy()
{
    for (MemTable *t : {&Generi, &DettaglioRelazioni, &PrintDico, &PrintRispondenza, &Relazioni,
                        &Norme, &Link, &TQuadri, &TRelazione, &TArticoliNota, &TMateriale,
                        &TRispondenza, &TDico, &TFrontespizio}) {
        // Closing discards pending edits; no rule runs on the way out.
        t->cancel();
        t->close();
    }
}

// Rebuilds DettaglioRelazioni from scratch, one row for each row of TRelazione that has a group. A
// row with Gruppo "A" and Tipo 1 becomes one whose Gruppo is "A - Relazione tecnica" and whose
// Capitolo holds the text; with Tipo 0 the text goes into Testo instead.
void TDati::ConvertiRelazioni()
{
    DettaglioRelazioni.open();
    DettaglioRelazioni.emptyTable();

    // The walk below moves the cursor of the live table and changes its order; both are remembered
    // here and put back at the end.
    const QString previousIndex = TRelazione.activeIndex();
    const quint64 previousRecord = TRelazione.bookmark();
    TRelazione.setActiveIndex(QStringLiteral("TRelazioneIndex1"));
    for (TRelazione.first(); !TRelazione.eof(); TRelazione.next()) {
        const QString gruppo = TRelazione.field(QStringLiteral("Gruppo")).asString();
        // Rows without a group belong to no chapter and are left out.
        if (gruppo.trimmed().isEmpty())
            continue;
        DettaglioRelazioni.append();
        DettaglioRelazioni.field(QStringLiteral("NumeroRiga"))
            .setValue(TRelazione.field(QStringLiteral("NumeroRiga")).value());
        // The key is copied rather than left to the AutoInc field, so that rows with the same
        // number sort by their original Id.
        DettaglioRelazioni.field(QStringLiteral("Id"))
            .setValue(TRelazione.field(QStringLiteral("Id")).value());
        const QString title = chapterTitle(gruppo);
        // An unknown group is reported by its raw text, yet its row is still posted, with Gruppo
        // left unset.
        if (title.isEmpty()) {
            if (dialogs_)
                dialogs_->information(gruppo);
        } else {
            DettaglioRelazioni.field(QStringLiteral("Gruppo")).setString(title);
        }
        const QVariant testo = TRelazione.field(QStringLiteral("Testo")).value();
        if (TRelazione.field(QStringLiteral("Tipo")).asLargeInt() <= 0)
            DettaglioRelazioni.field(QStringLiteral("Testo")).setValue(testo);
        else
            DettaglioRelazioni.field(QStringLiteral("Capitolo")).setValue(testo);
        DettaglioRelazioni.post();
    }
    DettaglioRelazioni.sortOn(QStringLiteral("Gruppo;NumeroRiga;ID"));
    DettaglioRelazioni.first();
    // The index goes back first and the bookmark last, so that the final step decides the cursor's
    // place.
    TRelazione.setActiveIndex(previousIndex);
    TRelazione.gotoBookmark(previousRecord);
}

// ------------------------------------------------------------ record rules

void TDati::TDicoAfterInsert(MemTable &table)
{
    // The date is set before the settings are read, so a new declaration carries today's date even
    // when that file has a problem.
    table.field(QStringLiteral("Data")).setDate(QDate::currentDate());
    tellSettingsProblem(readCompanyData(settingsPath(), QStringLiteral("Dico"), kDicoKeys, table));
}

void TDati::TDicoBeforePost(MemTable &table)
{
    rememberCompanyData(table, QStringLiteral("Dico"), kDicoKeys);
}

template <typename Keys>
void TDati::rememberCompanyData(MemTable &table, const QString &section, const Keys &keys)
{
    // Nothing is written unless the user's data are to be remembered; the post then goes on with
    // no access to the settings file.
    if (!RicordaDatiImpresa)
        return;
    // Stays empty unless the settings file itself was refused, which is what separates the two
    // outcomes below.
    QString refusal;
    try {
        writeCompanyData(settingsPath(), section, keys, table, &refusal);
    } catch (const Error &e) {
        // A settings file that cannot be written (a folder in its place)
        // refuses the record: the user must know the company data are not
        // remembered. One refused as no settings file of ours (a FIFO, a
        // device, far too big) is left alone and told once: the record is
        // stored, and so is the document.
        if (!refusal.isEmpty() && (loading_ || !QFileInfo(settingsPath()).isDir())) {
            tellSettingsProblem(refusal);
            return;
        }
        // Outside loading the exception leaves the beforePost rule and so stops the post. While
        // loading, the problem is only noted, because one bad settings file must not keep a whole
        // document from opening.
        if (!loading_)
            throw;
        noteLoadProblem(QStringLiteral("Impossibile registrare i dati dell'impresa nel file delle "
                                       "impostazioni \"%1\" (%2). Le dichiarazioni sono state "
                                       "caricate con i dati salvati nel documento.")
                            .arg(settingsPath(), e.message()));
    }
}

// Brings edits still open in any view into the tables, section by section. A post that raises ends
// the loop, and the sections after it keep their pending edits.
void TDati::storePendingEdits()
{
    for (const Section &s : documentSections()) {
        // Posting may add or drop views (a rule refreshing a page): copy.
        const std::vector<MemTable *> views = s.table->views();
        // Views that are in edit state but unchanged are left alone: posting them would run the
        // rules and mark the document as modified for nothing.
        for (MemTable *v : views)
            if (v->isEditing() && v->isModified())
                v->post();
    }
}

// Starts a load with clean lists. RigheMaterialiScartate and NormeEscluse are cleared only here,
// so what a load puts in them can still be read after endLoading.
void TDati::beginLoading()
{
    loading_ = true;
    loadProblems_.clear();
    RigheMaterialiScartate.clear();
    NormeEscluse.clear();
    loadedTemplates_.clear();
}

// Has to follow each beginLoading, also when the load fails: until then loading_ keeps problems
// from being shown. Returns the collected problems and leaves the list empty.
QStringList TDati::endLoading()
{
    loading_ = false;
    loadedTemplates_.clear();
    return std::exchange(loadProblems_, {});
}

// An empty text means there was no problem, so callers pass the result of readCompanyData without
// checking it.
void TDati::tellSettingsProblem(const QString &text)
{
    if (text.isEmpty())
        return;
    if (loading_) {
        noteLoadProblem(text + QStringLiteral(" Le dichiarazioni sono state caricate con i dati "
                                              "salvati nel documento."));
        return;
    }
    // Once for each document: every new record would tell the same.
    if (settingsProblemsTold_.contains(text))
        return;
    // Recorded even when there is no Dialogs to show it.
    settingsProblemsTold_ << text;
    if (dialogs_)
        dialogs_->information(
            text +
            QStringLiteral(" I dati dell'impresa non sono stati ripresi dalle impostazioni."));
}

// Repeated problems are kept once: many records of one document meet the same settings file.
void TDati::noteLoadProblem(const QString &text)
{
    if (!loadProblems_.contains(text))
        loadProblems_ << text;
}

// Names the settings section for the correspondence. rispondenzaMostrata_, when set, overrides the
// two flags of the cover page. When both pages are on, the one for the perito wins; when neither
// is, the result is empty and the rules of TRispondenza do nothing.
QString TDati::rispondenzaSection()
{
    PagineRispondenza pagine;
    if (rispondenzaMostrata_) {
        pagine = *rispondenzaMostrata_;
    } else {
        pagine.perito =
            TFrontespizio.field(QStringLiteral("DichiarazioneDiRispondenzaPerito")).asBoolean();
        pagine.ing =
            TFrontespizio.field(QStringLiteral("DichiarazioneDiRispondenzaIng")).asBoolean();
    }
    if (pagine.perito)
        return QStringLiteral("RispondenzaPerito");
    if (pagine.ing)
        return QStringLiteral("RispondenzaIng");
    return {};
}

void TDati::TRispondenzaAfterInsert(MemTable &table)
{
    const QString section = rispondenzaSection();
    // Without a section there is nowhere to read from, and the record keeps its fields as
    // inserted, with no date.
    if (section.isEmpty())
        return;
    table.field(QStringLiteral("Data")).setDate(QDate::currentDate());
    tellSettingsProblem(readCompanyData(settingsPath(), section, kRispondenzaKeys, table));
}

void TDati::TRispondenzaBeforePost(MemTable &table)
{
    const QString section = rispondenzaSection();
    if (section.isEmpty())
        return;
    rememberCompanyData(table, section, kRispondenzaKeys);
}

void TDati::TFrontespizioBeforePost(MemTable &table)
{
    // Derived again at each post, so text written into AltroStampa by other means is overwritten.
    // The two parts are joined with nothing between them.
    table.field(QStringLiteral("AltroStampa"))
        .setString(table.field(QStringLiteral("DocumentiAllegati")).asString() +
                   table.field(QStringLiteral("Altro")).asString());
}

void TDati::TFrontespizioCalcFields(MemTable &table)
{
    // CAP "20100" and Citta "Milano" give "20100 - Milano"; the separator stays even when both are
    // empty.
    table.field(QStringLiteral("CAPComune"))
        .setString(table.field(QStringLiteral("CAP")).asString() + QStringLiteral(" - ") +
                   table.field(QStringLiteral("Citta")).asString());
}

void TDati::LinkAfterInsert(MemTable &table)
{
    // Needs the AutoInc key to be assigned before afterInsert runs. Id 1 gives row 200 and Id 2
    // gives 300, so links with consecutive keys lie 100 apart, with room between them for other
    // numbers.
    const qint64 id = table.field(QStringLiteral("Id")).asLargeInt();
    table.field(QStringLiteral("NumeroRiga")).setInteger(id * 100 + 100);
}

void TDati::RelazioniBeforePost(MemTable &table)
{
    // The code is built as single-byte text, as the library has always
    // stored it: characters outside the code page become "?".
    QString code = table.field(QStringLiteral("CID")).asString();
    // Levels are joined from the general to the specific, and empty ones are skipped without
    // leaving a dash. The names are in capitals while defineTables writes "Argomento", so field()
    // is relied on to ignore case.
    for (const char *level : {"ARGOMENTO", "TIPO", "CATEGORIA", "OGGETTO", "SPECIFICA"}) {
        const QString text = table.field(QString::fromLatin1(level)).asString();
        if (!text.isEmpty())
            code += u'-' + text;
    }
    code = cp1252Filter(code);
    // The parent is the code without its last level: CID "12" with Argomento "A" and Tipo "B"
    // gives Codice "12-A-B" and Padre "12-A". A code without a dash has no parent. The dash is
    // looked up after the filtering, so both fields come from the same text.
    const int dash = code.lastIndexOf(u'-');
    table.field(QStringLiteral("CODICE")).setString(code);
    table.field(QStringLiteral("PADRE")).setString(dash < 0 ? QString() : code.left(dash));
}

} // namespace vx9

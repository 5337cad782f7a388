#include "document/ControlloDocumento.h"

#include "document/CompanionReply.h"
#include "document/LacuneCertificato.h"
#include "document/TDati.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <initializer_list>

namespace vx9 {

namespace {

const QString kData = QStringLiteral("Data");

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QString virgolette(const QString &text)
{
    return u'"' + text + u'"';
}

// The checks of one table's record: the findings go to `out` with the page,
// table and record set by `su`.
class Controllo
{
public:
    Controllo(QVector<Rilievo> &out, const QDate &oggi) : out_(out), oggi_(oggi) {}

    // Findings from now on are about this table's record (a row of a table
    // with many records, named `elemento` for the user, when riga >= 0).
    void su(PaginaDocumento pagina, MemTable &tabella, int riga = -1,
            const QString &elemento = QString())
    {
        pagina_ = pagina;
        tabella_ = &tabella;
        riga_ = riga;
        elemento_ = elemento;
    }

    QVariant valore(const char *campo) const
    {
        const QString nome = QString::fromLatin1(campo);
        if (riga_ >= 0)
            return tabella_->recordAt(riga_).value(nome);
        if (!tabella_->hasField(nome))
            return {};
        return tabella_->field(nome).value();
    }
    QString testo(const char *campo) const { return valore(campo).toString().trimmed(); }
    bool spuntato(const char *campo) const { return valore(campo).toBool(); }

    void rileva(Gravita gravita, const char *regola, const char *campo, const QString &etichetta,
                const QString &testo)
    {
        Rilievo r;
        r.gravita = gravita;
        r.regola = QString::fromLatin1(regola);
        r.pagina = pagina_;
        r.tabella = tabella_->name();
        r.campo = QString::fromLatin1(campo);
        r.riga = riga_;
        r.elemento = elemento_;
        r.etichetta = etichetta;
        r.testo = testo;
        out_.push_back(r);
    }
    void errore(const char *regola, const char *campo, const QString &etichetta,
                const QString &testo)
    {
        rileva(Gravita::Errore, regola, campo, etichetta, testo);
    }
    void avviso(const char *regola, const char *campo, const QString &etichetta,
                const QString &testo)
    {
        rileva(Gravita::Avviso, regola, campo, etichetta, testo);
    }

    // A text the form cannot go without: "Manca <cosa>." when empty.
    bool richiesto(const char *regola, const char *campo, const QString &etichetta,
                   const QString &cosa)
    {
        if (!testo(campo).isEmpty())
            return true;
        errore(regola, campo, etichetta, QStringLiteral("Manca ") + cosa + u'.');
        return false;
    }

    // A box whose text says what it refers to.
    void spiegato(const char *regola, const char *casella, const char *campo,
                  const QString &etichetta, const QString &cosa)
    {
        if (spuntato(casella))
            richiesto(regola, campo, etichetta, cosa);
    }

    // Exactly one box of a group ticked. Findings point at the group's first
    // box.
    void unoSolo(const char *regola, std::initializer_list<const char *> caselle,
                 const QString &etichetta, const QString &nessuno, const QString &troppi)
    {
        int spuntate = 0;
        for (const char *c : caselle)
            spuntate += spuntato(c) ? 1 : 0;
        if (spuntate == 0)
            errore(regola, *caselle.begin(), etichetta, nessuno);
        else if (spuntate > 1)
            errore(regola, *caselle.begin(), etichetta, troppi);
    }

    // A date that must be there and may not be later than today.
    void data(const char *regola, const char *campo, const QString &etichetta, const QString &cosa)
    {
        const QDate d = valore(campo).toDate();
        if (!d.isValid())
            errore(regola, campo, etichetta, QStringLiteral("Manca ") + cosa + u'.');
        else if (d > oggi_)
            errore(regola, campo, etichetta,
                   QStringLiteral("La data %1 è successiva a oggi.")
                       .arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
    }

    void partitaIva(const char *regola, const char *campo, const QString &etichetta,
                    const QString &di)
    {
        if (!richiesto(regola, campo, etichetta, QStringLiteral("la partita IVA ") + di))
            return;
        QString motivo;
        if (!PartitaIvaValida(testo(campo), &motivo))
            errore(regola, campo, etichetta,
                   QStringLiteral("La partita IVA %1 non è valida: %2.")
                       .arg(virgolette(testo(campo)), motivo));
    }

    void provincia(const char *regola, const char *campo, const QString &etichetta)
    {
        const QString sigla = testo(campo);
        // A province written out in words is not checked.
        if (sigla.size() == 2 && !SiglaProvincia(sigla))
            avviso(
                regola, campo, etichetta,
                QStringLiteral("La sigla %1 non è una provincia italiana.").arg(virgolette(sigla)));
    }

private:
    QVector<Rilievo> &out_;
    QDate oggi_;
    PaginaDocumento pagina_ = PaginaDocumento::Frontespizio;
    MemTable *tabella_ = nullptr;
    int riga_ = -1;
    QString elemento_;
};

// A project by a registered professional is compulsory (DM 37/2008 art. 5
// comma 2, and the model form's note 8) in the cases the document's data
// tell; the reason, or empty text when the data do not ask for one.
QString progettoObbligatorio(const Controllo &c)
{
    const bool oltre6kW = LeggiPotenza(c.testo("DescrAltro")) == PotenzaImpegnata::Oltre6kW;
    if (oltre6kW && c.spuntato("Civile"))
        return u(u"un'unità abitativa con potenza impegnata superiore a 6 kW (DM 37/2008, "
                 u"art. 5, comma 2, lettera a)");
    if (oltre6kW &&
        (c.spuntato("Industriale") || c.spuntato("Commercio") || c.spuntato("AltriUsi")))
        return u(u"un edificio adibito ad attività produttive, commercio o altri usi con "
                 u"potenza impegnata superiore a 6 kW (DM 37/2008, art. 5, comma 2, lettera c)");
    if (c.spuntato("Attestazione"))
        return QStringLiteral("un impianto realizzato con materiali o sistemi non normalizzati "
                              "(nota 8 del modello)");
    return {};
}

const QString kRegistroImprese = QStringLiteral("registro delle imprese (C.C.I.A.A.)");
const QString kAlboArtigiane = QStringLiteral("albo delle imprese artigiane");

// The firm's registration: the chamber of commerce's register of firms or
// the artisan register, each ticked one with its town and number.
void iscrizione(Controllo &c, const char *regolaNessuna, const char *regolaEstremi)
{
    if (!c.spuntato("CIAA") && !c.spuntato("Albo"))
        c.errore(regolaNessuna, "CIAA", kRegistroImprese,
                 QStringLiteral("L'impresa non è iscritta né nel registro delle imprese né "
                                "nell'albo delle imprese artigiane: spuntare l'iscrizione."));
    if (c.spuntato("CIAA")) {
        c.richiesto(regolaEstremi, "CittaCIAA", kRegistroImprese,
                    QStringLiteral("la città della Camera di commercio"));
        c.richiesto(regolaEstremi, "NumeroCIAA", kRegistroImprese,
                    QStringLiteral("il numero di iscrizione nel registro delle imprese"));
    }
    if (c.spuntato("Albo")) {
        c.richiesto(regolaEstremi, "CittaAlbo", kAlboArtigiane,
                    QStringLiteral("la provincia dell'albo delle imprese artigiane"));
        c.richiesto(regolaEstremi, "NumeroAlbo", kAlboArtigiane,
                    QStringLiteral("il numero di iscrizione all'albo delle imprese artigiane"));
    }
}

void controllaImpresa(Controllo &c)
{
    c.richiesto("ditta.sottoscritto", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                QStringLiteral("il nome di chi firma la dichiarazione"));
    c.richiesto("ditta.ragione-sociale", "RagioneSociale",
                QStringLiteral("titolare o legale rappresentante dell'impresa (ragione sociale)"),
                QStringLiteral("la ragione sociale dell'impresa"));
    c.richiesto("ditta.settore", "Settore", QStringLiteral("Operante nel settore"),
                QStringLiteral("il settore in cui opera l'impresa"));
    c.richiesto("ditta.sede", "IndirizzoSede", QStringLiteral("Con sede in"),
                QStringLiteral("l'indirizzo della sede dell'impresa"));
    c.richiesto("ditta.sede", "ComuneSede", QStringLiteral("comune"),
                QStringLiteral("il comune della sede dell'impresa"));
    if (c.richiesto("ditta.sede", "ProvinciaSede", QStringLiteral("prov."),
                    QStringLiteral("la provincia della sede dell'impresa")))
        c.provincia("ditta.provincia", "ProvinciaSede", QStringLiteral("prov."));
    c.partitaIva("ditta.partita-iva", "PartitaIVA", QStringLiteral("part. IVA n."),
                 QStringLiteral("dell'impresa"));

    iscrizione(c, "ditta.iscrizione", "ditta.iscrizione-estremi");
}

// Where the premises are: town, province and address, as both forms ask.
void luogo(Controllo &c, const char *regola, const char *regolaProvincia,
           const QString &etichettaProvincia, const QString &etichettaIndirizzo)
{
    c.richiesto(regola, "Comune", QStringLiteral("installato nei locali siti nel comune di"),
                QStringLiteral("il comune dei locali"));
    if (c.richiesto(regola, "Provincia", etichettaProvincia,
                    QStringLiteral("la provincia dei locali")))
        c.provincia(regolaProvincia, "Provincia", etichettaProvincia);
    c.richiesto(regola, "Indirizzo", etichettaIndirizzo, QStringLiteral("l'indirizzo dei locali"));
}

// Exactly one use of the building.
void usoEdificio(Controllo &c, const char *regola)
{
    c.unoSolo(regola, {"Industriale", "Civile", "Commercio", "AltriUsi"},
              QStringLiteral("in edificio adibito ad uso:"),
              QStringLiteral("Non è indicato l'uso dell'edificio: spuntare Industriale, Civile, "
                             "Commercio o Altri usi."),
              QStringLiteral("Sono spuntati più usi dell'edificio: ne va indicato uno solo."));
}

void controllaLavoro(Controllo &c)
{
    c.richiesto("lavoro.impianto", "Impianto1",
                QStringLiteral("esecutrice dell'impianto (descrizione schematica)"),
                QStringLiteral("la descrizione dell'impianto"));
    const QString intesoCome = QStringLiteral("Inteso come:");
    c.unoSolo("lavoro.intervento",
              {"NuovoImpianto", "Trasformazione", "Ampliamento", "Manutenzione", "Altro"},
              intesoCome,
              QStringLiteral("Non è indicato il tipo di intervento: spuntare Nuovo impianto, "
                             "Trasformazione, Ampliamento, Manutenzione straordinaria o Altro."),
              QStringLiteral("Sono spuntati più tipi di intervento: ne va indicato uno solo."));
    c.richiesto("lavoro.potenza", "DescrAltro", intesoCome,
                QStringLiteral("la potenza massima impegnabile dell'impianto elettrico"));

    c.richiesto("lavoro.committente", "Committente", QStringLiteral("Commissionato da"),
                QStringLiteral("il committente"));
    luogo(c, "lavoro.luogo", "lavoro.provincia", QStringLiteral("prov."),
          QStringLiteral("indirizzo dei locali"));
    c.richiesto("lavoro.proprietario", "Proprietario",
                QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)"),
                QStringLiteral("il proprietario dei locali"));

    usoEdificio(c, "lavoro.uso");
    if (c.spuntato("AltriUsi") && c.testo("DescrAltriUsi").isEmpty())
        c.avviso("lavoro.altri-usi", "DescrAltriUsi", QStringLiteral("Altri usi"),
                 QStringLiteral("È spuntato Altri usi ma non è scritto quale."));
}

// The standards the wizard could not fit in their line, until the line
// names them.
void controllaNormeEscluse(Controllo &c, TDati &dati)
{
    const QString riga = c.testo("DescrNorme");
    QStringList mancanti;
    for (const QString &norma : dati.NormeEscluse)
        if (!riga.contains(norma, Qt::CaseInsensitive))
            mancanti << norma;
    if (!mancanti.isEmpty())
        c.avviso("dichiara.norme-escluse", "DescrNorme",
                 QStringLiteral("Seguito la norma tecnica applicabile all'impiego"),
                 QStringLiteral("Le norme scelte con la procedura guidata non sono entrate tutte "
                                "nella riga, che tiene al massimo 100 caratteri: mancano %1.")
                     .arg(virgolette(mancanti.join(QStringLiteral("; ")))));
}

void controllaDichiara(Controllo &c, TDati &dati, const QString &progetto)
{
    const QString art5 = QStringLiteral("Rispettato il progetto redatto ai sensi dell'art. 5 da");
    if (!progetto.isEmpty() && !c.spuntato("Art5"))
        c.errore("progetto.obbligatorio", "Art5", art5,
                 QStringLiteral("Il progetto di un professionista è obbligatorio per %1: "
                                "spuntare la casella e indicarne l'autore.")
                     .arg(progetto));
    else if (c.spuntato("Art5") && c.testo("DescrArt5").isEmpty())
        c.errore(
            progetto.isEmpty() ? "dichiara.progetto" : "progetto.obbligatorio", "DescrArt5", art5,
            progetto.isEmpty() ? QStringLiteral("Manca l'autore del progetto rispettato.")
                               : QStringLiteral("Manca l'autore del progetto, obbligatorio per %1.")
                                     .arg(progetto));
    c.spiegato("dichiara.norme", "Norme", "DescrNorme",
               QStringLiteral("Seguito la norma tecnica applicabile all'impiego"),
               QStringLiteral("la norma tecnica seguita"));
    controllaNormeEscluse(c, dati);

    const std::pair<const char *, const char16_t *> punti[] = {
        {"Norme", u"Seguito la norma tecnica applicabile all'impiego"},
        {"Art6", u"Installato componenti e materiali adatti al luogo di installazione"},
        {"Controllo", u"Controllato l'impianto ai fini della sicurezza e funzionalità"},
    };
    for (const auto &[campo, etichetta] : punti)
        if (!c.spuntato(campo))
            c.avviso("dichiara.punti", campo, u(etichetta),
                     QStringLiteral("La dichiarazione non afferma %1: la casella non è spuntata.")
                         .arg(virgolette(u(etichetta))));
}

void controllaMateriali(Controllo &c, TDati &dati)
{
    const QString etichetta = QStringLiteral("Relazione con tipologie dei materiali utilizzati");
    if (!c.spuntato("Relazione"))
        c.errore("allegati.relazione", "Relazione", etichetta,
                 QStringLiteral("Allegato obbligatorio non spuntato: relazione con tipologie dei "
                                "materiali utilizzati."));

    Controllo m = c;
    m.su(PaginaDocumento::TipologieDeiMateriali, dati.TMateriale);
    const bool semplificata = m.spuntato("Semplificata") || dati.TArticoliNota.isEmpty();
    if (semplificata) {
        if (!m.spuntato("CE") && !m.spuntato("IMQ") && !m.spuntato("Altra")) {
            if (m.spuntato("Semplificata")) {
                m.errore("allegati.materiali", "CE", QStringLiteral("Marcatura CE"),
                         QStringLiteral("La relazione sui materiali (semplificata) non indica "
                                        "marcatura CE, marchio IMQ o altra documentazione."));
            } else {
                m.su(PaginaDocumento::TipologieDeiMateriali, dati.TArticoliNota);
                m.errore("allegati.materiali", "", QStringLiteral("Tipologia materiale"),
                         QStringLiteral("L'elenco dei materiali è vuoto e la relazione "
                                        "semplificata non è compilata."));
                m.su(PaginaDocumento::TipologieDeiMateriali, dati.TMateriale);
            }
        } else if (m.spuntato("Altra") && m.testo("Documentazione").isEmpty()) {
            m.avviso("allegati.materiali-documentazione", "Documentazione",
                     QStringLiteral("Altra documentazione"),
                     QStringLiteral("È spuntata Altra documentazione ma non sono elencati i "
                                    "componenti a cui si riferisce."));
        }
    }
    if (!m.spuntato("Idoneo"))
        m.errore("allegati.idoneita", "Idoneo",
                 QStringLiteral("I componenti elettrici ... sono dichiarati idonei"),
                 QStringLiteral("La relazione sui materiali non dichiara i componenti idonei "
                                "all'ambiente di installazione (nota 5 del modello)."));
}

// Rows of a list received from the companion that "Recupera" left out,
// whatever the cover attaches: remembered for the session only.
void controllaMaterialiScartati(Controllo &c, TDati &dati)
{
    if (dati.RigheMaterialiScartate.isEmpty())
        return;
    c.su(PaginaDocumento::TipologieDeiMateriali, dati.TArticoliNota);
    c.avviso("allegati.materiali-scartati", "", QStringLiteral("Tipologia materiale"),
             QStringLiteral("\"Recupera da VX9\" non ha ripreso %1 dell'elenco ricevuto "
                            "(senza marca o di genere sconosciuto): %2.")
                 .arg(dati.RigheMaterialiScartate.size() == 1
                          ? QStringLiteral("una riga")
                          : QStringLiteral("%1 righe").arg(dati.RigheMaterialiScartate.size()),
                      righeScartateElenco(dati.RigheMaterialiScartate)));
}

void controllaAllegati(Controllo &c, TDati &dati, const QString &progetto)
{
    controllaMateriali(c, dati);

    const QString progettoAllegato = QStringLiteral("Progetto ai sensi degli articoli 5 e 7");
    if (!progetto.isEmpty() && !c.spuntato("Art7"))
        c.errore("progetto.obbligatorio", "Art7", progettoAllegato,
                 QStringLiteral("Il progetto è obbligatorio per %1 e va allegato: spuntare "
                                "l'allegato.")
                     .arg(progetto));
    else if (!c.spuntato("Art7") && !c.spuntato("Schema"))
        c.errore("allegati.progetto-schema", "Schema",
                 QStringLiteral("Schema di impianto realizzato"),
                 QStringLiteral("Allegato obbligatorio non spuntato: progetto o schema "
                                "dell'impianto realizzato."));
    if (!c.spuntato("Copia"))
        c.errore("allegati.copia", "Copia",
                 QStringLiteral("Copia del certificato di riconoscimento dei requisiti tecnico "
                                "professionali"),
                 QStringLiteral("Allegato obbligatorio non spuntato: copia del certificato di "
                                "riconoscimento dei requisiti tecnico-professionali."));
    if ((c.spuntato("Ampliamento") || c.spuntato("Trasformazione")) && !c.spuntato("DichPrec"))
        c.avviso("allegati.dich-prec-intervento", "DichPrec",
                 u(u"Riferimento a dichiarazioni di conformità precedenti o parziali"),
                 QStringLiteral("Per un ampliamento o una trasformazione il modello chiede il "
                                "riferimento alle dichiarazioni precedenti (nota 7): spuntare "
                                "l'allegato e indicare impresa e data."));
    c.spiegato("allegati.dich-prec", "DichPrec", "DescrDichPrec",
               u(u"Riferimento a dichiarazioni di conformità precedenti o parziali"),
               u(u"il riferimento alle dichiarazioni precedenti (impresa e data)"));
}

void controllaFirme(Controllo &c)
{
    c.data("firma.data", "Data", kData, QStringLiteral("la data della dichiarazione"));
    c.richiesto("firma.responsabile", "Responsabile", QStringLiteral("Il responsabile tecnico"),
                QStringLiteral("il nome del responsabile tecnico"));
    c.richiesto("firma.dichiarante", "Dichiarante", QStringLiteral("Il dichiarante"),
                QStringLiteral("il nome del dichiarante"));
}

void controllaDichiarazione(Controllo &c, TDati &dati)
{
    c.su(PaginaDocumento::DichiarazioneDiConformita, dati.TDico);
    if (dati.TDico.isEmpty() && !dati.TDico.isEditing()) {
        c.errore("dichiarazione.vuota", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                 u(u"Il frontespizio allega la dichiarazione di conformità, che non è stata "
                   u"compilata."));
        return;
    }
    const QString progetto = progettoObbligatorio(c);
    controllaImpresa(c);
    controllaLavoro(c);
    controllaDichiara(c, dati, progetto);
    controllaAllegati(c, dati, progetto);
    controllaFirme(c);
}

// The plant a declaration of correspondence is about: the work, the place,
// the owner, the use and who asked for it.
void controllaImpiantoRispondenza(Controllo &c)
{
    const char *const interventi[] = {"NuovoImpianto", "Trasformazione", "Ampliamento",
                                      "Manutenzione"};
    if (std::none_of(std::begin(interventi), std::end(interventi),
                     [&c](const char *campo) { return c.spuntato(campo); }))
        c.errore("rispondenza.intervento", "NuovoImpianto",
                 QStringLiteral("dell'impianto elettrico inteso come:"),
                 QStringLiteral("Non è indicato a che cosa si riferisce la dichiarazione: "
                                "spuntare intero impianto, trasformazione, ampliamento o "
                                "manutenzione straordinaria."));
    luogo(c, "rispondenza.luogo", "rispondenza.provincia", QStringLiteral("(prov."),
          QStringLiteral("indirizzo"));
    c.richiesto("rispondenza.proprietario", "Committente",
                QStringLiteral("di proprietà di (nome, cognome o ragione sociale e indirizzo)"),
                QStringLiteral("il proprietario dei locali"));
    usoEdificio(c, "rispondenza.uso");
    c.richiesto("rispondenza.richiedente", "Proprietario",
                QStringLiteral("a seguito della richiesta di :"),
                QStringLiteral("chi ha chiesto la dichiarazione di rispondenza"));
}

void controllaRispondenza(Controllo &c, TDati &dati, bool perito)
{
    c.su(perito ? PaginaDocumento::RispondenzaPerito : PaginaDocumento::RispondenzaIng,
         dati.TRispondenza);
    if (dati.TRispondenza.isEmpty() && !dati.TRispondenza.isEditing()) {
        c.errore("rispondenza.vuota", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                 QStringLiteral("Il frontespizio allega la dichiarazione di rispondenza, che non "
                                "è stata compilata."));
        return;
    }
    c.richiesto("rispondenza.dichiarante", "Sottoscritto", QStringLiteral("Il sottoscritto"),
                QStringLiteral("il nome di chi firma la dichiarazione di rispondenza"));
    if (perito) {
        c.richiesto("rispondenza.albo", "DescrAlbo",
                    QStringLiteral("iscritto all'albo professionale"),
                    QStringLiteral("l'albo professionale del professionista"));
        c.richiesto("rispondenza.albo", "CittaAlbo", QStringLiteral("della provincia di"),
                    QStringLiteral("la provincia dell'albo professionale"));
        c.richiesto("rispondenza.albo", "NumeroAlbo", QStringLiteral("n."),
                    QStringLiteral("il numero di iscrizione all'albo professionale"));
        c.richiesto("rispondenza.sede", "IndirizzoSede",
                    QStringLiteral("con studio professionale in"),
                    QStringLiteral("l'indirizzo dello studio professionale"));
    } else {
        c.richiesto("rispondenza.dichiarante", "RagioneSociale",
                    QStringLiteral("dell'impresa installatrice"),
                    QStringLiteral("l'impresa di cui il sottoscritto è responsabile tecnico"));
        c.richiesto("rispondenza.sede", "IndirizzoSede", QStringLiteral("con sede in"),
                    QStringLiteral("l'indirizzo della sede dell'impresa"));
        iscrizione(c, "rispondenza.albo", "rispondenza.albo");
    }
    c.richiesto("rispondenza.sede", "ComuneSede", QStringLiteral("comune di"),
                perito ? QStringLiteral("il comune dello studio professionale")
                       : QStringLiteral("il comune della sede dell'impresa"));
    c.partitaIva("rispondenza.partita-iva", "PartitaIVA", QStringLiteral("partita IVA"),
                 perito ? QStringLiteral("del professionista") : QStringLiteral("dell'impresa"));
    controllaImpiantoRispondenza(c);
    c.data("rispondenza.firma", "Data", kData,
           QStringLiteral("la data della dichiarazione di rispondenza"));
    c.richiesto("rispondenza.firma", "Responsabile",
                perito ? QStringLiteral("Il professionista")
                       : QStringLiteral("Il responsabile tecnico dell'impresa installatrice"),
                QStringLiteral("il nome di chi firma la dichiarazione di rispondenza"));
}

void controllaRelazioni(Controllo &c, TDati &dati)
{
    // The cover field that asks for each chapter, A to H.
    const char *const copertina[] = {"RelazioneTecnica",     "RelazioneDiRispondenza",
                                     "VerificheEProve",      "ScadenziarioVerifiche",
                                     "ManutenzioneImpianto", "RelazioneProgetto",
                                     "SpecificheTecniche",   "PianoOperativo"};
    QSet<QString> scritti;
    MemTable &righe = dati.TRelazione;
    for (int i = 0; i < righe.recordCount(); ++i) {
        const RecordRef riga = righe.recordAt(i);
        if (!riga.asString(QStringLiteral("Testo")).trimmed().isEmpty())
            scritti.insert(riga.asString(QStringLiteral("Gruppo")));
    }
    c.su(PaginaDocumento::Relazioni, dati.TFrontespizio);
    for (int i = 0; i < 8; ++i) {
        const QString lettera(QChar(u'A' + i));
        if (c.spuntato(copertina[i]) && !scritti.contains(lettera)) {
            const QString titolo = TDati::chapterTitle(lettera);
            c.avviso("relazioni.vuota", copertina[i], titolo,
                     QStringLiteral("Il frontespizio allega %1, che non ha testo: nella stampa "
                                    "manca.")
                         .arg(virgolette(titolo)));
        }
    }
}

void controllaQuadri(Controllo &c, TDati &dati)
{
    MemTable &quadri = dati.TQuadri;
    for (int i = 0; i < quadri.recordCount(); ++i) {
        c.su(PaginaDocumento::Certificato, quadri, i, QStringLiteral("certificato %1").arg(i + 1));
        c.richiesto("quadro.dati", "NumeroIdentificazione",
                    QStringLiteral("Numero Identificazione"),
                    QStringLiteral("il numero di identificazione del quadro"));
        c.richiesto("quadro.dati", "TensioneNominale", QStringLiteral("Tensione Nominale"),
                    QStringLiteral("la tensione nominale del quadro"));
        c.richiesto("quadro.dati", "CorrenteNominale", QStringLiteral("Corrente Nominale"),
                    QStringLiteral("la corrente nominale del quadro"));
        c.data("quadro.dati", "Data", kData, QStringLiteral("la data del certificato"));
        const QString norme = c.valore("Norme").toString();
        QStringList vuote;
        for (const Lacuna &l : LacuneCertificato(norme))
            if (l.valore.isEmpty())
                vuote << virgolette(l.etichetta + QStringLiteral(" ") + kLacunaAperta);
        if (!vuote.isEmpty()) {
            const QString quanti =
                vuote.size() == 1 ? QStringLiteral("uno spazio da completare, che sarà stampato")
                                  : QStringLiteral("%1 spazi da completare, che saranno stampati")
                                        .arg(vuote.size());
            c.avviso("quadro.testo", "Norme", QStringLiteral("Testo del certificato"),
                     QStringLiteral("Il testo del certificato ha %1 con i puntini: %2.")
                         .arg(quanti, vuote.join(QStringLiteral(", "))));
        }
    }
}

// A cover that attaches nothing prints no form: with no certificate and no
// attached file either, there is nothing to hand in.
void controllaFrontespizio(Controllo &c, TDati &dati)
{
    MemTable &cover = dati.TFrontespizio;
    const char *const allegati[] = {"DichiarazioneDiConformita",
                                    "DichiarazioneDiRispondenzaPerito",
                                    "DichiarazioneDiRispondenzaIng",
                                    "RelazioneTecnica",
                                    "RelazioneDiRispondenza",
                                    "VerificheEProve",
                                    "ScadenziarioVerifiche",
                                    "ManutenzioneImpianto",
                                    "RelazioneProgetto",
                                    "SpecificheTecniche",
                                    "PianoOperativo"};
    for (const char *campo : allegati)
        if (cover.field(QString::fromLatin1(campo)).asBoolean())
            return;
    if (!dati.TQuadri.isEmpty() || !dati.Link.isEmpty())
        return;
    c.su(PaginaDocumento::Frontespizio, cover);
    c.errore("frontespizio.vuoto", allegati[0], u(u"Dichiarazione di conformità"),
             QStringLiteral("Il frontespizio non allega alcun documento e non ci sono "
                            "certificati né file allegati: non c'è nulla da stampare. Spuntare "
                            "i documenti da allegare."));
}

} // namespace

QString titoloPagina(PaginaDocumento pagina)
{
    switch (pagina) {
    case PaginaDocumento::Frontespizio:
        return QStringLiteral("Frontespizio");
    case PaginaDocumento::DichiarazioneDiConformita:
        return QStringLiteral("Dichiarazione di conformità");
    case PaginaDocumento::RispondenzaPerito:
        return QStringLiteral("Dichiarazione di rispondenza professionista");
    case PaginaDocumento::RispondenzaIng:
        return QStringLiteral("Dichiarazione di rispondenza");
    case PaginaDocumento::TipologieDeiMateriali:
        return QStringLiteral("Tipologie dei materiali");
    case PaginaDocumento::Relazioni:
        return QStringLiteral("Relazioni tecniche verifiche e manutenzione");
    case PaginaDocumento::Certificato:
        return QStringLiteral("Certificato conformità quadro");
    case PaginaDocumento::Link:
        return QStringLiteral("Link esterni");
    }
    return {};
}

QString EtichettaCampo(PaginaDocumento pagina, const QString &tabella, const QString &campo)
{
    // "Tabella.Campo", and for the technical manager's correspondence form
    // "TRispondenza:Ing.Campo" where it says otherwise than the professional's.
    static const QHash<QString, QString> etichette = [] {
        const std::pair<const char *, const char16_t *> righe[] = {
            {"TFrontespizio.Riferimento", u"(Riferimento)"},
            {"TFrontespizio.Committente", u"Nominativo"},
            {"TFrontespizio.Comune", u"Comune"},
            {"TFrontespizio.Indirizzo", u"Recapito"},
            {"TFrontespizio.CAP", u"CAP + Città"},
            {"TFrontespizio.Citta", u"CAP + Città"},
            {"TFrontespizio.Oggetto", u"Oggetto"},
            {"TFrontespizio.Oggetto1", u"Oggetto (seconda riga)"},
            {"TFrontespizio.DescrLavori", u"Descrizione dei lavori"},
            {"TFrontespizio.ZonaLavori", u"Descrizione dei lavori (seconda riga)"},
            {"TFrontespizio.TipoDocumento", u"Tipo di documento"},
            {"TFrontespizio.Altro", u"Allegati"},
            {"TFrontespizio.DocumentiAllegati", u"Allegati"},
            {"TFrontespizio.DichiarazioneDiConformita", u"Dichiarazione di conformità"},
            {"TFrontespizio.DichiarazioneDiRispondenzaPerito",
             u"Dichiarazione di rispondenza professionista"},
            {"TFrontespizio.DichiarazioneDiRispondenzaIng", u"Dichiarazione di rispondenza"},
            {"TFrontespizio.RelazioneTecnica", u"Relazione tecnica"},
            {"TFrontespizio.RelazioneDiRispondenza", u"Relazione di rispondenza"},
            {"TFrontespizio.VerificheEProve", u"Verifiche e prove funzionali d'idoneità"},
            {"TFrontespizio.ScadenziarioVerifiche",
             u"Scadenziario delle verifiche e prove funzionali"},
            {"TFrontespizio.ManutenzioneImpianto", u"Manutenzione dell'impianto"},
            {"TFrontespizio.RelazioneProgetto", u"Relazione di progetto"},
            {"TFrontespizio.SpecificheTecniche", u"Specifiche tecniche"},
            {"TFrontespizio.PianoOperativo", u"Piano Operativo di Sicurezza"},
            {"TFrontespizio.Riferimento1", u"Riferimento (prima riga in fondo)"},
            {"TFrontespizio.Riferimento2", u"Riferimento (seconda riga in fondo)"},
            {"TFrontespizio.Riferimento3", u"Riferimento (terza riga in fondo)"},
            {"TFrontespizio.Riferimento4", u"Riferimento (quarta riga in fondo)"},
            {"TDico.Sottoscritto", u"Il sottoscritto"},
            {"TDico.RagioneSociale",
             u"titolare o legale rappresentante dell'impresa (ragione sociale)"},
            {"TDico.Settore", u"Operante nel settore"},
            {"TDico.IndirizzoSede", u"Con sede in"},
            {"TDico.NumeroSede", u"n. (sede)"},
            {"TDico.ComuneSede", u"comune"},
            {"TDico.ProvinciaSede", u"prov."},
            {"TDico.TelefonoSede", u"tel."},
            {"TDico.PartitaIVA", u"part. IVA n."},
            {"TDico.CIAA", u"registro delle imprese (C.C.I.A.A.)"},
            {"TDico.Albo", u"albo delle imprese artigiane"},
            {"TDico.DescrCIAA", u"registro delle imprese (C.C.I.A.A.)"},
            {"TDico.DescrCIAA2", u"registro delle imprese (C.C.I.A.A.)"},
            {"TDico.CittaCIAA", u"registro delle imprese (C.C.I.A.A.), città"},
            {"TDico.NumeroCIAA", u"registro delle imprese (C.C.I.A.A.), n."},
            {"TDico.DescrAlbo", u"albo delle imprese artigiane"},
            {"TDico.DescrAlbo2", u"albo delle imprese artigiane"},
            {"TDico.CittaAlbo", u"albo delle imprese artigiane, provincia"},
            {"TDico.NumeroAlbo", u"albo delle imprese artigiane, n."},
            {"TDico.Impianto1", u"esecutrice dell'impianto (descrizione schematica)"},
            {"TDico.Impianto2", u"esecutrice dell'impianto (descrizione schematica)"},
            {"TDico.NuovoImpianto", u"Nuovo Impianto"},
            {"TDico.Manutenzione", u"Manutenzione straordinaria"},
            {"TDico.Altro", u"Altro (1)"},
            {"TDico.AltriUsi", u"Altri usi"},
            {"TDico.Art5", u"Rispettato il progetto redatto ai sensi dell'art. 5 da"},
            {"TDico.Norme", u"Seguito la norma tecnica applicabile all'impiego"},
            {"TDico.Art6", u"Installato componenti e materiali adatti al luogo di installazione"},
            {"TDico.Controllo", u"Controllato l'impianto ai fini della sicurezza e funzionalità"},
            {"TDico.Art7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
            {"TDico.Relazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
            {"TDico.Schema", u"Schema di impianto realizzato (6)"},
            {"TDico.DichPrec",
             u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti "
             u"(7)"},
            {"TDico.Copia",
             u"Copia del certificato di riconoscimento dei requisiti tecnico professionali"},
            {"TDico.Attestazione",
             u"Attestazione di conformità per impianto realizzato con materiali o sistemi non "
             u"normalizzati (8)"},
            {"TDico.DescrAltro", u"Inteso come: (potenza)"},
            {"TDico.Committente", u"Commissionato da"},
            {"TDico.Comune", u"installato nei locali siti nel comune di"},
            {"TDico.Provincia", u"prov."},
            {"TDico.Indirizzo", u"indirizzo dei locali"},
            {"TDico.Numero", u"n. (locali)"},
            {"TDico.Proprietario",
             u"di proprietà di (nome, cognome o ragione sociale e indirizzo)"},
            {"TDico.DescrAltriUsi", u"Altri usi"},
            {"TDico.DescrArt5", u"Rispettato il progetto redatto ai sensi dell'art. 5 da"},
            {"TDico.DescrNorme", u"Seguito la norma tecnica applicabile all'impiego"},
            {"TDico.DescrArt6",
             u"Installato componenti e materiali adatti al luogo di installazione"},
            {"TDico.DescrArt7", u"Progetto ai sensi degli articoli 5 e 7 (4)"},
            {"TDico.DescrRelazione", u"Relazione con tipologie dei materiali utilizzati (5)"},
            {"TDico.DescrSchema", u"Schema di impianto realizzato (6)"},
            {"TDico.DescrDichPrec",
             u"Riferimento a dichiarazioni di conformità precedenti o parziali già esistenti "
             u"(7)"},
            {"TDico.Allegato1", u"Allegati facoltativi (1)"},
            {"TDico.Allegato2", u"Allegati facoltativi (2)"},
            {"TDico.Responsabile", u"Il responsabile tecnico"},
            {"TDico.Dichiarante", u"Il dichiarante"},
            {"TRispondenza.Sottoscritto", u"Il sottoscritto"},
            {"TRispondenza.DescrAlbo", u"iscritto all'albo professionale"},
            {"TRispondenza.CittaAlbo", u"della provincia di"},
            {"TRispondenza.NumeroAlbo", u"n. (albo professionale)"},
            {"TRispondenza.DescrAlbo2", u"in data (iscrizione all'albo)"},
            {"TRispondenza.IndirizzoSede", u"con studio professionale in"},
            {"TRispondenza.ComuneSede", u"comune di"},
            {"TRispondenza.TelefonoSede", u"telefono"},
            {"TRispondenza.PartitaIVA", u"partita IVA"},
            {"TRispondenza.NuovoImpianto", u"intero impianto"},
            {"TRispondenza.Manutenzione", u"manutenzione straordinaria"},
            {"TRispondenza.AltriUsi", u"Altri usi"},
            {"TRispondenza.CIAA", u"iscritta nel registro delle imprese"},
            {"TRispondenza.Albo", u"iscritta all'albo Provinciale delle imprese artigiane"},
            {"TRispondenza.Attestazione",
             u"dichiarazione di conformità dell'impresa installatrice relativa agli interventi "
             u"effettuati per adeguare l'impianto"},
            {"TRispondenza.Relazione",
             u"relazione tecnica sul complesso dei controlli effettuati per dichiarare la "
             u"rispondenza dell'impianto"},
            {"TRispondenza.Comune", u"installato nei locali siti nel comune di"},
            {"TRispondenza.Provincia", u"(prov."},
            {"TRispondenza.Indirizzo", u"indirizzo"},
            {"TRispondenza.Numero", u"n. (indirizzo dei locali)"},
            {"TRispondenza.Committente",
             u"di proprietà di (nome, cognome o ragione sociale e indirizzo)"},
            {"TRispondenza.Proprietario", u"a seguito della richiesta di :"},
            {"TRispondenza.Responsabile", u"Il professionista"},
            {"TRispondenza:Ing.RagioneSociale", u"dell'impresa installatrice"},
            {"TRispondenza:Ing.IndirizzoSede", u"con sede in"},
            {"TRispondenza:Ing.CittaCIAA", u"registro delle imprese, città"},
            {"TRispondenza:Ing.NumeroCIAA", u"registro delle imprese, n."},
            {"TRispondenza:Ing.CittaAlbo", u"albo delle imprese artigiane, provincia"},
            {"TRispondenza:Ing.NumeroAlbo", u"albo delle imprese artigiane, n."},
            {"TRispondenza:Ing.Responsabile",
             u"Il responsabile tecnico dell'impresa installatrice"},
            {"TMateriale.CE", u"Marcatura CE"},
            {"TMateriale.IMQ", u"Marchio IMQ (o altri marchi U.E.)"},
            {"TMateriale.Altra", u"Altra documentazione"},
            {"TMateriale.Compatibile",
             u"L'impianto elettrico è compatibile con gli impianti preesistenti"},
            {"TMateriale.Idoneo", u"I componenti elettrici ... sono dichiarati idonei"},
            {"TMateriale.Documentazione", u"Altra documentazione"},
            {"TMateriale.Informazioni",
             u"Eventuali informazioni sul numero e caratteristiche degli apparecchi"},
            {"TMateriale.SenzaNormativa", u"GENERI SENZA NORMATIVA"},
            {"TArticoliNota.Descrizione", u"Tipologia materiale"},
            {"TArticoliNota.Marchio1", u"Marchio 1"},
            {"TArticoliNota.Marchio2", u"Marchio 2"},
            {"TArticoliNota.Norme", u"Norme di riferimento"},
            {"TArticoliNota.Altri", u"Altri riferimenti"},
            {"TQuadri.TipoQuadro", u"Tipo di quadro"},
            {"TQuadri.NumeroIdentificazione", u"Numero Identificazione"},
            {"TQuadri.TensioneNominale", u"Tensione Nominale"},
            {"TQuadri.CorrenteNominale", u"Corrente Nominale"},
            {"TQuadri.NaturaDellaCorrente", u"Natura della corrente"},
            {"TQuadri.CircuitoIngresso", u"Circuito ingresso"},
            {"TQuadri.GradoDiProtezione", u"Grado di protezione"},
            {"TQuadri.Norme", u"Testo del certificato"},
        };
        QHash<QString, QString> h;
        for (const auto &[chiave, testo] : righe)
            h.insert(QString::fromLatin1(chiave), QString::fromUtf16(testo));
        return h;
    }();
    if (pagina == PaginaDocumento::RispondenzaIng && tabella == QLatin1String("TRispondenza"))
        if (const auto it = etichette.constFind(tabella + QStringLiteral(":Ing.") + campo);
            it != etichette.constEnd())
            return *it;
    return etichette.value(tabella + u'.' + campo, campo);
}

QString nomeGravita(Gravita gravita)
{
    return gravita == Gravita::Errore ? QStringLiteral("errore") : QStringLiteral("avviso");
}

QString Rilievo::messaggio() const
{
    QString dove = QStringLiteral("Pagina %1").arg(virgolette(titoloPagina(pagina)));
    if (!elemento.isEmpty())
        dove += QStringLiteral(", ") + elemento;
    if (!etichetta.isEmpty())
        dove += QStringLiteral(", campo ") + virgolette(etichetta);
    // The sentence goes on after the colon: its first word in lower case,
    // unless it is a name ("IVA") or a quotation.
    QString frase = testo;
    if (frase.size() > 1 && frase[0].isUpper() && frase[1].isLower())
        frase[0] = frase[0].toLower();
    return dove + QStringLiteral(": ") + frase;
}

PotenzaImpegnata LeggiPotenza(const QString &testo)
{
    QString t = testo.toLower();
    t.replace(u'≤', QStringLiteral("<=")).replace(u'≥', QStringLiteral(">="));
    t.replace(QStringLiteral("fino a"), QStringLiteral("<="));
    t.replace(QStringLiteral("oltre"), QStringLiteral(">"));
    t.replace(QStringLiteral("superiore a"), QStringLiteral(">"));
    t.replace(QStringLiteral("maggiore di"), QStringLiteral(">"));
    t.replace(QStringLiteral("inferiore a"), QStringLiteral("<"));
    t.remove(u' ');
    // The first number, with a decimal comma or point, and its unit.
    static const QRegularExpression numero(QStringLiteral("(\\d+(?:[.,]\\d+)?)(mw|kva|kw|va|w)?"));
    const QRegularExpressionMatch m = numero.match(t);
    if (!m.hasMatch())
        return PotenzaImpegnata::Ignota;
    bool ok = false;
    double kw = m.captured(1).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return PotenzaImpegnata::Ignota;
    const QString unita = m.captured(2);
    if (unita == QLatin1String("w") || unita == QLatin1String("va"))
        kw /= 1000;
    else if (unita == QLatin1String("mw"))
        kw *= 1000;
    const QStringView prima = QStringView(t).left(m.capturedStart(0));
    if (prima.contains(u"<"))
        return kw <= 6 ? PotenzaImpegnata::FinoA6kW : PotenzaImpegnata::Ignota;
    if (prima.contains(u">="))
        return kw > 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::Ignota;
    if (prima.contains(u">"))
        return kw >= 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::Ignota;
    return kw > 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::FinoA6kW;
}

bool PartitaIvaValida(const QString &partitaIva, QString *motivo)
{
    QString cifre = partitaIva;
    cifre.remove(u' ');
    if (cifre.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
        cifre = cifre.mid(2);
    auto rifiuta = [motivo](const QString &perche) {
        if (motivo)
            *motivo = perche;
        return false;
    };
    if (cifre.size() != 11)
        return rifiuta(QStringLiteral("deve avere 11 cifre"));
    for (QChar ch : cifre)
        if (ch < u'0' || ch > u'9')
            return rifiuta(QStringLiteral("deve avere solo cifre"));
    if (cifre == QStringLiteral("00000000000"))
        return rifiuta(QStringLiteral("deve avere almeno una cifra diversa da zero"));
    // Digits in odd places count as they are, those in even places doubled
    // (less 9 when over 9); the last digit makes the sum a multiple of 10.
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int cifra = cifre[i].unicode() - u'0';
        if (i % 2 == 1) {
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    if ((10 - somma % 10) % 10 != cifre[10].unicode() - u'0')
        return rifiuta(QStringLiteral("la cifra di controllo non corrisponde"));
    return true;
}

bool SiglaProvincia(const QString &sigla)
{
    // Today's provinces and metropolitan cities, and the Sardinian codes of
    // the last reorganisations, which documents still carry.
    static const QSet<QString> sigle = [] {
        QSet<QString> s;
        for (const QString &p :
             QStringLiteral(
                 "AG AL AN AO AP AQ AR AT AV BA BG BI BL BN BO BR BS BT BZ CA CB CE CH CI CL "
                 "CN CO CR CS CT CZ EN FC FE FG FI FM FR GE GO GR IM IS KR LC LE LI LO LT LU "
                 "MB MC ME MI MN MO MS MT NA NO NU OG OR OT PA PC PD PE PG PI PN PO PR PT PU "
                 "PV PZ RA RC RE RG RI RM RN RO SA SI SO SP SR SS SU SV TA TE TN TO TP TR TS "
                 "TV UD VA VB VC VE VI VR VS VT VV")
                 .split(u' '))
            s.insert(p);
        return s;
    }();
    return sigle.contains(sigla.trimmed().toUpper());
}

QVector<Rilievo> ControllaDocumento(TDati &dati, const QDate &oggi)
{
    QVector<Rilievo> out;
    Controllo c(out, oggi);
    MemTable &cover = dati.TFrontespizio;
    auto allegata = [&cover](const char *campo) {
        return cover.field(QString::fromLatin1(campo)).asBoolean();
    };
    controllaFrontespizio(c, dati);
    if (allegata("DichiarazioneDiConformita"))
        controllaDichiarazione(c, dati);
    if (allegata("DichiarazioneDiRispondenzaPerito"))
        controllaRispondenza(c, dati, true);
    if (allegata("DichiarazioneDiRispondenzaIng"))
        controllaRispondenza(c, dati, false);
    controllaMaterialiScartati(c, dati);
    controllaRelazioni(c, dati);
    controllaQuadri(c, dati);
    std::stable_sort(out.begin(), out.end(), [](const Rilievo &a, const Rilievo &b) {
        return int(a.pagina) < int(b.pagina);
    });
    return out;
}

const QVector<RegolaControllo> &RegoleControllo()
{
    static const QVector<RegolaControllo> regole{
        {"frontespizio.vuoto", Gravita::Errore},
        {"dichiarazione.vuota", Gravita::Errore},
        {"ditta.sottoscritto", Gravita::Errore},
        {"ditta.ragione-sociale", Gravita::Errore},
        {"ditta.settore", Gravita::Errore},
        {"ditta.sede", Gravita::Errore},
        {"ditta.provincia", Gravita::Avviso},
        {"ditta.partita-iva", Gravita::Errore},
        {"ditta.iscrizione", Gravita::Errore},
        {"ditta.iscrizione-estremi", Gravita::Errore},
        {"lavoro.impianto", Gravita::Errore},
        {"lavoro.intervento", Gravita::Errore},
        {"lavoro.potenza", Gravita::Errore},
        {"lavoro.committente", Gravita::Errore},
        {"lavoro.luogo", Gravita::Errore},
        {"lavoro.provincia", Gravita::Avviso},
        {"lavoro.proprietario", Gravita::Errore},
        {"lavoro.uso", Gravita::Errore},
        {"lavoro.altri-usi", Gravita::Avviso},
        {"progetto.obbligatorio", Gravita::Errore},
        {"dichiara.progetto", Gravita::Errore},
        {"dichiara.norme", Gravita::Errore},
        {"dichiara.norme-escluse", Gravita::Avviso},
        {"dichiara.punti", Gravita::Avviso},
        {"allegati.relazione", Gravita::Errore},
        {"allegati.materiali", Gravita::Errore},
        {"allegati.materiali-documentazione", Gravita::Avviso},
        {"allegati.materiali-scartati", Gravita::Avviso},
        {"allegati.idoneita", Gravita::Errore},
        {"allegati.progetto-schema", Gravita::Errore},
        {"allegati.copia", Gravita::Errore},
        {"allegati.dich-prec", Gravita::Errore},
        {"allegati.dich-prec-intervento", Gravita::Avviso},
        {"firma.data", Gravita::Errore},
        {"firma.responsabile", Gravita::Errore},
        {"firma.dichiarante", Gravita::Errore},
        {"rispondenza.vuota", Gravita::Errore},
        {"rispondenza.dichiarante", Gravita::Errore},
        {"rispondenza.albo", Gravita::Errore},
        {"rispondenza.intervento", Gravita::Errore},
        {"rispondenza.luogo", Gravita::Errore},
        {"rispondenza.provincia", Gravita::Avviso},
        {"rispondenza.proprietario", Gravita::Errore},
        {"rispondenza.uso", Gravita::Errore},
        {"rispondenza.richiedente", Gravita::Errore},
        {"rispondenza.sede", Gravita::Errore},
        {"rispondenza.partita-iva", Gravita::Errore},
        {"rispondenza.firma", Gravita::Errore},
        {"relazioni.vuota", Gravita::Avviso},
        {"quadro.dati", Gravita::Errore},
        {"quadro.testo", Gravita::Avviso},
        {"stampa.accorciato", Gravita::Avviso},
    };
    return regole;
}

} // namespace vx9

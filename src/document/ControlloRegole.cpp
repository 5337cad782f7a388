/*
 * Reads fields of a table's record, tests them and turns a failed test into a finding in the list
 * shared by one run of the document check. A rule gets its context from Rilievi::su, which fixes
 * page, table and row; the context's tests read through valore and file through errore or avviso,
 * which both end in rileva. Contexts hold only references to the Rilievi object and the table, so
 * both must outlive them. The free functions at the end combine these tests into blocks that a
 * page's rules can call.
 */
#include "document/ControlloRegole.h"

#include "memtable/MemTable.h"

namespace vx9::controllo {

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets the other rule files link to this one.
const QString kData = QStringLiteral("Data");

// No length is passed, so the text must end in a zero character. The result is a copy.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QString virgolette(const QString &text)
{
    return u'"' + text + u'"';
}

// Defined here and not inside the class because Controllo is still an incomplete type where the
// header declares Rilievi.
Controllo Rilievi::su(PaginaDocumento pagina, MemTable &tabella, int riga, const QString &elemento)
{
    return Controllo(*this, pagina, tabella, riga, elemento);
}

// An invalid QVariant stands for a field the current record lacks; testo turns it into an empty
// text and spuntato into false, so such a field reads as one left blank.
QVariant Controllo::valore(const char *campo) const
{
    const QString nome = QString::fromLatin1(campo);
    // Row 0 is already a numbered row; only a negative number, such as the default -1, selects the
    // table's current record.
    if (riga_ >= 0)
        return tabella_.recordAt(riga_).value(nome);
    if (!tabella_.hasField(nome))
        return {};
    return tabella_.field(nome).value();
}

// Const although it adds to the list: rilievi_ is a reference, and the constness of the context
// does not extend to what it refers to. Rule and field names are read as Latin-1, so accented text
// belongs in the label and the message.
void Controllo::rileva(Gravita gravita, const char *regola, const char *campo,
                       const QString &etichetta, const QString &testo) const
{
    Rilievo r;
    r.gravita = gravita;
    r.regola = QString::fromLatin1(regola);
    r.pagina = pagina_;
    r.tabella = tabella_.name();
    r.campo = QString::fromLatin1(campo);
    r.riga = riga_;
    r.elemento = elemento_;
    r.etichetta = etichetta;
    r.testo = testo;
    rilievi_.aggiungi(r);
}

bool Controllo::richiesto(const char *regola, const char *campo, const QString &etichetta,
                          const QString &cosa) const
{
    // testo trims, so a field holding only spaces counts as missing. The result lets a caller go
    // on to test the content only when there is some.
    if (!testo(campo).isEmpty())
        return true;
    errore(regola, campo, etichetta, QStringLiteral("Manca ") + cosa + u'.');
    return false;
}

void Controllo::spiegato(const char *regola, const char *casella, const char *campo,
                         const QString &etichetta, const QString &cosa) const
{
    if (spuntato(casella))
        richiesto(regola, campo, etichetta, cosa);
}

// The list must hold at least one name, as its first is read for the finding. With Industriale and
// Civile both ticked the count is 2, and `troppi` is filed once, on the first name listed.
void Controllo::unoSolo(const char *regola, std::initializer_list<const char *> caselle,
                        const QString &etichetta, const QString &nessuno,
                        const QString &troppi) const
{
    int spuntate = 0;
    for (const char *c : caselle)
        spuntate += spuntato(c) ? 1 : 0;
    if (spuntate == 0)
        errore(regola, *caselle.begin(), etichetta, nessuno);
    else if (spuntate > 1)
        errore(regola, *caselle.begin(), etichetta, troppi);
}

void Controllo::data(const char *regola, const char *campo, const QString &etichetta,
                     const QString &cosa) const
{
    const QDate d = valore(campo).toDate();
    // A value that does not convert to a date is reported as missing, just like an empty one.
    // Today itself passes, tomorrow does not.
    if (!d.isValid())
        errore(regola, campo, etichetta, QStringLiteral("Manca ") + cosa + u'.');
    else if (d > rilievi_.oggi())
        errore(regola, campo, etichetta,
               QStringLiteral("La data %1 è successiva a oggi.")
                   .arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
}

void Controllo::partitaIva(const char *regola, const char *campo, const QString &etichetta,
                           const QString &di) const
{
    if (!richiesto(regola, campo, etichetta, QStringLiteral("la partita IVA ") + di))
        return;
    QString motivo;
    // Both values go into one call of arg, which fills the two places in a single pass; a percent
    // sign typed by the user is therefore not taken for a placeholder.
    if (!PartitaIvaValida(testo(campo), &motivo))
        errore(regola, campo, etichetta,
               QStringLiteral("La partita IVA %1 non è valida: %2.")
                   .arg(virgolette(testo(campo)), motivo));
}

void Controllo::provincia(const char *regola, const char *campo, const QString &etichetta) const
{
    const QString sigla = testo(campo);
    // A province written out in words is not checked.
    if (sigla.size() == 2 && !SiglaProvincia(sigla))
        avviso(regola, campo, etichetta,
               QStringLiteral("La sigla %1 non è una provincia italiana.").arg(virgolette(sigla)));
}

namespace {

const QString kRegistroImprese = QStringLiteral("registro delle imprese (C.C.I.A.A.)");
const QString kAlboArtigiane = QStringLiteral("albo delle imprese artigiane");

} // namespace

void iscrizione(const Controllo &c, const char *regolaNessuna, const char *regolaEstremi)
{
    if (!c.spuntato("CIAA") && !c.spuntato("Albo"))
        c.errore(regolaNessuna, "CIAA", kRegistroImprese,
                 QStringLiteral("L'impresa non è iscritta né nel registro delle imprese né "
                                "nell'albo delle imprese artigiane: spuntare l'iscrizione."));
    // The two blocks are independent: a firm ticked in both registers must give both sets of
    // details, and one ticked in neither gets just the finding above.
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

void luogo(const Controllo &c, const char *regola, const char *regolaProvincia,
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
void usoEdificio(const Controllo &c, const char *regola)
{
    c.unoSolo(regola, {"Industriale", "Civile", "Commercio", "AltriUsi"},
              QStringLiteral("in edificio adibito ad uso:"),
              QStringLiteral("Non è indicato l'uso dell'edificio: spuntare Industriale, Civile, "
                             "Commercio o Altri usi."),
              QStringLiteral("Sono spuntati più usi dell'edificio: ne va indicato uno solo."));
}

} // namespace vx9::controllo

/*
 * Runs the document's rules against its tables and gathers what they find; it also holds
 * validators and texts for those findings. ControllaDocumento makes one Rilievi collector and
 * passes it with the data to the check functions, which add to it. The cover's boxes choose which
 * declarations are checked, while the cover itself, the discarded materials, the reports and the
 * certificates are looked at in any case. The list is then sorted by page and returned, and
 * Rilievo::messaggio turns an entry into a sentence for the user.
 */
#include "document/ControlloDocumento.h"

#include "document/ControlloRegole.h"
#include "document/TDati.h"

#include <QSet>
#include <algorithm>

namespace vx9 {

QString nomeGravita(Gravita gravita)
{
    return gravita == Gravita::Errore ? QStringLiteral("errore") : QStringLiteral("avviso");
}

QString Rilievo::messaggio() const
{
    QString dove = QStringLiteral("Pagina %1").arg(controllo::virgolette(titoloPagina(pagina)));
    if (!elemento.isEmpty())
        dove += QStringLiteral(", ") + elemento;
    if (!etichetta.isEmpty())
        dove += QStringLiteral(", campo ") + controllo::virgolette(etichetta);
    // The sentence goes on after the colon: its first word in lower case,
    // unless it is a name ("IVA") or a quotation.
    QString frase = testo;
    // The size test must come first, as frase[1] needs a second character. "Manca il nome" becomes
    // "manca il nome", while in "IVA" the second letter is a capital and the word stays. Working
    // on a copy leaves testo unchanged.
    if (frase.size() > 1 && frase[0].isUpper() && frase[1].isLower())
        frase[0] = frase[0].toLower();
    return dove + QStringLiteral(": ") + frase;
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
    // Length and digits are settled before the sum, which indexes cifre up to 10 and subtracts the
    // code of '0' without further checks.
    if (cifre.size() != 11)
        return rifiuta(QStringLiteral("deve avere 11 cifre"));
    for (QChar ch : cifre)
        if (ch < u'0' || ch > u'9')
            return rifiuta(QStringLiteral("deve avere solo cifre"));
    // Eleven zeros would pass the sum below: it gives 0, which matches a last digit of 0.
    if (cifre == QStringLiteral("00000000000"))
        return rifiuta(QStringLiteral("deve avere almeno una cifra diversa da zero"));
    // Digits in odd places count as they are, those in even places doubled
    // (less 9 when over 9); the last digit makes the sum a multiple of 10.
    int somma = 0;
    // i counts from 0, so an odd i means an even place. For 12345678903 the odd places give
    // 1+3+5+7+9 = 25 and the even ones 4+8+3+7+0 = 22, 47 in all; 10 - 7 = 3 matches the last
    // digit.
    for (int i = 0; i < 10; ++i) {
        int cifra = cifre[i].unicode() - u'0';
        if (i % 2 == 1) {
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    // The outer remainder turns 10 into 0 when the sum already ends in 0.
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
    using namespace controllo;
    Rilievi r(oggi);
    MemTable &cover = dati.TFrontespizio;
    auto allegata = [&cover](const char *campo) {
        return cover.field(QString::fromLatin1(campo)).asBoolean();
    };
    controllaFrontespizio(r, dati);
    if (allegata("DichiarazioneDiConformita"))
        controllaDichiarazione(r, dati);
    // One function checks both declarations of correspondence; the last argument is true for the
    // Perito form and false for the Ing one. With both boxes ticked it runs twice.
    if (allegata("DichiarazioneDiRispondenzaPerito"))
        controllaRispondenza(r, dati, true);
    if (allegata("DichiarazioneDiRispondenzaIng"))
        controllaRispondenza(r, dati, false);
    controllaMaterialiScartati(r, dati);
    controllaRelazioni(r, dati);
    controllaQuadri(r, dati);
    // The findings are moved out of the collector, so r must not be read after this.
    QVector<Rilievo> out = std::move(r.elenco());
    // Pages follow the numeric order of the PaginaDocumento values. The sort has to be stable, so
    // that findings of one page stay in the order the checks made them.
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

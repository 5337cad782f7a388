/*
 * Builds the two result tables of the standards wizard by walking the reference table row by row,
 * and joins the chosen standards into one text. Each selection resolves its column positions
 * first, collects matching rows as plain values and hands them to riapri, which redefines the
 * result table. The row picked from the second selection goes through unisciNormeRiga into a
 * ";"-closed list, the form that accodaNorme splits again when fitting standards into a line.
 */
#include "document/SelezioneNorme.h"

#include <QSet>
#include <vector>

namespace vx9 {

namespace {

// The reference table's text fields are this long.
constexpr int kLunghezza = 255;

// Reads one column of the reference table by position, resolved once: -1
// (a column the table lacks) reads as empty text.
QString testo(const RecordRef &row, int field)
{
    return field < 0 ? QString() : row.value(field).toString();
}

bool stessoUso(const QString &valore, const QString &pUso)
{
    return valore.compare(pUso, Qt::CaseInsensitive) == 0;
}

// The cells of each row must follow the order of `campi`. The table is closed before its fields
// are replaced, so whatever it held before is gone.
void riapri(MemTable &query, const QStringList &campi, std::vector<QVector<QVariant>> righe)
{
    query.close();
    QVector<FieldDef> defs;
    for (const QString &campo : campi)
        defs << FieldDef(campo, FieldType::String, kLunghezza);
    query.setFields(defs);
    query.open();
    query.appendRecords(std::move(righe));
    query.first();
}

} // namespace

const QStringList &colonneNorme()
{
    // Built once, on the first call; callers share this list of thirteen names.
    static const QStringList colonne = [] {
        QStringList out;
        for (char c = 'D'; c <= 'P'; ++c)
            out << QString(QLatin1Char(c));
        return out;
    }();
    return colonne;
}

void selezionaGeneralita(const MemTable &Norme, const QString &pUso, MemTable &Q1)
{
    const int a = Norme.fieldIndex(QStringLiteral("A"));
    const int b = Norme.fieldIndex(QStringLiteral("B"));
    std::vector<QVector<QVariant>> righe;
    QSet<QString> visti;
    for (int i = 0, n = Norme.recordCount(); i < n; ++i) {
        const RecordRef row = Norme.recordAt(i);
        if (!stessoUso(testo(row, b), pUso))
            continue;
        const QString tipo = testo(row, a);
        // The set only answers whether a kind was met before; `righe` keeps the order of first
        // occurrence, which a QSet does not.
        if (visti.contains(tipo))
            continue;
        visti.insert(tipo);
        righe.push_back({tipo});
    }
    riapri(Q1, {QStringLiteral("Descrizione")}, std::move(righe));
}

void selezionaDescrizioni(const MemTable &Norme, const QString &pUso, const QString &pTipo,
                          MemTable &Q2)
{
    const int a = Norme.fieldIndex(QStringLiteral("A"));
    const int b = Norme.fieldIndex(QStringLiteral("B"));
    const int c = Norme.fieldIndex(QStringLiteral("C"));
    std::vector<int> norme;
    // A missing column stays in the list as -1, so that the cells of every row keep lined up with
    // the field names given to riapri.
    for (const QString &colonna : colonneNorme())
        norme.push_back(Norme.fieldIndex(colonna));

    std::vector<QVector<QVariant>> righe;
    for (int i = 0, n = Norme.recordCount(); i < n; ++i) {
        const RecordRef row = Norme.recordAt(i);
        if (!stessoUso(testo(row, b), pUso) || testo(row, a) != pTipo)
            continue;
        QVector<QVariant> riga{testo(row, c)};
        for (int f : norme)
            riga << testo(row, f);
        righe.push_back(std::move(riga));
    }
    riapri(Q2, QStringList{QStringLiteral("descrizione")} + colonneNorme(), std::move(righe));
}

QString tagliaSpazi(const QString &text)
{
    qsizetype inizio = 0, fine = text.size();
    // The comparison also drops tabs and line breaks, whose codes lie below the space.
    while (inizio < fine && text[inizio].unicode() <= u' ')
        ++inizio;
    while (fine > inizio && text[fine - 1].unicode() <= u' ')
        --fine;
    return text.mid(inizio, fine - inizio);
}

QString unisciNorme(const QStringList &norme)
{
    QString out;
    for (const QString &norma : norme) {
        const QString t = tagliaSpazi(norma);
        if (!t.isEmpty())
            out += t + u';';
    }
    return out;
}

NormeAccodate accodaNorme(const QString &attuali, const QString &nuove, int spazio)
{
    NormeAccodate out{attuali, {}};
    // A limit of zero or less means no limit.
    if (spazio <= 0) {
        out.testo += nuove;
        return out;
    }
    if (out.testo.size() > spazio)
        out.testo.truncate(spazio);
    // Each standard with the ";" that closes it; a last one without.
    qsizetype da = 0;
    while (da < nuove.size()) {
        qsizetype fine = nuove.indexOf(u';', da);
        // The piece takes its ";" along, so the closing sign counts towards the space too.
        fine = fine < 0 ? nuove.size() : fine + 1;
        const QString norma = nuove.mid(da, fine - da);
        da = fine;
        // After the first standard left out, none is added, even one that would fit. With 22
        // characters and "CEI 64-8;" present, "DM 37/08;CEI EN 60439-1;UNI;" adds the first (18 in
        // all) and lists the other two, though "UNI;" would reach just 22.
        if (out.escluse.isEmpty() && out.testo.size() + norma.size() <= spazio)
            out.testo += norma;
        else if (const QString t = tagliaSpazi(QString(norma).remove(u';')); !t.isEmpty())
            out.escluse << t;
    }
    return out;
}

QString unisciNormeRiga(MemTable &Q2)
{
    QStringList norme;
    // A closed or empty result gives an empty text.
    if (Q2.isActive() && !Q2.isEmpty())
        for (const QString &colonna : colonneNorme())
            if (Q2.hasField(colonna))
                norme << Q2.field(colonna).asString();
    return unisciNorme(norme);
}

} // namespace vx9

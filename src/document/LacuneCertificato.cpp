#include "document/LacuneCertificato.h"

#include "util/Cp1252.h"

#include <QRegularExpression>

namespace vx9 {

namespace {

const QString kInizio = QStringLiteral("{\\*\\bkmkstart vx9lacuna}");
const QString kFine = QStringLiteral("{\\*\\bkmkend vx9lacuna}");

// One space of the text: where it starts and ends, and what fills it.
struct Posto
{
    qsizetype inizio = 0, fine = 0; // [inizio, fine) in the RTF text
    QString valore;                 // as RTF, empty while open
};

int puntiDa(const QString &rtf, qsizetype i)
{
    int n = 0;
    while (i + n < rtf.size() && rtf[i + n] == u'.')
        ++n;
    return n;
}

// Every space, in one pass: a run of at least eight dots, or a filled one
// between its bookmarks.
QVector<Posto> posti(const QString &rtf)
{
    QVector<Posto> out;
    qsizetype i = 0;
    while (i < rtf.size()) {
        if (rtf[i] == u'.') {
            const int n = puntiDa(rtf, i);
            if (n >= kLacunaAperta.size())
                out.push_back({i, i + n, {}});
            i += n;
        } else if (rtf[i] == u'{' && QStringView(rtf).mid(i).startsWith(kInizio)) {
            const qsizetype dentro = i + kInizio.size();
            const qsizetype fine = rtf.indexOf(kFine, dentro);
            if (fine < 0)
                break;
            out.push_back({i, fine + kFine.size(), rtf.mid(dentro, fine - dentro)});
            i = fine + kFine.size();
        } else {
            ++i;
        }
    }
    return out;
}

// A value as RTF text: control characters as spaces, RTF's own as escapes,
// what is not ASCII in the text's code page or as Unicode.
QString rtfDi(const QString &valore)
{
    QString out;
    for (QChar c : valore) {
        const char16_t u = c.unicode();
        if (u < 0x20) {
            out += u' ';
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u < 0x80) {
            out += c;
        } else {
            const QByteArray b = toCp1252(QString(c));
            if (b.size() == 1 && b[0] != '?')
                out += QStringLiteral("\\'%1").arg(uchar(b[0]), 2, 16, QChar(u'0'));
            else
                out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

// Back from rtfDi: the text as the card shows it.
QString testoDi(const QString &rtf)
{
    QString out;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c != u'\\' || i + 1 >= rtf.size()) {
            if (c != u'{' && c != u'}')
                out += c;
            continue;
        }
        const QChar n = rtf[i + 1];
        if (n == u'\'' && i + 3 < rtf.size()) {
            bool ok = false;
            const int b = rtf.mid(i + 2, 2).toInt(&ok, 16);
            if (ok)
                out += fromCp1252(QByteArray(1, char(b)));
            i += 3;
        } else if (n == u'u') {
            qsizetype j = i + 2;
            if (j < rtf.size() && rtf[j] == u'-')
                ++j;
            while (j < rtf.size() && rtf[j].isDigit())
                ++j;
            bool ok = false;
            const int v = rtf.mid(i + 2, j - i - 2).toInt(&ok);
            if (ok)
                out += QChar(char16_t(qint16(v)));
            // The stand-in character after the number is skipped.
            i = j < rtf.size() && rtf[j] == u'?' ? j : j - 1;
        } else {
            out += n;
            ++i;
        }
    }
    return out;
}

// The plain words of some RTF text: control words, groups' braces and
// escapes out.
QString paroleDi(const QString &rtf)
{
    QString out;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'\\' && i + 1 < rtf.size() && rtf[i + 1].isLetter()) {
            qsizetype j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter())
                ++j;
            if (j < rtf.size() && rtf[j] == u'-')
                ++j;
            while (j < rtf.size() && rtf[j].isDigit())
                ++j;
            const QStringView parola = QStringView(rtf).mid(i + 1, j - i - 1);
            if (parola == u"par" || parola == u"line")
                out += u'.'; // a new paragraph ends what comes before
            i = j < rtf.size() && rtf[j] == u' ' ? j : j - 1;
        } else if (c == u'\\' && i + 3 < rtf.size() && rtf[i + 1] == u'\'') {
            out += testoDi(rtf.mid(i, 4));
            i += 3;
        } else if (c == u'{' || c == u'}') {
            continue;
        } else if (c == u'\r' || c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The words before a space, from the start of its phrase, at most five.
QString etichettaPrima(const QString &rtf, qsizetype inizio)
{
    const qsizetype da = qMax<qsizetype>(0, inizio - 200);
    QString prima = paroleDi(rtf.mid(da, inizio - da));
    // Filled spaces of earlier places are words as any other.
    const qsizetype stop = prima.lastIndexOf(QRegularExpression(QStringLiteral("[.;:()]")));
    if (stop >= 0)
        prima = prima.mid(stop + 1);
    QStringList parole = prima.simplified().split(u' ', Qt::SkipEmptyParts);
    const bool tagliata = parole.size() > 5;
    if (tagliata)
        parole = parole.mid(parole.size() - 5);
    const QString testo = parole.join(u' ');
    return tagliata ? QStringLiteral("…") + testo : testo;
}

} // namespace

QVector<Lacuna> LacuneCertificato(const QString &rtf)
{
    QVector<Lacuna> out;
    for (const Posto &p : posti(rtf))
        out.push_back({etichettaPrima(rtf, p.inizio), testoDi(p.valore)});
    return out;
}

QString CompilaLacuna(const QString &rtf, int indice, const QString &valore)
{
    const QVector<Posto> tutti = posti(rtf);
    if (indice < 0 || indice >= tutti.size())
        return rtf;
    const Posto &p = tutti[indice];
    const QString v = valore.trimmed();
    const QString nuovo = v.isEmpty() ? kLacunaAperta : kInizio + rtfDi(v) + kFine;
    QString out = rtf;
    out.replace(p.inizio, p.fine - p.inizio, nuovo);
    return out;
}

QString SvuotaLacune(const QString &rtf)
{
    QString out;
    qsizetype da = 0;
    for (const Posto &p : posti(rtf)) {
        out += QStringView(rtf).mid(da, p.inizio - da);
        out += kLacunaAperta;
        da = p.fine;
    }
    out += QStringView(rtf).mid(da);
    return out;
}

int LacuneAperte(const QString &rtf)
{
    int n = 0;
    for (const Posto &p : posti(rtf))
        n += p.valore.isEmpty() ? 1 : 0;
    return n;
}

} // namespace vx9

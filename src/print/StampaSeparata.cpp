/*
 * Runs a print in a separate process and turns what that process leaves behind into a result or an
 * Error. Stampa has the document written into a private folder, passes the paths and options as
 * arguments, follows the progress lines while the child runs, then reads the JSON result file. The
 * functions that write and read arguments, progress lines and results stand side by side because
 * the two processes share these formats: a change to one half needs the same change in the other.
 * Failures are sorted out only after the child has stopped, and each one ends in an exception.
 */
#include "print/StampaSeparata.h"

#include "platform/Folders.h"
#include "platform/Programs.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace vx9::print {

namespace {

// Far beyond the messages of a print with many attached files.
constexpr qint64 kMaxEsito = 16 * 1024 * 1024;
// No print has this many steps (a copy is one, ten receivers at most).
constexpr int kMaxPassi = 1000;

// argomenti() writes these names and daArgomenti() compares against the same constants, so the two
// sides cannot drift apart.
const QString kDocumento = QStringLiteral("--documento");
const QString kCartella = QStringLiteral("--cartella");
const QString kTemporanei = QStringLiteral("--temporanei");
const QString kEsito = QStringLiteral("--esito");
const QString kPdf = QStringLiteral("--pdf");
const QString kCopia = QStringLiteral("--copia");
const QString kSemplificata = QStringLiteral("--semplificata");

// The keys must match those the overload below reads, since a key it doesn't find becomes an empty
// string without an error.
QJsonObject accorciato(const ShortenedValue &v)
{
    return {{QStringLiteral("section"), v.section}, {QStringLiteral("sectionName"), v.sectionName},
            {QStringLiteral("caption"), v.caption}, {QStringLiteral("value"), v.value},
            {QStringLiteral("table"), v.table},     {QStringLiteral("field"), v.field}};
}

ShortenedValue accorciato(const QJsonObject &o)
{
    ShortenedValue v;
    v.section = o.value(QStringLiteral("section")).toString();
    v.sectionName = o.value(QStringLiteral("sectionName")).toString();
    v.caption = o.value(QStringLiteral("caption")).toString();
    v.value = o.value(QStringLiteral("value")).toString();
    v.table = o.value(QStringLiteral("table")).toString();
    v.field = o.value(QStringLiteral("field")).toString();
    return v;
}

// Being noreturn matters to the switch in Stampa: its failing cases have no break and rely on this
// throwing.
[[noreturn]] void nonRiuscita(const QString &perche)
{
    throw Error(QStringLiteral("Stampa non riuscita: %1.").arg(perche));
}

// Where the print program was when it stopped, for the user.
QString doveEra(const std::optional<Avanzamento> &ultimo)
{
    if (!ultimo)
        return QStringLiteral("all'avvio");
    // The step text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("al passo %1 di %2: %3")
        .arg(ultimo->passo)
        .arg(ultimo->passi)
        .arg(ultimo->cosa);
}

// The result file the print program left; nothing when it left none that
// can be read.
std::optional<QJsonObject> leggiEsito(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxEsito)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is capped as well as the size check, so a file that grows in between cannot exceed
    // the limit. Malformed JSON gives a null document, which the next test turns into "no result".
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxEsito));
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

QString ProgrammaStampa()
{
    return JoinPath(programDir(), QStringLiteral("vx9-print"));
}

QStringList RichiestaStampa::argomenti() const
{
    QStringList out{kDocumento, documento, kCartella, cartellaProgramma, kEsito, esito, kPdf, pdf};
    if (!temporanei.isEmpty())
        out << kTemporanei << temporanei;
    // One option per receiver, so a name may hold spaces or commas without any separator to
    // escape.
    for (const QString &c : copiePer)
        out << kCopia << c;
    if (semplificata)
        out << kSemplificata;
    return out;
}

// Accepts the options in any order. A repeated single-valued option keeps its last value, while
// each --copia adds a receiver.
std::optional<RichiestaStampa> RichiestaStampa::daArgomenti(const QStringList &argomenti)
{
    RichiestaStampa r;
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString &a = argomenti[i];
        // The only option without a value, so it is handled before the check that a value follows.
        if (a == kSemplificata) {
            r.semplificata = true;
            continue;
        }
        if (i + 1 >= argomenti.size())
            return std::nullopt;
        // Whatever follows an option is its value, even if it looks like an option itself; the
        // increment keeps the loop from reading it again.
        const QString &valore = argomenti[++i];
        if (a == kDocumento)
            r.documento = valore;
        else if (a == kCartella)
            r.cartellaProgramma = valore;
        else if (a == kTemporanei)
            r.temporanei = valore;
        else if (a == kEsito)
            r.esito = valore;
        else if (a == kPdf)
            r.pdf = valore;
        else if (a == kCopia)
            r.copiePer << valore;
        else
            return std::nullopt;
    }
    // The temporary folder, the copies and the simplified flag may be absent; these four may not,
    // and an empty value counts as missing.
    if (r.documento.isEmpty() || r.cartellaProgramma.isEmpty() || r.esito.isEmpty() ||
        r.pdf.isEmpty())
        return std::nullopt;
    return r;
}

// The PDF path is not included, because Stampa chose it and fills it in itself.
QByteArray ScriviEsito(const EsitoStampa &esito)
{
    QJsonArray accorciati;
    for (const ShortenedValue &v : esito.accorciati)
        accorciati.append(accorciato(v));
    const QJsonObject o{{QStringLiteral("pagine"), esito.pagine},
                        {QStringLiteral("avvisi"), QJsonArray::fromStringList(esito.avvisi)},
                        {QStringLiteral("accorciati"), accorciati}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The presence of the "errore" key is what marks a failed print for Stampa; ScriviEsito never
// writes it.
QByteArray ScriviErrore(const QString &messaggio)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("errore"), messaggio}})
        .toJson(QJsonDocument::Compact);
}

QByteArray RigaAvanzamento(int passo, int passi, const QString &cosa)
{
    QString testo = cosa;
    // A line break in the step text would end the progress line early and leave its remainder as a
    // line of its own.
    testo.replace(u'\n', u' ').replace(u'\r', u' ');
    return "passo " + QByteArray::number(passo) + ' ' + QByteArray::number(passi) + ' ' +
           testo.toUtf8() + '\n';
}

std::optional<Avanzamento> LeggiAvanzamento(const QByteArray &riga)
{
    const QList<QByteArray> parti = riga.split(' ');
    if (parti.size() < 3 || parti[0] != "passo")
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    Avanzamento a;
    a.passo = parti[1].toInt(&ok1);
    a.passi = parti[2].toInt(&ok2);
    // Steps count from 1 up to the total: "passo 4 4 x" passes, "passo 5 4 x" and "passo 0 4 x" do
    // not.
    if (!ok1 || !ok2 || a.passi < 1 || a.passi > kMaxPassi || a.passo < 1 || a.passo > a.passi)
        return std::nullopt;
    // The text is cut from the whole line because it may contain spaces itself. The 3 counts the
    // separating spaces: for "passo 3 12 Unione dei PDF" the offset is 5 + 1 + 2 + 3 = 11, where
    // "Unione" begins.
    a.cosa = QString::fromUtf8(riga.mid(parti[0].size() + parti[1].size() + parti[2].size() + 3));
    return a;
}

EsitoStampa StampaSeparata::Stampa(const std::function<void(const QString &)> &scriviDocumento,
                                   const QString &cartellaProgramma, const OpzioniStampa &opzioni)
{
    // A private folder for the document, the result and the print program's
    // temporary files, removed with all it holds whatever happens.
    QTemporaryDir lavoro(JoinPath(GetTempDir(), QStringLiteral("stampa-XXXXXX")));
    if (!lavoro.isValid())
        nonRiuscita(QStringLiteral("impossibile creare la cartella di lavoro (%1)")
                        .arg(lavoro.errorString()));
    RichiestaStampa richiesta;
    richiesta.documento = lavoro.filePath(QStringLiteral("documento.DCX"));
    richiesta.cartellaProgramma = cartellaProgramma;
    richiesta.temporanei = lavoro.filePath(QStringLiteral("temporanei"));
    richiesta.esito = lavoro.filePath(QStringLiteral("esito.json"));
    // Outside the work folder in the default case, so that the PDF outlives the folder's removal
    // when this method returns.
    richiesta.pdf = opzioni.risultato.isEmpty()
                        ? JoinPath(GetTempDir(), StampaDocumento::NomeRisultato())
                        : opzioni.risultato;
    richiesta.copiePer = opzioni.copiePer;
    richiesta.semplificata = opzioni.semplificata;
    scriviDocumento(richiesta.documento);

    std::optional<Avanzamento> ultimo;
    const RunResult run = RunReadingAtMost(
        QStringList{programma} + richiesta.argomenti(), limiteMs, [&](const QByteArray &riga) {
            // Output that is not a well-formed progress line is ignored, so stray text on standard
            // output does not disturb the print.
            const std::optional<Avanzamento> a = LeggiAvanzamento(riga);
            if (!a)
                return;
            ultimo = a;
            if (avanzamento)
                avanzamento(a->passo, a->passi, a->cosa);
            if (opzioni.avanzamento)
                opzioni.avanzamento(a->passo, a->passi, a->cosa);
        });
    const std::optional<QJsonObject> esito =
        run.outcome == RunOutcome::Ended ? leggiEsito(richiesta.esito) : std::nullopt;
    // Must come before the checks below, which leave by throwing.
    if (!run.succeeded() || !esito || esito->contains(QStringLiteral("errore")))
        QFile::remove(richiesta.pdf); // never a result of half a print

    switch (run.outcome) {
    case RunOutcome::NotStarted:
        nonRiuscita(QStringLiteral("impossibile avviare il programma di stampa \"%1\"")
                        .arg(QDir::toNativeSeparators(programma)));
    case RunOutcome::TimedOut: {
        // The default 600000 ms reads "10 minuti"; 45000 ms gives 0 minutes and reads "45
        // secondi"; 500 ms is raised to 1 and reads "un secondo".
        const int minuti = limiteMs / 60000, secondi = qMax(1, limiteMs / 1000);
        const QString limite = minuti > 1    ? QStringLiteral("%1 minuti").arg(minuti)
                               : minuti == 1 ? QStringLiteral("un minuto")
                               : secondi > 1 ? QStringLiteral("%1 secondi").arg(secondi)
                                             : QStringLiteral("un secondo");
        nonRiuscita(QStringLiteral("il programma di stampa non ha finito entro %1 ed è stato "
                                   "fermato %2; nessun PDF è stato scritto")
                        .arg(limite, doveEra(ultimo)));
    }
    case RunOutcome::Ended:
        break;
    }
    if (run.signal != 0)
        nonRiuscita(QStringLiteral("il programma di stampa si è interrotto in modo anomalo "
                                   "(segnale %1) %2; nessun PDF è stato scritto")
                        .arg(run.signal)
                        .arg(doveEra(ultimo)));
    // Tested before the exit code, since a print that fails with a message also exits with 1. The
    // message is already complete, so it gets no "Stampa non riuscita" prefix here.
    if (esito && esito->contains(QStringLiteral("errore")))
        throw Error(esito->value(QStringLiteral("errore")).toString());
    // An exit code of 0 is not enough: without a readable result file the print still counts as
    // failed.
    if (run.exitCode != 0 || !esito)
        nonRiuscita(QStringLiteral("il programma di stampa è terminato con il codice %1 %2 "
                                   "senza dire l'esito; nessun PDF è stato scritto")
                        .arg(run.exitCode)
                        .arg(doveEra(ultimo)));

    EsitoStampa out;
    out.pdf = richiesta.pdf;
    out.pagine = esito->value(QStringLiteral("pagine")).toInt();
    for (const QJsonValue &v : esito->value(QStringLiteral("avvisi")).toArray())
        out.avvisi << v.toString();
    for (const QJsonValue &v : esito->value(QStringLiteral("accorciati")).toArray())
        out.accorciati << accorciato(v.toObject());
    return out;
}

} // namespace vx9::print

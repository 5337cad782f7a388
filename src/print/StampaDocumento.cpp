/*
 * Turns the document's tables into one PDF: each chosen receiver gets a laid-out copy of the
 * report followed by every attached file. Stampa drives it: it posts pending edits, sets up one
 * report, then for each copy refills the print tables and lays the report out again. The pages of
 * all copies gather in memory and are written once to a temporary file, and JoinPdf cuts that file
 * back into parts and puts the attachments between them. The handlers given to the report read the
 * print tables during layout, so those must be filled before Layout runs. Two guard objects remove
 * the temporary files and close the print tables on every exit, exceptions included.
 */
#include "print/StampaDocumento.h"

#include "document/Schema.h"
#include "document/TDati.h"
#include "platform/Folders.h"
#include "print/ControlloStampa.h"
#include "print/PdfJoin.h"
#include "report/Report.h"
#include "util/BoundedFile.h"
#include "util/Error.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace vx9::print {

namespace {

const QString kTitolo = QStringLiteral("Dichiarazione di conformità");

// The work list: every temporary PDF of one print, removed with the name
// GetTempFileWithExt reserved beside it when the print ends, however it
// ends.
class FileTemporanei
{
public:
    FileTemporanei() = default;
    // Not copyable, because each copy's destructor would delete the same files, possibly before
    // the join has read them.
    FileTemporanei(const FileTemporanei &) = delete;
    FileTemporanei &operator=(const FileTemporanei &) = delete;
    ~FileTemporanei()
    {
        // The reserved name is found by swapping the extension: "abc.pdf" also removes "abc.TMP".
        for (const QString &file : files_) {
            QFile::remove(file);
            QFile::remove(file.left(file.size() - kExt.size()) + QStringLiteral(".TMP"));
        }
    }

    QString nuovo()
    {
        // The name is listed before anything is written to it, so a write that fails halfway is
        // still cleaned up.
        files_ << GetTempFileWithExt(kExt);
        return files_.last();
    }

private:
    const QString kExt = QStringLiteral(".pdf");
    QStringList files_;
};

// Closes the print tables when a print ends, however it ends.
struct ChiudiTabelleStampa
{
    TDati &dati;
    ~ChiudiTabelleStampa()
    {
        // An exception can leave a row appended but not posted, so the edit is cancelled before
        // the table closes. After a normal print this runs on tables that the copy loop has
        // already closed.
        for (MemTable *t : {&dati.PrintDico, &dati.PrintRispondenza}) {
            t->cancel();
            t->close();
        }
    }
};

bool flag(MemTable &table, const char *field)
{
    return table.field(QString::fromLatin1(field)).asBoolean();
}

// Opened and empty, for the one row of this copy.
void riapri(MemTable &table)
{
    // Closing first drops what an interrupted or earlier use left behind, and emptyTable then
    // makes sure that copiaRiga's row is the only one.
    if (table.isActive())
        table.close();
    table.open();
    table.emptyTable();
}

// Appends to `to` the current row of `from`, field by field by name.
void copiaRiga(MemTable &from, MemTable &to, const QString &copiaPer)
{
    to.append();
    // The target's fields lead: a field that the source lacks keeps its initial value, and fields
    // that are not stored data or that number themselves are not assigned. With an empty source a
    // row is still posted, holding only the receiver.
    for (const FieldDef &def : to.fields()) {
        if (def.kind != FieldKind::Data || def.type == FieldType::AutoInc)
            continue;
        if (from.hasField(def.name) && !from.isEmpty())
            to.field(def.name).setValue(from.field(def.name).value());
    }
    // Set after the loop, so that it wins over a value copied from a source field of the same
    // name.
    to.field(schema::kCampoCopiaPer).setString(copiaPer);
    to.post();
}

void scrivi(const QString &path, const QByteArray &bytes)
{
    // The flush is part of the test because QFile buffers writes: a full disk may show only there,
    // and the destructor could not report it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Impossibile scrivere il file temporaneo \"%1\": %2.")
                        .arg(path, FileErrorText(file, FileAccess::Write)));
}

// Page numbers stay relative to the copy, as PdfBookmark wants them; the part's firstPage places
// them in the shared file.
QVector<PdfBookmark> segnalibri(const LaidOutReport &report)
{
    QVector<PdfBookmark> out;
    out.reserve(report.outline.size());
    for (const report::OutlineNode &node : report.outline)
        out.push_back({node.caption, node.level, node.page});
    return out;
}

} // namespace

const QStringList &Destinatari()
{
    static const QStringList captions{QStringLiteral("Ditta installatrice"),
                                      QStringLiteral("Committente"),
                                      QStringLiteral("Comune"),
                                      QStringLiteral("CCIAA"),
                                      QStringLiteral("ASL"),
                                      QStringLiteral("ISPESL"),
                                      QStringLiteral("VV FF"),
                                      QStringLiteral("ARPAT"),
                                      QStringLiteral("SUAP"),
                                      QStringLiteral("INAIL")};
    return captions;
}

TableLookup tablesOf(TDati &dati)
{
    const QVector<vx9::MemTable *> all{&dati.TFrontespizio,
                                       &dati.TDico,
                                       &dati.TRispondenza,
                                       &dati.TMateriale,
                                       &dati.TArticoliNota,
                                       &dati.TRelazione,
                                       &dati.TQuadri,
                                       &dati.Link,
                                       &dati.TArticoliNotaTmp,
                                       &dati.TArticoliNotaApp,
                                       &dati.PrintDico,
                                       &dati.PrintRispondenza,
                                       &dati.DettaglioRelazioni,
                                       &dati.Norme,
                                       &dati.Relazioni,
                                       &dati.Generi};
    // The list of pointers is captured by value, but the tables belong to dati, which must outlive
    // the lookup. Names must match exactly, case included; an unknown one gives null.
    return [all](const QString &name) -> vx9::MemTable * {
        for (vx9::MemTable *t : all)
            if (t->name() == name)
                return t;
        return nullptr;
    };
}

StampaDocumento::StampaDocumento(TDati &dati) : dati_(dati) {}

QString StampaDocumento::NomeRisultato()
{
    return QStringLiteral("VX9DICO.PDF");
}

void StampaDocumento::PostaModifiche()
{
    dati_.storePendingEdits();
}

SezioniVisibili StampaDocumento::CalcolaSezioni(bool semplificata)
{
    MemTable &cover = dati_.TFrontespizio;
    SezioniVisibili s;
    s.dichiarazione = flag(cover, "DichiarazioneDiConformita") && !dati_.TDico.isEmpty();
    // Without detailed articles the simplified form is used even when it was not asked for.
    // Exactly one of the two forms is on while the declaration prints, and neither when it does
    // not.
    s.materialiSemplificata = semplificata || dati_.TArticoliNota.isEmpty();
    s.materialiDettagliata = !s.materialiSemplificata;
    if (!s.dichiarazione)
        s.materialiSemplificata = s.materialiDettagliata = false;
    // Rebuilds DettaglioRelazioni, so it has to come before the test for emptiness below.
    dati_.ConvertiRelazioni();
    s.relazioni = !dati_.DettaglioRelazioni.isEmpty();
    s.rispondenzaPerito = flag(cover, "DichiarazioneDiRispondenzaPerito");
    s.rispondenzaIngegnere = flag(cover, "DichiarazioneDiRispondenzaIng");
    return s;
}

void StampaDocumento::PreparaDico(const QString &copiaPer)
{
    riapri(dati_.PrintDico);
    copiaRiga(dati_.TDico, dati_.PrintDico, copiaPer);
}

void StampaDocumento::PreparaRispondenza()
{
    riapri(dati_.PrintRispondenza);
    // No receiver here, but copiaRiga sets that field regardless, so PrintRispondenza needs it
    // too.
    copiaRiga(dati_.TRispondenza, dati_.PrintRispondenza, QString());
}

void StampaDocumento::PreparaReport(ReportDocumento &report, bool semplificata)
{
    // Read at every print, so that a changed layout applies at once.
    const QString modello = JoinPath(JoinPath(dati_.programDir(), QStringLiteral("Report")),
                                     QStringLiteral("VX9Dico.rtm"));
    if (QFileInfo::exists(modello))
        report.LoadFromFile(modello);
    report.setOption(QStringLiteral("AdattaLogo"), flag(dati_.TFrontespizio, "Adatta"));
    const QString programDir = dati_.programDir();
    report.BeforePrint = [programDir](ReportDocumento &r) {
        ReportDocumentoBeforePrint(r, programDir);
    };
    // Held by reference, not copied: the caption handler must see the row of the copy being laid
    // out, which changes after this setup.
    MemTable &printDico = dati_.PrintDico;
    report.OnOutlineNodeCreate = [&printDico](const QString &caption) {
        return ReportDocumentoOutlineNodeCreate(caption, printDico);
    };

    const SezioniVisibili s = CalcolaSezioni(semplificata);
    report.setSectionVisible(schema::kSezioneDichiarazione, s.dichiarazione);
    report.setSectionVisible(schema::kSezioneMaterialiSemplificata, s.materialiSemplificata);
    report.setSectionVisible(schema::kSezioneMaterialiDettagliata, s.materialiDettagliata);
    report.setSectionVisible(schema::kSezioneRelazioni, s.relazioni);
    report.setSectionVisible(schema::kSezioneRispondenzaPerito, s.rispondenzaPerito);
    report.setSectionVisible(schema::kSezioneRispondenzaIngegnere, s.rispondenzaIngegnere);
}

QVector<ShortenedValue> StampaDocumento::ValoriAccorciati(bool semplificata)
{
    ReportDocumento report;
    PreparaReport(report, semplificata);
    // Declared before the tables are filled, so they are closed again even if filling or layout
    // raises.
    ChiudiTabelleStampa chiudi{dati_};
    PreparaDico(QString());
    PreparaRispondenza();
    return report.Layout(tablesOf(dati_)).shortened;
}

EsitoStampa StampaDocumento::Stampa(const OpzioniStampa &opzioni)
{
    // Walking the fixed list gives the order and drops repeats: "Comune", "Ditta installatrice",
    // "Comune" becomes "Ditta installatrice", "Comune".
    QStringList copie;
    for (const QString &d : Destinatari())
        if (opzioni.copiePer.contains(d))
            copie << d;
    // An unknown receiver is refused here, before edits are posted or the previous result is
    // removed.
    for (const QString &d : opzioni.copiePer)
        if (!Destinatari().contains(d))
            throw Error(QStringLiteral("Destinatario della copia sconosciuto: \"%1\".").arg(d));
    // One entry with no name makes the copy loop run once.
    if (copie.isEmpty())
        copie << QString();

    // Preparing the attached files, each copy, writing, joining.
    const int passi = int(copie.size()) + 3;
    // The total must match the calls of avanza: one before the loop, one per copy and two after
    // it, so two copies make 5 steps.
    int passo = 0;
    const auto avanza = [&](const QString &cosa) {
        ++passo;
        if (opzioni.avanzamento)
            opzioni.avanzamento(passo, passi, cosa);
    };
    avanza(QStringLiteral("Preparazione della stampa"));

    EsitoStampa esito;
    esito.pdf =
        opzioni.risultato.isEmpty() ? JoinPath(GetTempDir(), NomeRisultato()) : opzioni.risultato;
    // Must precede PreparaReport, which decides the visible sections from the tables' contents.
    PostaModifiche();

    // An older result must never pass for this print's when this one fails.
    if (QFileInfo::exists(esito.pdf) && !QFile::remove(esito.pdf))
        throw Error(
            QStringLiteral("Impossibile sostituire la stampa precedente \"%1\".").arg(esito.pdf));

    ReportDocumento report;
    PreparaReport(report, opzioni.semplificata);

    // Lives until the function returns, since JoinPdf still reads these files at the very end.
    FileTemporanei temporanei;
    ChiudiTabelleStampa chiudi{dati_};
    const TableLookup tabelle = tablesOf(dati_);
    // Every copy is written into one file, so that the copies share its
    // fonts and pictures; the attached files are the same for each copy.
    // Read without moving the cursor of the cards that show them.
    QVector<PdfPart> allegati;
    MemTable &link = dati_.Link;
    for (int i = 0; i < link.recordCount(); ++i) {
        const RecordRef row = link.recordAt(i);
        const QString allegato = temporanei.nuovo();
        scrivi(allegato, row.value(QStringLiteral("Contenuto")).toByteArray());
        allegati.push_back({allegato, {}, true, row.asString(QStringLiteral("Link"))});
    }
    // Only the name is needed now: every copy's part refers to it, while the file itself is
    // written once after the loop.
    const QString stampate = temporanei.nuovo();
    LaidOutReport pagine;
    QVector<PdfPart> parti;
    // The step of the join names a few of the attached files.
    constexpr qsizetype kNomiAllegati = 3;
    // With five attachments the text reads "a", "b", "c" e altri 2.
    QStringList nomiAllegati;
    for (const PdfPart &a : allegati.mid(0, kNomiAllegati))
        nomiAllegati << QStringLiteral("\"%1\"").arg(a.attachmentName);
    if (allegati.size() > kNomiAllegati)
        nomiAllegati.last() += QStringLiteral(" e altri %1").arg(allegati.size() - kNomiAllegati);
    for (const QString &copiaPer : copie) {
        avanza(copiaPer.isEmpty()
                   ? QStringLiteral("Impaginazione del documento")
                   : QStringLiteral("Impaginazione della copia per %1").arg(copiaPer));
        // Refilled before each Layout, as both the page fields and the outline captions take the
        // receiver from this row.
        PreparaDico(copiaPer);
        PreparaRispondenza();
        LaidOutReport copia = report.Layout(tabelle);
        for (const ShortenedValue &v : copia.shortened)
            if (!esito.accorciati.contains(v))
                esito.accorciati.append(v);
        if (copia.pages.isEmpty())
            copia.pages.push_back({}); // a blank page, as a PDF of no pages has
        PdfPart parte{stampate, segnalibri(copia), false, {}};
        // Taken before this copy's pages are appended. With two copies of 3 pages the parts are 3
        // pages from 0 and 3 pages from 3.
        parte.firstPage = int(pagine.pages.size());
        parte.pageCount = int(copia.pages.size());
        parti.push_back(parte);
        // Only the pages are merged; each copy's bookmarks travel in its own part. The move
        // empties copia.pages, so the count above has to be read first.
        pagine.pages += std::move(copia.pages);
        dati_.PrintDico.close();
        dati_.PrintRispondenza.close();
        // Added again after every copy, giving the order copy 1, attachments, copy 2, attachments.
        parti += allegati;
    }
    avanza(QStringLiteral("Scrittura delle pagine"));
    WritePdf(pagine, stampate, kTitolo);
    avanza(nomiAllegati.isEmpty()
               ? QStringLiteral("Composizione del PDF")
               : QStringLiteral("Unione degli allegati (%1)").arg(nomiAllegati.join(u", ")));
    const PdfJoinResult unito = JoinPdf(parti, esito.pdf, {QStringLiteral("VX9Dico"), kTitolo});
    esito.pagine = unito.pages;
    esito.avvisi = unito.skipped;
    return esito;
}

QString MessaggioValoriAccorciati(const QVector<ShortenedValue> &accorciati)
{
    if (accorciati.isEmpty())
        return {};
    QString testo = QStringLiteral("Questi valori non entrano nel loro spazio nemmeno con il "
                                   "carattere più piccolo e sono stampati solo in parte:");
    // Each value starts a new line with a carriage return alone (character 13).
    for (const ShortenedValue &v : accorciati)
        testo += QChar(13) +
                 QStringLiteral("- %1, %2: %3").arg(v.section, EtichettaStampata(v), v.value);
    return testo;
}

void ReportDocumentoBeforePrint(ReportDocumento &report, const QString &programDir)
{
    for (int i = 1; i <= 4; ++i) {
        const QString file = JoinPath(programDir, QStringLiteral("Firma%1.jpg").arg(i));
        // Only a regular file of picture size is decoded; a missing one is
        // no signature.
        const std::optional<QByteArray> bytes = ReadBoundedFile(file, bound::kPicture);
        if (!bytes)
            continue;
        const QImage image = QImage::fromData(*bytes);
        // A file that does not decode as an image is passed over like a missing one, and the print
        // goes on.
        if (!image.isNull())
            report.setPicture(QStringLiteral("ppFirma%1").arg(i), image);
    }
}

QString ReportDocumentoOutlineNodeCreate(const QString &caption, MemTable &printDico)
{
    QString text = caption;
    // Underscores go first, then a hyphen anywhere drops the first four characters:
    // "A_-_Copia_dichiarazione" becomes "A - Copia dichiarazione", then "Copia dichiarazione". A
    // caption with a hyphen must therefore carry such a four-character prefix.
    text.replace(u'_', u' ');
    if (text.contains(u'-'))
        text = text.mid(4);
    text = CapitalizeFirst(text);
    // Compared after the clean-up above, so the template's caption must reduce to exactly this
    // text for the receiver to be added, as in "Copia dichiarazione per Comune".
    if (text == QLatin1String("Copia dichiarazione") && printDico.isActive() &&
        !printDico.isEmpty()) {
        const QString copiaPer = printDico.field(schema::kCampoCopiaPer).asString();
        if (!copiaPer.isEmpty())
            text += QStringLiteral(" per ") + copiaPer;
    }
    return text;
}

} // namespace vx9::print

// Printing through the print command's core: the sample workshop document
// for one receiver and for all ten, a large document (500 technical-report
// lines, 2,000 or 4,000 materials rows, detailed materials table) for one
// copy, and the workshop with ten attached files of its own printed pages
// for all ten receivers. Each in the calling process (second argument 0)
// and as the window prints, in the print program vx9-print (1): the
// document handed over as a file, the program started, the reference data
// and the document read there.
//
// Each run reports its page count, the time per page ("s_per_page"), so
// that the two large documents show whether doubling the rows doubles only
// the pages or more than that, and the size of the PDF ("bytes"), which
// certified e-mail limits.

#include "docfile/HeadlessDocument.h"
#include "document/TDati.h"
#include "print/ControlloStampa.h"
#include "print/StampaDocumento.h"
#include "print/StampaSeparata.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vx9;
using namespace vx9::bench;

namespace {

QString g_dir; // scratch folder: program folder, temporary folder, results

struct Document : HeadlessDocument
{
    Document() : HeadlessDocument(g_dir + QStringLiteral("/program")) {}
};

void addRows(TDati &d, int materials, int reportLines)
{
    d.TFrontespizio.edit();
    d.TFrontespizio.field(QStringLiteral("DichiarazioneDiConformita")).setBoolean(true);
    d.TFrontespizio.post();
    d.TDico.edit();
    d.TDico.field(QStringLiteral("Committente")).setString(QStringLiteral("Condominio Aurora"));
    d.TDico.post();
    for (int i = 0; i < materials; ++i) {
        d.TArticoliNota.append();
        d.TArticoliNota.field(QStringLiteral("Descrizione"))
            .setString(QStringLiteral("Cavo FG16OR16 3G2,5 & accessori <%1>").arg(i));
        d.TArticoliNota.field(QStringLiteral("Marca")).setString(QStringLiteral("Marca"));
        d.TArticoliNota.field(QStringLiteral("Modello")).setString(QString::number(i));
        d.TArticoliNota.field(QStringLiteral("Marchio1")).setString(QStringLiteral("IMQ"));
        d.TArticoliNota.field(QStringLiteral("Norme"))
            .setString(QStringLiteral("CEI 20-13; CEI UNEL 35016"));
        d.TArticoliNota.post();
    }
    for (int i = 0; i < reportLines; ++i) {
        d.TRelazione.append();
        d.TRelazione.field(QStringLiteral("Gruppo")).setString(QString(QChar(u'A' + i % 8)));
        d.TRelazione.field(QStringLiteral("NumeroRiga")).setInteger(i);
        d.TRelazione.field(QStringLiteral("Tipo")).setInteger(i % 10 == 0 ? 1 : 0);
        d.TRelazione.field(QStringLiteral("Testo"))
            .setString(QStringLiteral("Paragrafo %1 della relazione tecnica: verifiche e "
                                      "prove eseguite secondo CEI 64-8. ")
                           .arg(i)
                           .repeated(4));
        d.TRelazione.post();
    }
}

void run(benchmark::State &state, Document &doc, const print::OpzioniStampa &opzioni)
{
    const bool apart = state.range(1) != 0;
    print::StampaSeparata separata;
    const auto scrivi = [&doc](const QString &path) {
        DocumentFile::scriviIstantanea(doc.document.istantanea(), path, doc.document.clock);
    };
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const print::EsitoStampa esito =
            apart ? separata.Stampa(scrivi, doc.dati.programDir(), opzioni)
                  : print::StampaDocumento(doc.dati).Stampa(opzioni);
        pages = esito.pagine;
        bytes = QFileInfo(esito.pdf).size();
        if (pages == 0 || !esito.avvisi.isEmpty())
            state.SkipWithError("stampa incompleta");
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
    state.counters["s_per_page"] =
        benchmark::Counter(double(pages) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Argument: how many receivers, in the order of the print options.
void BM_PrintWorkshop(benchmark::State &state)
{
    Document doc;
    if (!doc.document.Apri(QStringLiteral(VX9_SOURCE_DIR "/examples/Officina_FV.DCX"))) {
        state.SkipWithError("esempio non leggibile");
        return;
    }
    print::OpzioniStampa opzioni;
    opzioni.copiePer = print::Destinatari().mid(0, int(state.range(0)));
    opzioni.semplificata = doc.dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    opzioni.risultato = g_dir + QStringLiteral("/officina.pdf");
    run(state, doc, opzioni);
}
BENCHMARK(BM_PrintWorkshop)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ten attached files, each the workshop's own printed pages (made distinct
// by a comment at their end, so that none shares another's pages), for all
// ten receivers: a hundred attached files joined.
void BM_PrintManyAttachments(benchmark::State &state)
{
    Document doc;
    if (!doc.document.Apri(QStringLiteral(VX9_SOURCE_DIR "/examples/Officina_FV.DCX"))) {
        state.SkipWithError("esempio non leggibile");
        return;
    }
    print::OpzioniStampa opzioni;
    opzioni.semplificata = doc.dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    opzioni.risultato = g_dir + QStringLiteral("/allegato.pdf");
    const print::EsitoStampa allegato = print::StampaDocumento(doc.dati).Stampa(opzioni);
    QFile file(allegato.pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("allegato non leggibile");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (int i = 0; i < 10; ++i) {
        doc.dati.Link.append();
        doc.dati.Link.field(QStringLiteral("Link"))
            .setString(QStringLiteral("ALLEGATO%1.PDF").arg(i));
        doc.dati.Link.field(QStringLiteral("Contenuto"))
            .setBytes(bytes + "%" + QByteArray::number(i) + "\n");
        doc.dati.Link.post();
    }
    opzioni.copiePer = print::Destinatari();
    opzioni.risultato = g_dir + QStringLiteral("/allegati.pdf");
    run(state, doc, opzioni);
}
BENCHMARK(BM_PrintManyAttachments)
    ->ArgsProduct({{10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Argument: materials rows.
void BM_PrintLargeDocument(benchmark::State &state)
{
    Document doc;
    addRows(doc.dati, int(state.range(0)), 500);
    print::OpzioniStampa opzioni;
    opzioni.semplificata = false;
    opzioni.risultato = g_dir + QStringLiteral("/grande.pdf");
    run(state, doc, opzioni);
}
BENCHMARK(BM_PrintLargeDocument)
    ->ArgsProduct({{2000, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The check that runs before every print: the document's rules and one
// copy laid out for the values cut on paper. Argument: materials rows of a
// large document (0: the sample workshop).
void BM_CheckBeforePrinting(benchmark::State &state)
{
    Document doc;
    if (state.range(0) == 0) {
        if (!doc.document.Apri(QStringLiteral(VX9_SOURCE_DIR "/examples/Officina_FV.DCX"))) {
            state.SkipWithError("esempio non leggibile");
            return;
        }
    } else {
        addRows(doc.dati, int(state.range(0)), 500);
    }
    const bool semplificata = doc.dati.TMateriale.field(QStringLiteral("Semplificata")).asBoolean();
    qsizetype findings = 0;
    for (auto _ : state)
        findings = print::ControllaPerStampa(doc.dati, semplificata).size();
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_CheckBeforePrinting)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    QDir().mkpath(g_dir + QStringLiteral("/program"));
    QDir().mkpath(g_dir + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(g_dir + QStringLiteral("/tmp")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

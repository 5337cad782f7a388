// The window program's own costs: a new document tab (frame, data module and
// the shipped reference data), and opening the large document into a frame
// against opening it without a window, in the same run.
//
// Targets: a new tab within 100 ms; opening into a frame within 1.5 times the
// headless opening. The frame opens under the progress window, as the user
// sees it, so its repaints are in the time. The same for a document of 2,000
// switchboard certificates, whose cards are the frame's own cost, with the
// resident memory each opening adds.

#include "docfile/HeadlessDocument.h"
#include "document/TDati.h"
#include "editor/TFrameDico.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "shell/TFProgress.h"
#include "util/Dialogs.h"

#include "BenchSupport.h"
#include "BigDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace vx9;
using namespace vx9::bench;

namespace {

QString g_program; // a copy of the installed program folder
QString g_document;
QString g_certificates;

std::map<std::string, std::vector<double>> g_times;
std::map<std::string, long> g_addedKb; // resident memory added by the first run

template <typename Work> void timed(benchmark::State &state, const char *name, Work work)
{
    for (auto _ : state) {
        const long before = statusKb("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        work(state);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        g_times[name].push_back(took.count());
        if (!g_addedKb.count(name))
            g_addedKb[name] = statusKb("VmRSS:") - before;
    }
}

void BM_NewTab(benchmark::State &state)
{
    CollectingDialogs dialogs;
    TFMainDico window(dialogs, QString(), g_program);
    window.show();
    QApplication::processEvents();
    timed(state, "new tab", [&](benchmark::State &) {
        window.nuovaDichiarazione();
        QApplication::processEvents(); // the new tab painted
    });
    while (window.Dichiarazioni->count() > 0)
        window.chiudiDichiarazione(0);
}

// How many records tell that a document read back whole.
int attachmentsOf(TDati &d)
{
    return d.Link.recordCount();
}
int certificatesOf(TDati &d)
{
    return d.TQuadri.recordCount();
}

void openHeadless(benchmark::State &state, const char *name, const QString &path,
                  int (*count)(TDati &), int expected)
{
    timed(state, name, [&](benchmark::State &s) {
        HeadlessDocument doc(g_program);
        doc.document.Apri(path);
        if (count(doc.dati) != expected)
            s.SkipWithError("the document did not read back");
    });
}

void openInFrame(benchmark::State &state, const char *name, const QString &path,
                 int (*count)(TDati &), int expected)
{
    CollectingDialogs dialogs;
    TFMainDico window(dialogs, QString(), g_program);
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
    frame->setProgressFactory([] { return std::make_unique<TFProgress>(); });
    timed(state, name, [&](benchmark::State &s) {
        frame->Apri(path);
        QApplication::processEvents(); // the pages painted with the new document
        if (count(*frame->Dati) != expected)
            s.SkipWithError("the document did not read back");
    });
}

void BM_OpenHeadless(benchmark::State &state)
{
    openHeadless(state, "open headless", g_document, attachmentsOf, kAttachments);
}

void BM_OpenInFrame(benchmark::State &state)
{
    openInFrame(state, "open in frame", g_document, attachmentsOf, kAttachments);
}

void BM_OpenCertificatesHeadless(benchmark::State &state)
{
    openHeadless(state, "certificates headless", g_certificates, certificatesOf, kCertificates);
}

void BM_OpenCertificatesInFrame(benchmark::State &state)
{
    openInFrame(state, "certificates in frame", g_certificates, certificatesOf, kCertificates);
}

BENCHMARK(BM_NewTab)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenInFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenCertificatesHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenCertificatesInFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_program = dir.filePath(QStringLiteral("program"));
    copyFolder(QStringLiteral(VX9_PROGRAM_DIR), g_program);
    // Written once; the first also writes the reference caches a first start would.
    auto write = [&](const char *name, void (*fillIn)(TDati &)) {
        HeadlessDocument doc(g_program);
        fillIn(doc.dati);
        const QString path = dir.filePath(QString::fromLatin1(name));
        doc.document.Salva(path, true);
        return path;
    };
    g_document = write("grande.DCX", [](TDati &d) { fill(d); });
    g_certificates = write("quadri.DCX", [](TDati &d) { fillCertificates(d); });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double newTab = median(g_times["new tab"]);
    const double headless = median(g_times["open headless"]);
    const double inFrame = median(g_times["open in frame"]);
    std::printf("\nMedians\n");
    std::printf("new tab              %8.1f ms   target at most 100 ms\n", newTab * 1000);
    std::printf("open headless        %8.0f ms\n", headless * 1000);
    std::printf("open in frame        %8.0f ms   ratio %.2fx, target at most 1.5x\n",
                inFrame * 1000, headless > 0 ? inFrame / headless : 0.0);
    const double certHeadless = median(g_times["certificates headless"]);
    const double certFrame = median(g_times["certificates in frame"]);
    std::printf("%d certificates\n", kCertificates);
    std::printf("  open headless      %8.0f ms   +%ld MB resident\n", certHeadless * 1000,
                g_addedKb["certificates headless"] / 1024);
    std::printf("  open in frame      %8.0f ms   +%ld MB resident, ratio %.2fx, target at most "
                "1.5x\n",
                certFrame * 1000, g_addedKb["certificates in frame"] / 1024,
                certHeadless > 0 ? certFrame / certHeadless : 0.0);
    return 0;
}

// The window program's own costs: a new document tab (frame, data module and
// the shipped reference data), and opening the large document into a frame
// against opening it without a window, in the same run.
//
// Targets: a new tab within 100 ms; opening into a frame within 1.5 times the
// headless opening. The frame opens under the progress window, as the user
// sees it, so its repaints are in the time.

#include "docfile/Document.h"
#include "docfile/Progress.h"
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

std::map<std::string, std::vector<double>> g_times;

template <typename Work> void timed(benchmark::State &state, const char *name, Work work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work(state);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        g_times[name].push_back(took.count());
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

void BM_OpenHeadless(benchmark::State &state)
{
    timed(state, "open headless", [&](benchmark::State &s) {
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, g_program);
        DocumentFile file(dati, messages, progress);
        file.Apri(g_document);
        if (dati.Link.recordCount() != kAttachments)
            s.SkipWithError("the document did not read back");
    });
}

void BM_OpenInFrame(benchmark::State &state)
{
    CollectingDialogs dialogs;
    TFMainDico window(dialogs, QString(), g_program);
    window.show();
    QApplication::processEvents();
    TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
    frame->setProgressFactory([] { return std::make_unique<TFProgress>(); });
    timed(state, "open in frame", [&](benchmark::State &s) {
        frame->Apri(g_document);
        QApplication::processEvents(); // the pages painted with the new document
        if (frame->Dati->Link.recordCount() != kAttachments)
            s.SkipWithError("the document did not read back");
    });
}

BENCHMARK(BM_NewTab)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenInFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    {
        // Written once: the reference caches a first start would write.
        CollectingDialogs reference, messages;
        NullProgress progress;
        TDati dati(&reference, g_program);
        DocumentFile file(dati, messages, progress);
        fill(dati);
        g_document = dir.filePath(QStringLiteral("grande.DCX"));
        file.Salva(g_document, true);
    }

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
    return 0;
}

// Opening a document's reference tables: from the binary files against
// importing the same data from the workbooks, side by side in one run.
// The data: a library of 5,000 report texts, 1,000 material kinds and 500
// standards rows, written by tools/make_test_workbooks.py.

#include "document/TDati.h"
#include "util/Dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

using namespace vx9;

namespace {

QString g_programDir;
const char *const kBinFiles[] = {"Norme.bin", "Relazioni.bin", "Generi.bin"};

void removeBinFiles()
{
    for (const char *name : kBinFiles)
        QFile::remove(g_programDir + u'/' + QString::fromLatin1(name));
}

// One data module, created once; each iteration loads the reference data
// again as a new document tab does.
TDati &dati()
{
    static CollectingDialogs dialogs;
    static std::unique_ptr<TDati> instance = [] {
        auto d = std::make_unique<TDati>(&dialogs, g_programDir);
        if (!dialogs.messages.isEmpty()) {
            std::fprintf(stderr, "reference data: %s\n", qPrintable(dialogs.messages.join(u'\n')));
            std::exit(1);
        }
        return d;
    }();
    return *instance;
}

void checkSizes(benchmark::State &state, TDati &d)
{
    if (d.Relazioni.recordCount() != 5000 || d.Generi.recordCount() != 1000 ||
        d.Norme.recordCount() != 500)
        state.SkipWithError("the reference tables do not hold the expected rows");
}

// A new document tab finds its reference tables empty: each iteration
// starts from closed tables, emptied outside the timing.
void closeReferenceTables(TDati &d)
{
    for (MemTable *t : {&d.Norme, &d.Relazioni, &d.Generi})
        t->close();
}

void BM_LoadFromBinaryFiles(benchmark::State &state)
{
    TDati &d = dati();
    if (!QFileInfo::exists(g_programDir + QStringLiteral("/Relazioni.bin")))
        d.LoadReferenceData(); // writes the binary files
    for (auto _ : state) {
        state.PauseTiming();
        closeReferenceTables(d);
        state.ResumeTiming();
        d.LoadReferenceData();
    }
    checkSizes(state, d);
}

void BM_ImportFromWorkbooks(benchmark::State &state)
{
    TDati &d = dati();
    for (auto _ : state) {
        state.PauseTiming();
        closeReferenceTables(d);
        removeBinFiles();
        state.ResumeTiming();
        d.LoadReferenceData();
    }
    checkSizes(state, d);
}

// Repeated, and compared by their medians: other programs running on the
// machine move single measurements a good deal.
BENCHMARK(BM_LoadFromBinaryFiles)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportFromWorkbooks)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the median time of each benchmark to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> milliseconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" &&
                !r.error_occurred)
                milliseconds[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    g_programDir = dir.path();
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(VX9_SOURCE_DIR "/tools/make_test_workbooks.py"),
               QStringLiteral("bench"), g_programDir, QStringLiteral("5000"),
               QStringLiteral("1000"), QStringLiteral("500")});
    if (!gen.waitForFinished(600000) || gen.exitStatus() != QProcess::NormalExit ||
        gen.exitCode() != 0) {
        std::fprintf(stderr, "cannot generate the workbooks\n");
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bin = reporter.milliseconds["BM_LoadFromBinaryFiles"];
    const double xls = reporter.milliseconds["BM_ImportFromWorkbooks"];
    if (bin > 0 && xls > 0)
        std::printf("\nreference data (5,000 texts, 1,000 kinds, 500 standards):\n"
                    "  median: binary files %.2f ms, workbooks %.2f ms: %.1fx faster "
                    "(target 20x)\n",
                    bin, xls, xls / bin);
    benchmark::Shutdown();
    return 0;
}

// Saving and opening a large document against the plain work it cannot avoid.
//
// The document: 20 attachments of 10 MiB in Link, 2,000 materials rows and
// 500 technical-report lines. The baselines handle the same attachment bytes
// the plainest way: encode them to Base64 in memory and write the text to a
// file (save); read that file and decode it (open).
//
// Times come from Google Benchmark; the ratios (target: at most 2) follow,
// and opening and saving once against coreutils' base64 encoding and then
// decoding the same bytes (target: at most 1). Peak memory is measured in a
// fresh child process per phase, from the kernel's high-water mark of
// resident memory (target: at most 1.5 times the attachment bytes).

#include "docfile/HeadlessDocument.h"
#include "document/TDati.h"

#include "BenchSupport.h"
#include "BigDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

using namespace vx9;
using namespace vx9::bench;

namespace {

QString g_dir; // scratch folder: program folder, documents, baseline files

QString scratch(const char *name)
{
    return g_dir + u'/' + QLatin1String(name);
}

struct Document : HeadlessDocument
{
    Document() : HeadlessDocument(scratch("program")) {}
};

Document &savedDocument()
{
    static std::unique_ptr<Document> doc = [] {
        auto d = std::make_unique<Document>();
        fill(d->dati);
        return d;
    }();
    return *doc;
}

void writeBaseline(const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    for (const QByteArray &blob : attachments())
        out.write(blob.toBase64());
}

// The same text saved the way any safe save must: into a new file, synced to
// the disk, renamed over the previous one. Saving a document does this too.
void writeBaselineDurably(const QString &path)
{
    const QString temporary = path + QStringLiteral(".new");
    {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        for (const QByteArray &blob : attachments())
            out.write(blob.toBase64());
        out.flush();
        ::fdatasync(out.handle());
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()))
        std::abort();
}

qsizetype readBaseline(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        std::abort();
    return QByteArray::fromBase64(in.readAll()).size();
}

// Shortest time of one iteration, by benchmark name, for the ratios.
std::map<std::string, double> g_best;

template <typename Work> void timed(benchmark::State &state, const char *name, Work work)
{
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    g_best[name] = best;
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(kTotalAttachmentBytes));
}

void BM_SaveDocument(benchmark::State &state)
{
    Document &doc = savedDocument();
    timed(state, "save", [&] { doc.document.Salva(scratch("doc.DCX"), true); });
}

void BM_SaveBaseline(benchmark::State &state)
{
    attachments();
    timed(state, "save-baseline", [] { writeBaseline(scratch("baseline.b64")); });
}

void BM_SaveBaselineDurable(benchmark::State &state)
{
    attachments();
    timed(state, "save-baseline-durable",
          [] { writeBaselineDurably(scratch("baseline-durable.b64")); });
}

void BM_OpenDocument(benchmark::State &state)
{
    if (!QFile::exists(scratch("doc.DCX")))
        savedDocument().document.Salva(scratch("doc.DCX"), true);
    timed(state, "open", [&] {
        Document doc;
        doc.document.Apri(scratch("doc.DCX"));
        if (doc.dati.Link.recordCount() != kAttachments || !doc.messages.messages.isEmpty())
            state.SkipWithError("the document did not read back");
    });
}

// Opening the document and saving it again, as an installer who opens a
// declaration to correct it does.
void BM_OpenAndSave(benchmark::State &state)
{
    if (!QFile::exists(scratch("doc.DCX")))
        savedDocument().document.Salva(scratch("doc.DCX"), true);
    timed(state, "open+save", [&] {
        Document doc;
        doc.document.Apri(scratch("doc.DCX"));
        doc.document.Salva(scratch("resaved.DCX"), true);
    });
}

bool runTool(const QString &program, const QStringList &args, const QString &output)
{
    QProcess p;
    p.setStandardOutputFile(output);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// coreutils' base64 encoding the attachment bytes into a file and decoding
// that file again.
void BM_Base64Coreutils(benchmark::State &state)
{
    if (!QFile::exists(scratch("raw.bin"))) {
        QFile raw(scratch("raw.bin"));
        if (!raw.open(QIODevice::WriteOnly))
            std::abort();
        for (const QByteArray &blob : attachments())
            raw.write(blob);
    }
    timed(state, "coreutils base64", [&] {
        if (!runTool(QStringLiteral("base64"), {scratch("raw.bin")}, scratch("raw.b64")) ||
            !runTool(QStringLiteral("base64"), {QStringLiteral("-d"), scratch("raw.b64")},
                     scratch("raw.out")))
            state.SkipWithError("base64 did not run");
    });
    QFile::remove(scratch("raw.b64"));
    QFile::remove(scratch("raw.out"));
}

void BM_OpenBaseline(benchmark::State &state)
{
    if (!QFile::exists(scratch("baseline.b64")))
        writeBaseline(scratch("baseline.b64"));
    timed(state, "open-baseline",
          [] { benchmark::DoNotOptimize(readBaseline(scratch("baseline.b64"))); });
}

// The recovery copy: the pause of the window is taking the snapshot; the
// writing runs on a thread of its own. Argument: a sample (0 Appartamento, 1
// Negozio, 2 Officina_FV) or 3, the large document (200 MiB attached).
Document &recoveryDocument(int which)
{
    if (which == 3)
        return savedDocument();
    static std::unique_ptr<Document> samples[3];
    if (!samples[which]) {
        samples[which] = std::make_unique<Document>();
        const char *names[] = {"Appartamento", "Negozio", "Officina_FV"};
        if (!samples[which]->document.Apri(
                QStringLiteral(VX9_SOURCE_DIR "/examples/%1.DCX").arg(QLatin1String(names[which]))))
            std::abort();
    }
    return *samples[which];
}

void BM_RecoverySnapshot(benchmark::State &state)
{
    Document &doc = recoveryDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.document.istantanea());
}

void BM_RecoveryWrite(benchmark::State &state)
{
    Document &doc = recoveryDocument(int(state.range(0)));
    const DocumentFile::Istantanea snapshot = doc.document.istantanea();
    for (auto _ : state)
        DocumentFile::scriviIstantanea(snapshot, scratch("ripristino.DCX"), doc.document.clock);
}

BENCHMARK(BM_RecoverySnapshot)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryWrite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveBaselineDurable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenAndSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Base64Coreutils)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- memory

// Starts the high-water mark again from the current resident size, so that
// the peak belongs to the phase and not to its preparation.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Runs one phase in this (fresh) process and prints its peak in kB.
int runPhase(const QString &phase)
{
    std::unique_ptr<Document> doc;
    if (phase == QLatin1String("save")) {
        doc = std::make_unique<Document>();
        fill(doc->dati);
    } else if (phase == QLatin1String("save-baseline")) {
        attachments();
    } else if (phase == QLatin1String("open") || phase == QLatin1String("open+save")) {
        doc = std::make_unique<Document>();
    }
    const long before = statusKb("VmRSS:");
    const bool reset = resetPeak();

    if (phase == QLatin1String("save"))
        doc->document.Salva(scratch("mem.DCX"), true);
    else if (phase == QLatin1String("save-baseline"))
        writeBaseline(scratch("mem.b64"));
    else if (phase == QLatin1String("open"))
        doc->document.Apri(scratch("doc.DCX"));
    else if (phase == QLatin1String("open+save"))
        doc->document.Apri(scratch("doc.DCX")), doc->document.Salva(scratch("mem.DCX"), true);
    else if (phase == QLatin1String("open-baseline"))
        readBaseline(scratch("baseline.b64"));
    else
        return 2;

    std::printf("%ld %ld %d\n", before, statusKb("VmHWM:"), reset ? 1 : 0);
    return 0;
}

void reportMemory()
{
    std::printf("\nPeak resident memory per phase (child process each; attachments %.0f MiB)\n",
                kTotalAttachmentBytes / (1 << 20));
    std::printf("%-14s %12s %12s %14s\n", "phase", "before MiB", "peak MiB", "peak/attach.");
    for (const char *phase : {"save", "save-baseline", "open", "open-baseline", "open+save"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--vx9-phase"), QString::fromLatin1(phase), g_dir});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || f.size() != 3) {
            std::printf("%-14s failed\n", phase);
            continue;
        }
        const double before = f[0].toDouble() / 1024, peak = f[1].toDouble() / 1024;
        std::printf("%-14s %12.0f %12.0f %13.2fx%s\n", phase, before, peak,
                    peak * (1 << 20) / kTotalAttachmentBytes,
                    f[2] == "1" ? "" : "  (peak includes preparation)");
    }
    QFile::remove(scratch("mem.DCX"));
    QFile::remove(scratch("mem.b64"));
}

void reportRatios()
{
    std::printf("\nTime against the baseline (best iteration; target at most 2x)\n");
    const auto ratio = [](const char *a, const char *b) {
        if (!g_best.count(a) || !g_best.count(b))
            return;
        std::printf("%-5s %8.0f ms  %-22s %8.0f ms  ratio %.2fx\n", a, g_best[a] * 1000, b,
                    g_best[b] * 1000, g_best[a] / g_best[b]);
    };
    ratio("save", "save-baseline");
    // Saving syncs the new file to the disk before it replaces the old one;
    // against a baseline that does the same, the rest of the work shows.
    ratio("save", "save-baseline-durable");
    ratio("open", "open-baseline");
    std::printf("\nOpening and saving against coreutils (target at most 1x)\n");
    ratio("open+save", "coreutils base64");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--vx9-phase") == 0) {
        g_dir = QString::fromLocal8Bit(argv[3]);
        return runPhase(QString::fromLatin1(argv[2]));
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_dir = dir.path();
    QDir().mkpath(scratch("program"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatios();
    if (QFile::exists(scratch("doc.DCX")) && QFile::exists(scratch("baseline.b64")))
        reportMemory();
    return 0;
}

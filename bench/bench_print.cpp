// The report engine: laying out and painting a long detail table and a long
// growing text, per page. Twice the rows must take at most twice the time.

#include "BenchSupport.h"
#include "memtable/MemTable.h"
#include "report/Report.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vx9;
using namespace vx9::report;

namespace {

const QByteArray kTable = R"(vx9-report 1
page width=210 height=297 margin=6.35
font family="Verdana" size=8
section Tabella
  header height=20
    text x=0 y=0 w=197.3 h=6 value="RELAZIONE CON TIPOLOGIE DEI MATERIALI" size=9 bold underline align=center
    frame x=0 y=10 w=54.8 h=5.3
    text x=1 y=10.5 w=53 h=4 value="Denominazione componente" size=9
    frame x=54.8 y=10 w=29.1 h=5.3
    text x=55.8 y=10.5 w=28 h=4 value="Costruttore" size=9
  end
  detail height=5.3 data=T range=all
    frame x=0 y=0 w=54.8 h=5.3
    text x=1 y=0.5 w=53 h=4 value=@T.Nome size=7
    frame x=54.8 y=0 w=29.1 h=5.3
    text x=55.8 y=0.5 w=28 h=4 value=@T.Marca size=7
    frame x=83.9 y=0 w=113.4 h=5.3
    text x=84.9 y=0.5 w=112 h=4 value=@T.Testo size=7
  end
  footer height=13.2
    text x=150 y=7 w=10 h=4 value=@page size=7
    text x=165 y=7 w=10 h=4 value=@pages size=7
  end
end
)";

// The body text starts with a height of 0 and is marked to grow, as is its detail band, so the
// space a row takes depends on its text and not on the 5 given here.
const QByteArray kText = R"(vx9-report 1
page width=210 height=297 margin=6.35
font family="Verdana" size=8
section Relazione
  detail height=5 data=T range=all grow
    text x=17.2 y=0 w=150 h=5 value=@T.Nome size=9 bold
    text x=35.7 y=5 w=141.6 h=0 value=@T.Testo wrap grow align=justify-all
  end
  footer height=13.2
    text x=150 y=7 w=10 h=4 value=@page size=7
  end
end
)";

// Builds the in-memory table both templates read as T. The content depends only on the two
// arguments, so each run lays out the same text.
std::unique_ptr<MemTable> makeTable(int rows, int wordsPerText)
{
    auto t = std::make_unique<MemTable>(QStringLiteral("T"));
    t->setFields({FieldDef(QStringLiteral("Nome"), FieldType::String, 100),
                  FieldDef(QStringLiteral("Marca"), FieldType::String, 100),
                  FieldDef(QStringLiteral("Testo"), FieldType::Memo)});
    t->open();
    const QStringList words = {QStringLiteral("impianto"),   QStringLiteral("conduttura"),
                               QStringLiteral("protezione"), QStringLiteral("differenziale"),
                               QStringLiteral("verifica"),   QStringLiteral("quadro")};
    for (int i = 0; i < rows; ++i) {
        QStringList text;
        for (int w = 0; w < wordsPerText; ++w)
            text.append(words[(i + w) % words.size()]);
        t->append();
        t->field(QStringLiteral("Nome")).setString(QStringLiteral("Interruttore %1").arg(i));
        t->field(QStringLiteral("Marca")).setString(QStringLiteral("Costruttore %1").arg(i % 17));
        t->field(QStringLiteral("Testo")).setString(text.join(QLatin1Char(' ')));
        t->post();
    }
    return t;
}

// Call this after the timing loop, when the iteration count is final. The rate flag divides the
// pages of all iterations by the elapsed time, and the invert flag turns that into seconds per
// page: 50 pages over 10 iterations in 2 s give 500 / 2 = 250 pages per second, reported as 0.004.
void setCounters(benchmark::State &state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["per_page"] =
        benchmark::Counter(double(pages) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The row count is the N against which Complexity() fits the measured times.
    state.SetComplexityN(state.range(0));
}

// Table and template are prepared before the loop, so only the layout is timed. The lookup ignores
// the name it is asked for and hands out a pointer to the one table, which must outlive the loop.
void layoutOnly(benchmark::State &state, const QByteArray &tpl, int wordsPerText)
{
    auto table = makeTable(int(state.range(0)), wordsPerText);
    ReportDocumento report;
    report.LoadFromText(tpl, QStringLiteral("bench.rtm"));
    const TableLookup lookup = [&](const QString &) { return table.get(); };
    int pages = 0;
    for (auto _ : state)
        pages = int(report.Layout(lookup).pages.size());
    setCounters(state, pages);
}

// Times layout and PDF writing together; subtracting the layout-only result for the same row count
// leaves roughly the cost of writing. Each iteration writes to the same path, so the folder holds
// one PDF at most.
void layoutAndPaint(benchmark::State &state, const QByteArray &tpl, int wordsPerText)
{
    auto table = makeTable(int(state.range(0)), wordsPerText);
    ReportDocumento report;
    report.LoadFromText(tpl, QStringLiteral("bench.rtm"));
    const TableLookup lookup = [&](const QString &) { return table.get(); };
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const LaidOutReport laid = report.Layout(lookup);
        WritePdf(laid, dir.filePath(QStringLiteral("bench.pdf")), QStringLiteral("Bench"));
        pages = int(laid.pages.size());
    }
    setCounters(state, pages);
}

void BM_TableLayout(benchmark::State &state)
{
    layoutOnly(state, kTable, 8);
}
void BM_TableToPdf(benchmark::State &state)
{
    layoutAndPaint(state, kTable, 8);
}
void BM_LongTextLayout(benchmark::State &state)
{
    // At 120 words a row the text wraps over many lines, so far fewer rows than in the table
    // benchmark are enough.
    layoutOnly(state, kText, 120);
}
void BM_LongTextToPdf(benchmark::State &state)
{
    layoutAndPaint(state, kText, 120);
}

// The row counts double at each step, so linear work shows as times that double too.
BENCHMARK(BM_TableLayout)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_TableToPdf)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LongTextLayout)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LongTextToPdf)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    // This has to come before the application object, which picks its platform plugin when it is
    // constructed.
    vx9::bench::offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv; whatever is left is reported and ends the
    // run with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

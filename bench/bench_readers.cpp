// The readers of table text and binary tables on shapes far beyond any real
// document: many fields, many rows. Each must stay linear in its input; the
// times here are for 20,000 fields and for 100,000 rows.
#include "memtable/BinFormat.h"
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace vx9;

namespace {

// Fills t with `fields` text fields and `rows` rows, each value "v".
void fillWide(MemTable &t, int fields, int rows)
{
    QVector<FieldDef> defs;
    defs.reserve(fields);
    for (int i = 0; i < fields; ++i)
        defs << FieldDef(QStringLiteral("F%1").arg(i), FieldType::String, 10);
    t.setFields(defs);
    t.open();
    for (int r = 0; r < rows; ++r) {
        t.append();
        for (int i = 0; i < fields; ++i)
            t.field(i).setString(QStringLiteral("v"));
        t.post();
    }
}

void readCsv(benchmark::State &state, int fields, int rows)
{
    MemTable source(QStringLiteral("Larga"));
    fillWide(source, fields, rows);
    const QByteArray text = WriteTableAsCsv(source);
    for (auto _ : state) {
        MemTable t(QStringLiteral("Letta"));
        ReadCsvIntoTable(text, t);
        benchmark::DoNotOptimize(t.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void readBin(benchmark::State &state, int fields, int rows)
{
    MemTable source(QStringLiteral("Larga"));
    fillWide(source, fields, rows);
    const QByteArray bytes = TableBinBytes(source);
    for (auto _ : state) {
        MemTable t(QStringLiteral("Letta"));
        LoadTableBinFromBytes(t, bytes, QStringLiteral("bench"));
        benchmark::DoNotOptimize(t.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_CsvFields(benchmark::State &state)
{
    readCsv(state, int(state.range(0)), 1);
}
void BM_CsvRows(benchmark::State &state)
{
    readCsv(state, 5, int(state.range(0)));
}
void BM_BinFields(benchmark::State &state)
{
    readBin(state, int(state.range(0)), 1);
}
void BM_BinRows(benchmark::State &state)
{
    readBin(state, 5, int(state.range(0)));
}

} // namespace

// 5,000 beside 20,000 fields shows the growth: four times the input, four
// times the time.
BENCHMARK(BM_CsvFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// The readers of table text, binary tables, document files, rich text and
// the print layout on shapes far beyond any real document: many fields, many
// rows. Each must stay linear in its input; the times here are for 20,000
// fields and for 100,000 rows, beside a quarter of each to show the growth.
#include "docfile/DatapacketWriter.h"
#include "docfile/XML2DataSet.h"
#include "memtable/BinFormat.h"
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "report/TemplateReader.h"
#include "rtf/RtfReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextDocument>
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

// One document section of that shape, read back into a table of the same
// fields, as opening a document reads each of its sections.
void readDcx(benchmark::State &state, int fields, int rows)
{
    MemTable source(QStringLiteral("Larga"));
    fillWide(source, fields, rows);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        DatapacketWriter writer(buffer);
        writer.writeRaw("<VX9_Dico><Sezione>");
        writer.write(source);
        writer.writeRaw("</Sezione></VX9_Dico>\n");
        writer.flush();
    }
    const QByteArray text = buffer.data();
    for (auto _ : state) {
        MemTable t(QStringLiteral("Letta"));
        t.setFields(source.fields());
        t.open();
        ParsedDocument doc;
        if (!parseDocumentBytes(text, doc))
            state.SkipWithError("the section did not parse");
        ConvertXMLToDataSet(doc, QStringLiteral("Sezione"), t);
        if (t.recordCount() != rows)
            state.SkipWithError("the section did not read back");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void readRtf(benchmark::State &state, const QByteArray &rtf)
{
    for (auto _ : state) {
        QTextDocument doc;
        vx9::rtf::ReadRtf(rtf, doc, vx9::rtf::RtfDefaults{"DejaVu Sans", 10});
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void readLayout(benchmark::State &state, const QByteArray &text)
{
    for (auto _ : state) {
        const auto t = vx9::report::readTemplate(text, QStringLiteral("VX9Dico.rtm"));
        benchmark::DoNotOptimize(t.blocks.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_DcxFields(benchmark::State &state)
{
    readDcx(state, int(state.range(0)), 1);
}
void BM_DcxRows(benchmark::State &state)
{
    readDcx(state, 5, int(state.range(0)));
}

// A table row of that many cells.
void BM_RtfCells(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}\\trowd";
    for (int i = 0; i < state.range(0); ++i)
        rtf += "\\cellx" + QByteArray::number(100 + i);
    for (int i = 0; i < state.range(0); ++i)
        rtf += "\\intbl c" + QByteArray::number(i) + "\\cell ";
    rtf += "\\row}";
    readRtf(state, rtf);
}
// That many table rows of two cells.
void BM_RtfRows(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}";
    for (int i = 0; i < state.range(0); ++i)
        rtf += "\\trowd\\cellx2000\\cellx4000\\intbl Riga " + QByteArray::number(i) +
               "\\cell {\\b valore}\\cell\\row\n";
    rtf += "}";
    readRtf(state, rtf);
}

// A block of that many boxes, each bound to a field of its own.
void BM_LayoutFields(benchmark::State &state)
{
    QByteArray text = "vx9-report 1\nblock grande\n";
    for (int i = 0; i < state.range(0); ++i)
        text += "  text x=0 y=" + QByteArray::number(i % 250) + " w=20 h=4 value=@TDico.Campo" +
                QByteArray::number(i) + "\n";
    text += "end\n";
    readLayout(state, text);
}
// That many lines, in blocks of ten boxes.
void BM_LayoutLines(benchmark::State &state)
{
    QByteArray text = "vx9-report 1\n";
    for (int i = 0; i < state.range(0) / 12; ++i) {
        text += "block b" + QByteArray::number(i) + "\n";
        for (int k = 0; k < 10; ++k)
            text += "  text x=0 y=" + QByteArray::number(k * 4) + " w=20 h=4 value=\"Riga\"\n";
        text += "end\n";
    }
    readLayout(state, text);
}

} // namespace

// 5,000 beside 20,000 fields shows the growth: four times the input, four
// times the time. The newer cases run a while, so that the first pass over
// fresh memory does not pass for the reader's own time.
BENCHMARK(BM_CsvFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DcxFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DcxRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RtfCells)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RtfRows)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LayoutFields)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LayoutLines)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    // Rich text needs fonts, which need a graphical application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// The report editor's library tree and search line.
//
// Targets: building the tree roots of the shipped library, and expanding its
// largest topic, each within 20 ms; the search line answers a keystroke
// within 30 ms on a library of 5,000 texts.

#include "document/TDati.h"
#include "editor/TFrameRelazione.h"
#include "util/Dialogs.h"
#include "widgets/DataSource.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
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

// Must be set before the first Editor exists, because dati is built from it.
QString g_program; // a copy of the installed program folder

// Samples in seconds, keyed by the label given to timed(). main() looks them up by the same
// literal labels, so a label changed in one place must be changed in the other.
std::map<std::string, std::vector<double>> g_times;

// Keeps each sample beside the benchmark library's own clock, so that main() can print a median
// per action, even where one iteration holds several actions.
template <typename Work> void timed(const char *name, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    g_times[name].push_back(took.count());
}

// Member order matters: dati takes dialogs and cover points into dati, so both are built after
// what they use. Destruction runs in reverse, so host goes before the data.
struct Editor
{
    CollectingDialogs dialogs;
    TDati dati{&dialogs, g_program};
    DataSource cover;
    QWidget host;
    TFrameRelazione *frame = nullptr;

    Editor() { cover.setDataSet(&dati.TFrontespizio); }
    // Overwrites frame without deleting the old page; a caller that repeats it deletes the page
    // first.
    void create()
    {
        frame = new TFrameRelazione(&cover, &host);
        frame->Filtro = QStringLiteral("A");
        frame->MyCreate(&host, &dati);
    }
};

// The root whose topic holds the most texts of the library.
QTreeWidgetItem *largestTopic(Editor &e)
{
    std::map<QString, int> texts;
    MemTable &lib = e.dati.Relazioni;
    for (lib.first(); !lib.eof(); lib.next())
        ++texts[lib.field(QStringLiteral("Argomento")).asString()];
    QTreeWidgetItem *best = nullptr;
    for (int i = 0; i < e.frame->TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = e.frame->TreeView1->topLevelItem(i);
        // Only a strictly larger count replaces the choice: with counts 3, 7, 7 the second root is
        // kept.
        if (!best || texts[root->text(0)] > texts[best->text(0)])
            best = root;
    }
    return best;
}

void BM_TreeRoots(benchmark::State &state)
{
    Editor e;
    for (auto _ : state) {
        state.PauseTiming();
        // On the first pass frame is still null, and deleting null does nothing.
        delete e.frame;
        state.ResumeTiming();
        timed("tree roots", [&] { e.create(); });
    }
    if (e.frame->TreeView1->topLevelItemCount() == 0)
        state.SkipWithError("no topics in the shipped library");
}

void BM_ExpandLargestTopic(benchmark::State &state)
{
    Editor e;
    for (auto _ : state) {
        // A topic keeps its children once read: each expansion is measured
        // on a new report page.
        state.PauseTiming();
        delete e.frame;
        e.create();
        QTreeWidgetItem *topic = largestTopic(e);
        // The double-click handler is given no item, so the topic has to be the current one
        // beforehand.
        e.frame->TreeView1->setCurrentItem(topic);
        state.ResumeTiming();
        timed("expand largest topic", [&] { e.frame->TreeView1DblClick(); });
        if (topic->childCount() == 0)
            state.SkipWithError("the topic did not expand");
    }
}

// 5,000 texts in 20 topics with their levels, written the way the library
// workbooks are read.
void fillLibrary(MemTable &lib)
{
    lib.emptyTable();
    const QStringList words = {QStringLiteral("quadro"),        QStringLiteral("interruttore"),
                               QStringLiteral("differenziale"), QStringLiteral("conduttura"),
                               QStringLiteral("protezione"),    QStringLiteral("verifica"),
                               QStringLiteral("messa a terra"), QStringLiteral("illuminazione")};
    // The cycle lengths 20, 7, 11 and 13 share no factor, so a combination of levels would repeat
    // only after 20,020 texts; here each text has its own, and each topic gets 250.
    for (int i = 0; i < 5000; ++i) {
        lib.append();
        lib.field(QStringLiteral("Argomento"))
            .setString(QStringLiteral("Argomento %1").arg(i % 20));
        lib.field(QStringLiteral("Tipo")).setString(QStringLiteral("Tipo %1").arg(i % 7));
        lib.field(QStringLiteral("Categoria"))
            .setString(QStringLiteral("Categoria %1").arg(i % 11));
        lib.field(QStringLiteral("Oggetto")).setString(QStringLiteral("Oggetto %1").arg(i % 13));
        lib.field(QStringLiteral("CID")).setString(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')));
        QString text;
        // Steps of 3 through 8 words visit them all before repeating: text 0 takes 0, 3, 6, 1, 4,
        // 7, 2, 5. Forty steps make five rounds, so every text holds "differenziale" five times
        // and the search has matches throughout the library.
        for (int w = 0; w < 40; ++w)
            text += words[(i + w * 3) % words.size()] + u' ';
        lib.field(QStringLiteral("Testo"))
            .setString(QStringLiteral("Prova n. %1 dell'impianto: ").arg(i) + text +
                       QStringLiteral("eseguita secondo la norma CEI 64-8, parte 6."));
        lib.post();
    }
}

void BM_SearchKeystroke(benchmark::State &state)
{
    Editor e;
    // Filled before create(), so that the page is built over the 5,000 texts and not the shipped
    // ones.
    fillLibrary(e.dati.Relazioni);
    e.create();
    // The library spells the word without the accent, so the prefixes from the eleventh letter on
    // differ from the stored text in that letter.
    const QString typed = QStringLiteral("differenziàle");
    // Entering the search line reads the library for searching.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    // Sent straight to the widget, so it does not depend on a window having the focus. It runs
    // once, outside the loop, and gives a single sample.
    timed("enter search line", [&] { QApplication::sendEvent(e.frame->edRicerca, &focus); });
    for (auto _ : state) {
        // Each keystroke of the word, as the user types it.
        for (int n = 1; n <= typed.size(); ++n)
            timed("search keystroke", [&] { e.frame->edRicercaChange(typed.left(n)); });
    }
    if (e.frame->ListaRicerca->count() == 0)
        state.SkipWithError("the search found nothing");
}

// Fixed counts keep the library from rerunning a function, setup included, to find a suitable
// number of iterations. Three passes over 13 letters give 39 keystroke samples.
BENCHMARK(BM_TreeRoots)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExpandLargestTopic)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, which chooses its platform plugin while it is constructed.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_program = dir.filePath(QStringLiteral("program"));
    copyFolder(QStringLiteral(VX9_PROGRAM_DIR), g_program);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Samples are in seconds, hence the factor 1000: 0.0153 prints as 15.30 ms. The targets are
    // only printed; missing one does not change the exit code.
    std::printf("\nMedians\n");
    std::printf("tree roots (new report page)  %7.2f ms   target at most 20 ms\n",
                median(g_times["tree roots"]) * 1000);
    std::printf("expand the largest topic      %7.2f ms   target at most 20 ms\n",
                median(g_times["expand largest topic"]) * 1000);
    std::printf("entering the search line      %7.2f ms   (reads the 5,000 texts once)\n",
                median(g_times["enter search line"]) * 1000);
    std::printf(
        "search, one keystroke (5,000) %7.2f ms   target at most 30 ms (worst %.2f ms)\n",
        median(g_times["search keystroke"]) * 1000,
        *std::max_element(g_times["search keystroke"].begin(), g_times["search keystroke"].end()) *
            1000);
    return 0;
}

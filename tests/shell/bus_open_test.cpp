#include "platform/BusFrame.h"
#include "platform/MessageBus.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "support/EnvGuard.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// Error boxes that stay open, as the real ones do, until the user answers:
// meanwhile the program goes on handling what reaches it. `whileOpen` runs
// inside the first box.
class BoxesThatWait : public ScriptedDialogs
{
public:
    std::function<void()> whileOpen;
    int open = 0;
    int mostOpen = 0;

    void error(const QString &text) override
    {
        ScriptedDialogs::error(text);
        ++open;
        mostOpen = std::max(mostOpen, open);
        if (auto during = std::exchange(whileOpen, {}))
            during();
        --open;
    }
};

// Second starts naming documents that do not exist, many of them while the
// first one's box is open: one box at a time, the later requests gathered
// into the next box, the excess dropped; no box opens inside another.
TEST(BusOpen, BoxesOfSecondStartsNeverPileUp)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    EnvGuard runtime{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime"))};
    BoxesThatWait dialogs;
    TFMainDico window(dialogs, root.filePath(QStringLiteral("IstanzaDico.txt")), root.path());
    window.show();
    dialogs.errors.clear(); // the empty program folder has no reference data
    ASSERT_NE(window.handle(), 0u);
    const int tabs = window.Dichiarazioni->count();
    auto missing = [&](int i) { return root.filePath(QStringLiteral("mancante%1.DCX").arg(i)); };

    constexpr int kStarts = 600;
    int delivered = 0;
    dialogs.whileOpen = [&] {
        for (int i = 1; i <= kStarts; ++i)
            delivered += SendBusMessage(
                window.handle(), BusMessage{WM_VX9_OPEN, 0, 0, encodeDocumentPaths({missing(i)})});
        QCoreApplication::processEvents();
    };
    SendBusMessage(window.handle(),
                   BusMessage{WM_VX9_OPEN, 0, 0, encodeDocumentPaths({missing(0)})});
    for (int i = 0; i < 5 && dialogs.errors.size() < 2; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(delivered, kStarts);
    EXPECT_EQ(dialogs.mostOpen, 1);
    ASSERT_EQ(dialogs.errors.size(), 2) << dialogs.errors.mid(0, 3).join('\n').toStdString();
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Il documento \"%1\" non esiste.").arg(missing(0)));
    const QString gathered = dialogs.errors[1];
    EXPECT_TRUE(gathered.startsWith(QStringLiteral("I seguenti documenti non esistono:\n")))
        << gathered.toStdString();
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(gathered.contains(missing(i))) << i;
    EXPECT_FALSE(gathered.contains(missing(9)));
    EXPECT_EQ(window.Dichiarazioni->count(), tabs);
}

// One request naming many missing documents: one box names the first ones
// and counts the others.
TEST(BusOpen, TheMissingDocumentsOfOneRequestAreNamedInOneBox)
{
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    TFMainDico window(dialogs, QString(), root.path());
    window.show();
    dialogs.errors.clear();
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << root.filePath(QStringLiteral("mancante%1.DCX").arg(i));
    window.apriDocumenti(paths);
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QStringList lines = dialogs.errors[0].split(u'\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("I seguenti documenti non esistono:"));
    EXPECT_EQ(lines[1], u'"' + paths[0] + u'"');
    EXPECT_EQ(lines[10], u'"' + paths[9] + u'"');
    EXPECT_EQ(lines[11], QStringLiteral("e altri 2."));
}

} // namespace

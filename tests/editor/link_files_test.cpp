#include "FrameFixture.h"

#include "editor/GuardedTabWidget.h"
#include "editor/Pagelink.h"
#include "platform/Folders.h"
#include "support/EnvGuard.h"
#include "util/Util.h"
#include "widgets/DataCardView.h"
#include "widgets/DataEdits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>

using namespace vx9;
using vx9::test::EnvGuard;

namespace {

// The frame over an empty program folder, a per-user folder and a
// temporary folder of the test's own, and a folder standing for the desktop
// the files are dragged from.
class LinkFiles : public FrameFixture
{
protected:
    // Must stay above the guards: members are initialised in declaration order, and the guards'
    // values are built from home.path().
    QTemporaryDir home;
    QTemporaryDir desktop;
    EnvGuard configHome{"XDG_CONFIG_HOME", home.path() + "/config"};
    EnvGuard tempFolder{"TMPDIR", home.path() + "/tmp"};

    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can count on both
    // folders.
    void SetUp() override
    {
        FrameFixture::SetUp();
        // Ghostscript's picture is expected in this folder as Image.jpg, so the folder has to
        // exist before a drop.
        ASSERT_TRUE(QDir().mkpath(userDataDir()));
        // QTemporaryDir creates only home itself; the folder that TMPDIR names must be made
        // separately.
        ASSERT_TRUE(QDir().mkpath(home.path() + "/tmp"));
    }

    DataCardView *cards() const { return frame->Pagelink->cxGridDBCardView1; }
    MemTable &links() { return frame->Dati->Link; }

    // The default bytes are just a PDF header and end marker, enough for tests that look at names
    // and rows and render nothing.
    QString desktopFile(const QString &name, const QByteArray &bytes = "%PDF-1.4\n%%EOF\n")
    {
        const QString path = desktop.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // Adds the shell line and the owner's execute bit, without which the file could not be started
    // as a program. Returns the path so that a caller can put it straight into a desktop entry.
    static QString writeScript(const QString &path, const QByteArray &body)
    {
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // A drop of these files as the desktop offers it; the action it ends
    // with, or IgnoreAction when it was refused.
    Qt::DropAction drop(const QStringList &files,
                        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        // The events keep only a pointer to this object. That is enough because sendEvent returns
        // after the handlers have run, while data is still in scope.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // The application hands a drop to the widget that took the drag in.
        QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cards()->viewport(), &enter);
        QDropEvent event(QPointF(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cards()->viewport(), &event);
        // A drop event starts out ignored, so one that no widget handles counts as refused too.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }

    // Moves the table's cursor to the last row, where a newly attached file is expected. Tests
    // rely on this side effect: a links().field() read after the call refers to that same row.
    QString lastName()
    {
        links().last();
        return links().field(QStringLiteral("Link")).asString();
    }
    // Moves the cursor to the last row as lastName() does, so the bytes belong to the newest
    // attachment.
    QByteArray lastBytes(const char *field)
    {
        links().last();
        return links().field(QString::fromLatin1(field)).asBytes();
    }

    // Draws the same picture at each call, so a test can write one result to disk and compare the
    // stored bytes with a second one.
    static QByteArray smallJpeg()
    {
        QImage picture(150, 212, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
        return jpeg;
    }
};

// --- drop -------------------------------------------------------------------

TEST_F(LinkFiles, OnePdfInAnyCaseIsStoredWholeUnderItsNameInCapitals)
{
    // The length is explicit because a zero byte follows the first line, and without it the array
    // would end after 9 bytes. The sum is 9 for the first line, 4 raw bytes, 7 for " binary", 2
    // for the line end and 5 for the marker: 27.
    const QByteArray content("%PDF-1.7\n\0\x01\xfe\xff binary\r\n%%EOF", 27);
    const struct
    {
        QString file;
        // Only the letters a to z are expected to change: "città.pdf" becomes "CITTà.PDF", with
        // its accented letter left small.
        QString stored;
    } cases[] = {
        {"schema.pdf", "SCHEMA.PDF"},
        {"Piano Terra.PdF", "PIANO TERRA.PDF"},
        {"relazione.v2.PDF", "RELAZIONE.V2.PDF"},
        {"città.pdf", "CITTà.PDF"},
    };
    for (const auto &c : cases) {
        // The desktop offers copy, move and link together; the page has to settle on link.
        EXPECT_EQ(drop({desktopFile(c.file, content)}), Qt::LinkAction) << qPrintable(c.file);
        EXPECT_EQ(lastName(), c.stored);
        EXPECT_EQ(lastBytes("Contenuto"), content);
        EXPECT_TRUE(links().field(QStringLiteral("Image")).isNull()) << "no Ghostscript";
        // Not editing means that the row was posted, not left open after the drop.
        EXPECT_FALSE(links().isEditing());
    }
    // Rows pile up over the loop, one for each case, so four drops give four rows and four cards.
    EXPECT_EQ(links().recordCount(), int(std::size(cases)));
    EXPECT_EQ(cards()->cardCount(), int(std::size(cases)));
    EXPECT_TRUE(frame->Modificato());
    EXPECT_TRUE(QFileInfo::exists(desktop.filePath("schema.pdf"))) << "the dropped file stays";
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LinkFiles, AnythingButOnePdfIsRefusedSilently)
{
    // These files all exist, so a refusal can come only from the name or the number of files. The
    // name must end in ".pdf": "pdf" has no dot, and "schema.pdf.bak" has the extension in the
    // wrong place. Two PDFs at once are refused although each would do alone.
    const QStringList cases[] = {
        {desktopFile("schema.pdfx")},
        {desktopFile("schema.txt")},
        {desktopFile("pdf")},
        {desktopFile("schema.pdf.bak")},
        {desktopFile("a.pdf"), desktopFile("b.pdf")},
    };
    for (const QStringList &files : cases) {
        EXPECT_EQ(drop(files), Qt::IgnoreAction) << qPrintable(files.join(u' '));
    }

    // Not a local file, and a desktop that will not only link.
    QMimeData remote;
    // The address ends in ".pdf" and link is offered, so being remote is the only ground for
    // refusal. The events are built by hand because drop() makes local file URLs only.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/schema.pdf"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::LinkAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cards()->viewport(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::LinkAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cards()->viewport(), &event);
    EXPECT_FALSE(event.isAccepted());
    // The opposite case: a good local PDF, but link is missing from the offered actions.
    EXPECT_EQ(drop({desktopFile("copy.pdf")}, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);

    Qt::DropAction effect = Qt::LinkAction;
    // Calls the handler directly with an empty list. It reports through its second argument, which
    // goes in as LinkAction and must come back as IgnoreAction.
    frame->DropFileTarget1Drop({}, effect);
    EXPECT_EQ(effect, Qt::IgnoreAction);

    // Checked after all the refusals together, so a row added by any one of them would show here.
    EXPECT_EQ(links().recordCount(), 0);
    EXPECT_FALSE(frame->Modificato());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

TEST_F(LinkFiles, DraggingOverTheCardsOffersTheLinkOnly)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(desktopFile("schema.pdf"))});
    // Copy is offered beside link, so the accepted event must have had its action set to link, not
    // merely been let through.
    QDragEnterEvent linkable(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
    QCoreApplication::sendEvent(cards()->viewport(), &linkable);
    EXPECT_TRUE(linkable.isAccepted());
    EXPECT_EQ(linkable.dropAction(), Qt::LinkAction);

    QDragEnterEvent copyOnly(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
    QCoreApplication::sendEvent(cards()->viewport(), &copyOnly);
    EXPECT_FALSE(copyOnly.isAccepted());
}

TEST_F(LinkFiles, AFileThatCannotBeReadLeavesNoRowAndOneMessage)
{
    const QString missing = desktop.filePath("sparito.pdf");
    // A folder with a PDF's name passes the check on the name and fails only when it is opened for
    // reading.
    const QString folder = desktop.filePath("cartella.pdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &file : {missing, folder}) {
        // Cleared in each round so that the count of one below belongs to this file alone.
        dialogs.errors.clear();
        drop({file});
        EXPECT_EQ(links().recordCount(), 0);
        // A row begun for the file must not stay open in the table after the reading fails.
        EXPECT_FALSE(links().isEditing());
        ASSERT_EQ(dialogs.errors.size(), 1);
        // Only the start of the message is compared, with the full path in quotes; the text after
        // it is left free.
        EXPECT_TRUE(
            dialogs.errors.first().startsWith("Impossibile leggere il file \"" + file + "\""))
            << qPrintable(dialogs.errors.first());
    }
    EXPECT_EQ(cards()->cardCount(), 0);
    EXPECT_FALSE(frame->Modificato());
}

// --- thumbnail --------------------------------------------------------------

TEST_F(LinkFiles, GhostscriptUnderTheProgramFolderMakesThePicture)
{
    // The script appends to this file, so a second start of the program would double its lines and
    // fail the comparison below.
    const QString record = home.filePath("gs-arguments");
    const QString jpegFile = home.filePath("first-page.jpg");
    writeFile(jpegFile, smallJpeg());
    ASSERT_TRUE(QDir().mkpath(path("gs/bin")));
    // Writes the picture where -sOutputFile= says, and one argument a line.
    writeScript(path("gs/bin/gs"),
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.toUtf8() +
                    "'; done\n"
                    "for a in \"$@\"; do case \"$a\" in -sOutputFile=*) cp '" +
                    jpegFile.toUtf8() + "' \"${a#-sOutputFile=}\";; esac; done\n");
    // A quote in the name must stay in its argument.
    const QString pdf = desktopFile("Piano \"terra\" -sDEVICE=x.pdf");

    // The name holds spaces, quotes and something that looks like an option. If the arguments were
    // joined into one command line and split again, the record would show more lines or other
    // ones.
    EXPECT_EQ(drop({pdf}), Qt::LinkAction);

    const QString image = JoinPath(userDataDir(), "Image.jpg");
    EXPECT_EQ(lastBytes("Image"), smallJpeg());
    // The picture file is only a way station: once its bytes are in the row it must be gone.
    EXPECT_FALSE(QFileInfo::exists(image));
    const QStringList expected{"-dNOPAUSE",
                               "-dBATCH",
                               "-sDEVICE=jpeg",
                               "-dFirstPage=1",
                               "-dLastPage=1",
                               "-dDEVICEWIDTH=150",
                               "-dDEVICEHEIGHT=212",
                               "-dPDFFitPage",
                               "-sOutputFile=" + image,
                               pdf};
    // Compares order as well as content. Ten arguments give ten lines, and as the script ends each
    // with a line break, the expected text needs one at its end too.
    EXPECT_EQ(QString::fromUtf8(readFile(record)), expected.join(u'\n') + u'\n');
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LinkFiles, WithoutAPictureFromGhostscriptTheFileIsStoredAlone)
{
    const struct
    {
        const char *what;
        bool folder;
        QByteArray script; // empty: no program
    } cases[] = {
        {"folder without program", true, {}},
        {"program writing nothing", true, "exit 0\n"},
        {"program failing", true, "exit 3\n"},
    };
    for (const auto &c : cases) {
        // Clears the program of the round before, so that each case starts from its own folder.
        QDir(path("gs")).removeRecursively();
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path("gs/bin")));
        }
        if (!c.script.isEmpty())
            writeScript(path("gs/bin/gs"), c.script);
        EXPECT_EQ(drop({desktopFile("schema.pdf")}), Qt::LinkAction) << c.what;
        // Besides checking the name, this puts the cursor on the new row for the Image check that
        // follows.
        EXPECT_EQ(lastName(), "SCHEMA.PDF") << c.what;
        EXPECT_TRUE(links().field(QStringLiteral("Image")).isNull()) << c.what;
    }
    // The same file is dropped in each round and gets a row each time: duplicates are not merged.
    EXPECT_EQ(links().recordCount(), int(std::size(cases)));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A PDF may hold a program that never ends: Ghostscript and what it started
// are stopped, the file is attached without picture, and the user is told
// no more than that.
TEST_F(LinkFiles, GhostscriptThatNeverEndsIsStopped)
{
    // The script writes its own process number and that of its sleeping child here, giving the
    // test both processes to look for.
    const QString pids = home.filePath("gs-pids");
    ASSERT_TRUE(QDir().mkpath(path("gs/bin")));
    // Begins the picture, starts a child of its own, and never ends.
    writeScript(path("gs/bin/gs"), "for a in \"$@\"; do case \"$a\" in -sOutputFile=*) "
                                   "echo partial > \"${a#-sOutputFile=}\";; esac; done\n"
                                   "sleep 600 & echo $$ $! > '" +
                                       pids.toUtf8() + "'\nwhile :; do :; done\n");
    // Shortens the wait to half a second. The script loops for ever, so the drop can return only
    // once this limit has stopped it.
    frame->ghostscriptTimeoutMs = 500;

    EXPECT_EQ(drop({desktopFile("ciclo.pdf")}), Qt::LinkAction);

    EXPECT_EQ(lastName(), "CICLO.PDF");
    // The script did leave a file with "partial" in it; a picture from a stopped run must be
    // neither stored nor left on disk.
    EXPECT_TRUE(links().field(QStringLiteral("Image")).isNull());
    EXPECT_FALSE(QFileInfo::exists(JoinPath(userDataDir(), "Image.jpg")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    ASSERT_EQ(dialogs.informations.size(), 1);
    // The message names the file as it was dropped, "ciclo.pdf", not by the capitals stored in the
    // row.
    EXPECT_EQ(dialogs.informations[0],
              "Non è stato possibile creare l'immagine della prima pagina di \"ciclo.pdf\": il "
              "file è stato allegato senza immagine.");
    // The record reads like "123 124" and a line break, so it splits in two; the break stays on
    // the second number and is trimmed off below.
    const QStringList started = QString::fromUtf8(readFile(pids)).split(' ');
    ASSERT_EQ(started.size(), 2);
    for (const QString &pid : started) {
        // Gone, or a zombie left for its new parent to reap, once the signal
        // has been taken.
        const QString statFile = "/proc/" + pid.trimmed() + "/stat";
        // In /proc the state letter follows the program's name in brackets, as in "124 (sleep) Z
        // 1", so ") Z " marks a zombie. An empty read means that the process has gone.
        auto ended = [&] {
            const QByteArray stat = readFile(statFile);
            return stat.isEmpty() || stat.contains(") Z ");
        };
        // A signal takes effect a little after it is sent, so the state is polled every 10 ms, for
        // at most 20 seconds per process.
        QDeadlineTimer limit(20000);
        while (!ended() && !limit.hasExpired())
            QThread::msleep(10);
        EXPECT_TRUE(ended()) << readFile(statFile).toStdString();
    }
}

TEST_F(LinkFiles, TheSystemsGhostscriptMakesAPictureOfTheFirstPage)
{
    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty())
        GTEST_SKIP() << "Ghostscript not installed";
    ASSERT_TRUE(QDir().mkpath(path("gs/bin")));
    // The link puts the installed program where the other tests put their scripts, so the page
    // starts it in the same way.
    ASSERT_TRUE(QFile::link(gs, path("gs/bin/gs")));
    const QString pdf = desktop.filePath("pianta piano terra.pdf");
    {
        // The inner block ends the painter first and then the writer, which completes the PDF
        // before it is dropped.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Quadro generale"));
    }

    EXPECT_EQ(drop({pdf}), Qt::LinkAction);

    const QImage picture = QImage::fromData(lastBytes("Image"), "JPG");
    // The size matches the width and height passed to Ghostscript, whatever the page size of the
    // PDF.
    EXPECT_EQ(picture.size(), QSize(150, 212));
    EXPECT_EQ(lastBytes("Contenuto"), readFile(pdf));
    EXPECT_FALSE(QFileInfo::exists(JoinPath(userDataDir(), "Image.jpg")));
}

// --- double click -----------------------------------------------------------

// A desktop whose PDF viewer is a script that keeps what it was given.
class LinkViewer : public LinkFiles
{
protected:
    // Declared before searchPath, whose initialiser uses it.
    QString bin = home.filePath("bin");
    // With both data variables moved under home, the viewer entries installed on the machine stay
    // out of the search.
    EnvGuard dataHome{"XDG_DATA_HOME", home.path() + "/data"};
    EnvGuard dataDirs{"XDG_DATA_DIRS", home.path() + "/system"};
    // The test's folder comes first so that its xdg-mime is found before an installed one; the
    // rest of the path is kept for commands such as cat.
    EnvGuard searchPath{"PATH", bin + ":" + qEnvironmentVariable("PATH")};
    QString seenPath = home.filePath("viewer-path");
    QString seenContent = home.filePath("viewer-content");

    void SetUp() override
    {
        LinkFiles::SetUp();
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(home.path() + "/data/applications"));
        // Answers the two queries by their second word: "query filetype" gives the PDF type, and
        // "query default" gives the entry written below.
        writeScript(bin + "/xdg-mime", "case \"$2\" in\n"
                                       "filetype) echo application/pdf ;;\n"
                                       "default) echo vx9-viewer.desktop ;;\n"
                                       "esac\n");
        // Records the path it was given, without a line break, and copies the content while the
        // file still exists, since the test expects the file to be removed afterwards.
        const QString viewer = writeScript(home.filePath("viewer"),
                                           "printf '%s' \"$1\" > '" + seenPath.toUtf8() +
                                               "'\ncat \"$1\" > '" + seenContent.toUtf8() + "'\n");
        writeFile(home.path() + "/data/applications/vx9-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.toUtf8() +
                      " %f\n");
    }

    void addRow(const QByteArray &content)
    {
        links().append();
        links().field(QStringLiteral("Link")).setString(QStringLiteral("SCHEMA.PDF"));
        // A null array leaves the field unset, which is how a row with nothing stored is made.
        if (!content.isNull())
            links().field(QStringLiteral("Contenuto")).setBytes(content);
        links().post();
    }

    // Sends the event to the name label inside the card, as a real click would arrive, not to the
    // card view itself.
    void doubleClick(int card)
    {
        QWidget *target = cards()->editor(card, TPagelink::RowLink);
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2),
                          target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    // Hidden and system files are listed too, so that no leftover escapes the check.
    QStringList tempFiles() const
    {
        return QDir(GetTempDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // The program does not wait for the viewer: the attachment's file goes
    // once the viewer has ended.
    bool viewerEnded()
    {
        return QTest::qWaitFor([this] { return tempFiles().isEmpty(); }, 20000);
    }
};

// The user goes on with the program while the viewer shows an attachment,
// for as long as it stays open; the file goes when the viewer is closed.
TEST_F(LinkViewer, TheProgramGoesOnWhileTheViewerIsOpen)
{
    const QString open = home.filePath("viewer-open");
    const QString close = home.filePath("viewer-close");
    // A viewer that stays until the user closes it (at most 20 s here).
    const QString viewer = writeScript(home.filePath("viewer"),
                                       "cat \"$1\" > '" + seenContent.toUtf8() + "'\n: > '" +
                                           open.toUtf8() + "'\nfor i in $(seq 200); do [ -e '" +
                                           close.toUtf8() + "' ] && exit 0; sleep 0.1; done\n");
    writeFile(home.path() + "/data/applications/vx9-viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.toUtf8() + " %f\n");
    addRow(QByteArray("%PDF-1.4 allegato"));
    doubleClick(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(open); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(close)) << "the double click waited for the viewer to end";
    EXPECT_FALSE(tempFiles().isEmpty()) << "the viewer still reads the file";

    // Meanwhile the user types on the cover.
    frame->AdvOfficePager1->setCurrentIndex(int(PaginaDocumento::Frontespizio));
    auto *nominativo = frame->findChild<DataLineEdit *>(QStringLiteral("edCommittente"));
    ASSERT_NE(nominativo, nullptr);
    nominativo->setFocus();
    QTest::keyClicks(nominativo, QStringLiteral("Rossi"));
    EXPECT_EQ(nominativo->text(), QStringLiteral("Rossi"));

    writeFile(close, "");
    EXPECT_TRUE(viewerEnded());
    EXPECT_EQ(readFile(seenContent), QByteArray("%PDF-1.4 allegato"));
}

TEST_F(LinkViewer, ACardOpensItsFileInTheViewerThatIsThenRemoved)
{
    const QByteArray pdf("%PDF-1.4\n\0\xff\n%%EOF", 16);
    addRow(QByteArray("%PDF altro"));
    addRow(pdf);
    addRow(QByteArray()); // nothing stored: an empty file is opened
    for (const QByteArray &expected : {pdf, QByteArray()}) {
        QFile::remove(seenPath);
        doubleClick(expected.isEmpty() ? 2 : 1);
        ASSERT_TRUE(viewerEnded());
        const QString seen = QString::fromUtf8(readFile(seenPath));
        EXPECT_EQ(QFileInfo(seen).absolutePath(), GetTempDir());
        EXPECT_TRUE(seen.endsWith(".pdf")) << qPrintable(seen);
        EXPECT_EQ(readFile(seenContent), expected);
        EXPECT_FALSE(QFileInfo::exists(seen));
        EXPECT_EQ(tempFiles(), QStringList()) << "the file and its reservation are gone";
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The desktop's common wrapper entry: the attachment is the viewer's
// argument, and its bytes, a shell script here, are never run.
TEST_F(LinkViewer, AWrapperEntryOpensTheFileAndNeverRunsIt)
{
    const QString ran = home.filePath("attachment-ran");
    writeFile(home.path() + "/data/applications/vx9-viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=sh -c 'cat \"$0\" > \"$1\"' "
              "%f '" +
                  seenContent.toUtf8() + "'\n");
    const QByteArray script = "touch '" + ran.toUtf8() + "'\n";
    addRow(script);
    doubleClick(0);
    ASSERT_TRUE(viewerEnded());
    EXPECT_EQ(readFile(seenContent), script);
    EXPECT_FALSE(QFileInfo::exists(ran)) << "the attachment was run";
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(LinkViewer, WithoutAViewerNothingIsShownAndNothingLeft)
{
    // The xdg-mime script still names this entry, so the search gets a name with no file behind
    // it.
    QFile::remove(home.path() + "/data/applications/vx9-viewer.desktop");
    addRow(QByteArray("%PDF"));
    doubleClick(0);
    EXPECT_FALSE(QFileInfo::exists(seenPath));
    EXPECT_EQ(tempFiles(), QStringList());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

} // namespace

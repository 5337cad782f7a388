#pragma once

#include "docfile/Progress.h"
#include "editor/TFControlloDocumento.h"
#include "editor/TFrameDico.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A progress window for one operation that reports to one record kept by
// the test.
class SharedProgress : public vx9::Progress
{
public:
    explicit SharedProgress(vx9::RecordingProgress &record) : record_(record) {}
    void Mostra(const QString &t, const QString &m, int n) override { record_.Mostra(t, m, n); }
    void Incrementa(int u) override { record_.Incrementa(u); }
    void Nascondi() override { record_.Nascondi(); }

private:
    vx9::RecordingProgress &record_;
};

// A document frame in a page of its own, over an empty temporary program
// folder, asking a scripted user.
class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        page = std::make_unique<QWidget>();
        frame = createFrame(*page);
    }

    void TearDown() override
    {
        frame = nullptr;
        page.reset();
    }

    // A frame as the main window sets one up.
    vx9::TFrameDico *createFrame(QWidget &host)
    {
        auto *f = new vx9::TFrameDico(dialogs, programDir.path(), &host);
        f->setProgressFactory([this] { return std::make_unique<SharedProgress>(progress); });
        f->MyCreate(&host);
        // The check before printing: these documents are rarely complete;
        // the scripted user prints anyway unless a test says otherwise.
        f->execControllo = [this](vx9::TFControlloDocumento &d) {
            ++checksBeforePrinting;
            d.btnStampaComunque->click();
            return d.result();
        };
        f->setNomeFile(QStringLiteral("Senza Nome"));
        // The empty program folder has no reference data: that message is
        // not what these tests look at.
        dialogs.errors.clear();
        return f;
    }

    QString path(const QString &name) const { return programDir.filePath(name); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Types a value into the cover record the way a bound control does.
    void typeIntoCover(const char *field, const QVariant &value, bool store = true)
    {
        frame->DSFrontespizio.edit();
        frame->Dati->TFrontespizio.field(QString::fromLatin1(field)).setValue(value);
        if (store)
            frame->DSFrontespizio.post();
    }

    // A saved document whose cover holds these flags.
    QString savedDocument(const QString &name, std::initializer_list<const char *> flags)
    {
        QWidget host;
        vx9::TFrameDico *other = createFrame(host);
        other->DSFrontespizio.edit();
        for (const char *flag : flags)
            other->Dati->TFrontespizio.field(QString::fromLatin1(flag)).setBoolean(true);
        const QString file = path(name);
        other->Salva(file, true);
        return file;
    }

    QTemporaryDir programDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> page;
    vx9::TFrameDico *frame = nullptr;
    vx9::RecordingProgress progress;
    int checksBeforePrinting = 0;
};

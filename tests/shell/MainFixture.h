#pragma once

#include "editor/TFrameDico.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFMainDico.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The main window as the program shows it, over an empty temporary program
// folder, asking a scripted user.
class MainFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        window = std::make_unique<vx9::TFMainDico>(dialogs, QString(), programDir.path());
        window->show();
        dialogs.errors.clear(); // the empty folder has no reference data
    }

    void TearDown() override { window.reset(); }

    vx9::TDichiarazioniPager *tabs() const { return window->Dichiarazioni; }
    vx9::TFrameDico *frame(int index) const
    {
        return vx9::TFMainDico::FindFrame(window->Dichiarazioni, index);
    }
    QWidget *addDocument()
    {
        QWidget *page = window->nuovaDichiarazione();
        dialogs.errors.clear();
        return page;
    }

    // Types a value into the cover and stores it, as a bound control does.
    static void modify(vx9::TFrameDico *f, const QString &value = QStringLiteral("Rossi"))
    {
        f->DSFrontespizio.edit();
        f->Dati->TFrontespizio.field(QStringLiteral("Committente")).setString(value);
        f->DSFrontespizio.post();
    }

    QString path(const QString &name) const { return programDir.filePath(name); }

    QTemporaryDir programDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<vx9::TFMainDico> window;
};

inline const QString kModificato =
    QStringLiteral("Documento modificato. Vuoi salvare le variazioni?");
inline const QString kUscire = QStringLiteral("Vuoi veramente uscire dal programma?");

// Writes a picture of every page of the window program, with a sample
// document open, and of the standards wizard's two steps, for the README:
// vx9dico-screenshots DOCUMENT.DCX OUTDIR.
// tools/screenshots.sh runs it under Xvfb with the installed program folder.

#include "editor/AboutWindow.h"
#include "editor/GuardedTabWidget.h"
#include "editor/PageDichiarazioneDiConformita.h"
#include "editor/PageRelazioni.h"
#include "editor/PageTipologieDeiMateriali.h"
#include "editor/TFControlloDocumento.h"
#include "editor/TFPrintOption.h"
#include "editor/TFWizardNorme.h"
#include "editor/TFrameDico.h"
#include "editor/TFrameRelazione.h"
#include "shell/TApplication.h"
#include "shell/TDichiarazioniPager.h"
#include "shell/TFDocumentiRecuperati.h"
#include "shell/TFMainDico.h"
#include "shell/TFProgress.h"
#include "util/Dialogs.h"
#include "util/Util.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>

using namespace vx9;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save(QWidget &widget, const QDir &out, const QString &name)
{
    settle();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    app.installItalianTranslations();
    if (argc != 3) {
        std::fprintf(stderr, "usage: vx9dico-screenshots DOCUMENT.DCX OUTDIR\n");
        return 2;
    }
    const QString document = QString::fromLocal8Bit(argv[1]);
    QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path()))
        return 1;

    CollectingDialogs dialogs;
    TFMainDico window(dialogs);
    window.CambiaStile(window.StilePredefinito);
    window.show();
    settle();
    TFrameDico *frame = TFMainDico::FindFrame(window.Dichiarazioni, 0);
    // As "Apri..." does once the file is chosen.
    if (frame)
        frame->ChiudiRelazioni();
    const bool read = frame && frame->Apri(document);
    if (frame)
        frame->RiapriRelazioni();
    if (!read || !dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(document),
                     qPrintable(dialogs.messages.join(u' ')));
        return 1;
    }
    // A second, untitled document beside it, as the user usually has.
    window.nuovaDichiarazione();
    window.Dichiarazioni->setCurrentIndex(0);

    bool ok = true;
    GuardedTabWidget *pager = frame->AdvOfficePager1;
    for (int page = 0; page < pager->count(); ++page) {
        if (!pager->isTabVisible(page))
            continue;
        pager->setCurrentIndex(page);
        if (pager->currentIndex() != page)
            continue; // a page the document does not allow (no reports yet)
        const QString name = QStringLiteral("%1-%2")
                                 .arg(page + 1, 2, 10, QLatin1Char('0'))
                                 .arg(pager->widget(page)->objectName());
        if (page == TFrameDico::kTipologieDeiMateriali) {
            QTabWidget *inner = frame->PageTipologieDeiMateriali->AdvOfficePager2;
            for (int tab = 0; tab < inner->count(); ++tab) {
                inner->setCurrentIndex(tab);
                ok &= save(window, out, name + u'-' + inner->tabText(tab));
            }
            inner->setCurrentIndex(0);
        } else if (page == TFrameDico::kRelazioni) {
            // The first report with its library's first topic opened.
            QTabWidget *reports = frame->PageRelazioni->AdvOfficePager3;
            reports->setCurrentIndex(0);
            if (TFrameRelazione *report = frame->TrovaFrameRelazione(reports, 0)) {
                if (QTreeWidgetItem *topic = report->TreeView1->topLevelItem(0)) {
                    report->TreeView1->setCurrentItem(topic);
                    report->TreeView1DblClick();
                    topic->setExpanded(true);
                }
            }
            ok &= save(window, out, name);
        } else {
            ok &= save(window, out, name);
        }
    }

    // The standards wizard as its button opens it for the sample's use:
    // both steps on the first rows, then cancelled so the sample stays as is.
    pager->setCurrentIndex(TFrameDico::kDichiarazioneDiConformita);
    TPageDichiarazioneDiConformita *dichiarazione = frame->PageDichiarazioneDiConformita;
    bool wizardShown = false;
    dichiarazione->setWizardRunner([&](TFWizardNorme &wizard) {
        wizard.show();
        ok &= save(wizard, out, QStringLiteral("wizard-norme-1"));
        wizard.bAvanti->click();
        ok &= save(wizard, out, QStringLiteral("wizard-norme-2"));
        wizard.bAnnulla->click();
        wizardShown = true;
        return wizard.result();
    });
    dichiarazione->AdvToolButton1Click();
    if (!wizardShown) {
        std::fprintf(stderr, "the standards wizard did not open: %s\n",
                     qPrintable(dialogs.messages.join(u' ')));
        ok = false;
    }

    // The print options as "S&tampa" opens them, two receivers ticked, then
    // closed without printing.
    bool printShown = false;
    frame->execPrintOption = [&](TFPrintOption &options) {
        options.show();
        options.AdvOfficeCheckBoxes[1]->setChecked(true);
        options.AdvOfficeCheckBoxes[2]->setChecked(true);
        ok &= save(options, out, QStringLiteral("opzioni-stampa"));
        printShown = true;
        return int(QDialog::Rejected);
    };
    frame->FileStampaExecute();
    if (!printShown) {
        std::fprintf(stderr, "the print options did not open: %s\n",
                     qPrintable(dialogs.messages.join(u' ')));
        ok = false;
    }

    // "Controlla" on the sample with three mistakes of the kind the check
    // finds: a mistyped VAT number, a signature left out, a certificate
    // without its identification.
    {
        TDati &dati = *frame->Dati;
        dati.TDico.edit();
        dati.TDico.field(QStringLiteral("PartitaIVA")).setString(QStringLiteral("03456780167"));
        dati.TDico.field(QStringLiteral("Responsabile")).setString(QString());
        dati.TDico.post();
        dati.TQuadri.first();
        dati.TQuadri.edit();
        dati.TQuadri.field(QStringLiteral("NumeroIdentificazione")).setString(QString());
        dati.TQuadri.post();
        frame->FileControllaExecute();
        if (TFControlloDocumento *controllo = frame->finestraControllo()) {
            ok &= save(*controllo, out, QStringLiteral("controllo-documento"));
            controllo->close();
        } else {
            std::fprintf(stderr, "the check found nothing: %s\n",
                         qPrintable(dialogs.messages.join(u' ')));
            ok = false;
        }
    }

    // What a start offers after a crash.
    {
        const QDateTime when(QDate(2026, 12, 14), QTime(17, 42));
        TFDocumentiRecuperati recuperati(
            {{QString(), document, when},
             {QString(), QStringLiteral("Senza Nome"), when.addSecs(-600)}});
        recuperati.show();
        ok &= save(recuperati, out, QStringLiteral("documenti-recuperati"));
    }

    TFProgress progress;
    progress.Mostra(QStringLiteral("Caricamento..."),
                    QStringLiteral("Apertura file ") + QFileInfo(document).fileName(), 9);
    for (int i = 0; i < 5; ++i)
        progress.Incrementa(1);
    ok &= save(progress, out, QStringLiteral("progresso"));
    progress.Nascondi();

    AboutWindow about;
    about.show();
    ok &= save(about, out, QStringLiteral("circa"));

    window.ForceClose = true;
    window.Dichiarazioni->clear();
    return ok ? 0 : 1;
}

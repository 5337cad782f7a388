// vx9-render-template: prints one document through a template file, for the
// people who write the template: a PDF and a picture of every page, or the
// template's error with its line.

#include "docfile/HeadlessDocument.h"
#include "print/StampaDocumento.h"
#include "report/Report.h"
#include "util/Error.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

using namespace vx9;

namespace {

void say(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        say(stderr, QStringLiteral("Uso: vx9-render-template MODELLO.rtm DOCUMENTO.DCX PREFISSO\n"
                                   "Scrive PREFISSO.pdf e PREFISSO-N.png per ogni pagina."));
        return 2;
    }
    const QString templatePath = args[0], documentPath = args[1], prefix = args[2];

    report::ReportDocumento report;
    try {
        report.LoadFromFile(templatePath);
    } catch (const Error &e) {
        say(stderr, e.message());
        return 1;
    }

    HeadlessDocument document;
    const bool read = document.read(documentPath);
    for (const QString &m : document.messages.messages)
        say(stderr, m);
    if (!read)
        return 1;
    TDati &dati = document.dati;

    try {
        // The rows the print reads, as the print command fills them for the
        // customer's copy; every section shows, whatever the cover says.
        print::StampaDocumento stampa(dati);
        stampa.PostaModifiche();
        stampa.PreparaDico(QStringLiteral("Committente"));
        stampa.PreparaRispondenza();
        dati.ConvertiRelazioni();
        for (const QString &name : report.sectionNames())
            report.setSectionVisible(name, true);
        const report::LaidOutReport laid =
            report.PrintToPdf(print::tablesOf(dati), prefix + QStringLiteral(".pdf"),
                              QFileInfo(documentPath).completeBaseName());
        for (int i = 0; i < laid.pages.size(); ++i) {
            const QString png = prefix + QStringLiteral("-%1.png").arg(i + 1);
            if (!report::RenderPage(laid.pages[i], 100).save(png))
                say(stderr, QStringLiteral("Impossibile scrivere \"%1\".").arg(png));
        }
        for (const report::OutlineNode &n : laid.outline)
            say(stdout, QString(n.level * 2, QLatin1Char(' ')) + n.caption +
                            QStringLiteral("  (pagina %1)").arg(n.page + 1));
        say(stdout, QStringLiteral("%1 pagine").arg(laid.pages.size()));
    } catch (const Error &e) {
        say(stderr, e.message());
        return 1;
    }
    return 0;
}

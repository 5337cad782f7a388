// vx9-render-template: prints one document through a template file, for the
// people who write the template: a PDF and a picture of every page, or the
// template's error with its line.

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "print/StampaDocumento.h"
#include "report/Report.h"
#include "util/Dialogs.h"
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

// One print row copied by name from the document row it prints.
void copyRow(MemTable &from, MemTable &to, const QString &copiaPer)
{
    if (!to.isActive())
        to.open();
    to.emptyTable();
    if (!from.isActive() || from.recordCount() == 0)
        return;
    to.append();
    for (const FieldDef &def : to.fields()) {
        if (!def.isStored() || !from.hasField(def.name) || def.type == FieldType::AutoInc)
            continue;
        to.field(def.name).setValue(from.field(def.name).value());
    }
    if (to.hasField(QStringLiteral("CopiaPer")))
        to.field(QStringLiteral("CopiaPer")).setString(copiaPer);
    to.post();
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

    CollectingDialogs referenceMessages, messages;
    NullProgress progress;
    TDati dati(&referenceMessages);
    DocumentFile document(dati, messages, progress);
    const bool read = document.Apri(QFileInfo(documentPath).absoluteFilePath());
    for (const QString &m : messages.messages)
        say(stderr, m);
    if (!read)
        return 1;

    try {
        for (MemTable *t : {&dati.TFrontespizio, &dati.TDico, &dati.TRispondenza, &dati.TMateriale,
                            &dati.TArticoliNota, &dati.TQuadri})
            if (t->isEditing())
                t->storePending();
        copyRow(dati.TDico, dati.PrintDico, QStringLiteral("Committente"));
        copyRow(dati.TRispondenza, dati.PrintRispondenza, QString());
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

// vx9dico-tool: the command-line face of the document core, for installers'
// scripts and for checking documents without the window program.

#include "cli/CompanionCommands.h"
#include "cli/ComposeCommand.h"
#include "cli/ControllaCommand.h"
#include "cli/JsonTable.h"
#include "cli/OpenDocument.h"
#include "cli/PrintCommand.h"
#include "cli/RefdataCommands.h"
#include "cli/ToolOutput.h"
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "util/Dialogs.h"
#include "util/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace vx9;

namespace {

const char kUsage[] =
    "Uso: vx9dico-tool COMANDO [ARGOMENTI]\n"
    "\n"
    "Comandi:\n"
    "  dump FILE.DCX           carica il documento come il comando Apri e lo scrive\n"
    "                          in JSON sull'uscita standard\n"
    "  resave IN.DCX OUT.DCX   carica IN.DCX come il comando Apri e lo salva in\n"
    "                          OUT.DCX come il comando Salva\n"
    "  refdata                 i dati di riferimento del programma in JSON\n"
    "  csv FILE                legge un testo di scambio CSV e lo scrive in JSON\n"
    "  compose SORGENTE.json OUT.DCX\n"
    "                          compone un documento da una descrizione JSON e lo salva\n"
    "  recupera FILE.DCX --tipo N -o OUT.DCX\n"
    "                          chiede a VX9 in esecuzione i dati di tipo N (1 frontespizio,\n"
    "                          2 materiali, 3 dichiarazione), li applica come il comando\n"
    "                          Recupera da VX9 e salva in OUT.DCX (attesa: 30 s, o i\n"
    "                          millisecondi di VX9_RECUPERA_ATTESA_MS)\n"
    "  companion [--frontespizio F.csv] [--materiali M.csv] [--dichiarazione D.csv]\n"
    "                          fa le veci di VX9: risponde alle richieste con i file dati\n"
    "                          fino a SIGINT o SIGTERM\n"
    "  print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...\n"
    "                          stampa il documento come il comando Stampa, una copia per\n"
    "                          destinatario (nomi come nelle opzioni di stampa), in OUT.PDF\n"
    "  controlla FILE.DCX [--json]\n"
    "                          controlla il documento sul modello del DM 37/2008 come il\n"
    "                          comando Controlla: un rilievo per riga (errore o avviso,\n"
    "                          pagina, campo, testo, separati da tabulazioni) e il\n"
    "                          conteggio sull'errore standard; --json: in JSON\n"
    "  --help                  mostra questo aiuto\n"
    "\n"
    "Uscita: 0 riuscito, 1 documento o file non leggibile o non salvabile (per\n"
    "controlla anche letto solo in parte), 2 comando o argomenti errati,\n"
    "3 il documento controllato ha errori (controlla).\n";

using vx9::cli::print;

// The usage of one command, as its part of the whole usage tells it: the
// command line, then what it does. Empty for a name that is no command.
QByteArray commandUsage(const QByteArray &name)
{
    QByteArray synopsis, what;
    bool in = false;
    for (const QByteArray &line : QByteArray(kUsage).split('\n')) {
        const bool commandLine = line.startsWith("  ") && line.size() > 2 && line[2] != ' ';
        if (commandLine) {
            in = line.mid(2).startsWith(name + ' ') || line.mid(2) == name;
            if (in) {
                // "name ARGS   what it does": the two apart at the wide gap.
                const qsizetype gap = line.indexOf("   ", 2);
                synopsis = (gap < 0 ? line.mid(2) : line.mid(2, gap - 2)).trimmed();
                if (gap >= 0)
                    what += line.mid(gap).trimmed() + '\n';
            }
        } else if (!line.startsWith("    ")) {
            in = false;
        } else if (in) {
            what += line.trimmed() + '\n';
        }
    }
    if (synopsis.isEmpty())
        return {};
    const QByteArray usage(kUsage);
    return "Uso: vx9dico-tool " + synopsis + "\n\n" + what + '\n' +
           usage.mid(usage.indexOf("Uscita:"));
}

bool asksForHelp(int argc, char **argv)
{
    for (int i = 2; i < argc; ++i)
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int usageError(const QString &why)
{
    return cli::usageError(why, kUsage);
}

int dump(const QString &path)
{
    cli::OpenDocument open;
    const bool read = open.read(path);

    QJsonObject tables;
    for (const TDati::Section &s : open.dati.documentSections())
        tables.insert(s.table->name(), tableToJson(*s.table));
    const QJsonObject out{
        {QStringLiteral("file"), path},
        {QStringLiteral("nomeFile"), open.document.NomeFile()},
        {QStringLiteral("modificato"), open.document.Modificato()},
        {QStringLiteral("messages"), QJsonArray::fromStringList(open.messages.messages)},
        {QStringLiteral("tables"), tables}};
    print(stdout, QJsonDocument(out).toJson(QJsonDocument::Indented));
    return read ? 0 : 1;
}

int resave(const QString &in, const QString &out)
{
    cli::OpenDocument open;
    if (!open.readTelling(in))
        return 1;
    try {
        open.document.Salva(QFileInfo(out).absoluteFilePath(), true);
    } catch (const Error &e) {
        print(stderr, e.message().toUtf8() + '\n');
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Every command tells its own use.
    if (argc > 2 && asksForHelp(argc, argv)) {
        const QByteArray usage = commandUsage(argv[1]);
        if (!usage.isEmpty() && qstrcmp(argv[1], "--help") != 0) {
            print(stdout, usage);
            return 0;
        }
    }
    // Printing measures text with the fonts of a GUI application: it makes its own.
    if (argc > 1 && qstrcmp(argv[1], "print") == 0)
        return runPrintTool(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "controlla") == 0)
        return runControllaTool(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("manca il comando"));

    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        print(stdout, kUsage);
        return 0;
    }
    if (command == QLatin1String("dump")) {
        if (args.size() != 2)
            return usageError(QStringLiteral("dump vuole un file"));
        return dump(args[1]);
    }
    if (command == QLatin1String("resave")) {
        if (args.size() != 3)
            return usageError(
                QStringLiteral("resave vuole il file da leggere e quello da scrivere"));
        return resave(args[1], args[2]);
    }
    // Commands implemented elsewhere, with the number of arguments each takes.
    struct Command
    {
        const char *name;
        int arguments; // -1: the command checks its own
        const char *usage;
        int (*run)(const QStringList &);
    };
    static const Command commands[] = {
        {"compose", 2, "compose vuole la descrizione JSON e il file da scrivere", runCompose},
        {"refdata", 0, "refdata non vuole argomenti", runRefdata},
        {"csv", 1, "csv vuole un file", runCsv},
        {"recupera", -1, "", runRecupera},
        {"companion", -1, "", runCompanion},
    };
    for (const Command &c : commands) {
        if (command != QLatin1String(c.name))
            continue;
        if (c.arguments >= 0 && args.size() != c.arguments + 1)
            return usageError(QString::fromUtf8(c.usage));
        return c.run(args.mid(1));
    }
    return usageError(QStringLiteral("comando sconosciuto: %1").arg(command));
}

/*
 * Runs two commands that turn in-memory tables into indented JSON on standard output. Both check
 * their argument count first and return 2 on a mismatch, before loading anything. One builds a
 * document data object and dumps its three reference tables; the other reads a size-limited file,
 * parses it into a new table and dumps that. Reasons for a failed CSV read go to standard error,
 * so standard output holds only JSON.
 */
#include "cli/RefdataCommands.h"
#include "cli/ToolOutput.h"
#include "util/BoundedFile.h"

#include "cli/JsonTable.h"
#include "document/TDati.h"
#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "util/Dialogs.h"
#include "util/Error.h"
#include "util/SystemError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace vx9 {

namespace {

using vx9::cli::print;

int usage(const char *text)
{
    print(stderr, QByteArray("vx9dico-tool: ") + text + "\n");
    return 2;
}

} // namespace

int runRefdata(const QStringList &args)
{
    if (!args.isEmpty())
        return usage("refdata non vuole argomenti");
    // Declared before dati, which is given its address, so it is destroyed after it.
    CollectingDialogs messages;
    TDati dati(&messages);
    QJsonObject tables;
    for (MemTable *t : {&dati.Norme, &dati.Relazioni, &dati.Generi})
        tables.insert(t->name(), tableToJson(*t));
    const QJsonObject out{
        {QStringLiteral("tables"), tables},
        {QStringLiteral("messages"), QJsonArray::fromStringList(messages.messages)}};
    print(stdout, QJsonDocument(out).toJson(QJsonDocument::Indented));
    return messages.messages.isEmpty() ? 0 : 1;
}

int runCsv(const QStringList &args)
{
    if (args.size() != 1)
        return usage("csv vuole un file");
    QString reason;
    const std::optional<QByteArray> bytes = ReadBoundedFile(args.first(), bound::kText, &reason);
    if (!bytes) {
        print(stderr, QStringLiteral("Impossibile leggere il file \"%1\": %2\n")
                          .arg(args.first(), reason)
                          .toUtf8());
        return 1;
    }
    MemTable table(QStringLiteral("CSV"));
    try {
        ReadCsvIntoTable(*bytes, table);
    } catch (const Error &e) {
        print(stderr, e.message().toUtf8() + '\n');
        return 1;
    }
    // Reached only once the whole text has parsed, so a failed read leaves standard output empty.
    print(stdout, QJsonDocument(tableToJson(table)).toJson(QJsonDocument::Indented));
    return 0;
}

} // namespace vx9

// vx9dico-tool refdata: the reference data of the program as JSON.

#include "cli/Commands.h"
#include "cli/JsonTable.h"
#include "cli/ToolOutput.h"

#include "document/TDati.h"
#include "memtable/MemTable.h"
#include "util/Dialogs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace vx9 {

namespace {

using vx9::cli::print;

// `vx9dico-tool refdata`: the three reference tables as a new document loads
// them from the program folder, as JSON {"tables": {...}, "messages": [...]}.
// Exit 0, or 1 when loading reported an error (the JSON is printed anyway).
int runRefdata(const cli::Arguments &)
{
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

} // namespace

namespace cli {

const Command &refdataCommand()
{
    static const Command command =
        filesCommand("refdata", "", {"i dati di riferimento del programma in JSON"}, 0,
                     "refdata non vuole argomenti", runRefdata);
    return command;
}

} // namespace cli

} // namespace vx9

// vx9dico-tool dump FILE.DCX: loads the document as "Apri" does and prints
// it as JSON {"file", "nomeFile", "modificato", "messages", "tables"}. Exit 0,
// or 1 when the file was not read whole (the JSON is printed anyway).

#include "cli/Commands.h"
#include "cli/JsonTable.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"
#include "docfile/Document.h"
#include "document/TDati.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace vx9::cli {

namespace {

int dump(const Arguments &args)
{
    const QString &path = args.words[0];
    OpenDocument open;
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

} // namespace

const Command &dumpCommand()
{
    static const Command command = filesCommand(
        "dump", "FILE.DCX",
        {"carica il documento come il comando Apri e lo scrive", "in JSON sull'uscita standard"}, 1,
        "dump vuole un file", dump);
    return command;
}

} // namespace vx9::cli

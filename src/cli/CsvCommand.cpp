// vx9dico-tool csv: an exchange text of the companion program as JSON.

#include "cli/Commands.h"
#include "cli/JsonTable.h"
#include "cli/ToolOutput.h"

#include "memtable/CsvFormat.h"
#include "memtable/MemTable.h"
#include "util/BoundedFile.h"
#include "util/Error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>

namespace vx9 {

namespace {

using vx9::cli::print;

// `vx9dico-tool csv FILE`: reads a CSV exchange text into a fresh table and
// prints it as JSON {"fields": [...], "rows": [...]}. Exit 1 with the
// reader's message on standard error when the text cannot be read.
int runCsv(const cli::Arguments &args)
{
    const QString &file = args.words[0];
    QString reason;
    const std::optional<QByteArray> bytes = ReadBoundedFile(file, bound::kText, &reason);
    if (!bytes) {
        print(
            stderr,
            QStringLiteral("Impossibile leggere il file \"%1\": %2\n").arg(file, reason).toUtf8());
        return 1;
    }
    MemTable table(QStringLiteral("CSV"));
    try {
        ReadCsvIntoTable(*bytes, table);
    } catch (const Error &e) {
        print(stderr, e.message().toUtf8() + '\n');
        return 1;
    }
    print(stdout, QJsonDocument(tableToJson(table)).toJson(QJsonDocument::Indented));
    return 0;
}

} // namespace

namespace cli {

const Command &csvCommand()
{
    static const Command command =
        filesCommand("csv", "FILE", {"legge un testo di scambio CSV e lo scrive in JSON"}, 1,
                     "csv vuole un file", runCsv);
    return command;
}

} // namespace cli

} // namespace vx9

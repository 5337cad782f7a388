// vx9dico-tool resave IN.DCX OUT.DCX: loads IN.DCX as "Apri" does and saves
// it to OUT.DCX as "Salva" does. Exit 1, with the reasons on standard error,
// when the document cannot be read or saved.

#include "cli/Commands.h"
#include "cli/OpenDocument.h"
#include "cli/ToolOutput.h"
#include "docfile/Document.h"
#include "util/Error.h"

#include <QFileInfo>
#include <cstdio>

namespace vx9::cli {

namespace {

int resave(const Arguments &args)
{
    OpenDocument open;
    if (!open.readTelling(args.words[0]))
        return 1;
    try {
        open.document.Salva(QFileInfo(args.words[1]).absoluteFilePath(), true);
    } catch (const Error &e) {
        print(stderr, e.message().toUtf8() + '\n');
        return 1;
    }
    return 0;
}

} // namespace

const Command &resaveCommand()
{
    static const Command command = filesCommand(
        "resave", "IN.DCX OUT.DCX",
        {"carica IN.DCX come il comando Apri e lo salva in", "OUT.DCX come il comando Salva"}, 2,
        "resave vuole il file da leggere e quello da scrivere", resave);
    return command;
}

} // namespace vx9::cli

#pragma once

#include "cli/ToolOutput.h"
#include "docfile/HeadlessDocument.h"

namespace vx9::cli {

// A document for the tool's commands, which read documents and leave the
// installer's settings as they are.
struct OpenDocument : HeadlessDocument
{
    OpenDocument() { dati.RicordaDatiImpresa = false; }

    // Reads the file, telling the file's messages on stderr.
    bool readTelling(const QString &path)
    {
        const bool ok = read(path);
        for (const QString &m : messages.messages)
            print(stderr, m.toUtf8() + '\n');
        return ok;
    }
};

} // namespace vx9::cli

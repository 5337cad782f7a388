#pragma once

#include "cli/ToolOutput.h"
#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "util/Dialogs.h"

#include <QFileInfo>

namespace vx9::cli {

// One document as the window program holds it, for the tool's commands. The
// reference data that TDati loads on creation report to their own
// collector: only what the file itself causes belongs to the document's
// messages.
struct OpenDocument
{
    CollectingDialogs referenceMessages;
    CollectingDialogs messages;
    NullProgress progress;
    TDati dati{&referenceMessages};
    DocumentFile document{dati, messages, progress};

    // The tool reads documents; the installer's settings stay as they are.
    OpenDocument() { dati.RicordaDatiImpresa = false; }

    // Reads the file as "Apri" does; false when it could not be read at all.
    bool read(const QString &path) { return document.Apri(QFileInfo(path).absoluteFilePath()); }
    // The same, telling the file's messages on stderr.
    bool readTelling(const QString &path)
    {
        const bool ok = read(path);
        for (const QString &m : messages.messages)
            print(stderr, m.toUtf8() + '\n');
        return ok;
    }
};

} // namespace vx9::cli

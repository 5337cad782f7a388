#pragma once

#include "docfile/Document.h"
#include "docfile/Progress.h"
#include "document/TDati.h"
#include "util/Dialogs.h"

#include <QFileInfo>

namespace vx9 {

// One document as the window program holds it, without a window: for the
// command-line tool, the template authors' tool and the benchmarks. The
// reference data that TDati loads on creation report to their own
// collector: only what the file itself causes belongs to `messages`.
struct HeadlessDocument
{
    // programDir: the folder of the reference data and settings (the
    // program folder when empty).
    explicit HeadlessDocument(const QString &programDir = QString())
        : dati(&referenceMessages, programDir)
    {}

    CollectingDialogs referenceMessages;
    CollectingDialogs messages;
    NullProgress progress;
    TDati dati;
    DocumentFile document{dati, messages, progress};

    // Reads the file as "Apri" does; false when it could not be read at all.
    bool read(const QString &path) { return document.Apri(QFileInfo(path).absoluteFilePath()); }
};

} // namespace vx9

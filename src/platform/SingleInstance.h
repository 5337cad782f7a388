#pragma once

#include "platform/NamedLock.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vx9 {

// The lock name used when the instance file exists but names none.
inline constexpr char kDefaultInstanceLock[] = "A15BFA18-5C8B-469F-8EDF-89EB06BAC5D1";

struct StartResult
{
    bool firstCopy = false;
    // Owned for the life of the program in the first copy; empty in a second.
    std::unique_ptr<NamedLock> lock;
    // "IstanzaDico.txt" in the per-user folder.
    QString instanceFile;
    // A second copy: the running copy took the documents given.
    bool handedOver = false;
};

// The single-instance rule at program start. Creates the per-user folder
// (with missing parents), reads the instance file ("Dico"/"Istanza": the lock
// name; "Dico"/"Handle": the running copy's main window) or creates it with a
// fresh lock name, and takes the lock. A second copy hands the documents
// (absolute paths) to the running copy's main window, asks it to come to the
// foreground (nothing happens for handle 0 or a stale one) and gets firstCopy
// false. Needs the application object. Throws vx9::Error with the system's
// reason when the lock cannot be created.
StartResult StartSingleInstance(const QString &userDir, const QStringList &documents = {});

// Records the main window's handle in the instance file: its handle when it
// is created, 0 when it is destroyed. Throws vx9::Error when the file cannot
// be written.
void WriteInstanceHandle(const QString &instanceFile, quint32 handle);

} // namespace vx9

#include "platform/SingleInstance.h"

#include "platform/MessageBus.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/SystemError.h"
#include "util/Util.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace vx9 {

namespace {

const QString kSection = QStringLiteral("Dico");
const QString kLockKey = QStringLiteral("Istanza");
const QString kHandleKey = QStringLiteral("Handle");

// Handles are written as unsigned numbers; a file from a program that wrote
// them signed reads the same. Anything else reads as 0.
quint32 parseHandle(const QString &text)
{
    bool ok = false;
    const quint32 handle = text.toUInt(&ok);
    if (ok)
        return handle;
    const qint32 signedHandle = text.toInt(&ok);
    return ok ? quint32(signedHandle) : 0;
}

// The instance file is ours alone: a failure to write it is told in the
// program's words, with the file and the reason.
void writeInstanceKey(const QString &instanceFile, const QString &key, const QString &value)
{
    IniFile ini(instanceFile);
    try {
        ini.writeString(kSection, key, value);
    } catch (const Error &) {
        QString reason = ini.refusalReason();
        if (reason.isEmpty())
            reason = PathErrorText(instanceFile, FileAccess::Write);
        throw Error(QStringLiteral("Impossibile scrivere il file di istanza \"%1\"%2.")
                        .arg(instanceFile, reason.isEmpty() ? QString() : ": " + reason));
    }
}

} // namespace

StartResult StartSingleInstance(const QString &userDir, const QStringList &documents)
{
    if (!QDir().mkpath(userDir))
        throw Error(QStringLiteral("Impossibile creare la cartella \"%1\".").arg(userDir));

    StartResult result;
    result.instanceFile = JoinPath(userDir, QStringLiteral("IstanzaDico.txt"));
    IniFile instance(result.instanceFile);
    QString lockName;
    quint32 runningWindow = 0;
    if (QFileInfo::exists(result.instanceFile)) {
        lockName =
            instance.readString(kSection, kLockKey, QString::fromLatin1(kDefaultInstanceLock));
        runningWindow = parseHandle(instance.readString(kSection, kHandleKey, QStringLiteral("0")));
        // Not a file of ours (a FIFO, a device, a folder, far too big): the
        // program does not start on a lock name it could not read.
        if (!instance.refusal().isEmpty())
            throw Error(instance.refusal());
    } else {
        // The system's text form of a GUID is upper case.
        lockName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        writeInstanceKey(result.instanceFile, kLockKey, lockName);
    }

    bool alreadyExists = false;
    std::unique_ptr<NamedLock> lock = NamedLock::create(toCp1252(lockName), alreadyExists);
    if (alreadyExists) {
        if (!documents.isEmpty())
            result.handedOver = SendBusMessage(
                runningWindow, BusMessage{WM_VX9_OPEN, 0, 0, encodeDocumentPaths(documents)});
        SendBusMessage(runningWindow, BusMessage{WM_VX9_FOREGROUND, 0, 0, {}});
        return result;
    }
    result.firstCopy = true;
    result.lock = std::move(lock);
    return result;
}

void WriteInstanceHandle(const QString &instanceFile, quint32 handle)
{
    writeInstanceKey(instanceFile, kHandleKey, QString::number(handle));
}

} // namespace vx9

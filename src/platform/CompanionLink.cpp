/*
 * Finds the companion program through the handle in its instance file, probes whether its endpoint
 * accepts a connection, and sends it a data request over the message bus. A handle of 0 means none
 * was found.
 */
#include "platform/CompanionLink.h"

#include "platform/MessageBus.h"
#include "util/IniFile.h"
#include "util/Util.h"

#include <QLocalSocket>

namespace vx9 {

QString companionInstanceFile(const QString &userDir)
{
    return JoinPath(userDir, QStringLiteral("Istanza.txt"));
}

quint32 readCompanionHandle(const QString &userDir)
{
    const QString text = IniFile(companionInstanceFile(userDir))
                             .readString(QStringLiteral("VX9"), QStringLiteral("Handle"), {});
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // The other program may write its handle as a signed 32-bit number.
    if (!ok || value < qint64(INT32_MIN) || value > qint64(UINT32_MAX))
        return 0;
    // A negative value keeps its 32 bits: -1 becomes 4294967295, the same handle written unsigned.
    return quint32(value);
}

bool endpointAnswers(quint32 handle)
{
    if (handle == 0)
        return false;
    QLocalSocket probe;
    probe.connectToServer(busEndpointPath(handle));
    // Read without waiting: a connection still being made counts as an answer too.
    const bool answers = probe.state() != QLocalSocket::UnconnectedState;
    probe.abort();
    return answers;
}

bool sendCompanionRequest(quint32 handle, quint32 replyTo, quint32 kind, int timeoutMs)
{
    return SendBusMessage(handle, BusMessage{WM_COPYDATA, replyTo, kind, QByteArray(1, '\0')},
                          timeoutMs);
}

} // namespace vx9

#pragma once

#include <QString>

// The link with the companion price-list program: its instance file, through
// which its window is found, and the request a document frame sends it. What
// the kinds of data mean is the document's business (document/CompanionReply.h).
namespace vx9 {

// "Istanza.txt" in the per-user folder userDir.
QString companionInstanceFile(const QString &userDir);

// The companion's window handle from its instance file (section "VX9", key
// "Handle"), read afresh at each call: 0 when the file, the section or the
// key is missing or the value is no 32-bit whole number.
quint32 readCompanionHandle(const QString &userDir);

// True when a program listens on the endpoint of handle (never for 0).
bool endpointAnswers(quint32 handle);

// Asks the companion at handle for the data of kind, with the synchronous
// send: replyTo is the window the reply is addressed to, the data one zero
// byte. Replies that arrive while it waits are handled meanwhile. Returns
// whether the companion acknowledged the request within timeoutMs.
bool sendCompanionRequest(quint32 handle, quint32 replyTo, quint32 kind, int timeoutMs = 30000);

} // namespace vx9

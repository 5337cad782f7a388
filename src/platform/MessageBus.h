#pragma once

#include "platform/BusFrame.h"
#include "platform/WindowEndpoint.h"

namespace vx9 {

// The synchronous send: delivers message to the endpoint of handle and waits
// until the receiver has handled it or timeoutMs has passed. While it waits,
// the messages that arrive for this program's own endpoints are handled and
// windows keep painting (user input is dropped but for a box opened
// meanwhile), as during a synchronous window message: the peer may send its
// reply before it acknowledges the request. The time-out acts then and there,
// even while such a box is open: the connection is closed.
// Needs the application object. Returns true when the receiver acknowledged
// the message; false at once for handle 0 or a handle without endpoint, and
// false when the receiver refused the message, closed, or did not answer in
// time. Throws vx9::Error only when the runtime folder is unusable.
bool SendBusMessage(quint32 handle, const BusMessage &message, int timeoutMs = 30000);

} // namespace vx9

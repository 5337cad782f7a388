#pragma once

#include <functional>

class QEventLoop;
class QObject;

namespace vx9 {

// The local event loop in which the program waits for another program or a
// peer: the windows keep painting and messages keep coming, but what the
// user clicks or types meanwhile is dropped, not carried out when the wait
// ends on whatever is under the mouse then. Only a box that opens during
// the wait (see setWaitInputGate) takes the user's input, so that it can be
// answered. Waits may nest.
void execWaitLoop(QEventLoop &loop);

// Whether the user's input for receiver is let through during a wait.
using WaitInputGate = std::function<bool(QObject *receiver)>;

// Called as each wait begins (an inner one too), before any input arrives:
// the gate it returns decides for that wait, and may note what is already
// open. The window program lets through what goes to a box opened after the
// wait began. Empty, or an empty gate: all input is dropped.
void setWaitInputGate(std::function<WaitInputGate()> makeGate);

// Called with true as the outermost wait begins and with false as it ends;
// the window program shows the busy pointer. Empty: nothing is shown.
void setWaitIndicator(std::function<void(bool waiting)> indicator);

// Whether a wait is running now.
bool isWaiting();

} // namespace vx9

#pragma once

#include <functional>

class QEventLoop;

namespace vx9 {

// The local event loop in which the program waits for another program or a
// peer: the windows keep painting and messages keep coming, but what the
// user clicks or types meanwhile is dropped, not carried out when the wait
// ends on whatever is under the mouse then. Waits may nest.
void execWaitLoop(QEventLoop &loop);

// Called with true as the outermost wait begins and with false as it ends;
// the window program shows the busy pointer. Empty: nothing is shown.
void setWaitIndicator(std::function<void(bool waiting)> indicator);

// Whether a wait is running now.
bool isWaiting();

} // namespace vx9

/*
 * Runs a nested event loop while keeping the user's input from reaching the program. execWaitLoop
 * builds a scope object that gets a gate from the stored maker, filters events application-wide
 * and raises the nesting depth; leaving the scope undoes this. The callbacks and the depth are
 * shared by nested waits, whereas each wait has its own filter and gate.
 */
#include "util/WaitLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace vx9 {

namespace {

std::function<void(bool)> &indicator()
{
    static std::function<void(bool)> f;
    return f;
}

std::function<WaitInputGate()> &gateMaker()
{
    static std::function<WaitInputGate()> f;
    return f;
}

int g_depth = 0;

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: // the title bar's close button
        return true;
    default:
        return false;
    }
}

// Drops the user's input, as it arrives, for the whole program but what
// the gate lets through.
class InputDropper : public QObject
{
public:
    WaitInputGate gate;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Input the program itself sends or posts is not spontaneous and passes without asking the
        // gate.
        if (!event->spontaneous() || !isUserInput(event))
            return false;
        if (gate && gate(receiver))
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void setWaitIndicator(std::function<void(bool)> f)
{
    indicator() = std::move(f);
}

void setWaitInputGate(std::function<WaitInputGate()> makeGate)
{
    gateMaker() = std::move(makeGate);
}

bool isWaiting()
{
    return g_depth > 0;
}

void execWaitLoop(QEventLoop &loop)
{
    struct Scope
    {
        InputDropper dropper;
        QCoreApplication *app = QCoreApplication::instance();
        Scope()
        {
            // Each wait adds a filter, so during nested waits input must pass the gates of the
            // outer ones too.
            if (gateMaker())
                dropper.gate = gateMaker()();
            if (app)
                app->installEventFilter(&dropper);
            // Only the outermost wait signals: depth 0 to 1 calls with true, 1 to 2 is silent, and
            // on the way out only 1 to 0 calls with false.
            if (g_depth++ == 0 && indicator())
                indicator()(true);
        }
        ~Scope()
        {
            if (--g_depth == 0 && indicator())
                indicator()(false);
            if (app)
                app->removeEventFilter(&dropper);
        }
    } scope;
    // Input is delivered, to be dropped by the filter: held back instead,
    // it would be carried out once the wait is over.
    loop.exec();
}

} // namespace vx9

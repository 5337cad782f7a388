// The other process of the platform tests. It plays a second program of the
// same user and reports what it sees on standard output, one line per event;
// the programs that wait for messages end when their standard input closes.
//
//   lock <name>          takes the named lock: "held" or "exists"
//   start <userDir>      program start: "first <handle>" or "second"
//   echo                 "ready <handle>"; answers each copy-data request from
//                        inside its handler, before acknowledging it
//   send <handle> <message> <dwData> <data>   "sent 1" or "sent 0"
//
// Every received message is printed "message <message> <wParam> <dwData> <data>".

#include "platform/MessageBus.h"
#include "platform/NamedLock.h"
#include "platform/SingleInstance.h"
#include "util/Error.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void report(const vx9::BusMessage &m)
{
    say("message " + QByteArray::number(m.message) + ' ' + QByteArray::number(m.wParam) + ' ' +
        QByteArray::number(m.dwData) + ' ' + m.data);
}

// Runs the event loop until standard input reaches its end.
int serveUntilInputEnds(QCoreApplication &app)
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

int holdLock(const QByteArray &name)
{
    bool exists = false;
    auto lock = vx9::NamedLock::create(name, exists);
    say(exists ? "exists" : "held");
    char buffer[256];
    while (!exists && ::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

int start(QCoreApplication &app, const QString &userDir)
{
    const vx9::StartResult started = vx9::StartSingleInstance(userDir);
    if (!started.firstCopy) {
        say("second");
        return 0;
    }
    vx9::WindowEndpoint window;
    QObject::connect(&window, &vx9::WindowEndpoint::messageReceived, &report);
    vx9::WriteInstanceHandle(started.instanceFile, window.handle());
    say("first " + QByteArray::number(window.handle()));
    const int code = serveUntilInputEnds(app);
    vx9::WriteInstanceHandle(started.instanceFile, 0);
    return code;
}

int echo(QCoreApplication &app)
{
    vx9::WindowEndpoint window;
    QObject::connect(&window, &vx9::WindowEndpoint::messageReceived, [&](const vx9::BusMessage &m) {
        report(m);
        if (m.message != vx9::WM_COPYDATA)
            return;
        const bool sent = vx9::SendBusMessage(
            m.wParam, vx9::BusMessage{vx9::WM_COPYDATA, window.handle(), m.dwData, "re:" + m.data});
        say(sent ? "replied 1" : "replied 0");
    });
    say("ready " + QByteArray::number(window.handle()));
    return serveUntilInputEnds(app);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == "lock")
            return holdLock(args[1].toUtf8());
        if (args.size() == 2 && args[0] == "start")
            return start(app, args[1]);
        if (args.size() == 1 && args[0] == "echo")
            return echo(app);
        if (args.size() == 5 && args[0] == "send") {
            const bool sent = vx9::SendBusMessage(
                args[1].toUInt(),
                vx9::BusMessage{args[2].toUInt(), 0, args[3].toUInt(), args[4].toUtf8()});
            say(sent ? "sent 1" : "sent 0");
            return 0;
        }
    } catch (const vx9::Error &e) {
        say("error " + e.message().toUtf8());
        return 2;
    }
    std::fputs("usage: platform_peer lock|start|echo|send ...\n", stderr);
    return 1;
}

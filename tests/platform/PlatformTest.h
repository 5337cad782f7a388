#pragma once

#include "support/EnvGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace vx9::test {

// The type and permission bits of a path, not following a symbolic link.
inline mode_t modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

// Runs the event loop until condition holds. The limit only keeps a broken
// test from hanging the suite; callers assert the condition itself.
inline bool runUntil(const std::function<bool()> &condition, int limitMs = 20000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// A test with private runtime and configuration folders, for this process and
// for the peer programs it starts, so no test touches the user's own files.
class PlatformTest : public ::testing::Test
{
protected:
    QString runtimeRoot() const { return root_.path() + "/runtime"; }
    QString configHome() const { return root_.path() + "/config"; }
    QString userDir() const { return configHome() + "/VX9"; }

private:
    QTemporaryDir root_;
    bool made_ = QDir().mkpath(runtimeRoot());
    EnvGuard runtime_{"XDG_RUNTIME_DIR", runtimeRoot()};
    EnvGuard config_{"XDG_CONFIG_HOME", configHome()};
};

// The peer program (tests/platform/peer), started with this process's
// environment; it ends when its standard input closes.
class Peer
{
public:
    explicit Peer(const QStringList &arguments)
    {
        process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        });
        process_.start(QStringLiteral(VX9_PLATFORM_PEER), arguments);
    }
    ~Peer() { finish(); }

    // The rest of the first line that starts with prefix and a blank (or is
    // prefix), waiting for it while the event loop runs; empty when none came.
    std::optional<QString> line(const QString &prefix)
    {
        std::optional<QString> found;
        runUntil([&] {
            for (const QString &l : std::as_const(lines_)) {
                if (l == prefix || l.startsWith(prefix + ' ')) {
                    found = l.mid(prefix.size()).trimmed();
                    return true;
                }
            }
            return process_.state() == QProcess::NotRunning && !process_.canReadLine();
        });
        return found;
    }

    QStringList lines() const { return lines_; }

    // Closes its input and waits, handling events, until it has ended.
    int finish()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            runUntil([&] { return process_.state() == QProcess::NotRunning; });
        }
        return process_.exitCode();
    }

private:
    QProcess process_;
    QStringList lines_;
};

} // namespace vx9::test

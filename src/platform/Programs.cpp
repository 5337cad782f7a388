#include "platform/Programs.h"

#include "platform/DesktopExec.h"
#include "util/BoundedFile.h"
#include "util/Util.h"
#include "util/WaitLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vx9 {

namespace {

// The desktop tools answer in a fraction of a second; one that hangs must
// not freeze the program.
constexpr int kToolTimeoutMs = 5000;

// Runs a desktop tool (argument vector, no shell) and returns the first line
// of its output; empty when it is missing, fails, or does not answer in time.
QString toolAnswer(const QString &tool, const QStringList &arguments)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return {};
    QProcess process;
    process.setProgram(exe);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kToolTimeoutMs))
        return {};
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return output.section(u'\n', 0, 0).trimmed();
}

QStringList dataDirs()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList dirs{home};
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : system.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    return dirs;
}

// A desktop-file id names "applications/<id>"; an entry in a subfolder has
// the subfolder's "/" written as "-" in its id, so each "-" may stand for one.
QString findDesktopFile(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return {};
    QStringList relative{id};
    for (qsizetype i = id.indexOf(u'-'); i > 0; i = id.indexOf(u'-', i + 1)) {
        QString candidate = id;
        candidate[i] = u'/';
        relative << candidate;
    }
    for (const QString &dir : dataDirs())
        for (const QString &rel : relative) {
            const QString path = dir + QStringLiteral("/applications/") + rel;
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

// The keys of the "[Desktop Entry]" group that make its command line: the
// Exec value, still escaped, and what its field codes stand for.
QString desktopEntry(const QString &desktopFile, DesktopEntryKeys &keys)
{
    // An entry of the user's folders is outside input: only a regular file
    // of an entry's size is read.
    const std::optional<QByteArray> bytes = ReadBoundedFile(desktopFile, bound::kSettings);
    if (!bytes)
        return {};
    keys.path = desktopFile;
    QString exec;
    bool inEntry = false;
    for (const QByteArray &raw : bytes->split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Exec") && exec.isNull())
            exec = value;
        else if (key == QLatin1String("Icon") && keys.icon.isNull())
            keys.icon = value;
        else if (key == QLatin1String("Name") && keys.name.isNull())
            keys.name = value;
    }
    return exec;
}

QString resolveProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (!program.contains(u'/'))
        return QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    if (info.isAbsolute() && info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    return {};
}

} // namespace

QStringList FindAssociatedCommand(const QString &documentPath)
{
    if (documentPath.isEmpty())
        return {};
    // Absolute, so that a name starting with "-" can never read as an option.
    const QString document = QFileInfo(documentPath).absoluteFilePath();
    const QString mimeType =
        toolAnswer(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("filetype"), document});
    if (mimeType.isEmpty() || mimeType.startsWith(u'-'))
        return {};
    const QString desktopId = toolAnswer(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Several ids may come back separated by ";": the first one is the default.
    const QString first = desktopId.section(u';', 0, 0).trimmed();
    const QString desktopFile = findDesktopFile(first);
    if (desktopFile.isEmpty())
        return {};
    DesktopEntryKeys keys;
    const QString exec = desktopEntry(desktopFile, keys);
    QStringList command = DesktopExecCommand(exec, document, keys);
    if (command.isEmpty())
        return {};
    command[0] = resolveProgram(command[0]);
    // The document itself is never the program, whatever the entry says.
    if (command[0].isEmpty() || QFileInfo(command[0]) == QFileInfo(document))
        return {};
    return command;
}

QString FindAssociatedExe(const QString &documentPath)
{
    return FindAssociatedCommand(documentPath).value(0);
}

namespace {

// Where a program runs: its own folder, so a relative path is made absolute
// first; a bare name is looked up on the search path and keeps our folder.
// False when there is no such program.
bool locateProgram(const QString &program, QString &exe, QString &folder)
{
    if (program.isEmpty())
        return false;
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        exe = info.absoluteFilePath();
        folder = info.absolutePath();
        return true;
    }
    exe = QStandardPaths::findExecutable(program);
    return !exe.isEmpty();
}

// Starts command (the program, then its arguments) as RunAndWait does; -1
// when it cannot be started. With ownGroup the program leads a process group
// of its own, so that it can be stopped together with what it starts. An
// output descriptor, when given, becomes the program's standard output.
pid_t spawnCommand(const QStringList &command, int showMode, bool ownGroup = false, int output = -1)
{
    QString exe;
    QString folder;
    if (command.isEmpty() || !locateProgram(command.first(), exe, folder))
        return -1;

    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(exe));
    for (qsizetype i = 1; i < command.size(); ++i)
        storage.push_back(command.at(i).toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, nativeFolder.constData());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    if (showMode == ShowHidden) {
        if (output < 0)
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // Our own descriptors (sockets of the message bus, open files) are not
    // the started program's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, storage.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

// The program with the arguments split from an argument text.
QStringList commandOf(const QString &program, const QString &arguments)
{
    if (program.isEmpty())
        return {};
    return QStringList{program} + SplitWindowsCommandLine(arguments);
}

// The child's status as waitpid gives it.
int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Calls `ended` from the event loop once the child has ended, leaving it
// to be reaped: its process descriptor turns readable then; kernels without
// process descriptors get a look every pollMs.
class ChildEndWatch : public QObject
{
public:
    ChildEndWatch(pid_t pid, std::function<void()> ended, int pollMs, QObject *parent = nullptr)
        : QObject(parent), ended_(std::move(ended))
    {
        pidfd_ = int(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd_ >= 0) {
            auto *notifier = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
                notifier->setEnabled(false);
                ended_();
            });
            return;
        }
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, pid] {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid == pid) {
                poll->stop();
                ended_();
            }
        });
        poll->start(pollMs);
    }
    ~ChildEndWatch() override
    {
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

private:
    std::function<void()> ended_;
    int pidfd_ = -1;
};

// Spins a wait loop (what the user does meanwhile is dropped) until the
// child has ended, or until timeoutMs (when not negative) has passed: false
// then, and the child, which leads a process group of its own, has been
// stopped with its group. Its process descriptor turns readable when it
// ends; kernels without process descriptors get a poll instead. The ended
// child's status goes to `status` when given.
bool waitInLoop(pid_t pid, int timeoutMs, int *status = nullptr)
{
    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        // At once: a box opened during the wait holds its end back until
        // it is answered. Not yet reaped, the number is still the child's.
        ::kill(-pid, SIGKILL);
        loop.quit();
    });
    if (timeoutMs >= 0)
        limit.start(timeoutMs);
    {
        constexpr int kPollMs = 50;
        const ChildEndWatch watch(
            pid, [&loop] { loop.quit(); }, kPollMs);
        execWaitLoop(loop);
    }
    if (timedOut)
        return false;
    const int ended = reap(pid);
    if (status)
        *status = ended;
    return true;
}

bool waitForCommand(const QStringList &command, int showMode)
{
    const pid_t pid = spawnCommand(command, showMode);
    if (pid < 0)
        return false;
    if (!QCoreApplication::instance())
        reap(pid);
    else
        waitInLoop(pid, -1);
    return true;
}

} // namespace

namespace {

// Watches one started program from the event loop and tells when it ends.
class ProgramWatch : public QObject
{
public:
    ProgramWatch(pid_t pid, std::function<void()> ended)
        : QObject(QCoreApplication::instance()), pid_(pid), ended_(std::move(ended))
    {
        constexpr int kPollMs = 250;
        new ChildEndWatch(
            pid, [this] { end(); }, kPollMs, this);
    }

private:
    void end()
    {
        reap(pid_);
        if (ended_)
            ended_();
        deleteLater();
    }

    pid_t pid_;
    std::function<void()> ended_;
};

} // namespace

bool StartWatched(const QStringList &command, int showMode, std::function<void()> ended)
{
    const pid_t pid = spawnCommand(command, showMode);
    if (pid < 0)
        return false;
    if (!QCoreApplication::instance()) {
        reap(pid);
        if (ended)
            ended();
        return true;
    }
    new ProgramWatch(pid, std::move(ended));
    return true;
}

bool RunAndWait(const QString &program, const QString &arguments, int showMode)
{
    const pid_t pid = spawnCommand(commandOf(program, arguments), showMode);
    if (pid < 0)
        return false;
    reap(pid);
    return true;
}

bool RunAndWaitInEventLoop(const QString &program, const QString &arguments, int showMode)
{
    return waitForCommand(commandOf(program, arguments), showMode);
}

RunOutcome RunAndWaitAtMost(const QString &program, const QString &arguments, int showMode,
                            int timeoutMs)
{
    const pid_t pid = spawnCommand(commandOf(program, arguments), showMode, true);
    if (pid < 0)
        return RunOutcome::NotStarted;
    bool ended = false;
    if (QCoreApplication::instance()) {
        ended = waitInLoop(pid, timeoutMs);
    } else {
        QDeadlineTimer deadline(timeoutMs);
        int status = 0;
        while (!deadline.hasExpired()) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) {
                ended = true;
                break;
            }
            ::usleep(10000);
        }
    }
    if (ended)
        return RunOutcome::Ended;
    // The whole group: what the program started goes with it (the wait in
    // the event loop has stopped it already).
    ::kill(-pid, SIGKILL);
    reap(pid);
    return RunOutcome::TimedOut;
}

} // namespace vx9

namespace vx9 {

namespace {

// The lines of a program's output as they come, each cut at a bound.
class LineReader
{
public:
    LineReader(int fd, qsizetype maxLine, const std::function<void(const QByteArray &)> &onLine)
        : fd_(fd), maxLine_(maxLine), onLine_(onLine)
    {}

    // Reads what is there now; false at the end of the output.
    bool readAvailable()
    {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                take(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            finish();
            return false;
        }
    }

    void finish()
    {
        if (!line_.isEmpty() || skipping_)
            deliver();
    }

private:
    void take(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] == '\n')
                deliver();
            else if (line_.size() < maxLine_)
                line_ += data[i];
            else
                skipping_ = true;
        }
    }
    void deliver()
    {
        if (onLine_)
            onLine_(line_);
        line_.clear();
        skipping_ = false;
    }

    int fd_;
    qsizetype maxLine_;
    const std::function<void(const QByteArray &)> &onLine_;
    QByteArray line_;
    bool skipping_ = false;
};

RunResult resultOf(int status)
{
    RunResult result;
    result.outcome = RunOutcome::Ended;
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// The same wait without an application object: the output and the child
// polled in turn.
bool waitPolling(pid_t pid, int timeoutMs, LineReader &reader, int fd, int &status)
{
    QDeadlineTimer deadline(timeoutMs);
    bool open = true;
    while (!deadline.hasExpired()) {
        if (open) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 10);
            open = reader.readAvailable();
        } else {
            ::usleep(10000);
        }
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
    }
    return false;
}

} // namespace

RunResult RunReadingAtMost(const QStringList &command, int timeoutMs,
                           const std::function<void(const QByteArray &)> &onLine)
{
    constexpr qsizetype kMaxLineBytes = 4096;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = spawnCommand(command, ShowHidden, true, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    LineReader reader(fds[0], kMaxLineBytes, onLine);
    int status = 0;
    bool ended = false;
    if (QCoreApplication::instance()) {
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] {
            if (!reader.readAvailable())
                notifier.setEnabled(false);
        });
        ended = waitInLoop(pid, timeoutMs, &status);
    } else {
        ended = waitPolling(pid, timeoutMs, reader, fds[0], status);
    }
    RunResult result;
    if (ended) {
        // What it wrote last; a process it left behind may still hold the
        // pipe, so only what is there now.
        reader.readAvailable();
        reader.finish();
        result = resultOf(status);
    } else {
        ::kill(-pid, SIGKILL);
        reap(pid);
        result.outcome = RunOutcome::TimedOut;
    }
    ::close(fds[0]);
    return result;
}

} // namespace vx9

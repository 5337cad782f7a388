#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace vx9::cli {

// Exit code of every command given wrong arguments.
constexpr int kUsageError = 2;

// Writes the bytes as they are and flushes at once: scripts read the tool's
// lines while it runs (the stand-in companion prints one per request).
inline void print(FILE *to, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// A line for the user, on stderr: stdout holds only what scripts read.
inline void tell(const QString &line)
{
    print(stderr, line.toUtf8() + '\n');
}

// A command that could not do its work: why, on stderr; returns the exit
// code for it.
inline int fail(const QString &why)
{
    print(stderr, "vx9dico-tool: " + why.toUtf8() + '\n');
    return 1;
}

// Wrong arguments: why, then the use of the command, on stderr; returns the
// exit code for them.
inline int usageError(const QString &why, const QByteArray &usage)
{
    print(stderr, "vx9dico-tool: " + why.toUtf8() + "\n\n" + usage);
    return kUsageError;
}

} // namespace vx9::cli

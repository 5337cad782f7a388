#pragma once

#include <QByteArray>
#include <cstdio>

namespace vx9::cli {

// Writes the bytes as they are and flushes at once: scripts read the tool's
// lines while it runs (the stand-in companion prints one per request).
inline void print(FILE *to, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace vx9::cli

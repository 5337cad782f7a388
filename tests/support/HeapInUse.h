#pragma once

#include <QtGlobal>
#include <malloc.h>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define VX9_HEAP_HIDDEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX9_HEAP_HIDDEN 1
#endif
#endif

namespace vx9::test {

// Bytes the process's heap holds now, counting large blocks mapped on their
// own; nothing when a sanitizer keeps a heap of its own that this cannot see.
inline std::optional<qint64> heapInUse()
{
#if defined(VX9_HEAP_HIDDEN)
    return std::nullopt;
#else
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
#endif
}

} // namespace vx9::test

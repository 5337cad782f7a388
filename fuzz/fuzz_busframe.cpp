// The frame reader of the message bus on any bytes, in pieces as a socket
// delivers them: the first byte says how large the pieces are. A frame read
// whole must be exactly what its header declared.
#include "platform/BusFrame.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    vx9::BusFrameReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at))) !=
            vx9::BusFrameReader::State::Incomplete)
            break;
    if (reader.state() == vx9::BusFrameReader::State::Complete) {
        const vx9::BusMessage &m = reader.message();
        const quint32 declared = qFromLittleEndian<quint32>(bytes.data() + 16);
        if (qsizetype(declared) != m.data.size() || declared > vx9::kBusMaxData ||
            (m.message != vx9::WM_COPYDATA && m.message != vx9::WM_VX9_FOREGROUND &&
             m.message != vx9::WM_VX9_OPEN) ||
            vx9::encodeBusFrame(m) != bytes.first(vx9::kBusHeaderSize + m.data.size()))
            std::abort();
        // The paths a second start hands over: bounded whatever the data.
        if (m.message == vx9::WM_VX9_OPEN &&
            vx9::decodeDocumentPaths(m.data).size() > vx9::kMaxDocumentPaths)
            std::abort();
    }
    return 0;
}

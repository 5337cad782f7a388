/*
 * Packs a bus message into one little-endian byte frame, reads such a frame back from bytes
 * arriving in pieces, and packs document paths as zero-ended UTF-8. The reader collects bytes in
 * buffer_; feed tops it up to the next boundary and calls check, which alone moves the state on
 * from Incomplete. Complete and Invalid are final, so a reader serves for one frame.
 */
#include "platform/BusFrame.h"

#include "platform/RuntimeDir.h"
#include "util/Util.h"

#include <QDir>
#include <QtEndian>

namespace vx9 {

namespace {

constexpr char kMagic[4] = {'V', 'X', '9', 'M'};

enum Offset : qsizetype { Magic = 0, Message = 4, WParam = 8, DwData = 12, CbData = 16 };

// The caller makes sure that offset + 4 bytes are present; nothing is checked here.
quint32 wordAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void appendWord(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToLittleEndian(value, word);
    bytes.append(word, 4);
}

} // namespace

QByteArray encodeBusFrame(const BusMessage &message)
{
    QByteArray frame;
    frame.reserve(kBusHeaderSize + message.data.size());
    frame.append(kMagic, sizeof kMagic);
    appendWord(frame, message.message);
    appendWord(frame, message.wParam);
    appendWord(frame, message.dwData);
    appendWord(frame, static_cast<quint32>(message.data.size()));
    frame.append(message.data);
    return frame;
}

BusFrameReader::State BusFrameReader::feed(QByteArrayView bytes)
{
    // Takes the header first, so that the length is checked before any data
    // is kept, and never more than the frame holds: the rest is not ours.
    while (state_ == State::Incomplete && !bytes.isEmpty()) {
        // The target is the 20 header bytes first, then header plus data: with cbData 5 it goes
        // from 20 to 25. The length word is read only once the whole header is in the buffer.
        const qsizetype frameSize = buffer_.size() < kBusHeaderSize
                                        ? kBusHeaderSize
                                        : kBusHeaderSize + qsizetype(wordAt(buffer_, CbData));
        const qsizetype take = qMin(bytes.size(), frameSize - buffer_.size());
        buffer_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        check();
    }
    return state_;
}

qsizetype BusFrameReader::missing() const
{
    if (state_ != State::Incomplete)
        return 0;
    return (frameSize_ < 0 ? kBusHeaderSize : frameSize_) - buffer_.size();
}

BusFrameReader::State BusFrameReader::check()
{
    const qsizetype size = buffer_.size();
    // Compares only as many magic bytes as have arrived, so a wrong first byte is refused without
    // waiting for the other three.
    if (QByteArrayView(buffer_).first(qMin<qsizetype>(size, 4)) !=
        QByteArrayView(kMagic, qMin<qsizetype>(size, 4)))
        return state_ = State::Invalid;
    if (size >= Message + 4) {
        const quint32 message = wordAt(buffer_, Message);
        if (message != WM_COPYDATA && message != WM_VX9_FOREGROUND && message != WM_VX9_OPEN)
            return state_ = State::Invalid;
    }
    if (size < kBusHeaderSize)
        return state_;
    const quint32 length = wordAt(buffer_, CbData);
    if (length > kBusMaxData)
        return state_ = State::Invalid;
    // The limit above has to come first, since feed and missing take their target from this
    // length. With length 0 the frame completes in this same pass, with empty data.
    frameSize_ = kBusHeaderSize + qsizetype(length);
    if (size < kBusHeaderSize + qsizetype(length))
        return state_;
    message_.message = wordAt(buffer_, Message);
    message_.wParam = wordAt(buffer_, WParam);
    message_.dwData = wordAt(buffer_, DwData);
    message_.data = buffer_.sliced(kBusHeaderSize);
    buffer_.clear();
    return state_ = State::Complete;
}

QString busEndpointPath(quint32 handle)
{
    return JoinPath(busDir(), QStringLiteral("hwnd-%1").arg(handle));
}

QByteArray encodeDocumentPaths(const QStringList &paths)
{
    QByteArray data;
    for (const QString &path : paths)
        data += path.toUtf8() + '\0';
    return data;
}

QStringList decodeDocumentPaths(const QByteArray &data)
{
    QStringList paths;
    qsizetype from = 0;
    while (paths.size() < kMaxDocumentPaths) {
        const qsizetype end = data.indexOf('\0', from);
        if (end < 0)
            break;
        // Data "/a", zero, "/b", zero gives ends at 2 and 5. Relative paths are skipped and do not
        // count towards the limit.
        const QString path = QString::fromUtf8(data.sliced(from, end - from));
        if (QDir::isAbsolutePath(path))
            paths << path;
        from = end + 1;
    }
    return paths;
}

} // namespace vx9

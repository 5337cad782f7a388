#pragma once

// Decoding the Base64 text of a document's binary fields (pictures, attached
// files), whole or a piece at a time as the file is read.

#include <QByteArray>
#include <QtGlobal>

namespace vx9 {

// Base64 text to bytes, skipping every character outside the standard
// alphabet (line breaks, padding, anything stray); bits left over at the end
// are dropped.
QByteArray decodeBase64Skipping(const char *text, qsizetype size);

// The same decoding fed a piece at a time: the bytes are those of the
// pieces decoded as one text.
class Base64Stream
{
public:
    // Room for that many bytes, taken up front: room never written costs
    // no memory, and growing later would copy what is decoded.
    void reserve(qsizetype bytes);
    void feed(const char *text, qsizetype size);
    QByteArray finish();

private:
    QByteArray out_;
    qsizetype used_ = 0;
    quint32 bits_ = 0;
    int count_ = 0;
};

} // namespace vx9

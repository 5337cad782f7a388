/*
 * Pins the byte layout of a bus frame and the behaviour of its incremental reader, then the
 * packing of document paths inside a message. Small helpers build raw frames by hand, so the
 * reader is checked against bytes that did not come from the encoder. A table feeds each input
 * both whole and in single bytes and expects the same final state, and a later test joins encoder
 * and reader in a round trip.
 */
#include "platform/BusFrame.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace vx9 {
namespace {

using State = BusFrameReader::State;

// Headers are built from these four-byte little-endian words, so the expected bytes do not depend
// on the host's byte order.
QByteArray word(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Gives the 20-byte header: four magic bytes and four words. The fixed 7 and 2 fill the two words
// between message and length, so a case varies just the parts under test.
QByteArray header(const char *magic, quint32 message, quint32 length)
{
    return QByteArray(magic, 4) + word(message) + word(7) + word(2) + word(length);
}

TEST(BusFrame, EncodesTheSharedLayout)
{
    // The explicit size 3 keeps the zero byte in the data; without it the text would end after
    // "ab". In the expected dump the length word is therefore 03 and the last byte 00, while
    // 0x12345678 appears reversed as 78 56 34 12.
    const QByteArray frame =
        encodeBusFrame(BusMessage{WM_COPYDATA, 0x12345678, 2, QByteArray("ab\0", 3)});
    EXPECT_EQ(frame.toHex(' '), QByteArray("56 58 39 4d 4a 00 00 00 78 56 34 12 "
                                           "02 00 00 00 03 00 00 00 61 62 00"));
}

struct ReaderCase
{
    const char *name;
    QByteArray bytes;
    State state;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const ReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class BusFrameReaderTest : public ::testing::TestWithParam<ReaderCase>
{
};

// Whole or byte by byte, the reader comes to the same end.
TEST_P(BusFrameReaderTest, SameStateWholeOrInPieces)
{
    const ReaderCase c = GetParam();
    BusFrameReader whole;
    EXPECT_EQ(whole.feed(c.bytes), c.state);

    BusFrameReader pieces;
    // The loop does not stop at a final state, so Complete and Invalid must both survive further
    // bytes, such as the "yz" left after a one-byte message.
    for (qsizetype i = 0; i < c.bytes.size(); ++i)
        pieces.feed(c.bytes.sliced(i, 1));
    EXPECT_EQ(pieces.state(), c.state);
    if (c.state == State::Complete) {
        EXPECT_EQ(pieces.message(), whole.message());
    }
}

// Rejection must come as early as the bytes allow: "X" fails on its first byte, and an unknown
// message fails after 8 bytes, before its length has arrived. A length of kBusMaxData still waits
// for data, while one more is refused from the header alone. Cutting the header to 19 bytes leaves
// it one short.
INSTANTIATE_TEST_SUITE_P(
    Table, BusFrameReaderTest,
    ::testing::Values(
        ReaderCase{"copy_data", header("VX9M", WM_COPYDATA, 3) + "abc", State::Complete},
        ReaderCase{"foreground", header("VX9M", WM_VX9_FOREGROUND, 0), State::Complete},
        ReaderCase{"bytes_after_the_frame", header("VX9M", WM_COPYDATA, 1) + "xyz",
                   State::Complete},
        ReaderCase{"wrong_magic", header("VX9m", WM_COPYDATA, 0), State::Invalid},
        ReaderCase{"wrong_first_byte", "X", State::Invalid},
        ReaderCase{"unknown_message", header("VX9M", 0x0010, 0), State::Invalid},
        ReaderCase{"open_documents", header("VX9M", WM_VX9_OPEN, 2) + QByteArray("/\0", 2),
                   State::Complete},
        ReaderCase{"unknown_message_before_length", header("VX9M", 0x8003, 0).left(8),
                   State::Invalid},
        ReaderCase{"length_over_limit", header("VX9M", WM_COPYDATA, kBusMaxData + 1),
                   State::Invalid},
        ReaderCase{"length_at_limit_waits", header("VX9M", WM_COPYDATA, kBusMaxData),
                   State::Incomplete},
        ReaderCase{"partial_header", header("VX9M", WM_COPYDATA, 0).left(19), State::Incomplete},
        ReaderCase{"partial_data", header("VX9M", WM_COPYDATA, 4) + "abc", State::Incomplete}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BusFrame, ReaderGivesBackWhatWasEncoded)
{
    // The word with all bits set and the data with line ends and a zero byte show that nothing is
    // treated as signed, text or terminated.
    const BusMessage sent{WM_COPYDATA, 0xFFFFFFFF, 3, QByteArray("a;b\r\n\0", 6)};
    BusFrameReader reader;
    ASSERT_EQ(reader.feed(encodeBusFrame(sent) + "trailing"), State::Complete);
    EXPECT_EQ(reader.message(), sent);
    // One message per connection: what follows changes nothing.
    EXPECT_EQ(reader.feed(encodeBusFrame(BusMessage{WM_VX9_FOREGROUND, 0, 0, {}})),
              State::Complete);
    EXPECT_EQ(reader.message(), sent);
}

// What a second start hands over: absolute paths only, each whole (ended by
// its zero byte), in order, and never more than one window can take.
TEST(BusFrame, DocumentPathsComeBackAsSent)
{
    const QStringList paths{QStringLiteral("/home/anna/Dichiarazioni/Negozio è.DCX"),
                            QStringLiteral("/tmp/a.DCX")};
    EXPECT_EQ(decodeDocumentPaths(encodeDocumentPaths(paths)), paths);

    // Sizes are explicit because the entries contain zero bytes. In the third case 12 counts up to
    // the final "C", so the second path has no terminator and is dropped rather than opened under
    // a cut name.
    const struct
    {
        const char *name;
        QByteArray data;
        QStringList paths;
    } cases[] = {
        {"empty", {}, {}},
        {"relative_dropped", QByteArray("a.DCX\0/b.DCX\0", 13), {QStringLiteral("/b.DCX")}},
        {"unterminated_dropped", QByteArray("/a.DCX\0/b.DC", 12), {QStringLiteral("/a.DCX")}},
        {"empty_entries_dropped", QByteArray("\0\0/a\0", 5), {QStringLiteral("/a")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeDocumentPaths(c.data), c.paths) << c.name;

    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += "/d" + QByteArray::number(i) + '\0';
    const QStringList taken = decodeDocumentPaths(many);
    ASSERT_EQ(taken.size(), kMaxDocumentPaths);
    // Numbering starts at 0, so this last entry proves that the first paths are kept and the
    // surplus at the end is dropped.
    EXPECT_EQ(taken.last(), QStringLiteral("/d%1").arg(kMaxDocumentPaths - 1));
}

} // namespace
} // namespace vx9

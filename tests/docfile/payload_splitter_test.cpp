#include "docfile/PayloadSplitter.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

using namespace vx9;

namespace {

struct Split
{
    bool handled = false;
    QByteArray copy;
    std::vector<QByteArray> payloads;
};

// The text fed to the lexer in pieces of `piece` bytes, CDATA texts of
// `setAsideFrom` bytes or more set aside.
Split split(const QByteArray &text, qsizetype piece, qsizetype setAsideFrom)
{
    Split out;
    QByteArray buffer(text.size(), '\0');
    PayloadSplitter splitter(buffer.data(), buffer.size(), out.payloads, setAsideFrom);
    bool fed = true;
    for (qsizetype at = 0; fed && at < text.size(); at += piece)
        fed = splitter.feed(text.constData() + at, std::min(piece, text.size() - at));
    qsizetype length = 0;
    out.handled = fed && splitter.finish(length);
    if (out.handled)
        out.copy = buffer.left(length);
    return out;
}

struct Case
{
    const char *name;
    QByteArray text;
    bool handled;
    QByteArray copy;                  // when handled
    std::vector<QByteArray> payloads; // when handled
};

const QByteArray kLong = QByteArray("0123456789ab").toBase64(); // 16 characters

} // namespace

// Long CDATA texts become references to their decoded bytes, whatever the
// markup around them and wherever the pieces are cut; texts the lexer does
// not follow are refused, to be parsed as they stand.
TEST(PayloadSplitter, SetsLongCdataTextsAsideAndCopiesTheRest)
{
    const std::vector<Case> cases = {
        {"ShortCdataStays", "<a><![CDATA[QUJD]]></a>", true, "<a><![CDATA[QUJD]]></a>", {}},
        {"LongCdataSetAside",
         "<a><![CDATA[" + kLong + "]]></a>",
         true,
         "<a><![CDATA[\x01"
         "0]]></a>",
         {"0123456789ab"}},
        {"TwoLongTextsNumbered",
         "<a><![CDATA[" + kLong + "]]><![CDATA[" + kLong + "\r\n]]></a>",
         true,
         "<a><![CDATA[\x01"
         "0]]><![CDATA[\x01"
         "1]]></a>",
         {"0123456789ab", "0123456789ab"}},
        {"MarkupInsideQuotesAndComments",
         "<?x ?><!-- <![CDATA[ --><a b=\"<![CDATA[\" c='>'/>",
         true,
         "<?x ?><!-- <![CDATA[ --><a b=\"<![CDATA[\" c='>'/>",
         {}},
        {"ShortTextStartingWithTheMarkIsSetAside",
         "<a><![CDATA[\x01QUJD]]></a>",
         true,
         "<a><![CDATA[\x01"
         "0]]></a>",
         {"ABC"}},
        {"DocumentTypeRefused", "<!DOCTYPE a><a/>", false, {}, {}},
        {"ZeroByteRefused", QByteArray("<a>\0</a>", 8), false, {}, {}},
        {"EndsInsideALongCdataRefused", "<a><![CDATA[" + kLong, false, {}, {}},
    };
    for (const Case &c : cases) {
        for (qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1000)}) {
            const Split s = split(c.text, piece, 16);
            EXPECT_EQ(s.handled, c.handled) << c.name << " piece " << piece;
            if (!c.handled || !s.handled)
                continue;
            EXPECT_EQ(s.copy, c.copy) << c.name << " piece " << piece;
            EXPECT_EQ(s.payloads, c.payloads) << c.name << " piece " << piece;
        }
    }
}

#pragma once

// The lexer in front of the XML parser: it copies a document's text, read a
// piece at a time, into the parser's buffer and sets its long CDATA texts
// aside, decoded, so that the text is never held whole beside its bytes.

#include "docfile/Base64.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace vx9 {

// Starts a CDATA text that stands for decoded bytes set aside.
constexpr char kReferenceMark = '\x01';

// The text of a document, read a piece at a time, copied into the parser's
// buffer with every long CDATA text (and every one that starts with the
// reference mark) replaced by the mark and the number of its decoded bytes.
// The lexical states are XML's: character data, tags with their quoted
// attribute values, comments, processing instructions and CDATA sections.
// A document type declaration, "<!" starting anything else or a zero byte
// stops the copy: such text is parsed as it stands.
class PayloadSplitter
{
public:
    // The copy goes to `out`, of `room` bytes (the whole text's size); the
    // decoded bytes of every CDATA text of `setAsideFrom` bytes or more to
    // `payloads`, numbered by their place there.
    PayloadSplitter(char *out, qsizetype room, std::vector<QByteArray> &payloads,
                    qsizetype setAsideFrom)
        : out_(out), room_(room), payloads_(payloads), setAsideFrom_(setAsideFrom)
    {}

    // False when the text is one this copy does not handle. A zero byte
    // ends the text for the parser, wherever it stands: such text is
    // parsed as it stands.
    bool feed(const char *p, qsizetype n);

    // The length of the text copied; false when it did not end where the
    // copy could follow it (inside a CDATA text the copy set aside).
    bool finish(qsizetype &length);

private:
    enum class State {
        Content,
        Open,
        Bang,
        Comment,
        Instruction,
        Tag,
        DoubleQuoted,
        SingleQuoted,
        Cdata
    };

    // One step in the current state from `p`, before `end`; the byte where
    // the next step starts.
    const char *step(const char *p, const char *end);
    const char *content(const char *p, const char *end);
    const char *open(const char *p);
    const char *bang(const char *p);
    const char *comment(const char *p, const char *end);
    const char *instruction(const char *p);
    const char *tag(const char *p);
    const char *quoted(const char *p, const char *end);
    const char *cdata(const char *p, const char *end);

    bool stop();
    void put(const char *p, qsizetype n);
    void beginCdata();
    void cdataText(const char *p, qsizetype n);
    void divert();
    void endCdata();

    char *const out_;
    const qsizetype room_;
    std::vector<QByteArray> &payloads_;
    const qsizetype setAsideFrom_;
    qsizetype used_ = 0;
    State state_ = State::Content;
    int matched_ = 0;
    bool stopped_ = false;
    qsizetype contentStart_ = 0;
    bool decoding_ = false;
    qsizetype pieceAt_ = 0; // offset in the text of the current piece
    const char *pieceStart_ = nullptr;
    const char *at_ = nullptr; // the byte being looked at
    Base64Stream stream_;
};

} // namespace vx9

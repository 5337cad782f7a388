/*
 * Copies an XML text that arrives in pieces and replaces its long CDATA texts by short references,
 * decoding their Base64 on the way. feed() drives a state machine whose state, match count and
 * output position last from one piece to the next, so markup may be cut anywhere. Text it cannot
 * follow sets stopped_, and the caller then parses the original whole. finish() must follow the
 * last piece and gives the length of the copy.
 */
#include "docfile/PayloadSplitter.h"

#include <cstring>

namespace vx9 {

bool PayloadSplitter::feed(const char *p, qsizetype n)
{
    // A zero byte cannot belong to the ASCII-compatible text this scanner follows, so the split is
    // given up.
    if (std::memchr(p, 0, size_t(n)))
        return stop();
    const char *const end = p + n;
    pieceStart_ = p;
    // Adds the piece's length only on return: during the loop pieceAt_ is still the offset of the
    // piece's first byte in the whole text, as divert() needs.
    struct Advance
    {
        qsizetype &at;
        qsizetype n;
        ~Advance() { at += n; }
    } advance{pieceAt_, n};
    // A step may return p unmoved, as open() does for a tag; it has then changed the state or
    // stopped, so the loop cannot hang.
    while (p < end && !stopped_) {
        at_ = p;
        p = step(p, end);
    }
    return !stopped_;
}

bool PayloadSplitter::finish(qsizetype &length)
{
    // A text that ends inside a CDATA being decoded has no reference in the copy yet. An unclosed
    // short one was copied as it stands and is left to the parser.
    if (stopped_ || (state_ == State::Cdata && decoding_))
        return false;
    length = used_;
    return true;
}

const char *PayloadSplitter::step(const char *p, const char *end)
{
    switch (state_) {
    case State::Content:
        return content(p, end);
    case State::Open:
        return open(p);
    case State::Bang:
        return bang(p);
    case State::Comment:
        return comment(p, end);
    case State::Instruction:
        return instruction(p);
    case State::Tag:
        return tag(p);
    case State::DoubleQuoted:
    case State::SingleQuoted:
        return quoted(p, end);
    case State::Cdata:
        return cdata(p, end);
    }
    return end;
}

const char *PayloadSplitter::content(const char *p, const char *end)
{
    const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
    const char *stop = lt ? lt + 1 : end;
    put(p, stop - p);
    if (lt)
        state_ = State::Open;
    return stop;
}

const char *PayloadSplitter::open(const char *p)
{
    if (*p == '!') {
        state_ = State::Bang;
        matched_ = 0;
    } else if (*p == '?') {
        state_ = State::Instruction;
        matched_ = 0;
    } else {
        state_ = State::Tag;
        return p; // the byte belongs to the tag
    }
    put(p, 1);
    return p + 1;
}

// "<!--" or "<![CDATA[", matched a byte at a time.
const char *PayloadSplitter::bang(const char *p)
{
    // `matched_` is the number of letters of "[CDATA[" found so far, or -1 after the first dash of
    // a comment. Anything else, such as a document type declaration, stops the splitter.
    static const char cdata[] = "[CDATA[";
    if (matched_ == 0 && *p == '-') {
        matched_ = -1;
    } else if (matched_ == -1) {
        if (*p != '-') {
            stop();
            return p;
        }
        state_ = State::Comment;
        matched_ = 0;
    } else if (matched_ >= 0 && *p == cdata[matched_]) {
        if (++matched_ == 7) {
            put(p, 1);
            beginCdata();
            return p + 1;
        }
    } else {
        stop();
        return p;
    }
    put(p, 1);
    return p + 1;
}

// Ends at "-->"; `matched_` counts the dashes just seen.
const char *PayloadSplitter::comment(const char *p, const char *end)
{
    // Two or more dashes are accepted, so "--->" closes the comment too.
    if (*p == '>' && matched_ >= 2) {
        state_ = State::Content;
    } else if (*p == '-') {
        ++matched_;
    } else {
        const char *dash = static_cast<const char *>(std::memchr(p, '-', size_t(end - p)));
        const char *stop = dash ? dash : end;
        put(p, stop - p);
        matched_ = 0;
        return stop;
    }
    put(p, 1);
    return p + 1;
}

const char *PayloadSplitter::instruction(const char *p)
{
    if (*p == '>' && matched_ == 1)
        state_ = State::Content;
    matched_ = *p == '?' ? 1 : 0;
    put(p, 1);
    return p + 1;
}

const char *PayloadSplitter::tag(const char *p)
{
    // Quoted values have states of their own, so a ">" or "<![CDATA[" inside one is copied as
    // plain text.
    if (*p == '"' || *p == '\'')
        state_ = *p == '"' ? State::DoubleQuoted : State::SingleQuoted;
    else if (*p == '>')
        state_ = State::Content;
    put(p, 1);
    return p + 1;
}

const char *PayloadSplitter::quoted(const char *p, const char *end)
{
    const char q = state_ == State::DoubleQuoted ? '"' : '\'';
    const char *close = static_cast<const char *>(std::memchr(p, q, size_t(end - p)));
    const char *stop = close ? close + 1 : end;
    put(p, stop - p);
    if (close)
        state_ = State::Tag;
    return stop;
}

const char *PayloadSplitter::cdata(const char *p, const char *end)
{
    // Brackets are counted across pieces, and more than two still close: in "]]]>" the first one
    // belongs to the text.
    if (*p == '>' && matched_ >= 2) {
        endCdata();
        return p + 1;
    }
    if (*p == ']') {
        ++matched_;
        cdataText(p, 1);
        return p + 1;
    }
    const char *bracket = static_cast<const char *>(std::memchr(p, ']', size_t(end - p)));
    const char *stop = bracket ? bracket : end;
    cdataText(p, stop - p);
    matched_ = 0;
    return stop;
}

bool PayloadSplitter::stop()
{
    stopped_ = true;
    return false;
}

void PayloadSplitter::put(const char *p, qsizetype n)
{
    // Only short texts that start with the reference mark can make the
    // copy longer than the text; such a text is parsed as it stands.
    if (n > room_ - used_) {
        stopped_ = true;
        return;
    }
    std::memcpy(out_ + used_, p, size_t(n));
    used_ += n;
}

void PayloadSplitter::beginCdata()
{
    state_ = State::Cdata;
    matched_ = 0;
    contentStart_ = used_;
    decoding_ = false;
}

// The CDATA text is copied until it proves long; from then on it goes
// to the decoder, the part copied first taken back.
void PayloadSplitter::cdataText(const char *p, qsizetype n)
{
    if (decoding_) {
        stream_.feed(p, n);
        return;
    }
    put(p, n);
    // With a limit of 65536, a run of 100000 bytes is first copied whole and then moved to the
    // decoder at once; later runs go there directly.
    if (used_ - contentStart_ >= setAsideFrom_)
        divert();
}

void PayloadSplitter::divert()
{
    // The payload is at most what the text still holds.
    const qsizetype left = room_ - (pieceAt_ + (at_ - pieceStart_));
    // Four Base64 characters give three bytes, and the last 3 covers the rounding: 1200 characters
    // reserve 903 bytes. The run just copied is counted twice, which only makes the reserve
    // larger.
    stream_.reserve((left + used_ - contentStart_) / 4 * 3 + 3);
    stream_.feed(out_ + contentStart_, used_ - contentStart_);
    // Frees the copied part for the reference, so it must come after the decoder has been fed from
    // it.
    used_ = contentStart_;
    decoding_ = true;
}

void PayloadSplitter::endCdata()
{
    // The "]]" before the closing ">" went in as text: the decoder skips
    // them, the copy drops them.
    if (!decoding_) {
        used_ -= 2;
        // A short text that starts with the mark would later be read as a reference, so it is set
        // aside whatever its length.
        if (used_ > contentStart_ && out_[contentStart_] == kReferenceMark)
            divert();
    }
    if (decoding_) {
        payloads_.push_back(stream_.finish());
        // The number is the payload's index in payloads_: the third one set aside is written as
        // the mark followed by "2".
        const QByteArray mark = kReferenceMark + QByteArray::number(payloads_.size() - 1);
        put(mark.constData(), mark.size());
        decoding_ = false;
    }
    put("]]>", 3);
    state_ = State::Content;
    matched_ = 0;
}

} // namespace vx9

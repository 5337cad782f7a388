/*
 * Reads RTF bytes in one forward pass and turns them into edits on a QTextDocument. run() sends
 * braces to the group stack, backslashes to controlWord() or controlSymbol(), and the rest to
 * textByte(); st_.dest then decides whether the input is body text, a table entry or skipped.
 * Words in body text are looked up in a table of actions, while the font and colour tables have
 * handlers of their own. Three members cut across these paths: overflow_ counts groups nested too
 * deep, ucSkip_ the fallback characters still to drop, and groupStart_ tells whether a destination
 * word may still take effect. ReadRtf() is the way in, and sends input without an RTF header to a
 * plain-text path.
 */
#include "rtf/RtfReader.h"

#include "rtf/RtfKeywords.h"
#include "rtf/RtfParser.h"
#include "util/Cp1252.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextDocument>

#include <algorithm>
#include <utility>

Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace vx9::rtf {

namespace {

// A length in the input can be as large as an int. Properties that may be negative (\fi, \sl) pass
// -kMaxTwips as the lower bound; for the others a negative length becomes 0.
int clampTwips(int v, int low = 0)
{
    return std::clamp(v, low, kMaxTwips);
}

// ASCII only and independent of the locale, so an accented byte ends a control word instead of
// joining it.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Invalid sequences come back as U+FFFD, which does not encode to them.
bool isUtf8(const QByteArray &data)
{
    return QString::fromUtf8(data).toUtf8() == data;
}

// Gives -1 for anything but a hex digit, which lets controlSymbol() test both digits before it
// consumes them.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Reader::Reader(const QByteArray &in, QTextDocument &doc, const RtfDefaults &defaults)
    : in_(in), cursor_(&doc), defaults_(defaults)
{
    // Asking the document for its layout would make one and lay the document
    // out, which needs fonts: only a layout the caller made has a device.
    const auto *layout =
        doc.findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    const QPaintDevice *device = layout ? layout->paintDevice() : nullptr;
    deviceDpi_ = device ? device->logicalDpiX() : qt_defaultDpiX();
    verticalDpi_ = qt_defaultDpiY();
    tabDpi_ = qt_defaultDpiX();
    // RTF keeps its letters 7-bit or in its code page; a text typed in a UTF-8
    // file (a block of our own template) is told apart by being valid UTF-8,
    // which single-byte accented text practically never is.
    rawUtf8_ = std::any_of(in.begin(), in.end(), [](char c) { return c & 0x80; }) && isUtf8(in);
}

// pos_ moves past a byte before that byte is dispatched, so each handler starts on the byte after
// the one that chose it and leaves pos_ after what it consumed.
void Reader::run(qsizetype start)
{
    pos_ = start;
    // Opened for the whole reading; both ways out of this method go through finish().
    cursor_.beginEditBlock();
    const qsizetype n = in_.size();
    while (pos_ < n) {
        const char c = in_.at(pos_++);
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            // False means the outermost group has just closed or a brace had no partner. Whatever
            // follows in the input is not read.
            if (!closeGroup()) {
                finish();
                return;
            }
            break;
        case '\\':
            controlWord();
            break;
        // A bare line end only wraps the RTF source. An escaped one, in controlSymbol(), does end
        // a paragraph.
        case '\r':
        case '\n':
            break;
        default:
            textByte(c, false);
            break;
        }
    }
    finish(); // unbalanced: what was read so far stays
}

void Reader::openGroup()
{
    // Has to come before the state changes: bytes still waiting belong to the text ahead of the
    // brace.
    decodeBytes();
    ucSkip_ = 0;
    // Groups past kMaxDepth are counted, not stored. With the stack full, three more '{' make
    // overflow_ 3 and the three matching '}' bring it back to 0 without a pop, so the stored
    // groups stay paired with their own braces. Text and words in between are dropped.
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
    // Set after the push and cleared by the first word or text byte, so that only a word at the
    // head of the group can name a destination.
    groupStart_ = true;
}

bool Reader::closeGroup()
{
    ucSkip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    if (stack_.empty())
        return false;
    decodeBytes();
    // Stores a last entry that lacks its ';'. This must run while st_ still says FontTable, before
    // the outer state comes back.
    if (st_.dest == Dest::FontTable)
        commitFont();
    st_ = std::move(stack_.back());
    stack_.pop_back();
    return !stack_.empty();
}

// Reads letters, an optional signed number and one delimiting space, then calls word(). For
// "\fi-360 Text" that is word("fi", true, -360), with pos_ left on the 'T'.
void Reader::controlWord()
{
    const qsizetype n = in_.size();
    if (pos_ >= n)
        return;
    const char c = in_.at(pos_);
    if (!isLetter(c)) {
        ++pos_;
        controlSymbol(c);
        return;
    }
    const qsizetype start = pos_;
    while (pos_ < n && isLetter(in_.at(pos_)))
        ++pos_;
    const qsizetype length = pos_ - start;
    bool negative = false;
    // A '-' belongs to the word only when a digit follows. In "\par-" it stays in the input and is
    // read as text.
    if (pos_ + 1 < n && in_.at(pos_) == '-' && isDigit(in_.at(pos_ + 1))) {
        negative = true;
        ++pos_;
    }
    bool hasParam = false;
    long long value = 0;
    while (pos_ < n && isDigit(in_.at(pos_))) {
        hasParam = true;
        // Stops growing once past the int range, so no run of digits can overflow, yet the digits
        // are still consumed. 99999999999 stops at 9999999999 and is then cut to 2147483647; its
        // negative fits an int too.
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (in_.at(pos_) - '0');
        ++pos_;
    }
    // Only one space is the delimiter; a second one is text.
    if (pos_ < n && in_.at(pos_) == ' ')
        ++pos_;
    value = std::min(value, 0x7FFFFFFFLL);
    if (negative)
        value = -value;
    // Binary data may hold bytes that look like braces and would upset the count in overflow_.
    // Other three-letter words also get through here, and word() drops them.
    if (overflow_ > 0 && length != 3) // only \bin matters where all is skipped
        return;
    // pos_ is already past the word and its number, so an overlong word vanishes without being
    // shown.
    if (length > kMaxWordLength)
        return;
    word(std::string_view(in_.constData() + start, std::size_t(length)), hasParam, int(value));
}

void Reader::controlSymbol(char c)
{
    // "\'e9" gives 14 * 16 + 9 = 233, passed on as a literal byte. If either digit is missing or
    // wrong, only the \' is dropped and what follows is read as ordinary input.
    if (c == '\'') {
        const qsizetype n = in_.size();
        const int high = pos_ < n ? hexValue(in_.at(pos_)) : -1;
        const int low = pos_ + 1 < n ? hexValue(in_.at(pos_ + 1)) : -1;
        if (high < 0 || low < 0)
            return;
        pos_ += 2;
        textByte(char(high * 16 + low), true);
        return;
    }
    if (c == '\\' || c == '{' || c == '}') {
        textByte(c, true);
        return;
    }
    if (overflow_ > 0)
        return;
    // A control symbol counts as one fallback character, whatever it would have done.
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (c) {
    case '*':
        // \* marks a destination that readers may ignore. The whole group is skipped here, even
        // when its word is a known one, until the closing brace restores st_.
        st_.dest = Dest::Skip;
        break;
    case '~':
        addText(QString(QChar(QChar::Nbsp)));
        break;
    case '-':
        addText(QString(QChar(QChar::SoftHyphen)));
        break;
    case '_':
        addText(QString(QChar(0x2011)));
        break;
    // A backslash before a line end means \par. With CR LF the CR makes the break, and run() then
    // ignores the LF as a bare line end.
    case '\r':
    case '\n':
        if (st_.dest == Dest::Text)
            paragraphBreak();
        break;
    case '\t':
        addText(QStringLiteral("\t"));
        break;
    default:
        break;
    }
}

// `literal` marks a byte that came escaped. It keeps such a byte from acting as a separator, from
// being read as UTF-8 and from being dropped as a control character.
void Reader::textByte(char c, bool literal)
{
    if (overflow_ > 0)
        return;
    groupStart_ = false;
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (st_.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        // Only a bare ';' ends the entry; one written as \'3b is part of the font's name.
        if (c == ';' && !literal)
            commitFont();
        else
            fontName_.append(c);
        return;
    case Dest::ColorTable:
        if (c == ';' && !literal)
            commitColor();
        return;
    case Dest::Text:
        break;
    }
    // Unescaped bytes from 0x80 up go in as UTF-8 (code page 65001) when the whole input is UTF-8.
    // Escaped ones use codePage() even then. Unescaped control characters other than the tab are
    // dropped.
    if (c == '\t')
        addText(QStringLiteral("\t"));
    else if (static_cast<unsigned char>(c) >= 0x80 && !literal && rawUtf8_)
        addByte(c, 65001);
    else if (static_cast<unsigned char>(c) >= 0x20 || literal)
        addByte(c, codePage());
}

void Reader::word(std::string_view name, bool hasParam, int param)
{
    const Kw kw = keyword(name);
    // Tested ahead of the overflow and fallback checks, because the raw bytes must be jumped over
    // in every state: read as RTF, they could open or close groups.
    if (kw == Kw::Bin) {
        // Binary data counts as one fallback character and is never text.
        const qsizetype skip = hasParam ? std::max(0, param) : 0;
        pos_ = std::min(in_.size(), pos_ + skip);
        if (ucSkip_ > 0)
            --ucSkip_;
        return;
    }
    if (overflow_ > 0)
        return;
    // A whole control word, with its number and delimiter, counts as one fallback character.
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    // A destination word starts its group; the same letters later on are
    // properties (\ts of a table row is not the table-style destination).
    const bool first = std::exchange(groupStart_, false);
    switch (st_.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        fontTableWord(kw, param, first);
        return;
    case Dest::ColorTable:
        colorTableWord(kw, param);
        return;
    case Dest::Text:
        break;
    }
    // A word whose slot has no action is ignored. The last argument is the on/off reading of a
    // toggle: \b and \b1 switch it on, \b0 off.
    const WordEntry &entry = words_[std::size_t(kw)];
    if (entry.action)
        entry.action(*this, WordArgs{hasParam, param, first, !hasParam || param != 0}, entry.value);
}

void Reader::fontTableWord(Kw kw, int param, bool first)
{
    switch (kw) {
    // In a table without inner groups \f is also what separates entries, so the previous font is
    // stored before its number is overwritten.
    case Kw::F:
        commitFont();
        fontId_ = param;
        break;
    case Kw::FCharset:
        fontCharset_ = param;
        break;
    case Kw::Cpg:
        fontCpg_ = param;
        break;
    // Skips a nested group only; its closing brace brings the FontTable destination back, with the
    // name gathered so far untouched.
    case Kw::SkipDest:
        if (first)
            st_.dest = Dest::Skip;
        break;
    default:
        break; // \u too: the 8-bit name that follows a Unicode one is enough
    }
}

void Reader::colorTableWord(Kw kw, int param)
{
    const int level = std::clamp(param, 0, 255);
    switch (kw) {
    case Kw::Red:
        red_ = level;
        break;
    case Kw::Green:
        green_ = level;
        break;
    case Kw::Blue:
        blue_ = level;
        break;
    default:
        return;
    }
    // Set by a colour component alone, so an empty entry, a lone ';' at the head of the table, can
    // be told from a black one written as 0, 0, 0.
    colorGiven_ = true;
}

const WordTable &Reader::bodyWords()
{
    // Filled on the first call and constant afterwards. Slots that the four functions leave alone
    // keep an empty action, which word() tests for.
    static const WordTable table = [] {
        WordTable t{};
        documentWords(t);
        breakWords(t);
        characterWords(t);
        paragraphWords(t);
        return t;
    }();
    return table;
}

namespace {

WordEntry &at(WordTable &table, Kw kw)
{
    return table[std::size_t(kw)];
}

} // namespace

// Code pages, Unicode letters, the destinations and the font. \listtext, the
// bullet or number the writer computed, has no action: it is shown as text.
void Reader::documentWords(WordTable &t)
{
    // The number beside an action is handed back to it as its last argument, so one lambda serves
    // four words. \ansi must be filled first, since the next three lines copy its action.
    at(t, Kw::Ansi) = {[](Reader &r, const WordArgs &, int cp) { r.ansiCodePage_ = cp; }, 1252};
    at(t, Kw::Mac) = {at(t, Kw::Ansi).action, 10000};
    at(t, Kw::Pc) = {at(t, Kw::Ansi).action, 437};
    at(t, Kw::Pca) = {at(t, Kw::Ansi).action, 850};
    // Without a positive number the code page set earlier stays.
    at(t, Kw::AnsiCpg) = {[](Reader &r, const WordArgs &w, int) {
        if (w.hasParam && w.param > 0)
            r.ansiCodePage_ = w.param;
    }};
    at(t, Kw::Deff) = {[](Reader &r, const WordArgs &w, int) { r.defaultFont_ = w.param; }};
    at(t,
       Kw::Uc) = {[](Reader &r, const WordArgs &w, int) { r.st_.uc = std::clamp(w.param, 0, 16); }};
    at(t, Kw::U) = {[](Reader &r, const WordArgs &w, int) {
        const int code = w.param < 0 ? w.param + 65536 : w.param;
        if (code >= 0xF000 && code <= 0xF0FF) // a symbol font's picture, by its byte
            r.addText(r.symbolText(code - 0xF000));
        else if (code >= 0 && code <= 0xFFFF)
            r.addText(QString(QChar(char16_t(code))));
        r.ucSkip_ = r.st_.uc;
    }};
    at(t, Kw::SkipDest) = {[](Reader &r, const WordArgs &w, int) {
        if (w.first)
            r.st_.dest = Dest::Skip;
    }};
    at(t, Kw::FldInst) = at(t, Kw::SkipDest);
    // Clears the entry being gathered. The first \f calls commitFont() before any font has been
    // read, and a fontId_ of -1 marks that case.
    at(t, Kw::FontTable) = {[](Reader &r, const WordArgs &w, int) {
        if (!w.first)
            return;
        r.st_.dest = Dest::FontTable;
        r.fontId_ = -1;
        r.fontCharset_ = -1;
        r.fontCpg_ = 0;
        r.fontName_.clear();
    }};
    // Empties the list first, so that a second colour table replaces the first and \cf numbers
    // count from its own start.
    at(t, Kw::ColorTable) = {[](Reader &r, const WordArgs &w, int) {
        if (!w.first)
            return;
        r.st_.dest = Dest::ColorTable;
        r.colors_.clear();
        r.red_ = r.green_ = r.blue_ = 0;
        r.colorGiven_ = false;
    }};
    at(t, Kw::F) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.font = w.param; }};
}

// Paragraph, row and cell ends, and the words that stand for one character.
void Reader::breakWords(WordTable &t)
{
    at(t, Kw::Par) = {[](Reader &r, const WordArgs &, int) { r.paragraphBreak(); }};
    // A page break becomes at most a paragraph end. After "\par\page" a break is already pending,
    // so no empty paragraph is added.
    at(t, Kw::Page) = {[](Reader &r, const WordArgs &, int) {
        if (r.blockHasContent_ && !r.pendingBreak_)
            r.paragraphBreak();
    }};
    at(t, Kw::Sect) = at(t, Kw::Page);
    // \cell only raises a count. Setting it to 0 before the break keeps the row's last \cell from
    // carrying over into the next row.
    at(t, Kw::Row) = {[](Reader &r, const WordArgs &, int) {
        r.pendingCells_ = 0;
        r.paragraphBreak();
    }};
    at(t, Kw::Cell) = {[](Reader &r, const WordArgs &, int) { ++r.pendingCells_; }};
    // The character travels in the table's number slot, so a new one-character word needs only a
    // line in the list below.
    const WordAction character = [](Reader &r, const WordArgs &, int c) {
        r.addText(QString(QChar(char16_t(c))));
    };
    const std::pair<Kw, char16_t> characters[] = {
        {Kw::Line, QChar::LineSeparator},
        {Kw::Tab, u'\t'},
        {Kw::Emdash, 0x2014},
        {Kw::Endash, 0x2013},
        {Kw::Lquote, 0x2018},
        {Kw::Rquote, 0x2019},
        {Kw::Ldblquote, 0x201C},
        {Kw::Rdblquote, 0x201D},
        {Kw::Bullet, 0x2022},
        {Kw::Emspace, 0x2003},
        {Kw::Enspace, 0x2002},
        {Kw::Qmspace, 0x2005},
        {Kw::Zwj, 0x200D},
        {Kw::Zwnj, 0x200C},
    };
    for (const auto &[kw, c] : characters)
        at(t, kw) = {character, c};
}

// Character properties.
void Reader::characterWords(WordTable &t)
{
    at(t, Kw::Plain) = {[](Reader &r, const WordArgs &, int) { r.st_.ch = CharState{}; }};
    at(t, Kw::B) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.bold = w.on; }};
    at(t, Kw::I) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.italic = w.on; }};
    at(t, Kw::Ul) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.underline = w.on; }};
    at(t, Kw::UlNone) = {[](Reader &r, const WordArgs &, int) { r.st_.ch.underline = false; }};
    at(t, Kw::Strike) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.strike = w.on; }};
    at(t, Kw::Hidden) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.hidden = w.on; }};
    at(t, Kw::Fs) = {
        [](Reader &r, const WordArgs &w, int) { r.st_.ch.halfPoints = std::max(0, w.param); }};
    // Colours are kept as table numbers, not as colours; a negative number becomes 0.
    at(t,
       Kw::Cf) = {[](Reader &r, const WordArgs &w, int) { r.st_.ch.color = std::max(0, w.param); }};
    at(t, Kw::Highlight) = {
        [](Reader &r, const WordArgs &w, int) { r.st_.ch.background = std::max(0, w.param); }};
    at(t, Kw::Cb) = at(t, Kw::Highlight);
    const WordAction vertical = [](Reader &r, const WordArgs &, int v) {
        r.st_.ch.vertical = QTextCharFormat::VerticalAlignment(v);
    };
    at(t, Kw::Super) = {vertical, QTextCharFormat::AlignSuperScript};
    at(t, Kw::Sub) = {vertical, QTextCharFormat::AlignSubScript};
    at(t, Kw::NoSuperSub) = {vertical, QTextCharFormat::AlignNormal};
}

// Paragraph properties and tab stops.
void Reader::paragraphWords(WordTable &t)
{
    // Also drops the tab stops and a pending tab kind. Character properties stay, as only \plain
    // resets those.
    at(t, Kw::Pard) = {[](Reader &r, const WordArgs &, int) { r.st_.para = ParaState{}; }};
    const WordAction align = [](Reader &r, const WordArgs &, int a) {
        r.st_.para.align = Qt::Alignment(Qt::AlignmentFlag(a));
    };
    at(t, Kw::Ql) = {align, Qt::AlignLeft};
    at(t, Kw::Qr) = {align, Qt::AlignRight};
    at(t, Kw::Qc) = {align, Qt::AlignHCenter};
    at(t, Kw::Qj) = {align, Qt::AlignJustify};
    at(t,
       Kw::Li) = {[](Reader &r, const WordArgs &w, int) { r.st_.para.left = clampTwips(w.param); }};
    at(t, Kw::Ri) = {
        [](Reader &r, const WordArgs &w, int) { r.st_.para.right = clampTwips(w.param); }};
    // A negative value is a hanging indent, so the lower bound is not 0 here.
    at(t, Kw::Fi) = {[](Reader &r, const WordArgs &w, int) {
        r.st_.para.first = clampTwips(w.param, -kMaxTwips);
    }};
    at(t, Kw::Sb) = {
        [](Reader &r, const WordArgs &w, int) { r.st_.para.before = clampTwips(w.param); }};
    at(t, Kw::Sa) = {
        [](Reader &r, const WordArgs &w, int) { r.st_.para.after = clampTwips(w.param); }};
    // The sign is kept because in RTF a negative \sl asks for an exact line height and a positive
    // one for a minimum.
    at(t, Kw::Sl) = {[](Reader &r, const WordArgs &w, int) {
        r.st_.para.lineSpacing = clampTwips(w.param, -kMaxTwips);
    }};
    at(t, Kw::SlMult) = {[](Reader &r, const WordArgs &w, int) { r.st_.para.lineMultiple = w.on; }};
    at(t, Kw::Keepn) = {[](Reader &r, const WordArgs &w, int) { r.st_.para.keepNext = w.on; }};
    // The kind comes before the position: "\tqr\tx2000" makes a right tab at 2000, and the next
    // \tx is a left one again unless told otherwise. Past 64 stops the position is dropped, but
    // the kind is still reset.
    at(t, Kw::Tx) = {[](Reader &r, const WordArgs &w, int) {
        ParaState &para = r.st_.para;
        if (para.tabs.size() < 64)
            para.tabs.push_back({clampTwips(w.param), para.nextTab});
        para.nextTab = QTextOption::LeftTab;
    }};
    const WordAction tabKind = [](Reader &r, const WordArgs &, int kind) {
        r.st_.para.nextTab = QTextOption::TabType(kind);
    };
    at(t, Kw::Tqr) = {tabKind, QTextOption::RightTab};
    at(t, Kw::Tqc) = {tabKind, QTextOption::CenterTab};
    at(t, Kw::Tqdec) = {tabKind, QTextOption::DelimiterTab};
}

namespace {

void readPlainText(const QByteArray &data, QTextCursor &cursor, const RtfDefaults &defaults)
{
    // Text of our own files is UTF-8; older memos are single-byte Windows text.
    QString text = isUtf8(data) ? QString::fromUtf8(data) : fromCp1252(data);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    // CR LF goes first; if lone CRs were replaced before it, each Windows line end would give two
    // paragraphs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCharFormat format;
    format.setFontFamilies(QStringList{defaults.family});
    format.setFontPointSize(defaults.pointSize);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A cleared document already has one block, which takes the first line, so two lines make
        // two blocks. Setting the block's character format gives the font to an empty first line
        // too.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        else
            cursor.setBlockCharFormat(format);
        cursor.insertText(cleanText(lines.at(i)), format);
    }
}

// Gives the offset of the first byte that is neither BOM nor whitespace: 5 for a BOM, CR LF and
// then "{\rtf1". For blank input it is data.size(), which sliced() still accepts.
qsizetype rtfStart(const QByteArray &data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() &&
           (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\r' || data.at(i) == '\n'))
        ++i;
    return i;
}

} // namespace

bool looksLikeRtf(const QByteArray &data)
{
    return QByteArrayView(data).sliced(rtfStart(data)).startsWith("{\\rtf");
}

void ReadRtf(const QByteArray &rtf, QTextDocument &doc, const RtfDefaults &defaults)
{
    doc.clear();
    if (!looksLikeRtf(rtf)) {
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        readPlainText(rtf, cursor, defaults);
        cursor.endEditBlock();
        return;
    }
    // One change for the layout to follow, and no undo history of the reading.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    {
        // The inner scope destroys the reader, and its cursor with it, before the caller's undo
        // setting comes back.
        Reader reader(rtf, doc, defaults);
        reader.run(rtfStart(rtf));
    }
    doc.setUndoRedoEnabled(undo);
}

} // namespace vx9::rtf

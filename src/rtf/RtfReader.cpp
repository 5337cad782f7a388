/*
 * Fills a Qt text document from RTF bytes, or from plain text when the input doesn't start as RTF.
 * One loop walks the RTF bytes once and hands braces, backslashes and text bytes to their own
 * handlers. Control words change a current state of destination, character and paragraph
 * properties; an opening brace saves a copy of it and the closing brace brings it back. That state
 * decides whether a byte becomes document text, part of a font or colour table, or nothing. Two
 * counters cut across this: one for groups nested too deep, one for the fallback characters after
 * a Unicode escape, and the order in which handlers test them matters.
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

// Qt declares these two only in a private header, so the signatures here must match the library's
// or the program won't link.
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace vx9::rtf {

namespace {

// The default lower bound turns a negative margin into 0; \fi and \sl pass -kMaxTwips to keep
// their sign. So \li-200 gives 0, \fi-360 stays -360 and \li40000 becomes 31680.
int clampTwips(int v, int low = 0)
{
    return std::clamp(v, low, kMaxTwips);
}

// Compares ASCII ranges because std::isalpha depends on the locale and is undefined for negative
// char values.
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

// Returns -1 for anything but a hex digit, which also serves the caller as its end-of-input mark.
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

// Keeps references to the input and the defaults, so both must outlive the reader. Pure ASCII also
// passes isUtf8, hence the separate test for a high byte before rawUtf8_ is set.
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

// Expects start to be the index of the outermost opening brace. Reading ends when that group
// closes, so bytes after it are ignored.
void Reader::run(qsizetype start)
{
    pos_ = start;
    cursor_.beginEditBlock();
    const qsizetype n = in_.size();
    while (pos_ < n) {
        const char c = in_.at(pos_++);
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            if (!closeGroup()) {
                finish();
                return;
            }
            break;
        case '\\':
            controlWord();
            break;
        // Raw line ends only wrap the RTF source; they neither use up a fallback character nor end
        // the start of a group.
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
    // Bytes gathered so far belong to the outer group, so they are decoded before the inner one
    // can change the state.
    decodeBytes();
    ucSkip_ = 0;
    // With 512 states saved, the next group only raises overflow_ to 1 and one inside it to 2. Two
    // closing braces bring it back to 0, and st_ is untouched throughout.
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(st_);
    groupStart_ = true;
}

// Returns false once the outermost group has closed, or on a brace that closes nothing; run stops
// on either.
bool Reader::closeGroup()
{
    ucSkip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    if (stack_.empty())
        return false;
    // Both steps must come before the restore: the bytes were read under the inner state, and
    // st_.dest afterwards is the outer group's. A font entry may end with its group instead of a
    // semicolon.
    decodeBytes();
    if (st_.dest == Dest::FontTable)
        commitFont();
    st_ = std::move(stack_.back());
    stack_.pop_back();
    return !stack_.empty();
}

// Starts just after the backslash and consumes the word, its optional number and one delimiting
// space, so that none of them turns up as text.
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
    // A minus sign belongs to the word only when a digit follows; otherwise it is left to be read
    // as text.
    if (pos_ + 1 < n && in_.at(pos_) == '-' && isDigit(in_.at(pos_ + 1))) {
        negative = true;
        ++pos_;
    }
    bool hasParam = false;
    long long value = 0;
    while (pos_ < n && isDigit(in_.at(pos_))) {
        hasParam = true;
        // Stops adding digits once the value passes the int range, but still consumes them. The
        // largest value reached, 21474836479, fits a long long and is cut to 2147483647 below.
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (in_.at(pos_) - '0');
        ++pos_;
    }
    // Only one space is the delimiter: in "\b  x" the second one is text.
    if (pos_ < n && in_.at(pos_) == ' ')
        ++pos_;
    value = std::min(value, 0x7FFFFFFFLL);
    if (negative)
        value = -value;
    if (overflow_ > 0 && length != 3) // only \bin matters where all is skipped
        return;
    if (length > kMaxWordLength)
        return;
    word(std::string_view(in_.constData() + start, std::size_t(length)), hasParam, int(value));
}

// Hex escapes and escaped braces come before the overflow and fallback tests because textByte
// makes those itself, and the two hex digits must be consumed even when the byte is dropped.
void Reader::controlSymbol(char c)
{
    if (c == '\'') {
        const qsizetype n = in_.size();
        const int high = pos_ < n ? hexValue(in_.at(pos_)) : -1;
        const int low = pos_ + 1 < n ? hexValue(in_.at(pos_ + 1)) : -1;
        // Without two hex digits nothing more is consumed and what follows is read normally. With
        // them, \'e9 gives 14 * 16 + 9 = 233.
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
    // A control symbol counts as one fallback character, whatever it stands for.
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (c) {
    // Marks a destination that readers may ignore; here its content is skipped until the closing
    // brace restores the outer destination.
    case '*':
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

// The literal flag marks bytes that came from an escape. An escaped semicolon is therefore part of
// a font name, while a bare one ends the entry.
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
        if (c == ';' && !literal)
            commitFont();
        else
            fontName_.append(c);
        return;
    case Dest::ColorTable:
        if (c == ';' && !literal)
            commitColor();
        return;
    // From here on, unescaped high bytes are taken as UTF-8 if the whole input is, escaped ones
    // always go by codePage(), and unescaped control bytes below 0x20 other than tab are dropped.
    case Dest::Text:
        break;
    }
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
    // Must come before the other tests: raw data may contain braces and backslashes, which would
    // upset the group count if parsed, even inside a skipped group. \bin5 moves on five bytes,
    // stopping at the end of input.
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
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    // A destination word starts its group; the same letters later on are
    // properties (\ts of a table row is not the table-style destination).
    const bool first = std::exchange(groupStart_, false);
    // A toggle is on without a number or with a nonzero one: \b and \b1 switch on, \b0 switches
    // off.
    const bool on = !hasParam || param != 0;
    CharState &ch = st_.ch;
    ParaState &para = st_.para;
    if (st_.dest == Dest::Skip)
        return;
    if (st_.dest == Dest::FontTable) {
        switch (kw) {
        // Hands over the entry read so far before its id is overwritten, in case no semicolon
        // closed it.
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
        case Kw::SkipDest:
            if (first)
                st_.dest = Dest::Skip;
            break;
        case Kw::U:
            break; // a Unicode font name: the 8-bit one that follows is enough
        default:
            break;
        }
        return;
    }
    if (st_.dest == Dest::ColorTable) {
        const int level = std::clamp(param, 0, 255);
        switch (kw) {
        case Kw::Red:
            red_ = level;
            colorGiven_ = true;
            break;
        case Kw::Green:
            green_ = level;
            colorGiven_ = true;
            break;
        case Kw::Blue:
            blue_ = level;
            colorGiven_ = true;
            break;
        default:
            break;
        }
        return;
    }
    switch (kw) {
    case Kw::Unknown:
        break;
    case Kw::Ansi:
        ansiCodePage_ = 1252;
        break;
    case Kw::AnsiCpg:
        if (hasParam && param > 0)
            ansiCodePage_ = param;
        break;
    case Kw::Mac:
        ansiCodePage_ = 10000;
        break;
    case Kw::Pc:
        ansiCodePage_ = 437;
        break;
    case Kw::Pca:
        ansiCodePage_ = 850;
        break;
    case Kw::Deff:
        defaultFont_ = param;
        break;
    case Kw::Uc:
        // Kept in the group's state, so the outer count returns when the group closes.
        st_.uc = std::clamp(param, 0, 16);
        break;
    case Kw::U: {
        const int code = param < 0 ? param + 65536 : param;
        if (code >= 0xF000 && code <= 0xF0FF) // a symbol font's picture, by its byte
            addText(symbolText(code - 0xF000));
        else if (code >= 0 && code <= 0xFFFF)
            addText(QString(QChar(char16_t(code))));
        ucSkip_ = st_.uc;
        break;
    }
    case Kw::Bin:
        break;
    case Kw::SkipDest:
    case Kw::FldInst:
        if (first)
            st_.dest = Dest::Skip;
        break;
    case Kw::FontTable:
        if (!first)
            break;
        st_.dest = Dest::FontTable;
        fontId_ = -1;
        fontCharset_ = -1;
        fontCpg_ = 0;
        fontName_.clear();
        break;
    case Kw::ColorTable:
        if (!first)
            break;
        st_.dest = Dest::ColorTable;
        // A later colour table replaces the earlier one rather than adding to it.
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        break;
    case Kw::ListText:
        break; // the bullet or number the writer computed: shown as text
    case Kw::F:
        ch.font = param;
        break;
    case Kw::FCharset:
    case Kw::Cpg:
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        break;
    case Kw::Par:
        paragraphBreak();
        break;
    case Kw::Page:
    case Kw::Sect:
        // Page and section breaks become at most a paragraph break, and none when the block is
        // empty or a break is already waiting.
        if (blockHasContent_ && !pendingBreak_)
            paragraphBreak();
        break;
    case Kw::Row:
        // Cells still counted at the end of the row are dropped, so they don't carry over into the
        // next paragraph.
        pendingCells_ = 0;
        paragraphBreak();
        break;
    case Kw::Cell:
        ++pendingCells_;
        break;
    case Kw::Line:
        addText(QString(QChar(QChar::LineSeparator)));
        break;
    case Kw::Tab:
        addText(QStringLiteral("\t"));
        break;
    case Kw::Emdash:
        addText(QString(QChar(0x2014)));
        break;
    case Kw::Endash:
        addText(QString(QChar(0x2013)));
        break;
    case Kw::Lquote:
        addText(QString(QChar(0x2018)));
        break;
    case Kw::Rquote:
        addText(QString(QChar(0x2019)));
        break;
    case Kw::Ldblquote:
        addText(QString(QChar(0x201C)));
        break;
    case Kw::Rdblquote:
        addText(QString(QChar(0x201D)));
        break;
    case Kw::Bullet:
        addText(QString(QChar(0x2022)));
        break;
    case Kw::Emspace:
        addText(QString(QChar(0x2003)));
        break;
    case Kw::Enspace:
        addText(QString(QChar(0x2002)));
        break;
    case Kw::Qmspace:
        addText(QString(QChar(0x2005)));
        break;
    case Kw::Zwj:
        addText(QString(QChar(0x200D)));
        break;
    case Kw::Zwnj:
        addText(QString(QChar(0x200C)));
        break;
    case Kw::Plain:
        ch = CharState{};
        break;
    case Kw::B:
        ch.bold = on;
        break;
    case Kw::I:
        ch.italic = on;
        break;
    case Kw::Ul:
        ch.underline = on;
        break;
    case Kw::UlNone:
        ch.underline = false;
        break;
    case Kw::Strike:
        ch.strike = on;
        break;
    case Kw::Hidden:
        ch.hidden = on;
        break;
    case Kw::Fs:
        // Counts half-points, so \fs24 is 12 points; zero or less falls back to the default size.
        ch.halfPoints = std::max(0, param);
        break;
    case Kw::Cf:
        ch.color = std::max(0, param);
        break;
    case Kw::Highlight:
    case Kw::Cb:
        ch.background = std::max(0, param);
        break;
    case Kw::Super:
        ch.vertical = QTextCharFormat::AlignSuperScript;
        break;
    case Kw::Sub:
        ch.vertical = QTextCharFormat::AlignSubScript;
        break;
    case Kw::NoSuperSub:
        ch.vertical = QTextCharFormat::AlignNormal;
        break;
    case Kw::Pard:
        // Drops the tab stops and any pending tab type too; character properties stay.
        para = ParaState{};
        break;
    case Kw::Ql:
        para.align = Qt::AlignLeft;
        break;
    case Kw::Qr:
        para.align = Qt::AlignRight;
        break;
    case Kw::Qc:
        para.align = Qt::AlignHCenter;
        break;
    case Kw::Qj:
        para.align = Qt::AlignJustify;
        break;
    case Kw::Li:
        para.left = clampTwips(param);
        break;
    case Kw::Ri:
        para.right = clampTwips(param);
        break;
    case Kw::Fi:
        para.first = clampTwips(param, -kMaxTwips);
        break;
    case Kw::Sb:
        para.before = clampTwips(param);
        break;
    case Kw::Sa:
        para.after = clampTwips(param);
        break;
    case Kw::Sl:
        para.lineSpacing = clampTwips(param, -kMaxTwips);
        break;
    case Kw::SlMult:
        para.lineMultiple = on;
        break;
    case Kw::Keepn:
        para.keepNext = on;
        break;
    case Kw::Tx:
        // Every open group saves a copy of this list, so the cap bounds memory. A stop past the
        // 64th is dropped, but the tab type is still reset.
        if (para.tabs.size() < 64)
            para.tabs.push_back({clampTwips(param), para.nextTab});
        para.nextTab = QTextOption::LeftTab;
        break;
    case Kw::Tqr:
        // The type word precedes its position and holds for that one stop: \tqr\tx1440 sets a
        // right tab at one inch.
        para.nextTab = QTextOption::RightTab;
        break;
    case Kw::Tqc:
        para.nextTab = QTextOption::CenterTab;
        break;
    case Kw::Tqdec:
        para.nextTab = QTextOption::DelimiterTab;
        break;
    }
}

namespace {

void readPlainText(const QByteArray &data, QTextCursor &cursor, const RtfDefaults &defaults)
{
    // Text of our own files is UTF-8; older memos are single-byte Windows text.
    QString text = isUtf8(data) ? QString::fromUtf8(data) : fromCp1252(data);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    // Pairs must be replaced first, or each CR LF would count as two paragraph breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCharFormat format;
    format.setFontFamilies(QStringList{defaults.family});
    format.setFontPointSize(defaults.pointSize);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The document already has one block, which takes the first line. Empty input still yields one
    // empty line, so that block gets the default font.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        else
            cursor.setBlockCharFormat(format);
        cursor.insertText(cleanText(lines.at(i)), format);
    }
}

// Gives the index of the first byte past the mark and whitespace, or the size if there is none,
// which is still a valid place to slice.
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
    // Switching undo off also discards the existing history; the caller's setting is put back at
    // the end.
    doc.setUndoRedoEnabled(false);
    {
        // The inner scope destroys the reader and its cursor before undo is restored.
        Reader reader(rtf, doc, defaults);
        reader.run(rtfStart(rtf));
    }
    doc.setUndoRedoEnabled(undo);
}

} // namespace vx9::rtf

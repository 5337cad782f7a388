/*
 * Builds the text document from what the parser reads, through one text cursor. Bytes gather in
 * bytes_, are decoded into run_, and flushRun inserts the run with a single character format once
 * the format changes or the paragraph ends. A paragraph break is only noted in pendingBreak_ and
 * carried out when more text or another break follows. The font and colour entries must be
 * committed before text that refers to them, since code pages, families and colours are looked up
 * while the text is being written.
 */
#include "rtf/RtfCodePages.h"
#include "rtf/RtfParser.h"

#include "util/Cp1252.h"

#include <QFont>
#include <QTextBlockFormat>

#include <algorithm>

namespace vx9::rtf {

// Makes a run fit for insertion: surrogate pairs stay whole, a lone half becomes U+FFFD, and
// controls are dropped.
QString cleanText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (c.isSurrogate()) {
            // Reached only by a half without its partner, since the branch above has already
            // consumed complete pairs.
            out.append(QChar::ReplacementCharacter);
        } else if (u == '\t' || u == QChar::LineSeparator || u == QChar::Nbsp) {
            // The tab must be accepted before the next test, which drops everything below 0x20.
            out.append(c);
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == QChar::ParagraphSeparator ||
                   u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1 ||
                   u == 0xFEFF || u == 0xFFFF || u == 0xFFFE) {
            // QTextCursor::insertText would turn paragraph separators, line feeds and the frame
            // marks U+FDD0 and U+FDD1 into blocks of their own; here blocks come only from
            // paragraphBreak and beginText.
            continue;
        } else {
            out.append(c);
        }
    }
    return out;
}

// Tries the current font, then the default font, then the document's ANSI code page.
int Reader::codePage() const
{
    auto it = fonts_.constFind(st_.ch.font);
    if (it == fonts_.constEnd())
        it = fonts_.constFind(defaultFont_);
    return it == fonts_.constEnd() ? ansiCodePage_ : it->codePage;
}

// Byte 0xA8 gives U+25FB while a Wingdings font is current and U+2666 in any other font, ordinary
// text fonts included.
QString Reader::symbolText(int byte) const
{
    const int cp = codePage();
    const bool symbolFont = cp == kSymbolCodePage || cp == kWingdingsCodePage;
    return decodeCodePage(QByteArray(1, char(byte)), symbolFont ? cp : kSymbolCodePage);
}

void Reader::beginText()
{
    // The delayed break comes first, so that the text about to be added lands in the new block.
    if (pendingBreak_) {
        flushRun();
        cursor_.insertBlock();
        pendingBreak_ = false;
    }
    // A run is inserted with one format, so a changed character state has to close it before more
    // is added.
    if (runOpen_ && !(runCh_ == st_.ch))
        flushRun();
    if (!runOpen_) {
        runCh_ = st_.ch;
        runOpen_ = true;
        blockPara_ = st_.para;
    }
    blockHasContent_ = true;
    // Tabs for finished cells are written only when text follows them. Bytes already collected are
    // decoded first, as they stand before the tabs.
    if (pendingCells_ > 0) {
        decodeBytes();
        run_.append(QString(pendingCells_, QLatin1Char('\t')));
        pendingCells_ = 0;
    }
}

// Bytes are collected instead of decoded singly because one character may take several of them, as
// in Shift_JIS.
void Reader::addByte(char c, int cp)
{
    if (st_.ch.hidden)
        return;
    beginText();
    // Checked after beginText, which may have flushed the run: bytes left here belong to the same
    // run and only a new code page separates them.
    if (!bytes_.isEmpty() && cp != bytesCodePage_)
        decodeBytes();
    bytesCodePage_ = cp;
    bytes_.append(c);
}

void Reader::addText(const QString &text)
{
    if (st_.dest != Dest::Text || st_.ch.hidden)
        return;
    beginText();
    // Collected bytes precede this text, so they must enter run_ before it.
    decodeBytes();
    run_.append(text);
}

void Reader::decodeBytes()
{
    if (bytes_.isEmpty())
        return;
    run_.append(decodeCodePage(bytes_, bytesCodePage_));
    bytes_.clear();
}

// Uses runCh_, the state from when the run was opened, because st_.ch may already hold the format
// of the text that comes next.
void Reader::flushRun()
{
    decodeBytes();
    if (!run_.isEmpty()) {
        const QString text = cleanText(run_);
        if (!text.isEmpty())
            cursor_.insertText(text, charFormat(runCh_));
        run_.clear();
    }
    runOpen_ = false;
}

// Delaying the break keeps a final \par from leaving an empty block. For "A\par\par B" the first
// \par formats A's block, the second inserts and formats an empty one, and B opens the third.
void Reader::paragraphBreak()
{
    if (pendingBreak_) {
        // The paragraph before was empty: it still takes its place and height.
        flushRun();
        cursor_.insertBlock();
        blockHasContent_ = false;
    }
    flushRun();
    cursor_.setBlockFormat(blockFormat(st_.para));
    // An empty block has no text to carry a font size, so its height comes from the block's own
    // character format.
    if (!blockHasContent_)
        cursor_.setBlockCharFormat(charFormat(st_.ch));
    pendingBreak_ = true;
    blockHasContent_ = false;
    pendingCells_ = 0;
}

// Must come last: it writes the run still open, then closes the edit block around the insertions.
void Reader::finish()
{
    flushRun();
    // A last paragraph without its \par keeps the properties its text had;
    // one closed by \par is already formatted, and its \par opens nothing.
    if (blockHasContent_)
        cursor_.setBlockFormat(blockFormat(blockPara_));
    cursor_.endEditBlock();
}

void Reader::commitFont()
{
    // The first definition of a font number wins; a negative number means that no entry is open.
    if (fontId_ >= 0 && !fonts_.contains(fontId_)) {
        Font font;
        int charset = fontCharset_;
        // An explicit code page outranks the charset.
        int cp = fontCpg_ > 0 ? fontCpg_ : codePageOfCharset(charset, ansiCodePage_);
        font.name = decodeCodePage(fontName_, cp == kSymbolCodePage ? 1252 : cp).trimmed();
        if (cp == kSymbolCodePage && font.name.contains(u"Wingdings", Qt::CaseInsensitive))
            cp = kWingdingsCodePage;
        font.codePage = cp;
        // Bounds the table for damaged input; text in a font left out falls back to the default
        // font's code page.
        if (fonts_.size() < 4096)
            fonts_.insert(fontId_, font);
    }
    fontId_ = -1;
    fontCharset_ = -1;
    fontCpg_ = 0;
    fontName_.clear();
}

// An entry without levels still takes its place, because color() finds entries by position.
void Reader::commitColor()
{
    // The entry without levels is "auto": the text keeps its default colour.
    if (colors_.size() < 4096)
        colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
}

// Index 0, negative and too large indexes give an invalid colour, which charFormat leaves unset.
QColor Reader::color(int index) const
{
    return index > 0 && std::size_t(index) < colors_.size() ? colors_[std::size_t(index)]
                                                            : QColor();
}

QTextCharFormat Reader::charFormat(const CharState &ch) const
{
    QTextCharFormat format;
    QString family = defaults_.family;
    const auto font = fonts_.constFind(ch.font);
    // Symbol fonts have been read into Unicode pictures, which the text font
    // shows better than a Symbol font that Linux does not have.
    if (font != fonts_.constEnd() && !font->name.isEmpty() && font->codePage != kSymbolCodePage &&
        font->codePage != kWingdingsCodePage)
        family = font->name;
    format.setFontFamilies(QStringList{family});
    // Sizes count half points: 24 gives 12 pt, capped at kMaxPointSize; zero or less takes the
    // default size.
    format.setFontPointSize(ch.halfPoints > 0 ? std::min(ch.halfPoints / 2.0, kMaxPointSize)
                                              : defaults_.pointSize);
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.italic);
    format.setFontUnderline(ch.underline);
    format.setFontStrikeOut(ch.strike);
    if (ch.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(ch.vertical);
    if (const QColor c = color(ch.color); c.isValid())
        format.setForeground(c);
    if (const QColor c = color(ch.background); c.isValid())
        format.setBackground(c);
    return format;
}

QTextBlockFormat Reader::blockFormat(const ParaState &para) const
{
    QTextBlockFormat format;
    format.setAlignment(para.align);
    format.setLeftMargin(horizontalUnits(para.left));
    format.setRightMargin(horizontalUnits(para.right));
    // The first line cannot start left of the page's margin.
    const int firstStart = para.left + std::max(para.first, -para.left);
    // With left 360 and first -720, firstStart is 0 and the indent is -360 instead of -720.
    format.setTextIndent(horizontalUnits(firstStart - para.left));
    format.setTopMargin(verticalUnits(para.before));
    format.setBottomMargin(verticalUnits(para.after));
    if (para.keepNext)
        format.setProperty(kRtfKeepWithNext, true);
    // A multiple counts 240 as single spacing, so 360 gives 150 percent. Otherwise a positive
    // value is a minimum, a negative one an exact height, and zero leaves Qt's default.
    if (para.lineSpacing > 0 && para.lineMultiple)
        format.setLineHeight(para.lineSpacing * 100.0 / 240.0,
                             QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        format.setLineHeight(verticalUnits(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (para.lineSpacing < 0)
        format.setLineHeight(verticalUnits(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    // A hanging indent without its own stop tabs to the indent, as in Word.
    std::vector<TabStop> stops = para.tabs;
    if (para.first < 0 && std::none_of(stops.begin(), stops.end(),
                                       [&](const TabStop &t) { return t.twips == para.left; }))
        stops.push_back({para.left, QTextOption::LeftTab});
    // RTF measures stops from the page's margin, Qt from where each line
    // starts: counted from the first line's start, the stops hold where
    // tabs are typed, and on every line of a paragraph without a hanging or
    // first-line indent.
    std::erase_if(stops, [&](const TabStop &t) { return t.twips <= firstStart; });
    if (!stops.empty()) {
        // The stop added for a hanging indent sits at the end of the list, so the order has to be
        // restored.
        std::sort(stops.begin(), stops.end(),
                  [](const TabStop &a, const TabStop &b) { return a.twips < b.twips; });
        QList<QTextOption::Tab> tabs;
        for (const TabStop &stop : stops) {
            // With left 720 and first -360 the first line starts at 360, so the stop at 720 is
            // placed 360 twips from there.
            QTextOption::Tab tab(tabUnits(stop.twips - firstStart), stop.type);
            // Decimal stops align on the comma, not the point.
            if (stop.type == QTextOption::DelimiterTab)
                tab.delimiter = QLatin1Char(',');
            tabs.append(tab);
        }
        format.setTabPositions(tabs);
    }
    return format;
}

} // namespace vx9::rtf

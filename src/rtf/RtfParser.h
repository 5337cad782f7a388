#pragma once

#include "rtf/RtfKeywords.h"
#include "rtf/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <array>
#include <vector>

class QTextBlockFormat;
class QTextDocument;

// The reader behind ReadRtf: one pass over the RTF bytes, groups kept on an
// explicit stack, text written into the document as it comes.
namespace vx9::rtf {

// Deeper groups than this are skipped whole: no writer nests so deep, and the
// saved states of a hostile file stay small.
constexpr std::size_t kMaxDepth = 512;
// The RTF limit; longer words are no words at all and are skipped.
constexpr int kMaxWordLength = 32;
// Word's own limits, so that a wrong number cannot make a page of one letter.
constexpr int kMaxTwips = 31680; // 22 inches
constexpr double kMaxPointSize = 1638;

enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable };

struct CharState
{
    int font = -1;      // -1: the defaults' family
    int halfPoints = 0; // 0: the defaults' size
    int color = 0;
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    bool operator==(const CharState &) const = default;
};

struct TabStop
{
    int twips;
    QTextOption::TabType type;
    bool operator==(const TabStop &) const = default;
};

struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool keepNext = false;
    QTextOption::TabType nextTab = QTextOption::LeftTab;
    std::vector<TabStop> tabs;
};

struct State
{
    Dest dest = Dest::Text;
    int uc = 1;
    CharState ch;
    ParaState para;
};

struct Font
{
    QString name;
    int codePage = 1252;
};

// Characters that would change the document's structure instead of being
// text (block and frame markers, objects) or that no printer shows.
QString cleanText(const QString &text);

// What a control word of the body does: its action, called with the
// word's number and the value the table gives it (a character, an
// alignment, a tab kind). A word without an action is skipped.
struct WordArgs
{
    bool hasParam;
    int param;
    bool first; // the first word of its group
    bool on;    // a switch's value: no number, or a number other than 0
};
class Reader;
using WordAction = void (*)(Reader &, const WordArgs &, int value);
struct WordEntry
{
    WordAction action = nullptr;
    int value = 0;
};
using WordTable = std::array<WordEntry, std::size_t(Kw::Count)>;

class Reader
{
public:
    Reader(const QByteArray &in, QTextDocument &doc, const RtfDefaults &defaults);

    void run(qsizetype start);

private:
    // tokens
    void controlWord();
    void controlSymbol(char c);
    void word(std::string_view name, bool hasParam, int param);
    void fontTableWord(Kw kw, int param, bool first);
    void colorTableWord(Kw kw, int param);

    static const WordTable &bodyWords();
    static void documentWords(WordTable &table);
    static void breakWords(WordTable &table);
    static void characterWords(WordTable &table);
    static void paragraphWords(WordTable &table);
    void textByte(char c, bool literal);
    void openGroup();
    bool closeGroup();

    // text
    void beginText();
    void addByte(char c, int cp);
    void addText(const QString &text);
    void decodeBytes();
    void flushRun();
    void paragraphBreak();
    void finish();
    int codePage() const;
    QString symbolText(int byte) const;

    // tables
    void commitFont();
    void commitColor();

    // formats
    QTextCharFormat charFormat(const CharState &ch) const;
    QTextBlockFormat blockFormat(const ParaState &para) const;
    // Qt's text layout takes horizontal margins and the first-line indent in
    // its device's pixels, but scales vertical spacing, line heights and tab
    // stops from Qt's default resolution to its device itself.
    double horizontalUnits(int twips) const { return twips * deviceDpi_ / 1440.0; }
    double verticalUnits(int twips) const { return twips * verticalDpi_ / 1440.0; }
    double tabUnits(int twips) const { return twips * tabDpi_ / 1440.0; }
    QColor color(int index) const;

    const WordTable &words_ = bodyWords(); // looked up once per reader, not per word
    const QByteArray &in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    const RtfDefaults &defaults_;
    double deviceDpi_;   // the layout's device, or Qt's default resolution without one
    double verticalDpi_; // Qt's default resolution, which the layout scales from
    double tabDpi_;

    State st_;
    std::vector<State> stack_;
    std::size_t overflow_ = 0; // open groups past kMaxDepth
    bool groupStart_ = false;  // no word yet in the group just opened
    bool rawUtf8_ = false;     // unescaped 8-bit text is UTF-8
    int ucSkip_ = 0;           // fallback characters of the last \u still to skip

    int ansiCodePage_ = 1252;
    int defaultFont_ = -1;
    QHash<int, Font> fonts_;
    std::vector<QColor> colors_;

    // the font-table entry being read
    int fontId_ = -1;
    int fontCharset_ = -1;
    int fontCpg_ = 0;
    QByteArray fontName_;
    // the colour-table entry being read
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;

    QByteArray bytes_; // code-page bytes not yet decoded
    int bytesCodePage_ = 1252;
    QString run_; // text of one character format not yet in the document
    CharState runCh_;
    bool runOpen_ = false;
    bool pendingBreak_ = false; // a \par whose new paragraph waits for content
    bool blockHasContent_ = false;
    int pendingCells_ = 0;
    ParaState blockPara_; // the paragraph properties of the text of the last block
};

} // namespace vx9::rtf

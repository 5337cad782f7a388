#include "report/TextLayout.h"

#include <QRegularExpression>

namespace vx9::report {

namespace {

void addLine(QVector<TextLine> &out, const QString &text, const QFontMetricsF &fm)
{
    out.append({text, fm.horizontalAdvance(text), false});
}

// Breaks a word wider than the box between characters.
QString breakLongWord(QVector<TextLine> &out, const QString &word, const QFontMetricsF &fm,
                      double maxWidth)
{
    QString rest = word;
    while (rest.size() > 1 && fm.horizontalAdvance(rest) > maxWidth) {
        int n = 1;
        while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= maxWidth)
            ++n;
        addLine(out, rest.left(n), fm);
        rest = rest.mid(n);
    }
    return rest;
}

void wrapParagraph(QVector<TextLine> &out, const QString &para, const QFontMetricsF &fm,
                   double maxWidth)
{
    // A word keeps the blanks written before it, except at the start of a
    // wrapped line; the paragraph's own indent stays.
    static const QRegularExpression word(QStringLiteral("(\\s*)(\\S+)"));
    QString line;
    double lineWidth = 0;
    bool first = true;
    auto it = word.globalMatch(para);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString blanks = m.captured(1);
        const QString w = m.captured(2);
        QString candidate;
        double width;
        if (line.isEmpty()) {
            candidate = first ? blanks + w : w;
            width = fm.horizontalAdvance(candidate);
        } else {
            // Adding to the line's width keeps long paragraphs linear; near
            // the edge the whole line is measured, as it will be painted.
            candidate = line + blanks + w;
            width = lineWidth + fm.horizontalAdvance(blanks + w);
            if (qAbs(width - maxWidth) < maxWidth * 0.02)
                width = fm.horizontalAdvance(candidate);
        }
        first = false;
        if (width <= maxWidth) {
            line = candidate;
            lineWidth = width;
            continue;
        }
        if (!line.isEmpty()) {
            addLine(out, line, fm);
            candidate = w;
        }
        line = breakLongWord(out, candidate, fm, maxWidth);
        lineWidth = fm.horizontalAdvance(line);
    }
    addLine(out, line, fm);
}

} // namespace

QVector<TextLine> breakText(const QString &text, const QFontMetricsF &fm, double maxWidth,
                            bool wrap)
{
    QVector<TextLine> out;
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
    const QStringList paragraphs = text.split(breaks);
    for (const QString &para : paragraphs) {
        if (!wrap || para.isEmpty()) {
            addLine(out, para, fm);
        } else {
            QVector<TextLine> lines;
            wrapParagraph(lines, para, fm, maxWidth);
            out += lines;
        }
        out.last().endsParagraph = true;
    }
    return out;
}

} // namespace vx9::report

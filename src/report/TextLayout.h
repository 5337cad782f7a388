#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QVector>

namespace vx9::report {

// One line of a broken text.
struct TextLine
{
    QString text;
    double width = 0;           // in the metrics' units
    bool endsParagraph = false; // the last line of its paragraph
};

// Breaks a text into lines: every line break of the text (CR LF, LF, CR)
// starts a new line; with wrap, lines also break at blanks so that none is
// wider than maxWidth (a word wider than that is broken between characters).
QVector<TextLine> breakText(const QString &text, const QFontMetricsF &fm, double maxWidth,
                            bool wrap);

} // namespace vx9::report

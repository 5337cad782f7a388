#pragma once

// Where the lines of a laid-out rich text fall, in millimetres from the
// document's top-left corner, which the engine puts at its item's top-left.

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVector>

namespace vx9::test {

struct RichLine
{
    int block = 0;
    int line = 0; // within its paragraph
    double x = 0, top = 0, bottom = 0, width = 0;
    double afterTab = -1; // where the text after the line's first tab starts; -1: no tab
};

inline QVector<RichLine> richLines(const QTextDocument &doc, double dotsPerMm)
{
    QVector<RichLine> out;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    int blockNo = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++blockNo) {
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            RichLine r;
            r.block = blockNo;
            r.line = i;
            r.x = (br.left() + l.x()) / dotsPerMm;
            r.top = (br.top() + l.y()) / dotsPerMm;
            r.bottom = r.top + l.height() / dotsPerMm;
            r.width = l.width() / dotsPerMm;
            const int tab = b.text().indexOf(QLatin1Char('\t'), l.textStart());
            if (tab >= 0 && tab < l.textStart() + l.textLength())
                r.afterTab = (br.left() + l.cursorToX(tab + 1)) / dotsPerMm;
            out.append(r);
        }
    }
    return out;
}

} // namespace vx9::test

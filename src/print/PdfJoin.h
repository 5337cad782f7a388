#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace vx9::print {

// A bookmark of one part: level 0 is the part's own node, deeper levels sit
// under the nearest shallower node before them; page is 0-based in the part.
struct PdfBookmark
{
    QString title;
    int level = 0;
    int page = 0;
};

// One input of a join: a printed copy with its bookmarks, or an attached
// file, which gets a single node named `attachmentName` on its first page.
// A printed copy may be a run of pages of a file that holds several copies:
// pageCount pages from firstPage (0-based; a negative count: to the end).
// Copies of one file share its fonts and pictures in the result, and an
// attached file met again (the same bytes) shares the first one's page
// contents and resources.
struct PdfPart
{
    QString path;
    QVector<PdfBookmark> bookmarks;
    bool attachment = false;
    QString attachmentName;
    int firstPage = 0;
    int pageCount = -1;
};

struct PdfInfo
{
    QString author;
    QString title;
};

struct PdfJoinResult
{
    int pages = 0;
    // One Italian message for each attached file that could not be read and
    // was left out.
    QStringList skipped;
};

// Joins the parts in order into one PDF at outputPath, with the bookmarks of
// every part under one outline (opened on display) and the document info.
// Damaged files are repaired where the PDF reader can; an attached file that
// cannot be read (or has no pages) is left out and reported. Raises
// vx9::Error (Italian) when a printed copy cannot be read or the result
// cannot be written; no partial result is left then.
PdfJoinResult JoinPdf(const QVector<PdfPart> &parts, const QString &outputPath,
                      const PdfInfo &info);

} // namespace vx9::print

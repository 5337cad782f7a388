#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>

namespace vx9::report {

// A value written in a template: a fixed text, a reference to a field or to
// the page counters, or a block parameter still to be given by `use`.
struct TemplateValue
{
    enum Kind { None, Text, Field, Page, Pages, Param };
    Kind kind = None;
    QString text;  // Text: the string; Param: the parameter's name
    QString table; // Field
    QString field; // Field

    bool isSet() const { return kind != None; }
    // How the template wrote it ("@Table.Field", "@page", the string itself).
    QString source() const;
};

// One item of a band or a block, as read; positions are relative to the band.
struct TemplateItem
{
    enum Kind { Text, Check, Picture, Rich, Line, Frame, Use };
    Kind kind = Text;
    int line = 0; // line of the template that wrote it
    double x = 0, y = 0, w = 0, h = 0;
    TemplateValue value;

    // Text and rich text
    TemplateValue font; // family; None: the report's font
    double size = 0;    // points; 0: the report's size
    bool bold = false, italic = false, underline = false;
    enum class Align { Left, Center, Right, Justify, JustifyAll } align = Align::Left;
    enum class VAlign { Top, Center, Bottom } valign = VAlign::Top;
    bool wrap = false, grow = false, ruled = false;
    int maxLines = 0; // 0: no limit
    QString content;  // inline rich text (heredoc)
    bool hasContent = false;

    // Picture
    TemplateValue pictureName;
    bool stretch = false;  // picture or frame
    QString stretchOption; // picture: stretch only when this option is set
    bool center = false;

    // Line and frame
    double lineWidth = 0.2;
    QColor color = Qt::black; // invalid: no border
    QColor fill;              // invalid: not filled

    // Use
    QString block;
    QMap<QString, TemplateValue> params;
};

struct TemplateBand
{
    enum Kind { Header, Group, Detail, Footer };
    Kind kind = Detail;
    int line = 0;
    double height = 0;
    bool grow = false;
    // group
    QString groupTable, groupField;
    bool outline = false;
    // detail
    QString data; // empty: printed once
    bool rangeAll = false;
    bool newPage = false;
    bool keep = false; // a growing row moves whole to a new page rather than split
    // A row whose field here is not empty (a heading) goes to the page of the
    // following row's first line.
    QString keepNextTable, keepNextField;
    QVector<TemplateItem> items;
};

struct TemplateSection
{
    QString name;
    int line = 0;
    QString outline; // empty: the name
    QString visibleWith;
    QString hideEmpty;
    std::shared_ptr<TemplateBand> header, group, detail, footer;
};

struct TemplateBlock
{
    QString name;
    int line = 0;
    QVector<TemplateItem> items;
};

// A whole template as read from its text.
struct ReportTemplate
{
    QString nameForMessages;
    double pageWidth = 210, pageHeight = 297, margin = 6.35;
    QString fontFamily = QStringLiteral("Verdana");
    double fontSize = 8;
    QString copyName;  // empty: no copy statement
    QString copyTable; // empty: one copy
    int copyLine = 0;
    QMap<QString, TemplateBlock> blocks;
    QVector<TemplateSection> sections;
};

} // namespace vx9::report

#include "util/IniFile.h"

#include "util/BoundedFile.h"
#include "util/Cp1252.h"
#include "util/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <utility>
#include <vector>

namespace vx9 {

namespace {

const QString kNewLine = QStringLiteral("\r\n");

struct Line
{
    QString text; // without its line end
    QString eol;  // "\r\n", "\n", or empty for a last line without one
};

enum class Kind { Blank, Comment, Section, Entry };

// What one line means, worked out on demand from its text. The raw text stays in Line, so parsing
// never alters what is written back.
struct ParsedLine
{
    Kind kind = Kind::Blank;
    QString name;          // section or key name
    QString value;         // entries with "="
    bool hasValue = false; // a key line without "=" has no value at all
};

// The profile functions' idea of blanks, Ctrl-Z (an old end-of-file mark) included.
bool isProfileSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\f' || u == u'\v' ||
           u == 0x1A;
}

QString trimmed(QStringView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isProfileSpace(s[begin]))
        ++begin;
    while (end > begin && isProfileSpace(s[end - 1]))
        --end;
    return s.mid(begin, end - begin).toString();
}

ParsedLine parse(const QString &text)
{
    ParsedLine line;
    const QString t = trimmed(text);
    if (t.isEmpty())
        return line;
    if (t.startsWith(u';')) {
        line.kind = Kind::Comment;
        return line;
    }
    if (t.startsWith(u'[')) {
        // The last bracket closes the name, so "[a]b] x" names the section "a]b" and the rest is
        // ignored. A line with no closing bracket falls through and counts as an entry.
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimmed(QStringView(t).mid(1, close - 1));
            return line;
        }
    }
    line.kind = Kind::Entry;
    // The first "=" parts name from value: "a = b=c" gives "a" and "b=c".
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) {
        line.name = t;
        return line;
    }
    line.name = trimmed(QStringView(t).left(eq));
    line.value = trimmed(QStringView(t).mid(eq + 1));
    line.hasValue = true;
    return line;
}

// Joining text and eol of all lines gives the content back exactly, which writeString relies on.
// "a\r\nb" becomes "a" with "\r\n" and "b" with an empty eol. A "\r" not followed by "\n" stays in
// the text.
std::vector<Line> splitLines(const QString &content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf(u'\n', start);
        if (nl < 0) {
            lines.push_back({content.mid(start), QString()});
            break;
        }
        const bool crlf = nl > start && content.at(nl - 1) == u'\r';
        const qsizetype end = crlf ? nl - 1 : nl;
        lines.push_back({content.mid(start, end - start),
                         crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = nl + 1;
    }
    return lines;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: the header's index and the end of its body.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

// The first section of that name counts, and later ones with the same name are not looked at. The
// body ends at the next header of whatever name, or at the end of the file. Both fields stay -1
// when the section is not found.
SectionRange findSection(const std::vector<Line> &lines, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const ParsedLine p = parse(lines[i].text);
        if (p.kind != Kind::Section)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(p.name, section))
            range.header = i;
    }
    if (range.header >= 0)
        range.end = qsizetype(lines.size());
    return range;
}

// Returns the first match, so a repeated key further down has no effect. The answer is an index
// into all the lines, not one relative to the section.
qsizetype findKey(const std::vector<Line> &lines, const SectionRange &range, const QString &key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const ParsedLine p = parse(lines[i].text);
        if (p.kind == Kind::Entry && sameName(p.name, key))
            return i;
    }
    return -1;
}

// The file's text; a missing file is empty. Nothing, with the message for
// the user, when the file is refused or cannot be read.
std::optional<QString> readContent(const QString &path, qint64 maxSize, QString *refusal)
{
    bool missing = false;
    const std::optional<QByteArray> bytes = ReadBoundedFile(path, maxSize, refusal, &missing);
    if (bytes)
        return fromCp1252(*bytes);
    if (missing) {
        refusal->clear();
        return QString();
    }
    return std::nullopt;
}

[[noreturn]] void throwUnableToWrite(const QString &path)
{
    throw Error(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace

IniFile::IniFile(QString path, qint64 maxSize) : path_(std::move(path)), maxSize_(maxSize) {}

QString IniFile::refusal() const
{
    return refusal_.isEmpty() ? QString() : UnreadableFileMessage(path_, refusal_);
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const std::optional<QString> content = readContent(path_, maxSize_, &refusal_);
    if (!content)
        return defaultValue;
    const std::vector<Line> lines = splitLines(*content);
    const SectionRange range = findSection(lines, trimmed(section));
    if (range.header < 0)
        return defaultValue;
    const QString name = trimmed(key);
    if (name.isEmpty())
        return defaultValue;
    const qsizetype at = findKey(lines, range, name);
    if (at < 0)
        return defaultValue;
    const ParsedLine p = parse(lines[at].text);
    return p.hasValue ? p.value : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = trimmed(section);
    const QString keyName = trimmed(key);

    QString clean = value;
    const qsizetype nul = clean.indexOf(QChar(u'\0'));
    if (nul >= 0)
        clean.truncate(nul);
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    // A file that is refused is not replaced: it may hold what the user
    // wants to see again once it is mended.
    const std::optional<QString> content = readContent(path_, maxSize_, &refusal_);
    if (!content)
        throw Error(refusal());
    std::vector<Line> lines = splitLines(*content);

    const QString entry = keyName + u'=' + clean;
    const SectionRange range = findSection(lines, sectionName);
    if (range.header < 0) {
        if (!lines.empty() && lines.back().eol.isEmpty())
            lines.back().eol = kNewLine;
        if (!lines.empty() && parse(lines.back().text).kind != Kind::Blank)
            lines.push_back({QString(), kNewLine});
        lines.push_back({u'[' + sectionName + u']', kNewLine});
        lines.push_back({entry, kNewLine});
    } else if (const qsizetype at = findKey(lines, range, keyName); at >= 0) {
        const ParsedLine p = parse(lines[at].text);
        if (p.hasValue && p.value == trimmed(cp1252Filter(clean))) {
            // Nothing to change, but a file that cannot be written still
            // refuses the write, as the profile functions do.
            if (!QFileInfo(path_).isWritable())
                throwUnableToWrite(path_);
            return;
        }
        QString &text = lines[at].text;
        const qsizetype eq = text.indexOf(u'=');
        text = eq >= 0 ? text.left(eq + 1) + clean : entry;
    } else {
        // After the section's last key, so that comments and blank lines
        // that lead into the next section stay in front of it.
        qsizetype insertAt = range.header + 1;
        for (qsizetype i = range.header + 1; i < range.end; ++i)
            if (parse(lines[i].text).kind == Kind::Entry)
                insertAt = i + 1;
        if (lines[insertAt - 1].eol.isEmpty())
            lines[insertAt - 1].eol = kNewLine;
        lines.insert(lines.begin() + insertAt, Line{entry, kNewLine});
    }

    QString text;
    for (const Line &line : lines)
        text += line.text + line.eol;
    const QByteArray bytes = toCp1252(text);

    // QSaveFile refuses a read-only file and a folder, and replaces the file
    // only once everything is written.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throwUnableToWrite(path_);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throwUnableToWrite(path_);
    }
    if (!file.commit())
        throwUnableToWrite(path_);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Just an exact capital "S" is true. A stored "s" or "1" reads as false even when the default
    // is true, because the default applies only where readString falls back to it.
    return readString(section, key, defaultValue ? QStringLiteral("S") : QStringLiteral("N")) ==
           QLatin1String("S");
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace vx9

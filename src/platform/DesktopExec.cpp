/*
 * Turns the Exec value of a desktop entry into a program and its arguments. The value passes
 * through three stages whose order matters: string escapes are undone, the line is split into
 * arguments made of quoted and unquoted pieces, and field codes are expanded in the unquoted
 * pieces. As expansion comes after splitting, blanks in a document path cannot break an argument
 * in two. An empty list means that there is no usable command.
 */
#include "platform/DesktopExec.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace vx9 {

namespace {

// The string escapes every value of an entry file may hold: \s \n \t \r \\.
// Any other backslash is left for the quoting rule of the command line.
QString undoStringEscapes(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end meets a null character here and is kept, so that the
        // splitting can refuse it.
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c != u'\\') {
            out += c;
            continue;
        }
        switch (next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            out += c;
            // Continues the loop, not the switch, so the character after the backslash is not
            // skipped and gets its own turn.
            continue;
        }
        ++i;
    }
    return out;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// One argument as written: the parts that stood in quotes are taken as they
// are, field codes count only in the others.
struct Piece
{
    QString text;
    bool quoted;
};
using Argument = std::vector<Piece>;

// Gives nothing for an unclosed quote or a lone final backslash, and an empty list for a blank
// line. Adjoining pieces stay in one argument: a"b c"d is the three pieces a, b c and d.
std::optional<std::vector<Argument>> splitArguments(const QString &line)
{
    std::vector<Argument> arguments;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && isBlank(line.at(i)))
            ++i;
        if (i >= n)
            return arguments;
        Argument argument;
        // Plain text extends the last unquoted piece, but opens a new one after a quoted piece, so
        // that quoted text never mixes with text whose field codes count.
        auto plain = [&argument]() -> QString & {
            if (argument.empty() || argument.back().quoted)
                argument.push_back({QString(), false});
            return argument.back().text;
        };
        while (i < n && !isBlank(line.at(i))) {
            const QChar c = line.at(i++);
            if (c == u'"') {
                QString text;
                bool closed = false;
                while (i < n) {
                    const QChar q = line.at(i++);
                    if (q == u'"') {
                        closed = true;
                        break;
                    }
                    // Inside double quotes a backslash keeps " ` $ and itself.
                    if (q == u'\\' && i < n && QStringView(u"\"`$\\").contains(line.at(i))) {
                        text += line.at(i++);
                        continue;
                    }
                    text += q;
                }
                if (!closed)
                    return std::nullopt;
                // Pushed even when empty, so that "" still makes an argument.
                argument.push_back({text, true});
            } else if (c == u'\'') {
                // Single quotes know no escapes: the next one closes, whatever stands before it.
                const qsizetype end = line.indexOf(u'\'', i);
                if (end < 0)
                    return std::nullopt;
                argument.push_back({line.mid(i, end - i), true});
                i = end + 1;
            } else if (c == u'\\') {
                if (i >= n)
                    return std::nullopt;
                // An escaped character counts as quoted, so \%f ends up as the literal text %f and
                // not as the document.
                argument.push_back({QString(line.at(i++)), true});
            } else {
                plain() += c;
            }
        }
        arguments.push_back(std::move(argument));
    }
}

} // namespace

QStringList DesktopExecCommand(const QString &exec, const QString &document,
                               const DesktopEntryKeys &keys)
{
    const std::optional<std::vector<Argument>> arguments = splitArguments(undoStringEscapes(exec));
    if (!arguments || arguments->empty())
        return {};

    const QString url = QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded);
    bool documentGiven = false;
    QStringList command;
    // Codes are expanded within their argument: --file=%f with /a b.pdf gives the single argument
    // --file=/a b.pdf.
    for (const Argument &argument : *arguments) {
        // "%i" alone is two arguments, or none without an icon.
        if (argument.size() == 1 && !argument[0].quoted && argument[0].text == u"%i") {
            if (!keys.icon.isEmpty())
                command << QStringLiteral("--icon") << keys.icon;
            continue;
        }
        QString text;
        bool literal = false; // quoted, or holding more than field codes
        for (const Piece &piece : argument) {
            if (piece.quoted) {
                text += piece.text;
                literal = true;
                continue;
            }
            const QString &s = piece.text;
            for (qsizetype k = 0; k < s.size(); ++k) {
                if (s.at(k) != u'%') {
                    text += s.at(k);
                    literal = true;
                    continue;
                }
                // Steps onto the code letter, which the loop then passes over, so %% gives one %
                // and its second sign starts no new code.
                if (++k >= s.size())
                    break; // a lone % at the end: dropped
                switch (s.at(k).unicode()) {
                case u'f':
                case u'F':
                    text += document;
                    documentGiven = true;
                    break;
                case u'u':
                case u'U':
                    text += url;
                    documentGiven = true;
                    break;
                case u'c':
                    // Does not set literal: a lone %c with an empty name leaves no argument at
                    // all.
                    text += keys.name;
                    break;
                case u'k':
                    text += keys.path;
                    break;
                case u'%':
                    text += u'%';
                    literal = true;
                    break;
                default:
                    break; // deprecated or unknown: dropped
                }
            }
        }
        // The document, or its address, is never the program.
        if (command.isEmpty() && documentGiven)
            return {};
        // Drops an argument that came to nothing through its field codes alone, but keeps one
        // written as "".
        if (!text.isEmpty() || literal)
            command << text;
    }
    // An argument written as "" can stand first, and an empty program name cannot be run.
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    // So "viewer --new" becomes viewer, --new and the document path.
    if (!documentGiven)
        command << document;
    return command;
}

} // namespace vx9

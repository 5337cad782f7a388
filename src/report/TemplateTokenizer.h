#pragma once

// The lexical side of the report template's text form: its lines, and each
// statement line split into a keyword and its arguments.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace vx9::report::reading {

// A mistake in the template: its line and the Italian reason.
struct ParseError
{
    int line;
    QString reason;
};

[[noreturn]] void fail(int line, const QString &reason);

// The text in double quotes, as messages name words and keys.
QString q(const QString &s);

struct Token
{
    enum Kind { Word, KeyValue, String };
    Kind kind = Word;
    QString key;   // KeyValue
    QString value; // the word, the string or the value after '='
    bool quoted = false;
};

struct Statement
{
    int line = 0;
    QString keyword;
    QVector<Token> tokens; // after the keyword
    std::optional<QString> content;
};

// The lines of a template text: UTF-8, a byte-order mark dropped, "\r\n" or
// "\n" ends a line, a last empty line dropped.
QStringList splitLines(const QByteArray &text);

// Splits one statement line into its keyword, arguments and heredoc tag:
// words, key=value pairs, double-quoted strings (with \" \\ and \n), and a
// last "<<TAG" that opens a content ended by a line holding TAG.
Statement tokenize(const QString &text, int line, QString &heredocTag);

} // namespace vx9::report::reading

/*
 * Turns the bytes of a template into lines, and one line into a keyword and its tokens, without
 * knowing which keywords exist. splitLines takes the whole text first; tokenize then works on a
 * single line and only hands back a heredoc's tag, leaving its caller to collect the lines that
 * follow. Mistakes go through fail(), which throws, so no half-read result is returned.
 */
#include "report/TemplateTokenizer.h"

#include <QStringDecoder>

namespace vx9::report::reading {

void fail(int line, const QString &reason)
{
    throw ParseError{line, reason};
}

QString q(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace {

// Reads a double-quoted string starting at s[pos] == '"'; pos ends after it.
QString readString(const QString &s, qsizetype &pos, int line)
{
    QString out;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos++];
        if (c == u'"')
            return out;
        // A backslash before any other character is kept as written: "a\tb" stays a, backslash, t,
        // b, while "a\nb" becomes two lines. To write a backslash before an n, it must be doubled.
        if (c == u'\\' && pos < s.size()) {
            const QChar n = s[pos];
            if (n == u'"' || n == u'\\') {
                out += n;
                ++pos;
                continue;
            }
            if (n == u'n') {
                out += u'\n';
                ++pos;
                continue;
            }
        }
        out += c;
    }
    fail(line, QStringLiteral("una stringa non è chiusa dalle virgolette"));
}

} // namespace

QStringList splitLines(const QByteArray &text)
{
    QStringList lines;
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> raw = bytes.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray l = raw[i];
        if (l.endsWith('\r'))
            l.chop(1);
        // Decoding line by line lets the error name the line. Splitting the bytes first is sound
        // because a newline byte never occurs inside a longer UTF-8 sequence.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = dec.decode(l);
        if (dec.hasError())
            fail(i + 1, QStringLiteral("il testo non è UTF-8"));
        lines.append(s);
    }
    // "a\n" splits into "a" and an empty piece, which is dropped. Only one goes: "a\n\n" keeps its
    // blank second line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Statement tokenize(const QString &text, int line, QString &heredocTag)
{
    Statement st;
    st.line = line;
    qsizetype pos = 0;
    bool first = true;
    while (true) {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        if (pos >= text.size())
            break;
        // Reached only with text still to read, so a tag already found was not last. heredocTag
        // must therefore be empty when the call starts.
        if (!heredocTag.isEmpty())
            fail(line, QStringLiteral("dopo %1 non può seguire altro")
                           .arg(q(QStringLiteral("<<") + heredocTag)));
        Token t;
        if (text[pos] == u'"') {
            t.kind = Token::String;
            t.value = readString(text, pos, line);
            t.quoted = true;
        } else {
            const qsizetype start = pos;
            while (pos < text.size() && !text[pos].isSpace() && text[pos] != u'=' &&
                   text[pos] != u'"')
                ++pos;
            const QString word = text.mid(start, pos - start);
            if (pos < text.size() && text[pos] == u'=') {
                if (word.isEmpty())
                    fail(line, QStringLiteral("manca il nome prima di \"=\""));
                t.kind = Token::KeyValue;
                t.key = word;
                ++pos;
                if (pos < text.size() && text[pos] == u'"') {
                    t.value = readString(text, pos, line);
                    t.quoted = true;
                } else {
                    const qsizetype vs = pos;
                    // An '=' does not end a value: a=b=c gives key a and value b=c.
                    while (pos < text.size() && !text[pos].isSpace() && text[pos] != u'"')
                        ++pos;
                    t.value = text.mid(vs, pos - vs);
                    // Only a bare value must not be empty; key="" is accepted.
                    if (t.value.isEmpty())
                        fail(line, QStringLiteral("manca il valore di %1").arg(q(word)));
                }
            } else if (pos < text.size() && text[pos] == u'"') {
                fail(line, QStringLiteral("virgolette inattese dopo %1").arg(q(word)));
            } else if (word.startsWith(QLatin1String("<<"))) {
                heredocTag = word.mid(2);
                if (heredocTag.isEmpty())
                    fail(line, QStringLiteral("manca il nome della riga di chiusura dopo \"<<\""));
                continue;
            } else {
                t.value = word;
            }
        }
        if (first) {
            if (t.kind != Token::Word)
                fail(line, QStringLiteral("l'istruzione deve iniziare con una parola chiave"));
            st.keyword = t.value;
            first = false;
        } else {
            st.tokens.append(t);
        }
    }
    return st;
}

} // namespace vx9::report::reading

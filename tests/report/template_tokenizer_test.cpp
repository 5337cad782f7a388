/*
 * Checks how a template's text becomes lines and how a line becomes a statement. tokenize()
 * returns the keyword and tokens and hands back a heredoc tag through its last argument; shown()
 * turns each token into a short string, so a whole statement compares as one list. Malformed input
 * must raise ParseError with the line and the exact reason.
 */
#include "report/TemplateTokenizer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vx9::report::reading;

namespace {

// A token written as the test reads it: "w:WORD", "k:KEY=VALUE", "s:STRING",
// a quoted value of a key as "kq:KEY=VALUE".
QString shown(const Token &t)
{
    switch (t.kind) {
    case Token::Word:
        return QStringLiteral("w:") + t.value;
    case Token::KeyValue:
        // The quoted flag has its own prefix, or value=a and value="a" would look the same to the
        // test.
        return (t.quoted ? QStringLiteral("kq:") : QStringLiteral("k:")) + t.key + u'=' + t.value;
    case Token::String:
        return QStringLiteral("s:") + t.value;
    }
    return {};
}

struct Case
{
    const char *line;
    const char *keyword;
    QStringList tokens;
    const char *tag;
};

struct Refused
{
    const char *line;
    const char *reason;
};

} // namespace

TEST(TemplateTokenizer, SplitsAStatementIntoKeywordArgumentsAndTag)
{
    // Known escapes are resolved in the value, so \n gives a real line break, while an unknown one
    // such as \q keeps its backslash.
    const std::vector<Case> cases = {
        {"end", "end", {}, ""},
        {"text  x=1.5\ty=-2 bold", "text", {"k:x=1.5", "k:y=-2", "w:bold"}, ""},
        {"text value=\"a \\\"b\\\" \\\\ c\\nd\"", "text", {"kq:value=a \"b\" \\ c\nd"}, ""},
        {"block \"Nome del blocco\" w", "block", {"s:Nome del blocco", "w:w"}, ""},
        {"text value=@Tabella.Campo font=$f", "text", {"k:value=@Tabella.Campo", "k:font=$f"}, ""},
        {"rich x=0 <<FINE", "rich", {"k:x=0"}, "FINE"},
        {"text value=\"\\q\"", "text", {"kq:value=\\q"}, ""},
    };
    for (const Case &c : cases) {
        QString tag;
        // The 7 is arbitrary: it shows that the line number passed in reaches the statement.
        const Statement st = tokenize(QString::fromUtf8(c.line), 7, tag);
        EXPECT_EQ(st.line, 7) << c.line;
        EXPECT_EQ(st.keyword, QString::fromUtf8(c.keyword)) << c.line;
        QStringList got;
        for (const Token &t : st.tokens)
            got << shown(t);
        EXPECT_EQ(got, c.tokens) << c.line;
        EXPECT_EQ(tag, QString::fromUtf8(c.tag)) << c.line;
    }
}

TEST(TemplateTokenizer, RefusesMalformedStatementsWithTheirReason)
{
    const std::vector<Refused> cases = {
        {"text value=\"aperta", "una stringa non è chiusa dalle virgolette"},
        {"text =1", "manca il nome prima di \"=\""},
        {"text x=", "manca il valore di \"x\""},
        {"text ab\"c\"", "virgolette inattese dopo \"ab\""},
        {"rich <<", "manca il nome della riga di chiusura dopo \"<<\""},
        {"rich <<FINE x=1", "dopo \"<<FINE\" non può seguire altro"},
        {"\"testo\" x=1", "l'istruzione deve iniziare con una parola chiave"},
        {"x=1", "l'istruzione deve iniziare con una parola chiave"},
    };
    for (const Refused &c : cases) {
        QString tag;
        try {
            tokenize(QString::fromUtf8(c.line), 3, tag);
            ADD_FAILURE() << c.line << " was read";
        } catch (const ParseError &e) {
            EXPECT_EQ(e.line, 3) << c.line;
            // The reason is compared whole, without the file name and line that the loader's
            // message puts before it.
            EXPECT_EQ(e.reason, QString::fromUtf8(c.reason)) << c.line;
        }
    }
}

TEST(TemplateTokenizer, SplitsTheTextIntoUtf8Lines)
{
    // The byte order mark goes, both line endings work, an inner empty line stays, and the final
    // line break adds no empty line after it.
    EXPECT_EQ(splitLines("\xEF\xBB\xBFuno\r\ndue\n\ntr\xC3\xA9\n"),
              (QStringList{"uno", "due", "", QString::fromUtf8("tr\xC3\xA9")}));
    EXPECT_EQ(splitLines(""), QStringList());
    EXPECT_EQ(splitLines("a\r"), QStringList{"a"});
    try {
        splitLines("uno\ndue\xFF\n");
        ADD_FAILURE() << "text not UTF-8 was read";
    } catch (const ParseError &e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_EQ(e.reason, QStringLiteral("il testo non è UTF-8"));
    }
}

// Reads the text form of a report template (docs/report-template.md) into a
// ReportTemplate. Every mistake stops the reading with its line and an Italian
// reason, so that a typo in a keyword or a flag never prints silently wrong.

#include "report/TemplateReader.h"
#include "util/Error.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <optional>

namespace vx9::report {

QString TemplateValue::source() const
{
    switch (kind) {
    case Text:
        return text;
    case Field:
        return QLatin1Char('@') + table + QLatin1Char('.') + field;
    case Page:
        return QStringLiteral("@page");
    case Pages:
        return QStringLiteral("@pages");
    case Param:
        return QLatin1Char('$') + text;
    case None:
        break;
    }
    return {};
}

QString templateErrorMessage(const QString &nameForMessages, int line, const QString &reason)
{
    return QStringLiteral("Il modello di stampa \"%1\" non è valido (riga %2): %3.")
        .arg(nameForMessages)
        .arg(line)
        .arg(reason);
}

namespace {

// The largest number a template may write, in any unit: ten metres of paper,
// ten thousand lines.
constexpr double kMaxNumber = 10000;

struct ParseError
{
    int line;
    QString reason;
};

[[noreturn]] void fail(int line, const QString &reason)
{
    throw ParseError{line, reason};
}

QString q(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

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

// Reads a double-quoted string starting at s[pos] == '"'; pos ends after it.
QString readString(const QString &s, qsizetype &pos, int line)
{
    QString out;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos++];
        if (c == u'"')
            return out;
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

// Splits one statement line into its keyword, arguments and heredoc tag.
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
                    while (pos < text.size() && !text[pos].isSpace() && text[pos] != u'"')
                        ++pos;
                    t.value = text.mid(vs, pos - vs);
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

// The arguments of one statement, taken one by one; whatever is left at the
// end is an unknown argument.
class Args
{
public:
    explicit Args(const Statement &st) : st_(st)
    {
        QSet<QString> seen;
        for (const Token &t : st.tokens) {
            const QString name = t.kind == Token::KeyValue ? t.key : t.value;
            if (t.kind != Token::String && seen.contains(name))
                fail(st.line, QStringLiteral("%1 è scritto due volte").arg(q(name)));
            if (t.kind != Token::String)
                seen.insert(name);
        }
        used_.resize(st.tokens.size());
    }

    int line() const { return st_.line; }

    bool flag(const QString &name)
    {
        for (int i = 0; i < st_.tokens.size(); ++i)
            if (st_.tokens[i].kind == Token::Word && st_.tokens[i].value == name) {
                used_[i] = true;
                return true;
            }
        return false;
    }

    const Token *key(const QString &name)
    {
        for (int i = 0; i < st_.tokens.size(); ++i)
            if (st_.tokens[i].kind == Token::KeyValue && st_.tokens[i].key == name) {
                used_[i] = true;
                return &st_.tokens[i];
            }
        return nullptr;
    }

    // The first positional word or string not taken yet.
    std::optional<Token> positional()
    {
        for (int i = 0; i < st_.tokens.size(); ++i)
            if (!used_[i] && st_.tokens[i].kind != Token::KeyValue) {
                used_[i] = true;
                return st_.tokens[i];
            }
        return std::nullopt;
    }

    QString name(const QString &what)
    {
        const auto t = positional();
        static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!t || t->quoted || !re.match(t->value).hasMatch())
            fail(line(), QStringLiteral("manca il nome %1").arg(what));
        return t->value;
    }

    double number(const QString &name, double def)
    {
        const Token *t = key(name);
        if (!t)
            return def;
        bool ok = false;
        const double v = t->value.toDouble(&ok);
        if (!ok || t->quoted || !std::isfinite(v))
            fail(line(), QStringLiteral("%1 vuole un numero, non %2").arg(q(name), q(t->value)));
        // Beyond any paper: paging a band that tall would never end.
        if (std::abs(v) > kMaxNumber)
            fail(line(), QStringLiteral("%1 è fuori misura (al massimo %2)")
                             .arg(q(name), QString::number(kMaxNumber)));
        return v;
    }

    double measure(const QString &name, double def)
    {
        const bool given = key(name) != nullptr;
        const double v = number(name, def);
        if (given && v < 0 && name != QLatin1String("x") && name != QLatin1String("y") &&
            name != QLatin1String("w") && name != QLatin1String("h"))
            fail(line(), QStringLiteral("%1 non può essere negativo").arg(q(name)));
        return v;
    }

    // A word value among the given ones.
    QString choice(const QString &name, const QStringList &allowed, const QString &def)
    {
        const Token *t = key(name);
        if (!t)
            return def;
        if (!allowed.contains(t->value))
            fail(line(), QStringLiteral("%1 vuole %2, non %3")
                             .arg(q(name), allowed.join(QStringLiteral(", ")), q(t->value)));
        return t->value;
    }

    QString word(const QString &name)
    {
        const Token *t = key(name);
        if (!t)
            return {};
        static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
        if (t->quoted || !re.match(t->value).hasMatch())
            fail(line(), QStringLiteral("%1 vuole un nome, non %2").arg(q(name), q(t->value)));
        return t->value;
    }

    // A string, a word, a reference or a block parameter.
    TemplateValue value(const Token &t, bool paramsAllowed) const
    {
        TemplateValue v;
        if (t.quoted) {
            v.kind = TemplateValue::Text;
            v.text = t.value;
            return v;
        }
        if (t.value.startsWith(u'@')) {
            const QString ref = t.value.mid(1);
            if (ref == QLatin1String("page")) {
                v.kind = TemplateValue::Page;
                return v;
            }
            if (ref == QLatin1String("pages")) {
                v.kind = TemplateValue::Pages;
                return v;
            }
            static const QRegularExpression re(
                QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
            const auto m = re.match(ref);
            if (!m.hasMatch())
                fail(line(), QStringLiteral("il riferimento %1 non è né @Tabella.Campo né "
                                            "@page né @pages")
                                 .arg(q(t.value)));
            v.kind = TemplateValue::Field;
            v.table = m.captured(1);
            v.field = m.captured(2);
            return v;
        }
        if (t.value.startsWith(u'$')) {
            static const QRegularExpression re(QStringLiteral("^\\$[A-Za-z_][A-Za-z0-9_]*$"));
            if (!re.match(t.value).hasMatch())
                fail(line(), QStringLiteral("parametro non valido: %1").arg(q(t.value)));
            if (!paramsAllowed)
                fail(
                    line(),
                    QStringLiteral("il parametro %1 si usa solo dentro un blocco").arg(q(t.value)));
            v.kind = TemplateValue::Param;
            v.text = t.value.mid(1);
            return v;
        }
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
        if (!word.match(t.value).hasMatch())
            fail(line(), QStringLiteral("valore non valido: %1 (le stringhe vanno tra virgolette)")
                             .arg(q(t.value)));
        v.kind = TemplateValue::Text;
        v.text = t.value;
        return v;
    }

    TemplateValue value(const QString &name, bool paramsAllowed)
    {
        const Token *t = key(name);
        return t ? value(*t, paramsAllowed) : TemplateValue{};
    }

    // A grey level 0-255, #rrggbb, or (when allowed) none.
    QColor color(const QString &name, const QColor &def, bool noneAllowed)
    {
        const Token *t = key(name);
        if (!t)
            return def;
        if (noneAllowed && t->value == QLatin1String("none"))
            return QColor();
        bool ok = false;
        const int grey = t->value.toInt(&ok);
        if (ok && grey >= 0 && grey <= 255)
            return QColor(grey, grey, grey);
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (hex.match(t->value).hasMatch())
            return QColor(t->value);
        fail(line(), QStringLiteral("%1 vuole un grigio da 0 a 255 o #rrggbb, non %2")
                         .arg(q(name), q(t->value)));
    }

    // Everything must have been taken by now.
    void finish() const
    {
        for (int i = 0; i < st_.tokens.size(); ++i) {
            if (used_[i])
                continue;
            const Token &t = st_.tokens[i];
            if (t.kind == Token::KeyValue)
                fail(line(), QStringLiteral("argomento sconosciuto per %1: %2")
                                 .arg(q(st_.keyword), q(t.key)));
            fail(line(),
                 QStringLiteral("parola sconosciuta per %1: %2").arg(q(st_.keyword), q(t.value)));
        }
    }

    // The remaining key=value arguments (the parameters of `use`).
    QVector<Token> remainingKeys()
    {
        QVector<Token> out;
        for (int i = 0; i < st_.tokens.size(); ++i)
            if (!used_[i] && st_.tokens[i].kind == Token::KeyValue) {
                used_[i] = true;
                out.append(st_.tokens[i]);
            }
        return out;
    }

private:
    const Statement &st_;
    QVector<bool> used_;
};

TemplateItem readItem(const Statement &st, bool inBlock)
{
    Args a(st);
    TemplateItem it;
    it.line = st.line;
    const QString &k = st.keyword;
    if (k == QLatin1String("use")) {
        it.kind = TemplateItem::Use;
        it.block = a.name(QStringLiteral("del blocco"));
        it.x = a.number(QStringLiteral("x"), 0);
        it.y = a.number(QStringLiteral("y"), 0);
        for (const Token &t : a.remainingKeys())
            it.params.insert(t.key, a.value(t, inBlock));
        a.finish();
        return it;
    }
    static const QMap<QString, TemplateItem::Kind> kinds{
        {QStringLiteral("text"), TemplateItem::Text},
        {QStringLiteral("check"), TemplateItem::Check},
        {QStringLiteral("picture"), TemplateItem::Picture},
        {QStringLiteral("rich"), TemplateItem::Rich},
        {QStringLiteral("line"), TemplateItem::Line},
        {QStringLiteral("frame"), TemplateItem::Frame}};
    if (!kinds.contains(k))
        fail(st.line, QStringLiteral("parola chiave sconosciuta: %1").arg(q(k)));
    it.kind = kinds.value(k);
    it.x = a.number(QStringLiteral("x"), 0);
    it.y = a.number(QStringLiteral("y"), 0);
    if (it.kind == TemplateItem::Check) {
        // A square: its side is w.
        it.w = it.h = a.number(QStringLiteral("w"), 6.3);
        if (it.w <= 0)
            fail(st.line, QStringLiteral("il lato della casella deve essere maggiore di zero"));
    } else {
        it.w = a.number(QStringLiteral("w"), 0);
        it.h = a.number(QStringLiteral("h"), 0);
        if (it.kind != TemplateItem::Line && (it.w < 0 || it.h < 0))
            fail(st.line, QStringLiteral("larghezza e altezza non possono essere negative"));
    }
    if (st.content && it.kind != TemplateItem::Rich)
        fail(st.line, QStringLiteral("solo \"rich\" può avere un contenuto con <<"));

    switch (it.kind) {
    case TemplateItem::Text:
    case TemplateItem::Rich:
        it.value = a.value(QStringLiteral("value"), inBlock);
        it.font = a.value(QStringLiteral("font"), inBlock);
        it.size = a.measure(QStringLiteral("size"), 0);
        it.grow = a.flag(QStringLiteral("grow"));
        if (it.kind == TemplateItem::Rich) {
            if (st.content) {
                if (it.value.isSet())
                    fail(st.line,
                         QStringLiteral("\"rich\" vuole value= oppure un contenuto con <<, "
                                        "non entrambi"));
                it.content = *st.content;
                it.hasContent = true;
            }
            break;
        }
        it.bold = a.flag(QStringLiteral("bold"));
        it.italic = a.flag(QStringLiteral("italic"));
        it.underline = a.flag(QStringLiteral("underline"));
        it.wrap = a.flag(QStringLiteral("wrap"));
        it.ruled = a.flag(QStringLiteral("ruled"));
        {
            // A count: "lines=0.5" would otherwise read as no limit at all.
            const double lines = a.number(QStringLiteral("lines"), 0);
            if (lines != std::floor(lines))
                fail(st.line, QStringLiteral("\"lines\" vuole un numero intero"));
            it.maxLines = int(lines);
        }
        if (it.maxLines < 0)
            fail(st.line, QStringLiteral("\"lines\" non può essere negativo"));
        {
            const QString al =
                a.choice(QStringLiteral("align"),
                         {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"),
                          QStringLiteral("justify"), QStringLiteral("justify-all")},
                         QStringLiteral("left"));
            using A = TemplateItem::Align;
            it.align = al == QLatin1String("center")        ? A::Center
                       : al == QLatin1String("right")       ? A::Right
                       : al == QLatin1String("justify")     ? A::Justify
                       : al == QLatin1String("justify-all") ? A::JustifyAll
                                                            : A::Left;
            const QString va = a.choice(
                QStringLiteral("valign"),
                {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")},
                QStringLiteral("top"));
            using V = TemplateItem::VAlign;
            it.valign = va == QLatin1String("center")   ? V::Center
                        : va == QLatin1String("bottom") ? V::Bottom
                                                        : V::Top;
        }
        break;
    case TemplateItem::Check:
        it.value = a.value(QStringLiteral("value"), inBlock);
        if (!it.value.isSet())
            fail(st.line, QStringLiteral("\"check\" vuole value=@Tabella.Campo"));
        break;
    case TemplateItem::Picture: {
        it.value = a.value(QStringLiteral("value"), inBlock);
        it.pictureName = a.value(QStringLiteral("name"), inBlock);
        if (it.value.isSet() == it.pictureName.isSet())
            fail(st.line,
                 QStringLiteral("\"picture\" vuole value=@Tabella.Campo oppure name=NOME"));
        it.stretch = a.flag(QStringLiteral("stretch"));
        if (const Token *t = a.key(QStringLiteral("stretch"))) {
            if (!t->value.startsWith(QLatin1String("option:")) || t->value.size() <= 7)
                fail(st.line,
                     QStringLiteral("\"stretch\" vuole option:NOME, non %1").arg(q(t->value)));
            it.stretchOption = t->value.mid(7);
        }
        it.center = a.flag(QStringLiteral("center"));
        break;
    }
    case TemplateItem::Line:
    case TemplateItem::Frame:
        it.lineWidth = a.measure(QStringLiteral("width"), 0.2);
        it.color = a.color(QStringLiteral("color"), Qt::black, it.kind == TemplateItem::Frame);
        if (it.kind == TemplateItem::Frame) {
            it.fill = a.color(QStringLiteral("fill"), QColor(), false);
            it.stretch = a.flag(QStringLiteral("stretch"));
        }
        break;
    case TemplateItem::Use:
        break;
    }
    a.finish();
    return it;
}

std::shared_ptr<TemplateBand> readBand(const Statement &st, TemplateSection &section)
{
    Args a(st);
    auto band = std::make_shared<TemplateBand>();
    band->line = st.line;
    std::shared_ptr<TemplateBand> *slot = nullptr;
    const QString &k = st.keyword;
    if (k == QLatin1String("header")) {
        band->kind = TemplateBand::Header;
        slot = &section.header;
    } else if (k == QLatin1String("footer")) {
        band->kind = TemplateBand::Footer;
        slot = &section.footer;
    } else if (k == QLatin1String("group")) {
        band->kind = TemplateBand::Group;
        slot = &section.group;
        const TemplateValue f = [&] {
            const Token *t = a.key(QStringLiteral("field"));
            if (!t)
                fail(st.line, QStringLiteral("\"group\" vuole field=Tabella.Campo"));
            Token ref = *t;
            ref.value = QLatin1Char('@') + ref.value;
            return a.value(ref, false);
        }();
        if (f.kind != TemplateValue::Field)
            fail(st.line, QStringLiteral("\"group\" vuole field=Tabella.Campo"));
        band->groupTable = f.table;
        band->groupField = f.field;
        band->outline = a.flag(QStringLiteral("outline"));
    } else if (k == QLatin1String("detail")) {
        band->kind = TemplateBand::Detail;
        slot = &section.detail;
        band->data = a.word(QStringLiteral("data"));
        band->rangeAll =
            a.choice(QStringLiteral("range"), {QStringLiteral("all"), QStringLiteral("current")},
                     QStringLiteral("current")) == QLatin1String("all");
        if (band->rangeAll && band->data.isEmpty())
            fail(st.line, QStringLiteral("\"range\" vuole anche data=Tabella"));
        band->newPage = a.flag(QStringLiteral("newpage"));
        band->keep = a.flag(QStringLiteral("keep"));
        if (const Token *t = a.key(QStringLiteral("keepnext"))) {
            static const QRegularExpression re(
                QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
            const auto m = re.match(t->value);
            if (!m.hasMatch())
                fail(st.line, QStringLiteral("\"keepnext\" vuole Tabella.Campo"));
            band->keepNextTable = m.captured(1);
            band->keepNextField = m.captured(2);
        }
    } else {
        fail(st.line, QStringLiteral("parola chiave sconosciuta in una sezione: %1 (attesi header, "
                                     "group, detail, footer, end)")
                          .arg(q(k)));
    }
    band->height = a.measure(QStringLiteral("height"), -1);
    if (band->height < 0)
        fail(st.line, QStringLiteral("%1 vuole height=").arg(q(k)));
    band->grow = a.flag(QStringLiteral("grow"));
    a.finish();
    if (*slot)
        fail(st.line, QStringLiteral("la sezione ha già una banda %1").arg(q(k)));
    *slot = band;
    return band;
}

class Reader
{
public:
    Reader(const QByteArray &text, const QString &name)
    {
        tpl_.nameForMessages = name;
        split(text);
    }

    ReportTemplate run()
    {
        enum { Top, InBlock, InSection, InBand } state = Top;
        TemplateBlock *block = nullptr;
        TemplateSection *section = nullptr;
        std::shared_ptr<TemplateBand> band;
        bool versionSeen = false;
        QSet<QString> sectionNames;

        int i = 0;
        while (i < lines_.size()) {
            const int lineNo = i + 1;
            const QString trimmed = lines_[i].trimmed();
            ++i;
            if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
                continue;
            QString tag;
            Statement st = tokenize(trimmed, lineNo, tag);
            if (!tag.isEmpty()) {
                QStringList body;
                bool closed = false;
                while (i < lines_.size()) {
                    const QString l = lines_[i++];
                    if (l.trimmed() == tag) {
                        closed = true;
                        break;
                    }
                    body.append(l);
                }
                if (!closed)
                    fail(lineNo, QStringLiteral("manca la riga di chiusura %1").arg(q(tag)));
                st.content = body.join(u'\n');
            }
            if (!versionSeen) {
                if (st.keyword != QLatin1String("vx9-report"))
                    fail(lineNo,
                         QStringLiteral("la prima istruzione deve essere \"vx9-report 1\""));
                Args a(st);
                const auto v = a.positional();
                if (!v || v->value != QLatin1String("1"))
                    fail(lineNo, QStringLiteral("versione del formato non supportata (attesa 1)"));
                a.finish();
                versionSeen = true;
                continue;
            }
            if (st.content && st.keyword != QLatin1String("rich"))
                fail(lineNo, QStringLiteral("solo \"rich\" può avere un contenuto con <<"));

            switch (state) {
            case Top:
                if (st.keyword == QLatin1String("block")) {
                    Args a(st);
                    const QString name = a.name(QStringLiteral("del blocco"));
                    a.finish();
                    if (tpl_.blocks.contains(name))
                        fail(lineNo, QStringLiteral("il blocco %1 è già definito").arg(q(name)));
                    block = &tpl_.blocks[name];
                    block->name = name;
                    block->line = lineNo;
                    state = InBlock;
                } else if (st.keyword == QLatin1String("section")) {
                    Args a(st);
                    TemplateSection s;
                    s.line = lineNo;
                    s.name = a.name(QStringLiteral("della sezione"));
                    if (const Token *t = a.key(QStringLiteral("outline")))
                        s.outline = t->value;
                    s.visibleWith = a.word(QStringLiteral("visible-with"));
                    s.hideEmpty = a.word(QStringLiteral("hide-empty"));
                    a.finish();
                    if (sectionNames.contains(s.name))
                        fail(lineNo, QStringLiteral("la sezione %1 è già definita").arg(q(s.name)));
                    sectionNames.insert(s.name);
                    tpl_.sections.append(s);
                    section = &tpl_.sections.last();
                    state = InSection;
                } else {
                    readTopStatement(st);
                }
                break;
            case InBlock:
                if (st.keyword == QLatin1String("end")) {
                    Args(st).finish();
                    state = Top;
                } else {
                    block->items.append(readItem(st, true));
                }
                break;
            case InSection:
                if (st.keyword == QLatin1String("end")) {
                    Args(st).finish();
                    state = Top;
                } else {
                    band = readBand(st, *section);
                    state = InBand;
                }
                break;
            case InBand:
                if (st.keyword == QLatin1String("end")) {
                    Args(st).finish();
                    state = InSection;
                } else {
                    band->items.append(readItem(st, false));
                }
                break;
            }
        }
        const int last = int(lines_.size());
        if (!versionSeen)
            fail(qMax(1, last), QStringLiteral("il modello è vuoto (manca \"vx9-report 1\")"));
        if (state == InBlock)
            fail(block->line,
                 QStringLiteral("il blocco %1 non è chiuso da \"end\"").arg(q(block->name)));
        if (state == InSection)
            fail(section->line,
                 QStringLiteral("la sezione %1 non è chiusa da \"end\"").arg(q(section->name)));
        if (state == InBand)
            fail(band->line, QStringLiteral("la banda non è chiusa da \"end\""));
        check();
        return tpl_;
    }

private:
    void split(const QByteArray &text)
    {
        QByteArray bytes = text;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const QList<QByteArray> raw = bytes.split('\n');
        for (int i = 0; i < raw.size(); ++i) {
            QByteArray l = raw[i];
            if (l.endsWith('\r'))
                l.chop(1);
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = dec.decode(l);
            if (dec.hasError())
                fail(i + 1, QStringLiteral("il testo non è UTF-8"));
            lines_.append(s);
        }
        if (!lines_.isEmpty() && lines_.last().isEmpty())
            lines_.removeLast();
    }

    void readTopStatement(const Statement &st)
    {
        Args a(st);
        if (st.keyword == QLatin1String("page")) {
            tpl_.pageWidth = a.measure(QStringLiteral("width"), tpl_.pageWidth);
            tpl_.pageHeight = a.measure(QStringLiteral("height"), tpl_.pageHeight);
            tpl_.margin = a.measure(QStringLiteral("margin"), tpl_.margin);
            if (tpl_.pageWidth <= 2 * tpl_.margin || tpl_.pageHeight <= 2 * tpl_.margin)
                fail(st.line, QStringLiteral("i margini non lasciano spazio sulla pagina"));
        } else if (st.keyword == QLatin1String("font")) {
            if (const Token *t = a.key(QStringLiteral("family")))
                tpl_.fontFamily = t->value;
            tpl_.fontSize = a.measure(QStringLiteral("size"), tpl_.fontSize);
            if (tpl_.fontSize <= 0)
                fail(st.line, QStringLiteral("\"size\" deve essere maggiore di zero"));
        } else if (st.keyword == QLatin1String("copy")) {
            tpl_.copyName = a.word(QStringLiteral("name"));
            tpl_.copyTable = a.word(QStringLiteral("data"));
            tpl_.copyLine = st.line;
            if (tpl_.copyName.isEmpty())
                tpl_.copyName = QStringLiteral("Copia");
        } else if (st.keyword == QLatin1String("end")) {
            fail(st.line, QStringLiteral("\"end\" senza un blocco o una sezione aperti"));
        } else {
            fail(st.line, QStringLiteral("parola chiave sconosciuta: %1").arg(q(st.keyword)));
        }
        a.finish();
    }

    // The parameters an item list needs from its `use`.
    static void paramsOf(const QVector<TemplateItem> &items, QSet<QString> &out)
    {
        for (const TemplateItem &it : items) {
            for (const TemplateValue *v : {&it.value, &it.font, &it.pictureName})
                if (v->kind == TemplateValue::Param)
                    out.insert(v->text);
            for (const TemplateValue &v : it.params)
                if (v.kind == TemplateValue::Param)
                    out.insert(v.text);
        }
    }

    void checkUses(const QVector<TemplateItem> &items, QStringList &stack)
    {
        for (const TemplateItem &it : items) {
            if (it.kind != TemplateItem::Use)
                continue;
            if (!tpl_.blocks.contains(it.block))
                fail(it.line, QStringLiteral("il blocco %1 non esiste").arg(q(it.block)));
            if (stack.contains(it.block))
                fail(it.line, QStringLiteral("il blocco %1 usa se stesso").arg(q(it.block)));
            const TemplateBlock &b = tpl_.blocks[it.block];
            QSet<QString> needed;
            paramsOf(b.items, needed);
            for (const QString &p : needed)
                if (!it.params.contains(p))
                    fail(it.line, QStringLiteral("manca il parametro %1 del blocco %2")
                                      .arg(q(p), q(it.block)));
            for (auto p = it.params.begin(); p != it.params.end(); ++p)
                if (!needed.contains(p.key()))
                    fail(it.line, QStringLiteral("il blocco %1 non ha il parametro %2")
                                      .arg(q(it.block), q(p.key())));
            stack.append(it.block);
            checkUses(b.items, stack);
            stack.removeLast();
        }
    }

    void check()
    {
        for (const TemplateBlock &b : tpl_.blocks) {
            QStringList stack{b.name};
            checkUses(b.items, stack);
        }
        QSet<QString> names;
        for (const TemplateSection &s : tpl_.sections)
            names.insert(s.name);
        for (const TemplateSection &s : tpl_.sections) {
            if (!s.visibleWith.isEmpty() && !names.contains(s.visibleWith))
                fail(s.line, QStringLiteral("la sezione %1 non esiste").arg(q(s.visibleWith)));
            if (s.visibleWith == s.name)
                fail(s.line, QStringLiteral("una sezione non può dipendere da se stessa"));
            for (const auto &band : {s.header, s.group, s.detail, s.footer}) {
                if (!band)
                    continue;
                QStringList stack;
                checkUses(band->items, stack);
            }
            if (s.group) {
                if (!s.detail || !s.detail->rangeAll || s.detail->data != s.group->groupTable)
                    fail(s.group->line,
                         QStringLiteral("\"group\" vuole una banda \"detail data=%1 range=all\"")
                             .arg(s.group->groupTable));
            }
        }
    }

    ReportTemplate tpl_;
    QStringList lines_;
};

} // namespace

ReportTemplate readTemplate(const QByteArray &text, const QString &nameForMessages)
{
    try {
        return Reader(text, nameForMessages).run();
    } catch (const ParseError &e) {
        throw Error(templateErrorMessage(nameForMessages, e.line, e.reason));
    }
}

} // namespace vx9::report

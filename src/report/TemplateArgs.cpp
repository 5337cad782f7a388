/*
 * Turns the tokens of one template statement into typed values: flags, numbers, choices, names,
 * references and colours. The constructor refuses repeated names and starts one "used" mark per
 * token. Each reader then finds its token, marks it, checks the text and raises an error carrying
 * the statement's line when the text does not fit. A missing argument mostly yields the caller's
 * default or an empty value. finish() must come last, because it treats every token still unmarked
 * as an error.
 */
#include "report/TemplateArgs.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace vx9::report::reading {

namespace {

// The largest number a template may write, in any unit: ten metres of paper,
// ten thousand lines.
constexpr double kMaxNumber = 10000;

} // namespace

// The statement is held by reference, so it must outlive this object and the token pointers that
// key() hands out.
Args::Args(const Statement &st) : st_(st)
{
    // Keys and bare words share this set, so "stretch" and "stretch=option:X" cannot stand in the
    // same statement. Later lookups can therefore stop at their first match.
    QSet<QString> seen;
    for (const Token &t : st.tokens) {
        const QString name = t.kind == Token::KeyValue ? t.key : t.value;
        // Positional strings are content rather than names, so equal ones do not count as a
        // repeat.
        if (t.kind != Token::String && seen.contains(name))
            fail(st.line, QStringLiteral("%1 è scritto due volte").arg(q(name)));
        if (t.kind != Token::String)
            seen.insert(name);
    }
    // The new marks start as false, one for each token and at the same index.
    used_.resize(st.tokens.size());
}

bool Args::flag(const QString &name)
{
    for (int i = 0; i < st_.tokens.size(); ++i)
        if (st_.tokens[i].kind == Token::Word && st_.tokens[i].value == name) {
            used_[i] = true;
            return true;
        }
    return false;
}

const Token *Args::key(const QString &name)
{
    for (int i = 0; i < st_.tokens.size(); ++i)
        if (st_.tokens[i].kind == Token::KeyValue && st_.tokens[i].key == name) {
            used_[i] = true;
            return &st_.tokens[i];
        }
    return nullptr;
}

// The first positional word or string not taken yet.
std::optional<Token> Args::positional()
{
    // Takes whatever unmarked word comes first, even one meant as a flag, so the order in which a
    // caller asks for flags and positionals matters.
    for (int i = 0; i < st_.tokens.size(); ++i)
        if (!used_[i] && st_.tokens[i].kind != Token::KeyValue) {
            used_[i] = true;
            return st_.tokens[i];
        }
    return std::nullopt;
}

QString Args::name(const QString &what)
{
    const auto t = positional();
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A quoted string is refused even when its text would make a good identifier.
    if (!t || t->quoted || !re.match(t->value).hasMatch())
        fail(line(), QStringLiteral("manca il nome %1").arg(what));
    return t->value;
}

double Args::number(const QString &name, double def)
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

double Args::measure(const QString &name, double def)
{
    // The sign is checked only on a number that was written, so a caller can pass a negative
    // default, such as -1, to detect a missing argument.
    const bool given = key(name) != nullptr;
    const double v = number(name, def);
    if (given && v < 0 && name != QLatin1String("x") && name != QLatin1String("y") &&
        name != QLatin1String("w") && name != QLatin1String("h"))
        fail(line(), QStringLiteral("%1 non può essere negativo").arg(q(name)));
    return v;
}

// A word value among the given ones.
QString Args::choice(const QString &name, const QStringList &allowed, const QString &def)
{
    const Token *t = key(name);
    if (!t)
        return def;
    if (!allowed.contains(t->value))
        fail(line(), QStringLiteral("%1 vuole %2, non %3")
                         .arg(q(name), allowed.join(QStringLiteral(", ")), q(t->value)));
    return t->value;
}

QString Args::word(const QString &name)
{
    const Token *t = key(name);
    if (!t)
        return {};
    // The pattern needs at least one character, so an empty result can only mean that the argument
    // was not given.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    if (t->quoted || !re.match(t->value).hasMatch())
        fail(line(), QStringLiteral("%1 vuole un nome, non %2").arg(q(name), q(t->value)));
    return t->value;
}

// A string, a word, a reference or a block parameter.
TemplateValue Args::value(const Token &t, bool paramsAllowed) const
{
    TemplateValue v;
    // Quotes are tested first, so a quoted "@page" or "$x" stays literal text.
    if (t.quoted) {
        v.kind = TemplateValue::Text;
        v.text = t.value;
        return v;
    }
    if (t.value.startsWith(u'@')) {
        const QString ref = t.value.mid(1);
        // The two page words have no dot and would fail the Tabella.Campo pattern below, so they
        // are matched before it.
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
            fail(line(),
                 QStringLiteral("il parametro %1 si usa solo dentro un blocco").arg(q(t.value)));
        v.kind = TemplateValue::Param;
        // The name is kept without its "$": "$titolo" gives "titolo", the form in which the keys
        // of `use` are written.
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

TemplateValue Args::value(const QString &name, bool paramsAllowed)
{
    const Token *t = key(name);
    return t ? value(*t, paramsAllowed) : TemplateValue{};
}

// A grey level 0-255, #rrggbb, or (when allowed) none.
QColor Args::color(const QString &name, const QColor &def, bool noneAllowed)
{
    const Token *t = key(name);
    if (!t)
        return def;
    // An invalid QColor stands for "none"; where none is not allowed, the word falls through to
    // the error at the end.
    if (noneAllowed && t->value == QLatin1String("none"))
        return QColor();
    bool ok = false;
    const int grey = t->value.toInt(&ok);
    // "128" gives the grey 128,128,128, while "300" is a number out of range, fails the hex
    // pattern as well and ends in the error.
    if (ok && grey >= 0 && grey <= 255)
        return QColor(grey, grey, grey);
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (hex.match(t->value).hasMatch())
        return QColor(t->value);
    fail(line(), QStringLiteral("%1 vuole un grigio da 0 a 255 o #rrggbb, non %2")
                     .arg(q(name), q(t->value)));
}

// Everything must have been taken by now.
void Args::finish() const
{
    for (int i = 0; i < st_.tokens.size(); ++i) {
        if (used_[i])
            continue;
        const Token &t = st_.tokens[i];
        if (t.kind == Token::KeyValue)
            fail(line(),
                 QStringLiteral("argomento sconosciuto per %1: %2").arg(q(st_.keyword), q(t.key)));
        fail(line(),
             QStringLiteral("parola sconosciuta per %1: %2").arg(q(st_.keyword), q(t.value)));
    }
}

// The remaining key=value arguments (the parameters of `use`).
QVector<Token> Args::remainingKeys()
{
    // Call this after the keys with a fixed meaning have been read, since it takes all the others
    // and finish() can then no longer report a misspelt one.
    QVector<Token> out;
    for (int i = 0; i < st_.tokens.size(); ++i)
        if (!used_[i] && st_.tokens[i].kind == Token::KeyValue) {
            used_[i] = true;
            out.append(st_.tokens[i]);
        }
    return out;
}

} // namespace vx9::report::reading

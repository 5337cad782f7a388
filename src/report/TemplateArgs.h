#pragma once

// The arguments of one template statement, taken one by one and checked as
// they are taken: flags, numbers and measures, choices, names, values
// (strings, @Tabella.Campo, @page, @pages, $parameters) and colours.

#include "report/TemplateModel.h"
#include "report/TemplateTokenizer.h"

#include <QColor>
#include <QStringList>
#include <QVector>
#include <optional>

namespace vx9::report::reading {

// Each argument is taken once; whatever is left when the statement is
// finished is an unknown argument. A word or key written twice is refused
// up front.
class Args
{
public:
    explicit Args(const Statement &st);

    int line() const { return st_.line; }

    // Whether the bare word is there.
    bool flag(const QString &name);
    // The key=value argument, or null.
    const Token *key(const QString &name);
    // The first positional word or string not taken yet.
    std::optional<Token> positional();
    // A positional identifier, `what` naming it in the message when missing.
    QString name(const QString &what);
    // A number within the template's bounds; `def` when not given.
    double number(const QString &name, double def);
    // A number that only x, y, w and h may give negative.
    double measure(const QString &name, double def);
    // A word value among the given ones.
    QString choice(const QString &name, const QStringList &allowed, const QString &def);
    // A name of a table or an option: letters, digits, "_", "." and "-".
    QString word(const QString &name);
    // A string, a word, a reference or a block parameter.
    TemplateValue value(const Token &t, bool paramsAllowed) const;
    TemplateValue value(const QString &name, bool paramsAllowed);
    // A grey level 0-255, #rrggbb, or (when allowed) none.
    QColor color(const QString &name, const QColor &def, bool noneAllowed);
    // Everything must have been taken by now.
    void finish() const;
    // The remaining key=value arguments (the parameters of `use`).
    QVector<Token> remainingKeys();

private:
    const Statement &st_;
    QVector<bool> used_;
};

} // namespace vx9::report::reading

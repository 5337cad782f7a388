#pragma once

#include <QString>
#include <QStringList>

// The command line of a desktop entry, read as the desktop does: from the
// "Exec" value to the program and its arguments, never through a shell.
namespace vx9 {

// The keys of an entry that its field codes may stand for.
struct DesktopEntryKeys
{
    QString icon; // "Icon", for %i
    QString name; // "Name", for %c
    QString path; // the entry file itself, for %k
};

// The program and arguments that open `document` by the Exec value `exec`,
// as it stands in the entry file (its string escapes not yet undone).
// Arguments are separated by blanks and grouped by double quotes, inside
// which a backslash keeps the next character; single quotes group as they
// do for a shell, since wrapper entries commonly use them. Outside quotes,
// %f and %F are replaced by the document's path, %u and %U by its file URL,
// %i by "--icon" and the icon, %c by the name, %k by the entry's path, %% by
// %; other field codes are dropped. Without a file field code the document
// is added as the last argument. Empty when the value cannot be read
// (unbalanced quotes, a lone backslash), leaves no program, or would make
// the document itself the program.
QStringList DesktopExecCommand(const QString &exec, const QString &document,
                               const DesktopEntryKeys &keys = {});

} // namespace vx9

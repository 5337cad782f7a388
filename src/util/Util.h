#pragma once

#include <QString>
#include <QStringList>

// Free helpers for paths, command lines and numbers typed by people. None of
// them keeps state between calls. What the operating system provides
// (folders, running programs) is in platform/.
namespace vx9 {

// First character upper case, the rest lower case; only A-Z and a-z change.
QString CapitalizeFirst(const QString &text);

// The number a person typed, with "." or "," as decimal separator and "." as
// thousands separator when a "," follows it; 0 when it is not a number.
long double StrToFloatLoose(const QString &text);

// True when an ordinary file or folder of that path exists. Hidden entries
// (names starting with ".") are not found, "*" and "?" in the last part of
// the path match as patterns, a path ending in a separator (the root
// included) is not found.
bool FileOrDirExists(const QString &path);

// a and b with exactly one separator between them: one separator is removed
// from the end of a and one from the start of b, then one is put in.
QString JoinPath(const QString &a, const QString &b);

// Splits an argument text into arguments by the Windows command-line rules:
// blanks separate, double quotes group, backslashes are literal unless they
// stand before a double quote.
QStringList SplitWindowsCommandLine(const QString &arguments);

} // namespace vx9

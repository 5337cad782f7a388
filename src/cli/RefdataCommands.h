#pragma once

#include <QStringList>

namespace vx9 {

// `vx9dico-tool refdata`: the three reference tables as a new document loads
// them from the program folder, as JSON {"tables": {...}, "messages": [...]}.
// Exit 0, or 1 when loading reported an error (the JSON is printed anyway).
int runRefdata(const QStringList &args);

// `vx9dico-tool csv FILE`: reads a CSV exchange text into a fresh table and
// prints it as JSON {"fields": [...], "rows": [...]}. Exit 1 with the
// reader's message on standard error when the text cannot be read.
int runCsv(const QStringList &args);

} // namespace vx9

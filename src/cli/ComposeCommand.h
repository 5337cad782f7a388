#pragma once

#include <QStringList>

namespace vx9 {

// vx9dico-tool compose SOURCE.json OUT.DCX: builds a document from a readable
// description, entering every row through the record rules as a user would,
// and saves it as the program does. Used to regenerate the sample documents.
int runCompose(const QStringList &args);

} // namespace vx9

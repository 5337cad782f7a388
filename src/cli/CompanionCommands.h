#pragma once

#include <QStringList>

namespace vx9 {

// `vx9dico-tool recupera FILE.DCX --tipo N -o OUT.DCX`: loads the document as
// "Apri" does, asks the running companion program for the data of kind N
// (1 cover, 2 materials list, 3 declaration) as a document frame does, applies
// the reply with the frame's rules and saves the result to OUT.DCX. Exit 1
// with the reason on standard error, nothing written, when the document
// cannot be read, the companion is not running, no reply comes in time or
// the reply cannot be applied; 2 for wrong arguments.
//
// The wait for the companion is 30 s; the environment variable
// VX9_RECUPERA_ATTESA_MS (milliseconds) shortens it, for tests.
int runRecupera(const QStringList &args);

// `vx9dico-tool companion [--frontespizio F.csv] [--materiali M.csv]
// [--dichiarazione D.csv]`: a stand-in for the companion program. Opens a
// window on the message bus, records it in the instance file "Istanza.txt"
// (never over the file of a companion that answers) and answers each request
// of a kind it has a file for with that file's text, from inside the handler
// of the request. Prints one line per request; on SIGINT or SIGTERM it closes
// its window and removes its instance file. Exit 1 when it cannot start, 2
// for wrong arguments.
int runCompanion(const QStringList &args);

} // namespace vx9

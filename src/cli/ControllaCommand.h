#pragma once

namespace vx9 {

// vx9dico-tool controlla FILE.DCX [--json]: loads the document as "Apri"
// does and checks it as "Controlla" does; the findings go to stdout, one per
// line (gravity, page, field, what is wrong, separated by tabs), or as one
// JSON object. Exit 0 without errors (warnings allowed), 3 with errors, 1
// when the document cannot be read or checked, 2 wrong arguments.
int runControllaTool(int argc, char **argv);

} // namespace vx9

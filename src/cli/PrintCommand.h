#pragma once

namespace vx9 {

// vx9dico-tool print FILE.DCX -o OUT.PDF [--copia DESTINATARIO]...: loads the
// document as "Apri" does and prints it as "S&tampa" does, one copy per
// receiver given (in the dialog's order), writing the joined PDF to OUT.PDF
// without opening a viewer. Makes its own application object: printing
// needs the fonts of a GUI application (offscreen unless QT_QPA_PLATFORM
// says otherwise). Exit 0 printed, 1 not printed, 2 wrong arguments.
int runPrintTool(int argc, char **argv);

} // namespace vx9

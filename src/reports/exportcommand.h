#pragma once
// The command line's export: `mirawen export [opcje] ZESTAWIENIE…` writes the
// reports of each sheet without a window, and changes neither the sheet nor
// its .mrw. Qt Core only; a QCoreApplication must exist.
#include <QStringList>

// `arguments` are those after "export". Prints one line per file written on
// standard output and every fault, naming its file, on standard error.
// Returns 0 when every report was written, 1 after any fault, 2 for a missing
// argument or an unknown option (with the usage).
int RunExportCommand(const QStringList& arguments);

// The usage text that --help prints.
QString ExportUsageText();

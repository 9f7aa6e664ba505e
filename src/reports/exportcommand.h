#pragma once
// The command line's export: `mirawen export [opcje] ZESTAWIENIE…` writes the
// reports of each sheet without a window, and changes neither the sheet nor
// its .mrw. The grade cards (a PDF) need a QGuiApplication; the other
// reports a QCoreApplication.
#include <QStringList>

// `arguments` are those after "export". Prints one line per file written on
// standard output and every fault, naming its file, on standard error.
// Returns 0 when every report was written, 1 after any fault, 2 for a missing
// argument or an unknown option (with the usage).
int RunExportCommand(const QStringList& arguments);

// The usage text that --help prints.
QString ExportUsageText();

// True when the arguments ask for the grade cards: --cards, or no report
// option at all (every report is written).
bool ExportWritesCards(const QStringList& arguments);

// `mirawen export …` as a whole program: argv[1] is "export". Creates the
// application (a QGuiApplication on the offscreen platform, unless another is
// set in QT_QPA_PLATFORM, when cards are written; otherwise a
// QCoreApplication) and runs the command.
int ExportMain(int& argc, char* argv[]);

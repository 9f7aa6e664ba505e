#pragma once
// The command line's school summary: `mirawen summary [opcje] FOLDER|ZESTAWIENIE…`
// reads the classes and writes zestawienie-szkoly.htm and zestawienie-szkoly.csv,
// changing none of the files it reads. Qt Core only; a QCoreApplication must exist.
#include <QString>
#include <QStringList>

// `arguments` are those after "summary". Prints a line per class read and per
// file skipped, and the files written, on standard output; every fault,
// naming its file, on standard error. Returns 0 when every class was read and
// both files written, 1 after any fault (the classes read are still written
// up), 2 for a missing argument or an unknown option (with the usage).
int RunSummaryCommand(const QStringList& arguments);
// main() of "mirawen summary ...": a core application, then the command on the
// arguments after "summary".
int SummaryMain(int& argc, char* argv[]);

// The usage text that --help prints.
QString SummaryUsageText();

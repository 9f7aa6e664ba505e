#pragma once
// How the program was called, before any application exists: the window's
// own options (-h, -v), Qt's options and the sheet named. Qt Core only: the
// program judges the call, the window module reads the sheet of it again.
#include <QString>
#include <QStringList>

// The arguments (argv[0] first) without Qt's own options and their values.
QStringList WithoutQtOptions(const QStringList& raw);

struct WindowCall {
    bool parsed = false;
    bool help = false;
    bool version = false;
    QString errorText;        // of a call not parsed
    QStringList unknown;      // the unknown options' names, without dashes
    QStringList sheets;       // the positional arguments
};
// The call that starts the window (no command name first).
WindowCall ParseWindowCall(const QStringList& raw);

// argv as text.
QStringList CallArguments(int argc, char* argv[]);

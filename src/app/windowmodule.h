#pragma once
// The window module (libmirawen-window.so): the window and `mirawen export`,
// everything that needs Qt Gui or Qt Widgets. The program loads it from its own
// install and calls its one entry with its own argc and argv.

// The entry's name in the module.
#define MIRAWEN_MODULE_ENTRY "MirawenModuleMain"
// argv[1] "export": the command; otherwise the window, on a call the program
// has judged (no --help, --version or wrong option). Returns the exit code.
extern "C" int MirawenModuleMain(int argc, char* argv[]);
using MirawenModuleEntry = int (*)(int argc, char* argv[]);

// A window module planted in the working folder and in LD_LIBRARY_PATH
// (test_install): were the program to load it, its entry ends the program
// with 42.
extern "C" __attribute__((visibility("default"))) int MirawenModuleMain(int, char**) { return 42; }

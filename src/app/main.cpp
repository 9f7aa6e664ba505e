// The program: the commands without a window run here, on Qt Core alone; the
// window and `mirawen export` are in the window module, loaded only for them.
#include "app/programcall.h"
#include "app/windowmodule.h"
#include "reports/commandline.h"
#include "reports/schoolcli.h"

#include <QString>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MIRAWEN_MODULE_DIR
#define MIRAWEN_MODULE_DIR "../lib/mirawen"
#endif

namespace {

void print(FILE* to, const QString& text) {
    std::fputs(qUtf8Printable(text), to);
    std::fflush(to);
}

// The reason in the user's language, as the commands give the system's reasons.
int moduleFault(const std::string& path, int error, bool loader = false) {
    std::setlocale(LC_ALL, "");
    const char* reason = loader ? ::dlerror() : std::strerror(error);
    std::fprintf(stderr, "Błąd: nie można wczytać modułu okna programu: %s (%s)\n", path.c_str(), reason);
    return 1;
}

// Loads the window module and runs it on the call. The module is found from
// the program's own file: where the installation puts it (MIRAWEN_MODULE_DIR
// beside the program's folder), else in the program's folder, as in the build
// folder. Neither the environment nor the working folder can name it.
int runWindowModule(int argc, char* argv[]) {
    const char* const name = "libmirawen-window.so";
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0 || size_t(n) >= self.size()) return moduleFault(name, n < 0 ? errno : ENAMETOOLONG);
    self.resize(size_t(n));
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    std::string path = folder + MIRAWEN_MODULE_DIR "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int installedError = errno;
        const std::string beside = folder + name;
        if (::stat(beside.c_str(), &st) != 0) return moduleFault(path, installedError);
        path = beside;
    }
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) return moduleFault(path, 0, true);
    const auto entry = reinterpret_cast<MirawenModuleEntry>(::dlsym(module, MIRAWEN_MODULE_ENTRY));
    if (!entry) return moduleFault(path, 0, true);
    return entry(argc, argv);
}

// "mirawen NAME ..." runs a command without a window; a new command is one
// more row here.
struct Command {
    const char* name;
    // Makes the command's own application and runs it on the arguments after
    // the name.
    int (*main)(int& argc, char* argv[]);
    const char* description;
};
int exportMain(int& argc, char* argv[]) { return runWindowModule(argc, argv); } // the cards need Qt Gui
const Command kCommands[] = {
    {"export", exportMain, "zapisuje raporty klasy bez okna programu"},
    {"summary", SummaryMain, "zapisuje zestawienie szkoły bez okna programu"},
};

QString versionText() { return VersionText() + QLatin1Char('\n'); }

QString helpText() {
    QString s = QStringLiteral(
        "Użycie: mirawen [opcje] [ZESTAWIENIE]\n"
        "        mirawen POLECENIE [opcje] ...\n"
        "Zestawienie ocen klasy, liczba ocen i zestawienie wyników klasyfikacji\n"
        "na konferencję klasyfikacyjną.\n\n"
        "Opcje:\n"
        "  -h, --help        wyświetla tę pomoc\n"
        "  -v, --version     wyświetla wersję programu\n"
        "Przyjmowane są też opcje Qt, np. -platform, -style.\n\n"
        "Argumenty:\n"
        "  ZESTAWIENIE       plik zestawienia ocen, otwierany bez pytania o plik\n\n"
        "Polecenia:\n");
    for (const Command& c : kCommands)
        s += QStringLiteral("  %1").arg(QLatin1String(c.name)).leftJustified(20) + QString::fromUtf8(c.description) +
             QStringLiteral(" (mirawen %1 --help)\n").arg(QLatin1String(c.name));
    return s;
}

int usageError(const QString& text) {
    print(stderr, QStringLiteral("Błąd: ") + text + QStringLiteral("\nPomoc: mirawen --help\n"));
    return 2;
}

// Answers --help and --version and refuses a wrong call; gives the exit code
// then, or -1 when the window is to start.
int judgeCall(const QStringList& raw) {
    const WindowCall call = ParseWindowCall(raw);
    if (call.help) {
        print(stdout, helpText());
        return 0;
    }
    if (call.version) {
        print(stdout, versionText());
        return 0;
    }
    if (!call.parsed) {
        if (call.unknown.isEmpty()) return usageError(QStringLiteral("błędne wywołanie (") + call.errorText + QLatin1Char(')'));
        return usageError(QStringLiteral("nieznana opcja: ") +
                          (call.unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                          call.unknown.first());
    }
    if (call.sheets.size() > 1) return usageError(QStringLiteral("można otworzyć tylko jedno zestawienie ocen."));
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    // A write past the file-size limit fails with an error the program reports,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1) {
        for (const Command& c : kCommands) {
            if (std::strcmp(argv[1], c.name) == 0) return c.main(argc, argv);
        }
    }
    // The call is judged before the window's application exists: --help,
    // --version and a wrong call need no display.
    if (const int exitCode = judgeCall(CallArguments(argc, argv)); exitCode >= 0) return exitCode;
    return runWindowModule(argc, argv);
}

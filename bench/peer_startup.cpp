// The start-up peer of the window benchmark: a main window of Qt's standard
// widgets (menu bar, tab widget of table views) at the program's size and
// font; with --dialog, Qt's file dialog opened on it as the program's start-up
// opens one. SIGTERM ends it through its event loop, as the program ends:
// a client killed outright leaves the X server work that delays the next
// program's start.
//   mirawen_bench_peer FONT [--dialog FOLDER]
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_termSocket[2] = {-1, -1};
void onTerm(int) {
    const char c = 1;
    (void)!::write(g_termSocket[0], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_termSocket) == 0) {
        auto* term = new QSocketNotifier(g_termSocket[1], QSocketNotifier::Read, &app);
        QObject::connect(term, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, onTerm);
    }
    QFont font;
    if (argc > 1) font.fromString(QString::fromLocal8Bit(argv[1]));
    QApplication::setFont(font);
    QMainWindow w;
    for (const char* menu : {"&Zestawienie ocen", "&Edycja", "&Pomoc"})
        w.menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("Otwórz..."));
    auto* tabs = new QTabWidget;
    for (const char* name : {"Zestawienie ocen", "Liczba ocen", "Zestawienie wyników klasyfikacji"}) {
        auto* view = new QTableView;
        view->setModel(new QStandardItemModel(40, 20, view));
        tabs->addTab(view, QString::fromUtf8(name));
    }
    w.setCentralWidget(tabs);
    w.resize(1596, 912);
    w.show();
    if (argc > 3 && qstrcmp(argv[2], "--dialog") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        QTimer::singleShot(0, &w, [&w, folder] {
            QFileDialog d(&w);
            d.setAcceptMode(QFileDialog::AcceptOpen);
            d.setFileMode(QFileDialog::AnyFile);
            d.setDirectory(folder);
            d.setNameFilter(QStringLiteral("Plik tekstowy (*.txt)"));
            d.setDefaultSuffix(QStringLiteral("txt"));
            d.setOption(QFileDialog::DontUseNativeDialog, true);
            d.selectFile(QStringLiteral("2010-2011_symbolklasy"));
            d.exec();
        });
    }
    return app.exec();
}

// The installed tree: `cmake --install` into a temporary prefix gives the
// program, its menu entry, icons and AppStream data, each valid; the installed
// program keeps its files in the per-user data folder and opens a sheet named
// on its command line; --help and --version answer in Polish without a display.
#include "common/appdirs.h"
#include "common/clock.h"
#include "conference/classdocument.h"
#include "reports/reportcommands.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#ifndef MIRAWEN_BUILD_DIR
#error "MIRAWEN_BUILD_DIR must name the build folder"
#endif

namespace {

const QString kAppId = QStringLiteral(MIRAWEN_APP_ID);

struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
        const QString& workDir = QString()) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.finished = true;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The environment without any display: a program that needs one fails.
QProcessEnvironment noDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    return env;
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QByteArray& bytes) {
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The metainfo's texts, by "element" or "element[lang]", and its attributes
// by "element@attribute".
QMultiHash<QString, QString> metainfoTexts(const QByteArray& bytes, QString* error) {
    static const QStringList leaves{"id", "name", "summary", "developer_name", "p", "launchable", "binary", "category"};
    QMultiHash<QString, QString> texts;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            texts.insert(name + QLatin1Char('@') + a.qualifiedName().toString(), a.value().toString());
        if (leaves.contains(name))
            texts.insert(lang.isEmpty() ? name : name + QLatin1Char('[') + lang + QLatin1Char(']'),
                         xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
    }
    if (xml.hasError()) *error = xml.errorString();
    return texts;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;
    QString m_installLog;

    QString installed(const QString& relative) const { return m_prefix + QLatin1Char('/') + relative; }
    QString program() const { return installed(QStringLiteral("bin/mirawen")); }
    QString buildProgram() const { return QStringLiteral(MIRAWEN_BUILD_DIR "/mirawen"); }

    // A home of its own: the per-user data folder, runtime folder and
    // configuration of one test.
    struct Home {
        QTemporaryDir dir;
        QString dataFolder() const { return dir.filePath(QStringLiteral("data/Mirawen/Mirawen")); }
        QProcessEnvironment env() const {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("HOME"), dir.path());
            e.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
            e.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
            e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return e;
        }
        QString putOptions(const QByteArray& bytes) const {
            QDir().mkpath(dataFolder());
            const QString ini = dataFolder() + QStringLiteral("/mrw.ini");
            writeFile(ini, bytes);
            return ini;
        }
    };

    QStringList binEntries() const {
        return QDir(installed(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_prefix = m_root.filePath(QStringLiteral("usr"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(MIRAWEN_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(MIRAWEN_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
        QVERIFY(p.waitForFinished(120000));
        m_installLog = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(m_installLog));
    }

    // Every installed file is one of these, and each is there.
    void installedTree() {
        QStringList expected{QStringLiteral("bin/mirawen"),
                             QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
                             QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
                             QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg")};
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId + QStringLiteral(".png");
        QStringList found;
        QDirIterator it(m_prefix, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(m_prefix).relativeFilePath(it.next());
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QVERIFY(QFileInfo(program()).isExecutable());
    }

    void iconSizes_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }
    // Each PNG is the size its folder names, with a transparent background.
    void iconSizes() {
        QFETCH(int, size);
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId +
                                       QStringLiteral(".png"));
        QImage image;
        QVERIFY2(image.load(path, "PNG"), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }

    void scalableIconIsSquareSvg() {
        QFile f(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
        QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
        const QStringList box = xml.attributes().value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
        QCOMPARE(box.size(), 4);
        QCOMPARE(box[2], box[3]);
        while (!xml.atEnd()) xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    void desktopEntryValidates() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (tool.isEmpty()) QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
        const Run r = run(tool, {installed(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"))},
                          QProcessEnvironment::systemEnvironment());
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY2(!(r.out + r.err).contains(QStringLiteral("error:")), qPrintable(r.out + r.err));
    }

    // The entry starts the installed program on a chosen file, with the icon
    // installed under the name it gives.
    void desktopEntryNamesTheInstall() {
        const QHash<QString, QString> keys =
            desktopEntry(readFile(installed(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"))));
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("mirawen %f"));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + keys.value(QStringLiteral("TryExec")))).isExecutable());
        QCOMPARE(keys.value(QStringLiteral("Icon")), kAppId);
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Education;Office;"));
        QVERIFY(keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(QStringLiteral("text/plain")));
        for (const char* key : {"Name", "GenericName", "Comment"})
            QVERIFY2(!keys.value(QLatin1String(key)).isEmpty(), key);
        // Polish texts, not a translation's placeholders.
        QVERIFY(keys.value(QStringLiteral("Comment")).contains(QStringLiteral("klasyfikac")));
    }

    void metainfoValidates() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (tool.isEmpty()) QSKIP("appstreamcli is not installed (Debian package appstream)");
        const Run r = run(tool,
                          {QStringLiteral("validate"), QStringLiteral("--no-net"),
                           installed(QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"))},
                          QProcessEnvironment::systemEnvironment());
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    }

    // The metainfo names the installed entry and program, this version, and
    // has its texts in English and Polish.
    void metainfoMatchesTheInstall() {
        QString error;
        const QMultiHash<QString, QString> t =
            metainfoTexts(readFile(installed(QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"))),
                          &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(t.value(QStringLiteral("id")), kAppId);
        const QString launchable = t.value(QStringLiteral("launchable"));
        QCOMPARE(launchable, kAppId + QStringLiteral(".desktop"));
        QVERIFY(QFile::exists(installed(QStringLiteral("share/applications/") + launchable)));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + t.value(QStringLiteral("binary")))).isExecutable());
        QCOMPARE(t.values(QStringLiteral("release@version")), QStringList{QStringLiteral(MIRAWEN_VERSION)});
        QCOMPARE(t.value(QStringLiteral("content_rating@type")), QStringLiteral("oars-1.1"));
        for (const char* element : {"name", "summary", "p"}) {
            const QString name = QLatin1String(element);
            QVERIFY2(!t.value(name).isEmpty(), element);
            QVERIFY2(!t.value(name + QStringLiteral("[pl]")).isEmpty(), element);
            QCOMPARE(t.values(name).size(), t.values(name + QStringLiteral("[pl]")).size());
        }
        QVERIFY(t.value(QStringLiteral("summary[pl]")) != t.value(QStringLiteral("summary")));
    }

    // The installed copy never reads or writes beside itself, though its folder
    // is writable (as /usr/bin is to root): the options it takes over are those
    // of the per-user data folder, copied into the configuration folder.
    void installedCopyKeepsItsFilesPerUser() {
        Home home;
        QVERIFY(QFileInfo(installed(QStringLiteral("bin"))).isWritable());
        home.putOptions("START_SeparatorTekstu=|\r\n");
        // Options beside the program would be read by a copy that is not installed.
        writeFile(installed(QStringLiteral("bin/mrw.ini")), "START_SeparatorTekstu=#\r\n");
        const QString sheet = home.dir.filePath(QStringLiteral("3b.txt"));
        writeFile(sheet, fixture("report_class.txt"));
        writeFile(home.dir.filePath(QStringLiteral("3b.mrw")), fixture("report_class.mrw"));

        const Run r = run(program(), {QStringLiteral("export"), QStringLiteral("--csv"), sheet}, home.env());
        QFile::remove(installed(QStringLiteral("bin/mrw.ini")));
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        ProgramOptions options;
        options.START_SeparatorTekstu = QStringLiteral("|");
        ClassDocument doc;
        QVERIFY(LoadClassDocument(sheet, options, doc).ok());
        QCOMPARE(readFile(home.dir.filePath(QStringLiteral("3b.csv"))),
                 ReportBytes(ReportKind::Spreadsheet, doc, options, Clock::today()));
        QCOMPARE(binEntries(), QStringList{QStringLiteral("mirawen")});
        QCOMPARE(readFile(home.dir.filePath(QStringLiteral("config/Mirawen/mrw.ini"))), QByteArray("START_SeparatorTekstu=|\r\n"));
        QVERIFY(QFileInfo::exists(home.dataFolder() + QStringLiteral("/mrw.ini")));

        // The copy in the build folder is not installed: its options are beside it.
        QVERIFY(!IsInstalledProgramDir(QStringLiteral(MIRAWEN_BUILD_DIR)));
        QVERIFY(IsInstalledProgramDir(installed(QStringLiteral("bin"))));
    }

    // "mirawen 7b.txt" opens that sheet without asking: a new sheet is written
    // once at start-up. No bulk-entry dialog blocks it, as the per-user options
    // say; nothing is written beside the program.
    void installedCopyOpensTheSheetNamed() {
        Home home;
        home.putOptions("START_WyswietlOknoWprPrzedmUczniow=N\r\n");
        const QString sheet = home.dir.filePath(QStringLiteral("7b.txt"));
        QProcess p;
        p.setProcessEnvironment(home.env());
        p.start(program(), {sheet});
        QVERIFY(p.waitForStarted());
        const auto end = qScopeGuard([&p] {
            p.kill();
            p.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sheet) && readFile(sheet) == fixture("sheet_empty.txt"), 30000);
        QVERIFY2(p.state() == QProcess::Running, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QCOMPARE(binEntries(), QStringList{QStringLiteral("mirawen")});
    }

    void helpAndVersion_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("help");
        QTest::newRow("--help") << "build" << QStringList{"--help"} << true;
        QTest::newRow("-h") << "build" << QStringList{"-h"} << true;
        QTest::newRow("--help after a sheet and a Qt option")
            << "build" << QStringList{"3b.txt", "-platform", "xcb", "--help"} << true;
        QTest::newRow("--version") << "build" << QStringList{"--version"} << false;
        QTest::newRow("-v") << "build" << QStringList{"-v"} << false;
        QTest::newRow("installed --help") << "installed" << QStringList{"--help"} << true;
        QTest::newRow("installed --version") << "installed" << QStringList{"--version"} << false;
    }
    // Answered in Polish on standard output, with no display at hand, and no
    // sheet is opened or written.
    void helpAndVersion() {
        QFETCH(QString, which);
        QFETCH(QStringList, args);
        QFETCH(bool, help);
        QTemporaryDir work;
        const Run r = run(which == QStringLiteral("build") ? buildProgram() : program(), args, noDisplay(), work.path());
        QVERIFY(r.finished);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        if (help) {
            QVERIFY2(r.out.startsWith(QStringLiteral("Użycie: mirawen [opcje] [ZESTAWIENIE]\n")), qPrintable(r.out));
            for (const char* part : {"-h, --help", "-v, --version", "ZESTAWIENIE ", "wyświetla tę pomoc",
                                     "\n  export ", "(mirawen export --help)"})
                QVERIFY2(r.out.contains(QString::fromUtf8(part)), part);
            QVERIFY(r.out.endsWith(QLatin1Char('\n')));
        } else {
            QCOMPARE(r.out, QStringLiteral("Mirawen, wersja " MIRAWEN_VERSION "\n"));
            // The same as the export command's.
            const Run e = run(buildProgram(), {QStringLiteral("export"), QStringLiteral("--version")}, noDisplay());
            QCOMPARE(e.out, r.out);
        }
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void wrongCalls_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown long option") << QStringList{"--sheet", "3b.txt"} << "nieznana opcja: --sheet";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "nieznana opcja: -x";
        QTest::newRow("two sheets") << QStringList{"3b.txt", "4a.txt"} << "tylko jedno zestawienie";
    }
    // A wrong call is refused with exit code 2 and a hint of the help; no
    // window starts and no sheet is written.
    void wrongCalls() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        Home home;
        const Run r = run(buildProgram(), args, home.env(), home.dir.path());
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(QStringLiteral("Błąd: ")) && r.err.contains(named), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("mirawen --help")));
        QVERIFY(!QFile::exists(home.dir.filePath(QStringLiteral("3b.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"

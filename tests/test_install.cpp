// The installed tree: `cmake --install` into a temporary prefix gives the
// program, its menu entry, icons, AppStream data, the sheet's file type, the
// manual page and the documentation, each valid; the installed program keeps
// its files in the per-user data folder and opens a sheet named on its command
// line; --help, --version and a wrong call are answered without a display; the
// window module it loads is its own install's.
#include "common/appdirs.h"
#include "common/clock.h"
#include "conference/classdocument.h"
#include "conference/classificationsummary.h"
#include "reports/reportcommands.h"
#include "reports/reports.h"
#include "reports/school.h"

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

// The id forms the file names of the desktop entry, the metainfo, the icons and the MIME package,
// so the tests below build those paths from it. It comes from the build and must expand to a
// string literal for QStringLiteral.
const QString kAppId = QStringLiteral(MIRAWEN_APP_ID);
// The same type has to appear in the desktop entry, the metainfo, the MIME package and gio's
// answer. Each is compared with this constant, so a change of type means changing the installed
// files together.
const QString kSheetType = QStringLiteral("application/x-mirawen-sheet");

// The defaults describe a process that did not start or did not end in time: finished stays false
// and exitCode stays -1, a value that no test expects. Callers check finished first, so a hang is
// not mistaken for a wrong exit code.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a child process to its end and collects its two output streams separately. The environment
// given replaces the inherited one completely, so callers begin with a copy of the system's and
// alter it. An empty workDir leaves the child in the test's own working folder.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
        const QString& workDir = QString()) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    Run r;
    // The wait also returns false when the program could not be started, so this branch covers a
    // missing executable as well as two minutes without an end. The kill and the second wait make
    // sure that no child is left when the QProcess is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.finished = true;
    // A crashed process has no usable exit code, so it is reported as -1 with finished true. A
    // test expecting 0, 1 or 2 then fails on a crash.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The environment without any display: a program that needs one fails.
QProcessEnvironment noDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go with the display variables: a value such as "offscreen" inherited
    // from the test run would let a window program start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    return env;
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QByteArray& bytes) {
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            // The group name must match the whole line. Any other group heading turns inGroup off
            // again, so a key repeated in a later group does not replace the one read here.
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" divides the line, so a value may contain more of them. Lines without
        // one give -1 and are skipped, as are lines that begin with it. A translated key is kept
        // under its full name, such as "Name[pl]".
        if (inGroup && eq > 0) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The metainfo's texts, by "element" or "element[lang]", and its attributes
// by "element@attribute".
QMultiHash<QString, QString> metainfoTexts(const QByteArray& bytes, QString* error) {
    // Only these elements have their text read. Others give just their attributes: a release
    // element, for instance, is found as "release@version" and its content is walked through in
    // the normal way.
    static const QStringList leaves{"id",     "name",   "summary",  "developer_name",  "p",  "launchable",
                                    "binary", "category", "mediatype", "project_license", "url"};
    QMultiHash<QString, QString> texts;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        // After a parse error atEnd() is true as well, so malformed XML ends the loop instead of
        // repeating it, and hasError() below tells the two endings apart.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        // The attributes are taken before the text, because readElementText moves the reader on to
        // the end of the element. A url element with type="homepage" gives "url@type" with the
        // value "homepage".
        for (const QXmlStreamAttribute& a : xml.attributes())
            texts.insert(name + QLatin1Char('@') + a.qualifiedName().toString(), a.value().toString());
        // A p element with xml:lang="pl" is stored as "p[pl]", one without a language as "p".
        // Child elements are flattened into the text instead of raising an error, and simplified()
        // removes the line breaks and indentation of the XML. Repeated elements all stay, since
        // the hash holds several values for a key.
        if (leaves.contains(name))
            texts.insert(lang.isEmpty() ? name : name + QLatin1Char('[') + lang + QLatin1Char(']'),
                         xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
    }
    // The error is written only on failure, so the caller must pass in an empty string and test it
    // before using the texts.
    if (xml.hasError()) *error = xml.errorString();
    return texts;
}

// The bytes of a gzip file.
QByteArray gunzip(const QString& path) {
    // The option -dc writes to standard output and leaves the installed file as it is. A failure
    // gives an empty array, not an error, so callers need a check that empty content cannot pass,
    // such as the expected first line.
    QProcess p;
    p.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QByteArray();
    return p.readAllStandardOutput();
}

// The options a help text lists: "--name" of each "  -x, --name ..." line.
QStringList helpOptions(const QString& help) {
    QStringList options;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        // Option lines are recognised by exactly two spaces and a dash at the start, so a change
        // of the help's indentation gives an empty list; manualPage guards against that with a
        // minimum count.
        if (!line.startsWith(QStringLiteral("  -"))) continue;
        for (const QString& word : line.simplified().split(QLatin1Char(' '))) {
            // Short names are collected along with the long ones: "  -h, --help text" splits into
            // "-h,", "--help" and "text", and gives "-h" and "--help". Every word of such a line
            // that begins with a dash counts, also one within its description.
            const QString option = word.endsWith(QLatin1Char(',')) ? word.chopped(1) : word;
            if (option.startsWith(QLatin1Char('-'))) options << option;
        }
    }
    return options;
}

} // namespace

// All tests read one install, which initTestCase makes before the others run; if it fails, Qt Test
// runs none of them. A test that puts something into the shared prefix must take it out again,
// because other tests compare the contents of bin exactly.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // A subfolder of m_root, set by initTestCase. The path helpers below give useful results only
    // after that, and the tree disappears with m_root.
    QString m_prefix;
    QString m_installLog;

    QString installed(const QString& relative) const { return m_prefix + QLatin1Char('/') + relative; }
    QString program() const { return installed(QStringLiteral("bin/mirawen")); }
    QString docFolder() const { return installed(QStringLiteral("share/doc/mirawen")); }
    QString manPage() const { return installed(QStringLiteral("share/man/man1/mirawen.1.gz")); }
    QString mimeFile() const { return installed(QStringLiteral("share/mime/packages/") + kAppId + QStringLiteral(".xml")); }
    // The copy in the build folder, for checks that do not depend on where the program lies. It is
    // not the same case as program(): IsInstalledProgramDir tells the two folders apart.
    QString buildProgram() const { return QStringLiteral(MIRAWEN_BUILD_DIR "/mirawen"); }
    // The library folder is taken from the build's configuration, because its name differs between
    // systems.
    QString windowModule() const { return installed(QStringLiteral(MIRAWEN_INSTALL_LIBDIR "/mirawen/libmirawen-window.so")); }

    // A home of its own: the per-user data folder, runtime folder and
    // configuration of one test.
    struct Home {
        // The folder is deleted with the Home, so the Home has to outlive the child process and
        // every check of the files that it wrote.
        QTemporaryDir dir;
        // The leading "data" must stay the same as the XDG_DATA_HOME that env() sets; the rest is
        // the program's own subfolder, which the manual page names below ~/.local/share.
        QString dataFolder() const { return dir.filePath(QStringLiteral("data/Mirawen/Mirawen")); }
        QProcessEnvironment env() const {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("HOME"), dir.path());
            e.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
            e.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
            // Qt expects a runtime folder that belongs to the user and is open to nobody else, and
            // QTemporaryDir creates its folder that way on Unix.
            e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
            // Lets the window be created without a screen. The rows of wrongCalls that must do
            // without a display remove this variable again.
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return e;
        }
        // Has to be called before the program is started, as the program takes its options from
        // this file. The folder is created first, since a new Home is empty.
        QString putOptions(const QByteArray& bytes) const {
            QDir().mkpath(dataFolder());
            const QString ini = dataFolder() + QStringLiteral("/mrw.ini");
            writeFile(ini, bytes);
            return ini;
        }
    };

    QStringList binEntries() const {
        // Hidden entries are included, so that a dot file left beside the program is noticed too.
        return QDir(installed(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_prefix = m_root.filePath(QStringLiteral("usr"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The --prefix option replaces the configured prefix, so the test needs no special rights
        // and leaves the system's folders alone. The install step copies what has been built and
        // does not build, so the build folder must be complete beforehand.
        p.start(QStringLiteral(MIRAWEN_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(MIRAWEN_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
        QVERIFY(p.waitForFinished(120000));
        m_installLog = QString::fromUtf8(p.readAll());
        // The log holds both output streams in the order they were written, so a failure message
        // shows the error next to the file that caused it.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(m_installLog));
    }

    // Every installed file is one of these, and each is there.
    void installedTree() {
        // The comparison below works in both directions: a file that is installed but not listed
        // fails the test just as a missing one does. Whoever adds an installed file has to add it
        // here.
        QStringList expected{QStringLiteral("bin/mirawen"),
                             QStringLiteral(MIRAWEN_INSTALL_LIBDIR "/mirawen/libmirawen-window.so"),
                             QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
                             QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
                             QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
                             QStringLiteral("share/mime/packages/") + kAppId + QStringLiteral(".xml"),
                             QStringLiteral("share/man/man1/mirawen.1.gz"),
                             QStringLiteral("share/doc/mirawen/copyright"),
                             QStringLiteral("share/doc/mirawen/changelog.Debian.gz"),
                             QStringLiteral("share/doc/mirawen/podrecznik.md"),
                             QStringLiteral("share/lintian/overrides/mirawen")};
        // One arg() call fills both places of %1, so 16 gives "16x16". The sizes are repeated in
        // iconSizes_data, and the two lists have to be changed together.
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId + QStringLiteral(".png");
        // The guide's pictures, as it links them.
        const QStringList pictures = QDir(QStringLiteral(MIRAWEN_SOURCE_DIR "/docs/img")).entryList({"*.png"}, QDir::Files);
        // An empty listing, as from a moved picture folder, would otherwise drop the pictures from
        // the expected files without a word.
        QVERIFY(!pictures.isEmpty());
        for (const QString& png : pictures) expected << QStringLiteral("share/doc/mirawen/img/") + png;
        QStringList found;
        QDirIterator it(m_prefix, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(m_prefix).relativeFilePath(it.next());
        // QDirIterator promises no order, so both lists are sorted before they are compared as
        // lists.
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QVERIFY(QFileInfo(program()).isExecutable());
        // A shared library, as Debian installs one: readable, not executable.
        const QFileDevice::Permissions module = QFile::permissions(windowModule());
        // testFlags demands all three read bits at once, while the next check fails as soon as one
        // of the execute bits is set. A file that does not exist has no permissions and fails
        // here.
        QVERIFY(module.testFlags(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(!(module & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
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
        // An alpha channel alone does not show a transparent background, as a filled image may
        // have one too. So the corner must be fully transparent and the centre fully opaque; for
        // size 16 these are the pixels (0, 0) and (8, 8).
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
        // This check must come before box[2] and box[3] are read: without a viewBox the split of
        // an empty text gives a single element.
        QCOMPARE(box.size(), 4);
        // Width and height are compared as text: "0 0 64 64" passes, while "0 0 64 64.0" would
        // not.
        QCOMPARE(box[2], box[3]);
        while (!xml.atEnd()) xml.readNext();
        // The root element alone says nothing about the rest, so the reader has been taken to the
        // end of the file, where a later syntax error would show.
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
        // %f stands for a single file. That fits the program, which refuses a call with two
        // sheets, as wrongCalls tests.
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("mirawen %f"));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + keys.value(QStringLiteral("TryExec")))).isExecutable());
        QCOMPARE(keys.value(QStringLiteral("Icon")), kAppId);
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Education;"));
        // Offered for the sheet's own type only, not for every text file.
        QCOMPARE(keys.value(QStringLiteral("MimeType")), kSheetType + QLatin1Char(';'));
        for (const char* key : {"Name", "GenericName", "Comment"})
            QVERIFY2(!keys.value(QLatin1String(key)).isEmpty(), key);
        // Polish texts, not a translation's placeholders.
        QVERIFY(keys.value(QStringLiteral("Comment")).contains(QStringLiteral("klasyfikac")));
    }

    void metainfoValidates() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (tool.isEmpty()) QSKIP("appstreamcli is not installed (Debian package appstream)");
        // With --no-net the validator does not try to reach the addresses in the metainfo, so the
        // result does not depend on a network connection.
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
        // values() returns every release listed, so this demands exactly one, of the version being
        // built. A second release entry would fail even if the current one were there.
        QCOMPARE(t.values(QStringLiteral("release@version")), QStringList{QStringLiteral(MIRAWEN_VERSION)});
        QCOMPARE(t.value(QStringLiteral("content_rating@type")), QStringLiteral("oars-1.1"));
        for (const char* element : {"name", "summary", "p"}) {
            const QString name = QLatin1String(element);
            QVERIFY2(!t.value(name).isEmpty(), element);
            QVERIFY2(!t.value(name + QStringLiteral("[pl]")).isEmpty(), element);
            // Equal counts find a paragraph that has been left untranslated: three p elements
            // without a language need three marked "pl".
            QCOMPARE(t.values(name).size(), t.values(name + QStringLiteral("[pl]")).size());
        }
        QVERIFY(t.value(QStringLiteral("summary[pl]")) != t.value(QStringLiteral("summary")));
        QCOMPARE(t.value(QStringLiteral("project_license")), QStringLiteral("GPL-3.0-or-later"));
        QCOMPARE(t.value(QStringLiteral("url@type")), QStringLiteral("homepage"));
        QCOMPARE(t.value(QStringLiteral("url")), QStringLiteral(MIRAWEN_HOMEPAGE));
        QCOMPARE(t.values(QStringLiteral("mediatype")), QStringList{kSheetType});
        QCOMPARE(t.values(QStringLiteral("category")), QStringList{QStringLiteral("Education")});
    }

    // The sheet's type: a .txt at a weight below text/plain's (50), told
    // apart by the sheet's first cell; its comment is Polish.
    void mimeTypeDefinition() {
        QFile f(mimeFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList types, comments, globs, matches, parents;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString name = xml.name().toString();
            if (name == QStringLiteral("mime-info"))
                QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
            if (name == QStringLiteral("mime-type")) types << a.value(QStringLiteral("type")).toString();
            // Comments are collected whatever their language, so the check below requires the
            // Polish words of each of them, the one without a language included.
            if (name == QStringLiteral("comment")) comments << xml.readElementText();
            if (name == QStringLiteral("glob"))
                globs << a.value(QStringLiteral("pattern")).toString() + QLatin1Char('@') +
                             a.value(QStringLiteral("weight")).toString();
            if (name == QStringLiteral("sub-class-of")) parents << a.value(QStringLiteral("type")).toString();
            if (name == QStringLiteral("match"))
                matches << a.value(QStringLiteral("type")).toString() + QLatin1Char('@') +
                               a.value(QStringLiteral("offset")).toString() + QLatin1Char('=') +
                               a.value(QStringLiteral("value")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(types, QStringList{kSheetType});
        QCOMPARE(parents, QStringList{QStringLiteral("text/plain")});
        // Read as type, offset and value: a string match at offset 0 with the value "0,0#".
        // Exactly one rule is allowed, since a looser second one could claim other text files.
        QCOMPARE(matches, QStringList{QStringLiteral("string@0=0,0#")});
        QCOMPARE(globs.size(), 1);
        QVERIFY2(globs.first().startsWith(QStringLiteral("*.txt@")), qPrintable(globs.first()));
        bool isNumber = false;
        // With a glob stored as "*.txt@40", section 1 is "40". If the weight attribute is absent,
        // the part after "@" is empty, toInt clears isNumber, and the check below fails instead of
        // taking the weight as 0.
        const int weight = globs.first().section(QLatin1Char('@'), 1).toInt(&isNumber);
        QVERIFY(isNumber && weight < 50);
        QVERIFY(!comments.isEmpty());
        for (const QString& comment : comments) QVERIFY2(comment.contains(QStringLiteral("Zestawienie ocen")), qPrintable(comment));
        // Every sheet the program writes starts with that cell.
        QVERIFY(fixture("sheet_empty.txt").startsWith("0,0#"));
    }

    void fileTypeOfFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("a sheet") << "3b.txt" << fixture("report_class.txt") << kSheetType;
        QTest::newRow("a new class's sheet") << "7b.txt" << fixture("sheet_empty.txt") << kSheetType;
        // Without an extension the glob cannot match, so this row passes only through the rule on
        // the content.
        QTest::newRow("a sheet without an extension") << "3b-kopia" << fixture("report_class.txt") << kSheetType;
        QTest::newRow("the program's text report") << "3b-raport.txt" << fixture("report_class_expected.txt")
                                                    << "text/plain";
        QTest::newRow("a note") << "notatka.txt" << QByteArray("Zebranie z rodzicami\r\n") << "text/plain";
        // Here "0,0#" stands at offset 7, after "uwaga: ". The rule matches at offset 0 only, so
        // the note has to remain plain text.
        QTest::newRow("the first cell later in a note") << "uwagi.txt" << QByteArray("uwaga: 0,0#Nr\r\n")
                                                       << "text/plain";
    }
    // With shared-mime-info's database built from the installed type, a sheet
    // is the program's type and any other text file stays text/plain.
    void fileTypeOfFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (update.isEmpty() || gio.isEmpty())
            QSKIP("update-mime-database or gio is not installed (Debian packages shared-mime-info, libglib2.0-bin)");
        // Static, so that the database is built by the first row and used by all later ones. The
        // file mime.cache, written by update-mime-database, shows that this has been done.
        static QTemporaryDir data;
        const QString mime = data.filePath(QStringLiteral("mime"));
        if (!QFile::exists(mime + QStringLiteral("/mime.cache"))) {
            QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
            QVERIFY(QFile::copy(mimeFile(), mime + QStringLiteral("/packages/") + kAppId + QStringLiteral(".xml")));
            const Run r = run(update, {mime}, QProcessEnvironment::systemEnvironment());
            QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.out + r.err));
        }
        QTemporaryDir work;
        const QString path = work.filePath(name);
        writeFile(path, bytes);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test's folder comes first and the system's second, because both are needed: one
        // holds the sheet's type, the other defines text/plain.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), data.path() + QStringLiteral(":/usr/share"));
        // This folder is not created, so types that the user running the tests has installed
        // cannot change the answer.
        env.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("nothing")));
        const Run r = run(gio, {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), path}, env);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        // The line break is part of the expected text, so that a longer type that merely begins
        // with the expected one does not pass.
        QVERIFY2(r.out.contains(QStringLiteral("standard::content-type: ") + type + QLatin1Char('\n')), qPrintable(r.out));
    }

    // The manual page is Polish, renders without a warning, and names every
    // option the three help texts list and the files the program keeps.
    void manualPage() {
        const QString page = QString::fromUtf8(gunzip(manPage()));
        QVERIFY2(page.startsWith(QStringLiteral(".TH MIRAWEN 1 ")), qPrintable(page.left(80)));
        QVERIFY(page.contains(QStringLiteral("\"Mirawen " MIRAWEN_VERSION "\"")));
        QVERIFY(page.contains(QStringLiteral(".SH NAZWA\nmirawen \\- ")));
        QStringList options;
        // The empty list stands for the program's own help. The three calls are thus "--help",
        // "export --help" and "summary --help".
        for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("export")}, QStringList{QStringLiteral("summary")}}) {
            const Run r = run(buildProgram(), args + QStringList{QStringLiteral("--help")}, noDisplay());
            QVERIFY(r.finished && r.exitCode == 0);
            const QStringList listed = helpOptions(r.out);
            // If the layout of the help changed so that helpOptions found nothing, the loop over
            // the options would have nothing to check and would pass. The minimum prevents that.
            QVERIFY2(listed.size() >= 4, qPrintable(r.out));
            options += listed;
        }
        QVERIFY(options.contains(QStringLiteral("--cards")) && options.contains(QStringLiteral("--out")));
        for (const QString& option : options) {
            QString escaped = option;
            // The page is searched as roff source, where a dash of an option is written with a
            // backslash: "--out" is looked for as "\-\-out". The names in the list further down
            // are escaped in the same way where the page escapes them.
            escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
            QVERIFY2(page.contains(escaped), qPrintable(option));
        }
        for (const char* named : {".SS mirawen export", ".SS mirawen summary", "mrw.ini", "~/.local/share/Mirawen/Mirawen/",
                                  "dane.htm", ".mrw", "zestawienie\\-szkoly.htm", "Windows\\-1250"})
            QVERIFY2(page.contains(QString::fromUtf8(named)), named);

        // The search for groff comes after the checks of the text, so those are still made on a
        // machine without it.
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (groff.isEmpty()) QSKIP("groff is not installed (Debian package groff-base)");
        QTemporaryDir work;
        writeFile(work.filePath(QStringLiteral("mirawen.1")), page.toUtf8());
        // -ww turns on all warnings, -z suppresses the formatted page, and -Kutf8 gives the input
        // encoding, which the Polish letters need.
        const Run r = run(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-Kutf8"),
                                  QStringLiteral("-ww"), QStringLiteral("-z"), work.filePath(QStringLiteral("mirawen.1"))},
                          QProcessEnvironment::systemEnvironment());
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        // Groff writes its warnings to standard error and may still end with 0, so the empty error
        // output is the actual test for a page without warnings.
        QCOMPARE(r.err, QString());
    }

    // The licence is the GPL, version 3 or later, in Debian's machine-readable
    // copyright file; the changelog is Debian's, of this version.
    void licenceAndChangelog() {
        const QList<QByteArray> copyright = fileLines(readFile(docFolder() + QStringLiteral("/copyright")));
        QVERIFY(!copyright.isEmpty());
        QCOMPARE(copyright.first(), QByteArray("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
        // The list holds whole lines, so contains() asks for a line equal to this text and not for
        // a part of one.
        QVERIFY(copyright.contains("Files: *"));
        QVERIFY(copyright.contains("License: GPL-3+"));
        QVERIFY(copyright.contains(" version 3 can be found in \"/usr/share/common-licenses/GPL-3\"."));
        const QByteArray licence = readFile(QStringLiteral(MIRAWEN_SOURCE_DIR "/LICENSE"));
        QVERIFY(licence.contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"));

        const QList<QByteArray> changelog = fileLines(gunzip(docFolder() + QStringLiteral("/changelog.Debian.gz")));
        // Five lines are the least a Debian entry takes: heading, blank line, one change, blank
        // line and signature. The check also makes first() and last() valid when gunzip has
        // returned nothing.
        QVERIFY(changelog.size() >= 5);
        // The dash that introduces the Debian revision is part of the comparison, so that version
        // 1.2 would not be satisfied by a heading for 1.20.
        QVERIFY2(changelog.first().startsWith("mirawen (" MIRAWEN_VERSION "-"), changelog.first().constData());
        QVERIFY2(changelog.last().startsWith(" -- ") && changelog.last().contains("@mirawen.pl>  "),
                 changelog.last().constData());
    }

    // The installed copy never reads or writes beside itself, though its folder
    // is writable (as /usr/bin is to root): the options it takes over are those
    // of the per-user data folder, copied into the configuration folder.
    void installedCopyKeepsItsFilesPerUser() {
        Home home;
        // A precondition of the test: in a folder that cannot be written, the absence of new files
        // would prove nothing.
        QVERIFY(QFileInfo(installed(QStringLiteral("bin"))).isWritable());
        // The two option files differ only in the separator, "|" here and "#" beside the program,
        // so the exported CSV shows which of them was read.
        home.putOptions("START_SeparatorTekstu=|\r\n");
        // Options beside the program would be read by a copy that is not installed.
        writeFile(installed(QStringLiteral("bin/mrw.ini")), "START_SeparatorTekstu=#\r\n");
        const QString sheet = home.dir.filePath(QStringLiteral("3b.txt"));
        writeFile(sheet, fixture("report_class.txt"));
        writeFile(home.dir.filePath(QStringLiteral("3b.mrw")), fixture("report_class.mrw"));

        const Run r = run(program(), {QStringLiteral("export"), QStringLiteral("--csv"), sheet}, home.env());
        // Removed before the first check that could leave the function, as the prefix is shared;
        // binEntries() below also expects the program alone.
        QFile::remove(installed(QStringLiteral("bin/mrw.ini")));
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        ProgramOptions options;
        // The expected bytes are computed in this process by the same report code, with the
        // per-user separator set by hand. An export made with "#" would differ from them.
        options.START_SeparatorTekstu = QStringLiteral("|");
        ClassDocument doc;
        QVERIFY(LoadClassDocument(sheet, options, doc).ok());
        QCOMPARE(readFile(home.dir.filePath(QStringLiteral("3b.csv"))),
                 ReportBytes(ReportKind::Spreadsheet, doc, options, Clock::today()));
        QCOMPARE(binEntries(), QStringList{QStringLiteral("mirawen")});
        QCOMPARE(readFile(home.dir.filePath(QStringLiteral("config/Mirawen/mrw.ini"))), QByteArray("START_SeparatorTekstu=|\r\n"));
        // The file in the data folder must still be there: the options are copied into the
        // configuration folder, not moved.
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
        // The window stays open until it is killed. The guard does this on each way out, failed
        // checks included, and, being declared last, it runs before p is destroyed and before the
        // folder of the Home is deleted.
        const auto end = qScopeGuard([&p] {
            p.kill();
            p.waitForFinished();
        });
        // Existence is not enough, because the file may be seen before all of it is written. The
        // condition is tried again until the content matches, for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sheet) && readFile(sheet) == fixture("sheet_empty.txt"), 30000);
        // The program must still be running after it has written the sheet; one that wrote the
        // file and then ended would not have opened a window on it.
        QVERIFY2(p.state() == QProcess::Running, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QCOMPARE(binEntries(), QStringList{QStringLiteral("mirawen")});
    }

    // The program itself runs on Qt Core: the window libraries are the
    // module's alone, so a command without a window starts without them.
    // The module loads libxlsxwriter (and the libcrypto it brings) only when
    // it writes a workbook, so the window starts without it too.
    void programWithoutTheWindowLibraries() {
        QProcessEnvironment env = noDisplay();
        // With this variable set, the dynamic loader prints the libraries and ends without running
        // the program, so no display is needed and run() returns at once.
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1")); // the loader lists them, as ldd
        // The new variable hides the method of the same name already within its own initialiser,
        // hence this->.
        const Run program = run(this->program(), {}, env);
        QVERIFY(program.finished);
        QVERIFY2(program.out.contains(QStringLiteral("libQt6Core.so")), qPrintable(program.out));
        for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport"})
            QVERIFY2(!program.out.contains(QLatin1String(library)), qPrintable(program.out));
        // The module is a library and is not started as a program, so ldd lists its libraries
        // instead. The list covers those bound when the module is loaded; one that is opened
        // later, during the run, does not appear in it.
        const Run module = run(QStringLiteral("ldd"), {windowModule()}, QProcessEnvironment::systemEnvironment());
        QVERIFY(module.finished);
        for (const char* library : {"libQt6Widgets.so", "libQt6PrintSupport.so"})
            QVERIFY2(module.out.contains(QLatin1String(library)), qPrintable(module.out));
        for (const char* library : {"libxlsxwriter.so", "libcrypto.so"})
            QVERIFY2(!module.out.contains(QLatin1String(library)), qPrintable(module.out));
    }

    // The module is found from the program's own file, never through the
    // environment or the working folder: a module planted in the working
    // folder, in LD_LIBRARY_PATH's folder and at the install's relative place
    // under the working folder (which would end the program with 42) is never
    // run. Without its module the program says so; the school summary,
    // --help and --version need no module.
    void windowModuleIsTheInstalls_data() {
        QTest::addColumn<bool>("withModule");
        QTest::addColumn<QString>("call"); // export, window, summary, help
        QTest::newRow("installed: export") << true << "export";
        QTest::newRow("the program alone: export") << false << "export";
        QTest::newRow("the program alone: the window") << false << "window";
        QTest::newRow("the program alone: summary") << false << "summary";
        QTest::newRow("the program alone: --help") << false << "help";
    }
    void windowModuleIsTheInstalls() {
        QFETCH(bool, withModule);
        QFETCH(QString, call);
        Home home;
        const QDir root(home.dir.path());
        QString exe = program();
        // The copy gets a bin folder of its own with no library folder next to it, so the module's
        // place relative to the program is empty. QFile::copy carries the permissions over, which
        // keeps the copy executable.
        if (!withModule) {
            QVERIFY(root.mkpath(QStringLiteral("alone/bin")));
            exe = root.filePath(QStringLiteral("alone/bin/mirawen"));
            QVERIFY(QFile::copy(program(), exe));
        }
        const QString work = root.filePath(QStringLiteral("praca"));
        const QString planted = QStringLiteral(MIRAWEN_PLANTED_MODULE);
        // The working folder has to be first in this list: the second path leads through it with
        // "..", and that resolves only once the folder exists. It ends up directly under root,
        // where a search relative to the working folder would arrive.
        for (const QString& folder : {work, work + QStringLiteral("/../" MIRAWEN_INSTALL_LIBDIR "/mirawen"),
                                      root.filePath(QStringLiteral("biblioteki"))}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(planted, folder + QStringLiteral("/libmirawen-window.so")));
        }
        QProcessEnvironment env = home.env();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), root.filePath(QStringLiteral("biblioteki")));
        const QString sheet = root.filePath(QStringLiteral("3b.txt"));
        writeFile(sheet, fixture("report_class.txt"));
        writeFile(root.filePath(QStringLiteral("3b.mrw")), fixture("report_class.mrw"));
        // This sheet is not created here. The row that names it checks at the end that the program
        // did not write it either.
        const QString window = root.filePath(QStringLiteral("7b.txt"));

        QStringList args;
        if (call == QStringLiteral("export")) args = QStringList{"export", "--csv", sheet};
        else if (call == QStringLiteral("window")) args = QStringList{window};
        else if (call == QStringLiteral("summary")) args = QStringList{"summary", "--out", work, sheet};
        else args = QStringList{"--help"};
        const Run r = run(exe, args, env, work);
        QVERIFY(r.finished);
        // Checked before the cases are told apart, so that a planted module is reported as such
        // and not as a wrong exit code or output.
        QVERIFY2(r.exitCode != 42, "a planted module ran");
        // No options file is put into this Home, so the expected results are computed with options
        // as constructed.
        ProgramOptions options;
        ClassDocument doc;
        QVERIFY(LoadClassDocument(sheet, options, doc).ok());
        if (call == QStringLiteral("summary")) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            const SchoolSummary summary = ComputeSchoolSummary(ReadSchool({sheet}, options).classes, RankingSize(options));
            QCOMPARE(readFile(work + QStringLiteral("/zestawienie-szkoly.csv")),
                     SchoolCsvBytes(summary, SpreadsheetSeparator(options)));
        } else if (call == QStringLiteral("help")) {
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(r.out.startsWith(QStringLiteral("Użycie: mirawen [opcje] [ZESTAWIENIE]\n")), qPrintable(r.out));
        } else if (withModule) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QCOMPARE(readFile(root.filePath(QStringLiteral("3b.csv"))),
                     ReportBytes(ReportKind::Spreadsheet, doc, options, Clock::today()));
        } else {
            // What remains are export and window for the program without its module. Exit code 1
            // is a failure of the run, distinct from the 2 that a wrong call gives.
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.out, QString());
            // The path keeps its "bin/..", because it is built from the program's own folder and
            // not shortened. The reason in brackets is not fixed, so only the beginning and the
            // closing bracket are compared.
            const QString expected = QStringLiteral("Błąd: nie można wczytać modułu okna programu: ") +
                                     root.filePath(QStringLiteral("alone/bin/../" MIRAWEN_INSTALL_LIBDIR "/mirawen/libmirawen-window.so")) +
                                     QStringLiteral(" (");
            QVERIFY2(r.err.startsWith(expected) && r.err.endsWith(QStringLiteral(")\n")), qPrintable(r.err));
            QVERIFY(!QFile::exists(root.filePath(QStringLiteral("3b.csv"))));
            QVERIFY(!QFile::exists(window));
        }
    }

    void helpAndVersion_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("help");
        QTest::newRow("--help") << "build" << QStringList{"--help"} << true;
        QTest::newRow("-h") << "build" << QStringList{"-h"} << true;
        // The sheet and the value "xcb" stand before --help, so the program must recognise the
        // option wherever it comes and answer it before it acts on the sheet.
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
        // The child works in an empty folder. A sheet that it created from the relative name
        // "3b.txt" would therefore show in the listing at the end.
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
        QTest::addColumn<bool>("display");
        QTest::newRow("unknown long option") << QStringList{"--sheet", "3b.txt"} << "nieznana opcja: --sheet" << true;
        QTest::newRow("unknown short option") << QStringList{"-x"} << "nieznana opcja: -x" << true;
        QTest::newRow("two sheets") << QStringList{"3b.txt", "4a.txt"} << "tylko jedno zestawienie" << true;
        QTest::newRow("unknown option, no display") << QStringList{"--bogus"} << "nieznana opcja: --bogus" << false;
        QTest::newRow("unknown short option, no display") << QStringList{"-x"} << "nieznana opcja: -x" << false;
        QTest::newRow("two sheets, no display") << QStringList{"3b.txt", "4a.txt"} << "tylko jedno zestawienie" << false;
        // -style and --platform each take the next word as their value, while -reverse takes none.
        // The parser has to step over "fusion" and "xcb" correctly to arrive at --bogus as the
        // first option it does not know.
        QTest::newRow("after Qt's options, no display")
            << QStringList{"-style", "fusion", "--platform", "xcb", "-reverse", "--bogus"} << "nieznana opcja: --bogus"
            << false;
        // "xcb" belongs to -platform, and "-style=fusion" carries its value with it. That leaves
        // 3b.txt and 4a.txt, so the call is refused for its two sheets.
        QTest::newRow("a Qt option's value is no sheet, no display")
            << QStringList{"-platform", "xcb", "3b.txt", "-style=fusion", "4a.txt"} << "tylko jedno zestawienie" << false;
        // After "--" each word is a sheet, whatever it looks like. "-style" is then the second one
        // after 3b.txt, and not a Qt option without its value.
        QTest::newRow("after --, a Qt option's name is a sheet, no display")
            << QStringList{"3b.txt", "--", "-style"} << "tylko jedno zestawienie" << false;
    }
    // A wrong call is refused with exit code 2 and a hint of the help, also
    // where no display could start a window; no sheet is written.
    void wrongCalls() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QFETCH(bool, display);
        Home home;
        QProcessEnvironment env = home.env();
        // env() has set the offscreen platform, so it is removed again together with the display
        // variables, which may have come from the test run's own environment.
        if (!display)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
        const Run r = run(buildProgram(), args, env, home.dir.path());
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(QStringLiteral("Błąd: ")) && r.err.contains(named), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("mirawen --help")));
        // A sheet that does not exist is written at start-up, as installedCopyOpensTheSheetNamed
        // shows. Its absence here, in the child's working folder, means that the call was refused
        // before a sheet was opened.
        QVERIFY(!QFile::exists(home.dir.filePath(QStringLiteral("3b.txt"))));
    }
};

// The guiless main creates only a QCoreApplication, so the test program itself needs no display;
// the platform of each child is decided by the environment it is given.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"

#pragma once
// Running the program and other tools from the tests: a command's exit code and
// output, what a file was before it, and xmllint's reading of a page.
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>

struct Run {
    int exitCode = -1; // -1: crashed or did not finish
    QString out;
    QString err;
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs `program` with the arguments in `workDir` and waits for it.
// `inChild`, when given, runs in the child before the program starts (limits).
inline Run runProcess(const QString& program, const QStringList& args, const QString& workDir,
                      const std::function<void()>& inChild = {}) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file's bytes and time: equal states mean the file was not touched.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};
inline FileState stateOf(const QString& path) { return {readFile(path), QFileInfo(path).lastModified()}; }

// Dates the file two days back, so that a rewrite shows in its time.
inline void setOld(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(path));
}

// xmllint's HTML parser on a page: what it reports on standard error, and the
// value of an XPath expression.
struct HtmlLint {
    QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QString run(const QStringList& args, QString* errors = nullptr) const {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString errors(const QString& file) const {
        QString e;
        run({QStringLiteral("--html"), QStringLiteral("--noout"), file}, &e);
        return e;
    }
    QString xpath(const QString& file, const QString& expr) const {
        QString out = run({QStringLiteral("--html"), QStringLiteral("--xpath"), expr, file});
        if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
        return out;
    }
};

#pragma once
// A test's own user folders: HOME and XDG_CONFIG_HOME inside a folder of the
// test, so that the configuration folder (mrw.ini, the state file) and
// Documents/Mirawen are the test's; programs the test starts inherit them.
// The previous values come back when it ends.
#include "common/appdirs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <utility>

class UserFolders {
public:
    // `makeConfig`: the configuration folder exists from the start.
    explicit UserFolders(const QString& root, bool makeConfig = true) {
        set("HOME", root + QStringLiteral("/home"));
        set("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        QDir().mkpath(root + QStringLiteral("/home"));
        if (makeConfig) QDir().mkpath(ConfigDirPath());
    }
    ~UserFolders() {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

private:
    void set(const char* name, const QString& value) {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        qputenv(name, QFile::encodeName(value));
    }
    QList<std::pair<const char*, QByteArray>> m_saved;
};

// Every test program runs on user folders of its own (tests/userfolders.cpp),
// so that nothing it or a program it starts writes reaches the real home.
class OwnUserFolders {
public:
    OwnUserFolders() : m_folders(m_root.path(), false) {}

private:
    QTemporaryDir m_root;
    UserFolders m_folders;
};

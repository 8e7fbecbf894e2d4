// A working folder whose name is no UTF-8, entered for a scope: "run設" in Shift_JIS, made by
// its bytes beside its decoded twin, the folder that Qt's text of its name names (a
// replacement character for each byte that is no UTF-8).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

class ShiftJisWorkingFolder
{
public:
    // Makes both folders in parent and enters the Shift_JIS one.
    explicit ShiftJisWorkingFolder(const QString &parent)
        : m_folder(QFile::encodeName(parent) + "/run\x90\xDD"), m_twin(QFile::decodeName(m_folder))
    {
        char saved[4096];
        if (!::getcwd(saved, sizeof saved))
            return;
        m_saved = saved;
        m_entered = ::mkdir(m_folder.constData(), 0700) == 0 && QDir().mkdir(m_twin)
                    && ::chdir(m_folder.constData()) == 0;
    }
    // Goes back to the working folder of before and removes the folder, by its bytes.
    ~ShiftJisWorkingFolder()
    {
        if (!m_saved.isEmpty() && ::chdir(m_saved.constData()) != 0)
            qWarning("cannot go back to the working folder %s", m_saved.constData());
        std::error_code ignored;
        std::filesystem::remove_all(m_folder.toStdString(), ignored);
    }
    ShiftJisWorkingFolder(const ShiftJisWorkingFolder &) = delete;
    ShiftJisWorkingFolder &operator=(const ShiftJisWorkingFolder &) = delete;

    bool entered() const { return m_entered; }
    // A file of the folder by its bytes.
    QByteArray path(const QByteArray &name) const { return m_folder + '/' + name; }
    // The twin's path, which Qt can name.
    QString twin(const QString &name) const { return m_twin + u'/' + name; }

private:
    QByteArray m_folder;
    QString m_twin;
    QByteArray m_saved;
    bool m_entered = false;
};

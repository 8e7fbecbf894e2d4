// A working folder entered for a scope: the one of before is entered again at its end.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

class WorkingFolder
{
public:
    explicit WorkingFolder(const QByteArray &folder)
    {
        char saved[4096];
        if (!::getcwd(saved, sizeof saved))
            return;
        m_saved = saved;
        m_entered = ::chdir(folder.constData()) == 0;
    }
    ~WorkingFolder()
    {
        if (!m_saved.isEmpty() && ::chdir(m_saved.constData()) != 0)
            qWarning("cannot go back to the working folder %s", m_saved.constData());
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool entered() const { return m_entered; }

private:
    QByteArray m_saved;
    bool m_entered = false;
};

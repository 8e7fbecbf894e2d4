// Counting the atomic writes of one file: each puts a finished file under its name, by a
// rename or by linking a new file there, which the kernel reports as it happens.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

// Watches the folder of path (which must exist) from its creation on.
class FileWrites
{
public:
    explicit FileWrites(const QString &path) : m_name(QFile::encodeName(QFileInfo(path).fileName()))
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        EXPECT_TRUE(m_fd >= 0 && inotify_add_watch(m_fd, folder.constData(), IN_MOVED_TO | IN_CREATE) >= 0)
            << "cannot watch " << folder.constData();
    }
    ~FileWrites()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;

    // How many files were put under the name so far.
    int count()
    {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t got; m_fd >= 0 && (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                if (event.len > 0 && m_name == buffer + at + sizeof event)
                    ++m_count;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_count = 0;
};

} // namespace testsupport

// A FIFO whose stuck readers are released.
#include "tests/support/WaitingFifo.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

WaitingFifo::WaitingFifo(const QString &path)
    : m_path(QFile::encodeName(path))
    , m_made(::mkfifo(m_path.constData(), 0600) == 0)
{
    if (m_made)
        m_watcher = std::thread([this] { watch(); });
}

WaitingFifo::~WaitingFifo()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
}

void WaitingFifo::watch()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_mutex);
    while (!m_stop.wait_for(lock, 200ms, [this] { return m_stopping; })) {
        // Succeeds only while a reader has the FIFO open or waits in its open; code that
        // opens it without waiting holds it for a moment only.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ++m_released;
            ::close(fd);
        }
    }
}

} // namespace testsupport

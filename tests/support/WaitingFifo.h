// A FIFO in the place of a file, for the tests of code that must never wait on one.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Makes a FIFO at path and, while it lives, releases the readers stuck on it five times a
// second (the writing end is opened and closed, so that a waiting open returns and a
// waiting read ends) and counts them, so that a test fails instead of hanging. The FIFO
// stays; its folder removes it.
class WaitingFifo
{
public:
    explicit WaitingFifo(const QString &path);
    ~WaitingFifo();
    WaitingFifo(const WaitingFifo &) = delete;
    WaitingFifo &operator=(const WaitingFifo &) = delete;

    // False when the FIFO could not be made.
    bool made() const { return m_made; }
    // The number of readers that waited on the FIFO and had to be released.
    int releasedReaders() const { return m_released; }

private:
    void watch();

    QByteArray m_path;
    bool m_made = false;
    std::atomic<int> m_released = 0;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_watcher;
};

} // namespace testsupport

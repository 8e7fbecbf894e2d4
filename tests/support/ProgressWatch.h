// Watches for the program's modal progress window while a test runs long work under it.
#pragma once

#include "core/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace testsupport {

// While it lives, the progress window shows at once, and each turn of the event loop
// hands it to onShown while it is up; the window's own delay is put back at the end.
class ProgressWatch
{
public:
    explicit ProgressWatch(std::function<void(QProgressDialog &)> onShown, int intervalMs = 0)
        : m_shownBefore(WorkProgress::ShowAfterMs)
    {
        WorkProgress::ShowAfterMs = 0;
        QObject::connect(&m_timer, &QTimer::timeout, [onShown = std::move(onShown)] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (progress && progress->objectName() == u"WorkProgress")
                onShown(*progress);
        });
        m_timer.start(intervalMs);
    }
    ~ProgressWatch() { WorkProgress::ShowAfterMs = m_shownBefore; }

    ProgressWatch(const ProgressWatch &) = delete;
    ProgressWatch &operator=(const ProgressWatch &) = delete;

    // Presses the window's cancel button.
    static void Cancel(QProgressDialog &progress) { progress.findChild<QPushButton *>()->click(); }

private:
    int m_shownBefore;
    QTimer m_timer;
};

} // namespace testsupport

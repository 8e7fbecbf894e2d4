// The modal progress window of long work.
#include "core/WorkProgress.h"

#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

WorkProgress::WorkProgress(QWidget *owner, int32_t total, std::function<QString(int32_t)> label)
    : m_owner(owner), m_total(total), m_label(std::move(label))
{
}

WorkProgress::~WorkProgress()
{
    if (m_dialog)
        QApplication::restoreOverrideCursor();
}

bool WorkProgress::advance(int32_t done)
{
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("キャンセル"), 0, m_total, m_owner);
        m_dialog->setObjectName(QStringLiteral("WorkProgress"));
        m_dialog->setWindowTitle(vb::AppTitle());
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(ShowAfterMs);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_clock.start();
        update(done);
    } else if (m_clock.elapsed() >= m_nextUpdate) {
        update(done);
    }
    return !m_dialog->wasCanceled() && !ProgramEnding;
}

void WorkProgress::update(int32_t done)
{
    const bool wasShown = m_dialog->isVisible();
    m_dialog->setLabelText(m_label(done));
    // Once the window shows, setting the value lets the window's own events run.
    m_dialog->setValue(done);
    // A window that has just appeared is drawn now, not at the next update.
    if (!wasShown && m_dialog->isVisible())
        QCoreApplication::processEvents();
    const qint64 now = m_clock.elapsed();
    m_nextUpdate = now + UpdateEveryMs;
    // The window appears at the first update after its delay, so one falls due then.
    if (!m_dialog->isVisible() && now < ShowAfterMs)
        m_nextUpdate = std::min<qint64>(m_nextUpdate, ShowAfterMs);
}

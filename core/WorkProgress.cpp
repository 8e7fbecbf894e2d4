// The modal progress window of long work.
#include "core/WorkProgress.h"

#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QProgressDialog>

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
        m_dialog = std::make_unique<QProgressDialog>(m_label(done), QStringLiteral("キャンセル"), 0,
                                                     m_total, m_owner);
        m_dialog->setObjectName(QStringLiteral("WorkProgress"));
        m_dialog->setWindowTitle(vb::AppTitle());
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(ShowAfterMs);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        m_dialog->setLabelText(m_label(done));
    }
    // Once the window shows, setting the value lets the window's own events run.
    m_dialog->setValue(done);
    return !m_dialog->wasCanceled() && !ProgramEnding;
}

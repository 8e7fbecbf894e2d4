// The edit-box behaviour as an event filter owned by the box it watches.
#include "core/EditBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace EditBox {

namespace {

class EditBoxFilter : public QObject
{
public:
    EditBoxFilter(QWidget *box, QLineEdit *edit, std::function<void()> leaveCheck)
        : QObject(box), m_boxClass(box->metaObject()), m_edit(edit),
          m_leaveCheck(std::move(leaveCheck))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A box destroyed, alone or with its window, still gets a focus-out from QWidget's
        // destructor, when it is a bare QWidget and the window that owns the leave check
        // may be gone as well: from then on the filter does nothing.
        if (watched->metaObject() != m_boxClass) {
            watched->removeEventFilter(this);
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_edit)
                break;
            m_edit->selectAll();
            // A click that gave the focus places the cursor after this event: select again.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QMetaObject::invokeMethod(m_edit, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The focus stays in the box while another window or a pop-up is in front.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                runLeaveCheck();
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QPointer<EditBoxFilter> self = this;
                runLeaveCheck();
                if (self && m_edit)
                    m_edit->selectAll();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A leave check that moves the focus or opens a message box does not run itself again.
    void runLeaveCheck()
    {
        if (!m_leaveCheck || m_checking)
            return;
        m_checking = true;
        QPointer<EditBoxFilter> self = this;
        m_leaveCheck();
        if (self)
            m_checking = false;
    }

    const QMetaObject *m_boxClass;
    QPointer<QLineEdit> m_edit; // a combo box that stops being editable drops its field
    std::function<void()> m_leaveCheck;
    bool m_checking = false;
};

} // namespace

void Install(QLineEdit *box, std::function<void()> leaveCheck)
{
    if (box == nullptr)
        return;
    box->setCompleter(nullptr);
    new EditBoxFilter(box, box, std::move(leaveCheck));
}

void Install(QComboBox *box, std::function<void()> leaveCheck)
{
    if (box == nullptr || box->lineEdit() == nullptr)
        return;
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The combo box holds the focus for its edit field and sees its keys first.
    new EditBoxFilter(box, box->lineEdit(), std::move(leaveCheck));
}

} // namespace EditBox

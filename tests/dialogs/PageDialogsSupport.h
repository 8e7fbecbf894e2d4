// Helpers of the page setup, label editor and print preview tests: acting on the modal
// dialog that a click opens, recorded message boxes, finding named controls and waiting for
// a named timer.
#pragma once

#include "platform/vb/MsgBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace pagetest {

// Runs open, and acts on the first modal dialog of type D that it shows (act must close
// it). A dialog that does not turn up within timeoutMs fails the test; whatever modal
// window is open then is rejected so that open returns.
template <class D>
void whileModal(const std::function<void()> &open, const std::function<void(D &)> &act, int timeoutMs = 15000)
{
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    bool acted = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != outer && modal->isVisible()) {
            if (D *dialog = qobject_cast<D *>(modal)) {
                poll.stop();
                acted = true;
                act(*dialog);
                return;
            }
        }
        if (clock.elapsed() > timeoutMs) {
            poll.stop();
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && modal != outer)
                dialog->reject();
        }
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(acted) << "no " << D::staticMetaObject.className() << " opened";
}

// The control of type T named name below parent; fails the test when there is none.
template <class T>
T *control(const QWidget &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Waits, up to 5 s, until the timer named name below parent has run what is pending so
// far; true once it is idle.
inline bool waitForTimer(const QWidget &parent, const QString &name)
{
    QCoreApplication::processEvents();
    const QTimer *timer = control<QTimer>(parent, name);
    return timer && QTest::qWaitFor([&] { return !timer->isActive(); }, 5000);
}

// Answers every message box with answer and records its text and style.
class RecordedMessages
{
public:
    RecordedMessages()
    {
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            texts.append(request.prompt);
            styles.append(request.buttons);
            return answer;
        });
    }
    ~RecordedMessages() { vb::setMsgBoxHandler(nullptr); }
    RecordedMessages(const RecordedMessages &) = delete;
    RecordedMessages &operator=(const RecordedMessages &) = delete;

    int answer = vb::vbOK;
    QStringList texts;
    QList<int> styles;
};

} // namespace pagetest

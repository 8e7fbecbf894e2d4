// Message boxes and the graph windows, which the program finds by their name among the
// application's top-level windows instead of keeping a list of them; the texts told of steps.
#include "core/mdApplication.h"

#include "core/mdTipsDraw.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace mdApplication {

namespace {

// The open graph windows: top-level widgets named exactly "frmGraph". Guarded pointers,
// so a window that goes away while the caller walks the list is skipped.
QList<QPointer<QWidget>> graphWindows()
{
    QList<QPointer<QWidget>> found;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("frmGraph"))
            found.append(window);
    }
    return found;
}

void setGraphWindowsVisible(bool visible)
{
    for (const QPointer<QWidget> &window : graphWindows()) {
        if (window)
            window->setVisible(visible);
    }
}

} // namespace

QString StepCaption(int32_t step)
{
    return QStringLiteral("ステップ - ") + QString::number(int64_t{step} + 1);
}

QString UnreadableStepMessage(int32_t step)
{
    return StepCaption(step) + QStringLiteral(" を読み込むことができません。\r\nファイルの形式が不正です。");
}

int32_t ShowMessage(const QString &prompt, int32_t buttons)
{
    ReleaseGraphTopMost(true);
    const int answer = vb::MsgBox(prompt, buttons, vb::AppTitle());
    ReleaseGraphTopMost(false);
    return answer;
}

void UnloadGraphWindows()
{
    QList<QPointer<QWidget>> windows = graphWindows();
    std::reverse(windows.begin(), windows.end());
    for (const QPointer<QWidget> &window : windows) {
        // A window that refuses to close stays; a closed one is destroyed at once, so
        // no later walk finds it again.
        if (window && window->close() && window)
            delete window.data();
    }
}

void ReleaseGraphTopMost(bool bRelease)
{
    for (const QPointer<QWidget> &window : graphWindows()) {
        if (window)
            mdTips::SetTopMost(*window, bRelease);
    }
}

void ShowGraphWindows()
{
    setGraphWindowsVisible(true);
}

void HideGraphWindows()
{
    setGraphWindowsVisible(false);
}

void ShowDialogModal(QDialog &dialog)
{
    HideGraphWindows();
    dialog.exec();
    ShowGraphWindows();
}

void NotifyGraphLayoutChanged(const QWidget *sender)
{
    for (const QPointer<QWidget> &window : graphWindows()) {
        // A window without the slot does not answer and is skipped.
        if (window && window.data() != sender
            && window->metaObject()->indexOfSlot("LayoutChanged()") >= 0)
            QMetaObject::invokeMethod(window.data(), "LayoutChanged");
    }
}

} // namespace mdApplication

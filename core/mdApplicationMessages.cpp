// Message boxes and the graph windows, which the program finds by their name among the
// application's top-level windows instead of keeping a list of them; the texts told of steps
// and of saves that failed.
#include "core/mdApplication.h"

#include "core/mdApplicationPropertyFile.h"
#include "core/mdTipsDraw.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mdApplication {

namespace {

const QString kStepHead = QStringLiteral("ステップ - ");
const QString kSettingsNotSaved = QStringLiteral("設定を保存することができません。\r\n");

// What failed in a save of the settings, and why, in sentences under the file's line: the
// stage's own sentence, then the system's reason where the stage's sentence does not say it.
QString failureSentences(const registry::WriteFailure &failure)
{
    using Stage = registry::WriteFailure::Stage;
    const auto withReason = [&](const QString &sentence) {
        return failure.error == 0 ? sentence : sentence + QStringLiteral("\r\n") + SystemReason(failure.error);
    };
    switch (failure.stage) {
    case Stage::Name:
        return withReason(QStringLiteral("設定ファイルの名前を使うことができません。"));
    case Stage::Folder:
        return withReason(QStringLiteral("設定ファイルのフォルダを作成することができません。"));
    case Stage::LockTaken:
        switch (failure.error) {
        case EISDIR:
            return QStringLiteral("設定ファイルのロックの名前が、フォルダに使われています。");
        case ELOOP:
            return QStringLiteral("設定ファイルのロックの名前が、シンボリックリンクに使われています。");
        case EINVAL:
            return QStringLiteral("設定ファイルのロックの名前が、通常のファイルでないものに使われています。");
        default:
            return withReason(QStringLiteral("設定ファイルのロックを読み込むことができません。"));
        }
    case Stage::LockHeld:
        return QStringLiteral("ほかの Velorn が設定ファイルをロックしたままです。");
    case Stage::Lock:
        return withReason(QStringLiteral("設定ファイルのロックを作成することができません。"));
    case Stage::Read:
        if (failure.error == EINVAL)
            return QStringLiteral("設定ファイルが通常のファイルでないため、読み込むことができません。");
        if (failure.error == EFBIG)
            return QStringLiteral("設定ファイルが 64 MiB より大きいため、読み込むことができません。");
        return withReason(QStringLiteral("設定ファイルを読み込むことができません。"));
    case Stage::Keep: {
        QString text = failure.error == EFBIG
                           ? QStringLiteral("保存で失われる行を書き足すと 64 MiB を超えるため、書き足すことができません。")
                           : withReason(QStringLiteral("保存で失われる行を書き足すことができません。"));
        text += QStringLiteral("\r\n何も削除せず、設定ファイルは元のまま残ります。");
        if (failure.cutError != 0)
            text += QStringLiteral("\r\n書き足しかけた部分を取り除くことができませんでした。\r\n")
                    + SystemReason(failure.cutError);
        return text;
    }
    case Stage::TooLarge:
        return QStringLiteral("保存すると設定ファイルが 64 MiB を超えるため、書き込むことができません。");
    case Stage::Write:
    case Stage::None:
        break;
    }
    return withReason(QStringLiteral("設定ファイルに書き込むことができません。"));
}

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

// How many modal windows of the main window have the graph windows hidden, nested.
int graphWindowsAside = 0;

void setEachGraphWindowVisible(bool visible)
{
    for (const QPointer<QWidget> &window : graphWindows()) {
        if (window)
            window->setVisible(visible);
    }
}

} // namespace

QString StepCaption(int32_t step)
{
    return kStepHead + QString::number(int64_t{step} + 1);
}

int32_t FindStepCaption(const QString &text, int32_t from, int32_t count)
{
    from = std::max(from, 0);
    if (from >= count)
        return -1;
    if (kStepHead.startsWith(text, Qt::CaseInsensitive))
        return from;
    if (!text.startsWith(kStepHead, Qt::CaseInsensitive))
        return -1;
    // The step numbers are written from 1, without leading zeros.
    const QStringView digits = QStringView(text).mid(kStepHead.size());
    const bool numbered = digits.size() <= 10 && !digits.startsWith(u'0')
                          && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!numbered)
        return -1;
    // The numbers that begin with these digits fill the ranges prefix * scale ..
    // (prefix + 1) * scale - 1 for scale 1, 10, 100, ..., in rising order: the first of
    // them at or after the number of step from is the step's.
    const int64_t prefix = digits.toLongLong();
    const int64_t first = int64_t{from} + 1;
    for (int64_t scale = 1; prefix * scale <= count; scale *= 10) {
        const int64_t number = std::max(prefix * scale, first);
        if (number < (prefix + 1) * scale)
            return int32_t(number - 1);
    }
    return -1;
}

QString UnreadableStepMessage(int32_t step)
{
    return StepCaption(step) + QStringLiteral(" を読み込むことができません。\r\nファイルの形式が不正です。");
}

QString PropertyFileNotSavedMessage(const QString &resultPath, int error)
{
    const QString message = QStringLiteral("描画設定を保存することができません。\r\n") + PropertyFilePath(resultPath);
    return error == 0 ? message : message + QStringLiteral("\r\n") + SystemReason(error);
}

QString SettingsNotSavedMessage(const registry::WriteFailure &failure)
{
    return kSettingsNotSaved + failure.file + QStringLiteral("\r\n") + failureSentences(failure);
}

QString SettingsNotSavedMessage(const QString &description)
{
    return kSettingsNotSaved + description;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void TellOnStandardError(const QString &message)
{
    QString line = message;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fprintf(stderr, "%s: %s\n", qPrintable(vb::AppTitle()), line.toLocal8Bit().constData());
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
    if (graphWindowsAside > 0)
        --graphWindowsAside;
    if (graphWindowsAside == 0)
        setEachGraphWindowVisible(true);
}

void HideGraphWindows()
{
    ++graphWindowsAside;
    setEachGraphWindowVisible(false);
}

void SetGraphWindowsVisible(bool visible)
{
    if (graphWindowsAside == 0)
        setEachGraphWindowVisible(visible);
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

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
#include <mutex>
#include <utility>

namespace mdApplication {

namespace {

const QString kStepHead = QStringLiteral("ステップ - ");
const QString kSettingsNotSaved = QStringLiteral("設定を保存することができません。");

// Who holds the lock that a save waited for, as a line under the stage's sentence: the
// program, its process id and its host; nothing when the lock names no holder.
QString lockHolder(const registry::WriteFailure &failure)
{
    if (failure.holderPid <= 0)
        return {};
    const QString program = failure.holderApp.isEmpty() ? QStringLiteral("名前のないプログラム") : failure.holderApp;
    QString line = QStringLiteral("\r\nロックを持っているのは、%1（プロセス ID %2").arg(program).arg(failure.holderPid);
    if (!failure.holderHost.isEmpty())
        line += QStringLiteral("、ホスト %1").arg(failure.holderHost);
    return line + QStringLiteral("）です。");
}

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
            return withReason(QStringLiteral("設定ファイルのロックの名前が、フォルダに使われています。"));
        case ELOOP:
            return withReason(QStringLiteral("設定ファイルのロックの名前が、シンボリックリンクに使われています。"));
        case EINVAL:
            return QStringLiteral("設定ファイルのロックの名前が、通常のファイルでないものに使われています。");
        default:
            return withReason(QStringLiteral("設定ファイルのロックを読み込むことができません。"));
        }
    case Stage::LockHeld:
        return QStringLiteral("設定ファイルのロックが、10 秒待っても解放されません。") + lockHolder(failure);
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
        if (!window)
            continue;
        window->setVisible(visible);
        // Hidden and shown again in one pass, it may lose the window manager's top-most
        // band after the show.
        if (visible)
            mdTips::KeepTopMost(*window);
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

QString FileFailureMessage(const QString &what, const QString &file, const QString &why)
{
    const QString message = what + QStringLiteral("\r\n") + file;
    return why.isEmpty() ? message : message + QStringLiteral("\r\n") + why;
}

QString FileFailureMessage(const QString &what, const QString &file, int error)
{
    return FileFailureMessage(what, file, error == 0 ? QString() : SystemReason(error));
}

QString PropertyFileNotSavedMessage(const QString &resultPath, int error)
{
    return FileFailureMessage(QStringLiteral("描画設定を保存することができません。"), PropertyFilePath(resultPath), error);
}

QString SettingsNotSavedMessage(const registry::WriteFailure &failure, const QString &what)
{
    return FileFailureMessage(what.isEmpty() ? kSettingsNotSaved : what, failure.file, failureSentences(failure));
}

QString SettingsNotSavedMessage(const QString &description)
{
    return kSettingsNotSaved + QStringLiteral("\r\n") + description;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

// The store's reports that HoldStoreReports takes, across threads (a save at the exit runs
// on a thread of its own).
struct HeldReports
{
    std::mutex mutex;
    QStringList failures; // each message once
    QStringList told;     // the kept copies told of
};

HeldReports &heldReports()
{
    static HeldReports held;
    return held;
}

void holdFailure(const registry::WriteFailure &failure)
{
    const QString message = SettingsNotSavedMessage(failure);
    HeldReports &held = heldReports();
    const std::lock_guard<std::mutex> hold(held.mutex);
    if (!held.failures.contains(message))
        held.failures.append(message);
}

void tellKept(const QString &kept)
{
    HeldReports &held = heldReports();
    {
        const std::lock_guard<std::mutex> hold(held.mutex);
        if (held.told.contains(kept))
            return;
        held.told.append(kept);
    }
    TellOnStandardError(QStringLiteral("削除したキーにあった、ほかのプログラムの行と値を、次のファイルに残しました。\r\n")
                        + kept);
}

} // namespace

void HoldStoreReports()
{
    {
        HeldReports &held = heldReports();
        const std::lock_guard<std::mutex> hold(held.mutex);
        held.failures.clear();
        held.told.clear();
    }
    registry::setReporter({holdFailure, tellKept});
}

QStringList TakeHeldSaveFailures()
{
    HeldReports &held = heldReports();
    const std::lock_guard<std::mutex> hold(held.mutex);
    return std::exchange(held.failures, {});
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

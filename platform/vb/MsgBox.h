// Message boxes with the runtime's style numbers and answer codes, Japanese buttons.
#pragma once

#include <QString>

#include <functional>

namespace vb {

// Buttons (style & 7).
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons (style & 0x70).
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Default button (style & 0x300); the first button otherwise.
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// One box as it is about to be shown; the title is already resolved.
struct MsgBoxRequest
{
    QString prompt;
    int buttons = vbOKOnly;
    QString title;
};

// Shows a modal box and answers the pressed button's code. The title defaults to
// AppTitle(). Escape and the close box answer Cancel (OK for an OK-only box); boxes
// without such a button cannot be dismissed that way. A box that closes without a click
// (the program ending under it) answers the same, even one without a Cancel button: a
// Yes/No question is answered Yes only by vbYes, and everything else counts as No.
// The box lies within its screen's available area: a prompt too wide or too tall for its
// label there is shown in a selectable, scrolling view that breaks a long word in its layout.
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());

// Replaces the box by a handler that answers instead (for tests); nullptr restores it.
void setMsgBoxHandler(std::function<int(const MsgBoxRequest &)> handler);

} // namespace vb

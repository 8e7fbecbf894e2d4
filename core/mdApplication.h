// Application-wide procedures: start-up, messages, macro expansion, contour colours.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class clsStringArray;
struct ContourSettings;
class QDialog;
class QWidget;

namespace registry {
struct WriteFailure;
}

namespace mdApplication {

// Returns strText with, for each entry of cMacros in order, every occurrence of the
// entry's text replaced by its private data (case-sensitive, left to right).
QString ExpandMacros(const QString &strText, const clsStringArray &cMacros);

// The GDI colour at ratio (0 to 1, clamped) on the colour scale of contour's scheme.
// prepare True caches the three colours of scheme 5 from contour.Colors; the first
// call of a series of colours passes True.
int32_t GetGradationColor(float ratio, const ContourSettings &contour, bool prepare);

// Where the value, linear between values[0] at points[0] and values[1] at points[1],
// reaches level (both ends included): writes point and answers True; False when the
// level is not reached, the values are equal or any of them is not finite.
bool InterpolatePoint(const std::array<QPoint, 2> &points, const std::array<float, 2> &values,
                      float level, QPoint &point);

// The name the step lists give step (0-based): "ステップ - " and its 1-based number.
QString StepCaption(int32_t step);
// The first of count steps, from step from on, whose StepCaption starts with text in any
// case; -1 for none. Found from the text, making no caption.
int32_t FindStepCaption(const QString &text, int32_t from, int32_t count);
// What the user is told of a step of the open result that cannot be read (the file was
// cut short or replaced under the program): the step's name and the file's fault.
QString UnreadableStepMessage(int32_t step);
// What the user is told of a file that could not be written or read: what could not be
// done, the file on a line of its own, then the lines that say why (none when why is empty).
// Every failure of a file is told so.
QString FileFailureMessage(const QString &what, const QString &file, const QString &why);
// The same, why being the system's reason for errno error (none for 0).
QString FileFailureMessage(const QString &what, const QString &file, int error);
// What the user is told when the property file of the result at resultPath could not be
// written: what was lost, the file, and the system's reason for errno error.
QString PropertyFileNotSavedMessage(const QString &resultPath, int error);
// What the user is told when the settings could not be saved: what was lost (what, by
// default that the settings were not saved), then the file whose call failed on a line of
// its own, what failed there and the system's reason.
QString SettingsNotSavedMessage(const registry::WriteFailure &failure, const QString &what = {});
// The same for a save that an error of the program's own ended (its description).
QString SettingsNotSavedMessage(const QString &description);
// The system's own text for errno error (strerror), which may be in the system's language.
QString SystemReason(int error);
// Takes what the settings store tells that no caller takes (registry::setReporter): a write
// that failed is held for TakeHeldSaveFailures, as the close says it; a kept copy of the
// lines a save dropped is told on standard error, once for each copy. Forgets what was
// held and told before.
void HoldStoreReports();
// The messages of the writes held since HoldStoreReports that failed, each once, and
// forgets them.
QStringList TakeHeldSaveFailures();

// Message boxes and the graph windows: top-level widgets named exactly "frmGraph".

// Shows a box titled with the program's title and answers the pressed button's code
// (1 OK, 6 Yes, 7 No), or Cancel (2) when the box closed without a click, as
// vb::MsgBox does; the graph windows leave the always-on-top state meanwhile.
int32_t ShowMessage(const QString &prompt, int32_t buttons);
// Writes a message on standard error, one line, where no box can be shown (the program
// ends by a signal or without its display).
void TellOnStandardError(const QString &message);
// Closes and destroys every graph window that accepts closing.
void UnloadGraphWindows();
// True takes every graph window out of the always-on-top state, False puts them back;
// the visibility of each is kept.
void ReleaseGraphTopMost(bool bRelease);
// Around each modal window of the main window: HideGraphWindows hides every graph window
// before it opens, ShowGraphWindows shows them after it closes. The hides nest (a modal
// window opened while another has them hidden): only the last ShowGraphWindows of the
// nesting shows them; one without a hide shows them at once.
void ShowGraphWindows();
void HideGraphWindows();
// Shows or hides every graph window as the application's activation and the main window's
// size and state ask, except while a modal window of the main window has them hidden: they
// stay hidden until it closes.
void SetGraphWindowsVisible(bool visible);
// Calls the LayoutChanged slot of every graph window but sender.
void NotifyGraphLayoutChanged(const QWidget *sender);

// The modal part of the main window's dialog protocol: the caller creates the dialog and
// sets its properties; this hides the graph windows, runs the dialog modally and shows
// them again; the caller then reads OkSelect and the results back and destroys the dialog.
// The graph windows' own dialogs do not hide them.
void ShowDialogModal(QDialog &dialog);

} // namespace mdApplication

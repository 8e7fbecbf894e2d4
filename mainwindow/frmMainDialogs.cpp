// The launchers of the display-settings, contour-range and standard-step dialogs.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "dialogs/frmContourValue.h"
#include "dialogs/frmDifferenceStep.h"
#include "dialogs/frmDrawSettings.h"
#include "model/ResultModel.h"

// Each launcher builds its dialog on the stack, runs it modally and then asks OkSelect(), and does
// nothing further unless that is true. The first two only refresh the window, taking no values out
// of the dialog here, while the step launcher fills its dialog from gSettings.Difference and
// copies the answers back.
void frmMain::ShowDrawSettings()
{
    frmDrawSettings dialog(this);
    mdApplication::ShowDialogModal(dialog);
    if (dialog.OkSelect()) {
        UpdateToolStates(true);
        repaint();
    }
}

void frmMain::ShowContourValue()
{
    frmContourValue dialog(this);
    dialog.setItemIndex(gResultModel.CurrentItem);
    mdApplication::ShowDialogModal(dialog);
    if (dialog.OkSelect())
        repaint();
}

void frmMain::ShowDifferenceStep()
{
    // A reference, so the assignments after the dialog write straight into gSettings.
    DifferenceSettings &difference = gSettings.Difference;
    frmDifferenceStep dialog(this);
    dialog.InitDialog(gResultModel.StepCount, difference.StandardStep,
                      {difference.ApplyDisplacement, difference.ApplyVector, difference.ApplyContour,
                       difference.ApplyValue});
    mdApplication::ShowDialogModal(dialog);
    if (!dialog.OkSelect())
        return;
    difference.StandardStep = dialog.StandardStep();
    difference.ApplyDisplacement = dialog.ApplyDisplacement();
    difference.ApplyVector = dialog.ApplyVector();
    difference.ApplyContour = dialog.ApplyContour();
    difference.ApplyValue = dialog.ApplyValue();
    // The load comes after the new settings are stored and before repaint(), and its result is
    // held back until the repaint is done.
    const int32_t unreadable = LoadCurrentStep(gResultModel.CurrentStep, gResultModel.CurrentItem);
    repaint();
    TellUnreadableStep(unreadable);
}

// The standard-step dialog "差分設定": the step whose values are subtracted from the shown
// step's, and the figures the difference applies to. It holds no settings: the caller
// fills it with InitDialog and reads the choice back.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QComboBox;
namespace bar {
class ComboList;
}

class frmDifferenceStep : public QDialog
{
    Q_OBJECT

public:
    explicit frmDifferenceStep(QWidget *parent = nullptr);

    // Lists "(設定しない)" and the nStepCount steps, selects nStdStep (-1 none) and sets
    // the check boxes from bGraph in their order (displacement, vector, contour and
    // graphs, values); entries beyond the four boxes are ignored.
    void InitDialog(int32_t nStepCount, int32_t nStdStep, std::initializer_list<bool> bGraph);

    // The chosen step, 0-based: -1 for "(設定しない)", -2 when no line is selected.
    int32_t StandardStep() const;
    // Selects the line of step n (-1 none); a step the list does not have selects nothing.
    void setStandardStep(int32_t n);

    bool ApplyDisplacement() const { return apply(0); }
    void setApplyDisplacement(bool b) { setApply(0, b); }
    bool ApplyVector() const { return apply(1); }
    void setApplyVector(bool b) { setApply(1, b); }
    bool ApplyContour() const { return apply(2); }
    void setApplyContour(bool b) { setApply(2, b); }
    bool ApplyValue() const { return apply(3); }
    void setApplyValue(bool b) { setApply(3, b); }

    // True when the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool value) { m_okSelect = value; }

private:
    bool apply(int index) const;
    void setApply(int index, bool b);
    void cmbStep_Click();
    void Command1_Click(int index);

    bool m_okSelect = false;
    bar::ComboList *m_stepList = nullptr;
    QComboBox *cmbStep = nullptr;
    std::array<QCheckBox *, 4> Check1{};
};

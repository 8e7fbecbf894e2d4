// The slide-show settings dialog: interval, start and end behaviour, contour range of
// the show and its caption line. Confirming writes gSettings.SlideShow and, while a
// show runs, the contour range the show draws with.
#pragma once

#include "core/AppSettings.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

class frmSlideShowSetting : public QDialog
{
    Q_OBJECT

public:
    // What a running show keeps: the contour settings from before it and the contour
    // range over all steps.
    struct RunningShow
    {
        ContourSettings SavedContour;
        float fAllStepMax = 0;
        float fAllStepMin = 0;
    };

    // Loads the controls from gSettings.SlideShow; show is null when no show runs.
    explicit frmSlideShowSetting(const RunningShow *show = nullptr, QWidget *parent = nullptr);

    // True when the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }

    // Fixes contour to the range a show draws with: the range over all steps in
    // settings.ContourDivide bands when settings.AutomaticContourValue, else the range
    // and bands of saved. Never automatic: the range stays the same on every step.
    static void ApplyShowContour(ContourSettings &contour, const SlideShowSettings &settings,
                                 const ContourSettings &saved, float allStepMax,
                                 float allStepMin);

    // The division count a text stands for: its leading number, at least 2, rounded.
    static int32_t DivideValue(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sldSlideShow_Change();
    void chkSlideShow_Click(int index);
    void txtDivide_LostFocus();
    void Command1_Click(int index);

    std::optional<RunningShow> m_show;
    bool m_okSelect = false;
    QSlider *m_slider;
    QLabel *m_sliderText;
    std::array<QCheckBox *, 8> m_checks{};
    QLineEdit *m_divide;
};

// The slide-show settings dialog: interval, start and end behaviour, contour range of
// the show and its caption line. Confirming writes gSettings.SlideShow; a running show
// takes the contour choice over itself (frmMain::ShowSlideShowSetting).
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
    // Loads the controls from gSettings.SlideShow.
    explicit frmSlideShowSetting(QWidget *parent = nullptr);

    // True when the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }

    // The division count a text stands for: its leading number, at least 2, rounded;
    // nullopt when that number does not fit a Long.
    static std::optional<int32_t> DivideValue(const QString &text);

private:
    void sldSlideShow_Change();
    void chkSlideShow_Click(int index);
    void txtDivide_LostFocus();
    void Command1_Click(int index);

    bool m_okSelect = false;
    QSlider *m_slider;
    QLabel *m_sliderText;
    std::array<QCheckBox *, 8> m_checks{};
    QLineEdit *m_divide;
};

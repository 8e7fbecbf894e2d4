// The slide-show settings dialog, built in code.
#include "mainwindow/frmSlideShowSetting.h"

#include "core/EditBox.h"
#include "core/mdTips.h"
#include "platform/vb/Runtime.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Slider units are 10 milliseconds; the default range runs from 0.01 to 10 seconds.
constexpr int SliderMinimum = 1;
constexpr int SliderMaximum = 1000;

QString secondsText(double seconds)
{
    // Two decimals show exactly one slider unit of 10 milliseconds.
    return vb::Format(seconds, "0.00") + QStringLiteral(" 秒");
}

} // namespace

// The controls are filled before their signals are connected, so loading runs none of the slots;
// what a slot would have set is set here by hand.
frmSlideShowSetting::frmSlideShowSetting(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSlideShowSetting"));
    setWindowTitle(QStringLiteral("スライドショー設定"));
    const SlideShowSettings &s = gSettings.SlideShow;

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("sldSlideShow"));
    // The interval is stored in milliseconds: 1500 becomes slider position 150.
    const int32_t stored = vb::CLng(s.Interval / 10.0).value_or(SliderMinimum);
    // A longer stored interval widens the range. With 15000 milliseconds it ends at 1500; a fixed
    // end at 1000 would cut the interval to 10 seconds on confirming.
    m_slider->setRange(SliderMinimum, std::max(SliderMaximum, stored));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(50);
    auto *intervalLabel = new QLabel(QStringLiteral("インターバル(&V):"), this);
    intervalLabel->setBuddy(m_slider);
    m_sliderText = new QLabel(this);
    m_sliderText->setObjectName(QStringLiteral("lblSlideShow"));

    // The position in this list is the check box's index throughout: the stored flags, the layout,
    // chkSlideShow_Click and Command1_Click all rely on the same order, so a new caption has to be
    // added to each of them.
    static const char *const captions[] = {
        "常に１ステップから開始する。(&F)", "終了時にステップを復元する。(&R)",
        "コンタ値を自動設定する。(&C)",     "ヘッダを描画する。(&H)",
        "ステップ番号(&S)",                 "ステップ時間(&T)",
        "コンタアイテム名称(&N)",           "ベクトルアイテム名称(&E)",
    };
    for (int i = 0; i < int(m_checks.size()); ++i) {
        m_checks[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        m_checks[size_t(i)]->setObjectName(QStringLiteral("chkSlideShow_%1").arg(i));
    }
    m_divide = new QLineEdit(this);
    m_divide->setObjectName(QStringLiteral("txtDivide"));
    EditBox::Install(m_divide, [this] { txtDivide_LostFocus(); });
    auto *divideLabel = new QLabel(QStringLiteral("コンタ値分割数(&D):"), this);
    divideLabel->setBuddy(m_divide);

    auto *ok = new QPushButton(QStringLiteral("設定"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(m_slider, 1);
    intervalRow->addWidget(m_sliderText);
    auto *divideRow = new QHBoxLayout;
    // Indented below the automatic contour check box, which enables this row's edit box.
    divideRow->addSpacing(20);
    divideRow->addWidget(divideLabel);
    divideRow->addWidget(m_divide);
    divideRow->addStretch();
    auto *captionParts = new QVBoxLayout;
    captionParts->setContentsMargins(20, 0, 0, 0); // indented below "ヘッダを描画する。"
    // Boxes 4 to 7 choose the parts of the header that box 3 switches on.
    for (int i = 4; i < 8; ++i)
        captionParts->addWidget(m_checks[size_t(i)]);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(intervalRow);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(m_checks[size_t(i)]);
    layout->addLayout(divideRow);
    layout->addWidget(m_checks[3]);
    layout->addLayout(captionParts);
    layout->addLayout(buttons);

    // Form load: the stored settings into the controls.
    m_slider->setValue(stored);
    m_sliderText->setText(secondsText(s.Interval / 1000.0));
    // Same order as the captions above and as the assignments in Command1_Click.
    const bool flags[] = {s.AtFirst,     s.RestoreStep, s.AutomaticContourValue,
                          s.PaintHeader, s.HeaderStep,  s.HeaderTime,
                          s.HeaderContour, s.HeaderVector};
    for (int i = 0; i < int(m_checks.size()); ++i)
        m_checks[size_t(i)]->setChecked(flags[i]);
    m_divide->setText(QString::number(s.ContourDivide));
    // Gives the division box its first enabled state, since the toggled signal is not connected
    // yet.
    chkSlideShow_Click(2);

    connect(m_slider, &QSlider::valueChanged, this, &frmSlideShowSetting::sldSlideShow_Change);
    // The index is captured by value, because the loop variable is gone when the signal arrives.
    for (int i = 0; i < int(m_checks.size()); ++i)
        connect(m_checks[size_t(i)], &QCheckBox::toggled, this, [this, i] { chkSlideShow_Click(i); });
    connect(ok, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(cancel, &QPushButton::clicked, this, [this] { Command1_Click(1); });
    // Centred at the size its layout gives it, not at the size it has before that.
    adjustSize();
    mdTips::CenterForm(*this);
}

void frmSlideShowSetting::sldSlideShow_Change()
{
    // A position counts hundredths of a second, so 150 reads as 1.50.
    m_sliderText->setText(secondsText(m_slider->value() / 100.0));
}

void frmSlideShowSetting::chkSlideShow_Click(int index)
{
    // Only box 2 has a control depending on it; the others are read on confirming.
    if (index == 2)
        m_divide->setEnabled(m_checks[2]->checkState() != Qt::Unchecked);
}

// The minimum is applied before rounding: an empty text counts as 0 and gives 2, "12abc" gives 12,
// and "3.5" gives 4 because ties go to the even number.
std::optional<int32_t> frmSlideShowSetting::DivideValue(const QString &text)
{
    const double x = vb::Val(text);
    // An undefined number has to be caught here, as std::max would hand it on instead of choosing
    // 2.
    if (!std::isfinite(x))
        return std::nullopt;
    return vb::CLng(std::max(x, 2.0));
}

// A count that does not fit is not taken: the box shows the stored count again.
void frmSlideShowSetting::txtDivide_LostFocus()
{
    // Only a number too large for a Long brings the stored count back; a text without a number
    // becomes 2.
    const int32_t count = DivideValue(m_divide->text()).value_or(gSettings.SlideShow.ContourDivide);
    m_divide->setText(QString::number(count));
}

void frmSlideShowSetting::Command1_Click(int index)
{
    // Set before the dialog closes, so that OkSelect already answers for this click when the
    // caller resumes.
    m_okSelect = index == 0;
    if (m_okSelect) {
        SlideShowSettings &s = gSettings.SlideShow;
        // Back from slider units to milliseconds, so the stored interval becomes a multiple of 10.
        s.Interval = m_slider->value() * 10;
        s.AtFirst = m_checks[0]->isChecked();
        s.RestoreStep = m_checks[1]->isChecked();
        s.AutomaticContourValue = m_checks[2]->isChecked();
        // The text is evaluated again here, so the result does not depend on the box having lost
        // the focus before the button was pressed, and the stored count is kept when the number
        // does not fit.
        s.ContourDivide = DivideValue(m_divide->text()).value_or(s.ContourDivide);
        s.PaintHeader = m_checks[3]->isChecked();
        s.HeaderStep = m_checks[4]->isChecked();
        s.HeaderTime = m_checks[5]->isChecked();
        s.HeaderContour = m_checks[6]->isChecked();
        s.HeaderVector = m_checks[7]->isChecked();
        // Closing comes last, so whoever waits for the dialog finds the new settings in place.
        accept();
    } else {
        // Nothing has been written to gSettings on this path, so cancelling needs no undo.
        reject();
    }
}

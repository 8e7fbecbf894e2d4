// The contour page of the display settings dialog: colour scheme, the three user colours,
// reverse and legend switches, and the preview strip of the colour scale.
#include "dialogs/frmDrawSettings.h"

#include "core/mdApplication.h"
#include "core/mdTipsDraw.h"
#include "platform/gdi/DeviceContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The label gets this fixed size, and DrawContourPreview reads it back from the label, so a change
// here needs no change in the drawing loop.
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 20;

} // namespace

QWidget *frmDrawSettings::createContourPage()
{
    auto *page = new QWidget;
    auto *schemes = new QGroupBox(QStringLiteral("配色"), page);
    auto *schemeLayout = new QVBoxLayout(schemes);
    // Button ids 0 to 5 are the values stored in ContourSettings::ColorIndex, so the order of the
    // captions must match the stored numbers. The last one selects the three user colours.
    m_schemes = new QButtonGroup(this);
    const char *const schemeCaptions[] = {"黒 -> 白(&1)",      "黒 -> 赤 -> 白(&2)", "黒 -> 緑 -> 白(&3)",
                                          "黒 -> 青 -> 白(&4)", "規定値(&5)",         "ユーザ定義(&6)"};
    for (int i = 0; i < 6; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(schemeCaptions[i]), schemes);
        option->setObjectName(QStringLiteral("optContourColor_%1").arg(i));
        optContourColor[size_t(i)] = option;
        m_schemes->addButton(option, i);
        schemeLayout->addWidget(option);
    }

    auto *userColors = new QGroupBox(QStringLiteral("ユーザ設定色"), page);
    auto *colorLayout = new QVBoxLayout(userColors);
    const char *const colorCaptions[] = {"最小値(&N)...", "中間値(&M)...", "最大値(&X)..."};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(colorCaptions[i]), userColors);
        button->setObjectName(QStringLiteral("cmdContourColor_%1").arg(i));
        cmdContourColor[size_t(i)] = button;
        colorLayout->addWidget(button);
        // The index is captured by value; the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdContourColor_Click(i); });
    }
    colorLayout->addStretch();

    chkContourColorReverse = new QCheckBox(QStringLiteral("最大値・最小値色の反転(&R)"), page);
    chkContourColorReverse->setObjectName(QStringLiteral("chkContourColorReverse"));
    chkContourPaintLegend = new QCheckBox(QStringLiteral("凡例の描画(&L)"), page);
    chkContourPaintLegend->setObjectName(QStringLiteral("chkContourPaintLegend"));
    picContourPreview = new QLabel(page);
    picContourPreview->setObjectName(QStringLiteral("picContourPreview"));
    // The fixed size takes effect at once, without waiting for a layout pass. That matters because
    // the preview is first drawn from the dialog's constructor, before the dialog is shown.
    picContourPreview->setFixedSize(kPreviewWidth, kPreviewHeight);

    auto *frames = new QHBoxLayout;
    frames->addWidget(schemes);
    frames->addWidget(userColors);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(frames);
    layout->addWidget(chkContourColorReverse);
    layout->addWidget(chkContourPaintLegend);
    layout->addWidget(new QLabel(QStringLiteral("プレビュー:"), page));
    layout->addWidget(picContourPreview);
    layout->addStretch();

    // Changing the scheme toggles two buttons, the old one off and the new one on. Testing checked
    // gives one redraw for each change.
    connect(m_schemes, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !bLoading)
            DrawContourPreview();
    });
    connect(chkContourColorReverse, &QCheckBox::toggled, this, [this] {
        if (!bLoading)
            DrawContourPreview();
    });
    return page;
}

void frmDrawSettings::loadContourPage()
{
    const ContourSettings &contour = gSettings.Contour;
    // An index outside 0 to 5 checks no button. The preview then falls back to scheme 0, and
    // storing leaves ColorIndex alone.
    if (contour.ColorIndex >= 0 && contour.ColorIndex < 6)
        optContourColor[size_t(contour.ColorIndex)]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        setButtonColor(i, contour.Colors[size_t(i)]);
    chkContourPaintLegend->setChecked(contour.Legend);
    chkContourColorReverse->setChecked(contour.Reverse);
}

void frmDrawSettings::storeContourPage(ContourSettings &contour) const
{
    // checkedId is -1 when no scheme is checked; that value must not reach the settings, so the
    // target keeps its own index.
    if (m_schemes->checkedId() >= 0)
        contour.ColorIndex = m_schemes->checkedId();
    contour.Colors = m_userColors;
    contour.Legend = chkContourPaintLegend->isChecked();
    contour.Reverse = chkContourColorReverse->isChecked();
}

void frmDrawSettings::setButtonColor(int index, int32_t colour)
{
    // m_userColors is the value that is previewed and stored; the button face only displays it.
    // Changing the style sheet alone would not change the setting. No redraw happens here, so
    // callers draw the preview when they are done.
    m_userColors[size_t(index)] = colour;
    // The caption stays readable on a dark face.
    const QColor face = gdi::toQColor(colour);
    // A dark blue of 0, 0, 128 has a lightness of about 64 and gets white text, while a grey of
    // 200 gets black text.
    const QColor text = face.lightness() < 128 ? Qt::white : Qt::black;
    cmdContourColor[size_t(index)]->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2").arg(face.name(), text.name()));
}

void frmDrawSettings::cmdContourColor_Click(int index)
{
    QColorDialog chooser(gdi::toQColor(m_userColors[size_t(index)]), this);
    chooser.setObjectName(QStringLiteral("dlgDialog"));
    if (chooser.exec() != QDialog::Accepted)
        return;
    // Reached only when the chooser was accepted; cancelling keeps both the colour and the
    // preview. The new colour stays in the dialog until the settings are stored.
    setButtonColor(index, gdi::fromQColor(chooser.selectedColor()));
    DrawContourPreview();
}

void frmDrawSettings::DrawContourPreview()
{
    const int w = picContourPreview->width();
    const int h = picContourPreview->height();
    if (w <= 0 || h <= 0) {
        picContourPreview->clear(); // no width, no ratio to draw
        return;
    }
    // A temporary record carries the unconfirmed choices to the colour function, so the preview
    // can follow the controls without touching gSettings. Fields not set here keep their defaults.
    ContourSettings record;
    record.Colors = m_userColors;
    // With no scheme checked the id is -1, which is raised to 0, so the strip then shows the first
    // scheme.
    record.ColorIndex = std::max(m_schemes->checkedId(), 0);
    record.Reverse = chkContourColorReverse->isChecked();

    QImage strip(w, h, QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        // The inner block ends the device context before the strip is converted to a pixmap, so no
        // painter is still open on the image.
        gdi::DeviceContext dc(&strip);
        const int32_t saved = dc.SaveDC();
        // w + 1 columns: the last one lies on the border and is clipped.
        for (int x = 0; x <= w; ++x) {
            // Column 0 gives 0.0 and column 120 of 240 gives 0.5. Exactly 1.0 falls on the clipped
            // column 240, so the last visible column, 239, has a ratio of about 0.996.
            const float ratio = static_cast<float>(double(x) / w);
            // The last argument is true for the first column only: that call hands over the
            // record's user colours, and the remaining columns draw with them.
            const int32_t colour = mdApplication::GetGradationColor(ratio, record, x == 0);
            // Each column selects its own pen and puts the previous one back before the next, so
            // the pens do not pile up in the context.
            const gdi::HGDIOBJ oldPen = mdTips::SelectPen(dc, colour, 1, gdi::PS_SOLID);
            dc.MoveTo(x, 0);
            dc.LineTo(x, h);
            mdTips::RestoreObject(dc, oldPen);
        }
        dc.RestoreDC(saved);
    }
    picContourPreview->setPixmap(QPixmap::fromImage(strip));
    // The colours of the user scheme are shared with the main view's painters: they get
    // the confirmed ones back, so an unconfirmed choice never reaches the view.
    mdApplication::GetGradationColor(0.0f, gSettings.Contour, true);
}

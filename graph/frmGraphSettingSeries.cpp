// The graph settings dialog's "系列" page: the list of series styles (line style and
// colour, marker shape and colour) in the dialog's working copy, the style pictures drawn
// by the dialog's own plotting engine, and a sample of the selected style.
#include "graph/frmGraphSetting.h"

#include "core/mdTipsDraw.h"
#include "graph/clsPlot.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The drawing surface of every style picture, and the sample.
constexpr QSize StyleImageSize(128, 18);
// Also the upper limit for the sizes DrawSeriesSample draws with, so that no text in a size box
// can ask for more than 240 pixels.
constexpr QSize LegendSampleSize(240, 48);

// The number counts from 1 while rows and Legends count from 0: row 0 reads "系列 - 1".
QString seriesEntry(int32_t number)
{
    return QStringLiteral("系列 - %1").arg(number);
}

// The box's background is where an edited colour is kept: StoreSeriesStyle reads it back through
// boxColor. Setting the role without a colour group sets it for all groups, so a disabled box
// holds the same colour as an enabled one.
void setBoxColor(QLabel *box, int32_t colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, gdi::toQColor(colour));
    box->setPalette(palette);
}

int32_t boxColor(const QLabel *box)
{
    return gdi::fromQColor(box->palette().color(QPalette::Window));
}

} // namespace

// Only builds and connects the controls; LoadSeriesTab fills them. In picColor and cmdColor index
// 0 belongs to the marker and 1 to the line, and the layout loop, cmdColor_Click and
// StoreSeriesStyle all rely on that order.
QWidget *frmGraphSetting::createSeriesPage()
{
    auto *page = new QWidget;
    auto *frame = new QGroupBox(QStringLiteral("書式"), page);
    (new QVBoxLayout(page))->addWidget(frame);

    lstLegend = new QListWidget(frame);
    lstLegend->setObjectName(QStringLiteral("lstLegend"));
    auto *listLabel = new QLabel(QStringLiteral("データ系列(&L):"), frame);
    listLabel->setBuddy(lstLegend);
    const char *const legendCaptions[] = {"追加", "削除"};
    auto *legendButtons = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        cmdLegend[size_t(i)] = new QPushButton(QString::fromUtf8(legendCaptions[i]), frame);
        cmdLegend[size_t(i)]->setObjectName(QStringLiteral("cmdLegend_%1").arg(i));
        // A push button in a dialog is an auto-default button unless told otherwise, and Enter
        // could then add or remove a series.
        cmdLegend[size_t(i)]->setAutoDefault(false);
        legendButtons->addWidget(cmdLegend[size_t(i)]);
        connect(cmdLegend[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdLegend_Click(i); });
    }

    cmbMarkerStyle = new QComboBox(frame);
    cmbMarkerStyle->setObjectName(QStringLiteral("cmbMarkerStyle"));
    cmbLineStyle = new QComboBox(frame);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    // Without this the combos would shrink the 128 by 18 pictures to the usual small icon size and
    // the names drawn in them could not be read.
    for (QComboBox *styles : {cmbMarkerStyle, cmbLineStyle})
        styles->setIconSize(StyleImageSize);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(lstLegend, 1, 0, 5, 1);
    grid->addLayout(legendButtons, 6, 0);

    // Marker shape and colour, then line style and colour.
    const char *const styleCaptions[] = {"マーカー形状(&M):", "ライン種類(&N):"};
    const char *const colorCaptions[] = {"マーカー色(&C):", "ライン色(&O):"};
    QComboBox *const styleBoxes[] = {cmbMarkerStyle, cmbLineStyle};
    for (int i = 0; i < 2; ++i) {
        auto *styleLabel = new QLabel(QString::fromUtf8(styleCaptions[i]), frame);
        styleLabel->setBuddy(styleBoxes[i]);
        picColor[size_t(i)] = new QLabel(frame);
        picColor[size_t(i)]->setObjectName(QStringLiteral("picColor_%1").arg(i));
        picColor[size_t(i)]->setFrameShape(QFrame::Panel);
        picColor[size_t(i)]->setFrameShadow(QFrame::Sunken);
        // A label does not paint its own background by default; the colour put into the palette
        // shows only with this.
        picColor[size_t(i)]->setAutoFillBackground(true);
        picColor[size_t(i)]->setFixedSize(48, 22);
        cmdColor[size_t(i)] = new QPushButton(QStringLiteral("..."), frame);
        cmdColor[size_t(i)]->setObjectName(QStringLiteral("cmdColor_%1").arg(i));
        cmdColor[size_t(i)]->setAutoDefault(false);
        auto *colorLabel = new QLabel(QString::fromUtf8(colorCaptions[i]), frame);
        colorLabel->setBuddy(cmdColor[size_t(i)]);
        connect(cmdColor[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });

        // Each pass fills two rows: the marker takes rows 0 and 1, the line rows 2 and 3, and the
        // sample follows from row 4.
        const int row = 2 * i;
        grid->addWidget(styleLabel, row, 1);
        grid->addWidget(styleBoxes[i], row, 2, 1, 2);
        grid->addWidget(colorLabel, row + 1, 1);
        grid->addWidget(picColor[size_t(i)], row + 1, 2);
        grid->addWidget(cmdColor[size_t(i)], row + 1, 3);
    }
    picLegend = new QLabel(frame);
    picLegend->setObjectName(QStringLiteral("picLegend"));
    picLegend->setFixedSize(LegendSampleSize);
    grid->addWidget(new QLabel(QStringLiteral("サンプル:"), frame), 4, 1);
    grid->addWidget(picLegend, 5, 1, 2, 3);
    grid->setColumnStretch(0, 1);

    connect(lstLegend, &QListWidget::currentRowChanged, this, [this] { lstLegend_Click(); });
    connect(cmbMarkerStyle, &QComboBox::currentIndexChanged, this, [this] { StoreSeriesStyle(); });
    connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this] { StoreSeriesStyle(); });
    return page;
}

// Needs the page built and LegendCount and Legends filled. The engine is created first because the
// pictures here and every later sample are drawn with it.
void frmGraphSetting::LoadSeriesTab()
{
    cPlotSample = std::make_unique<clsPlot>();
    const clsPlot &plot = *cPlotSample;

    // Each picture: the style over the left half, its name centred in the right half.
    const int32_t left = 0, right = StyleImageSize.width();
    // For 128 by 18 pixels: cy is 9, xm 64 and xq 32, and r is 6.75 rounded to 7. The line runs
    // from 0 to 64, the marker sits at 32 and the name is placed at (64 + 128) / 2 = 96.
    const int32_t cy = StyleImageSize.height() / 2;
    const int32_t xm = (left + right) / 2;
    const int32_t xq = (left + xm) / 2;
    const int32_t r = vb::CLng(cy * 0.75).value_or(1);
    const auto picture = [&](const std::function<void(gdi::DeviceContext &)> &draw, const QString &name) {
        QImage picTemp = mdTips::BlankPicture(*this, StyleImageSize);
        {
            // The context lives in its own block so that it has let go of the image before the
            // image is turned into a pixmap.
            gdi::DeviceContext dc(&picTemp);
            draw(dc);
            const gdi::HGDIOBJ font = mdTips::SelectFont(dc, StdFont{QStringLiteral("ＭＳ ゴシック"), 9}, 0);
            mdTips::DrawTextAt(dc, (xm + right) / 2, cy, name, 5);
            mdTips::RestoreObject(dc, font);
        }
        return QIcon(QPixmap::fromImage(picTemp));
    };

    // The first entry added to an empty combo becomes current and would signal StoreSeriesStyle,
    // which would write half-loaded controls into a selected style.
    const QSignalBlocker lines(cmbLineStyle);
    const QSignalBlocker markers(cmbMarkerStyle);
    cmbLineStyle->clear();
    // An entry's position is its only link to a style code: the item data stays empty, and
    // lstLegend_Click and StoreSeriesStyle both go through SupportedLineStyle(i). Entries must
    // therefore keep this order, without sorting or gaps; the marker combo works the same way.
    for (int32_t i = 0; i < clsPlot::SupportedLineStyleCount(); ++i) {
        const auto line = [&](gdi::DeviceContext &dc) {
            plot.SpecialPlot_Line(dc, clsPlot::SupportedLineStyle(i), 0, 2, left, cy, xm, cy);
        };
        cmbLineStyle->addItem(picture(line, clsPlot::SupportedLineStyleDescription(i)), QString());
    }
    cmbMarkerStyle->clear();
    for (int32_t i = 0; i < clsPlot::SupportedDotStyleCount(); ++i) {
        const auto marker = [&](gdi::DeviceContext &dc) {
            plot.SpecialPlot_Dot(dc, clsPlot::SupportedDotStyle(i), 0, 0, 8, r, xq, cy, r);
        };
        cmbMarkerStyle->addItem(picture(marker, clsPlot::SupportedDotStyleDescription(i)), QString());
    }

    {
        const QSignalBlocker list(lstLegend);
        lstLegend->clear();
        for (int32_t n = 1; n <= LegendCount; ++n)
            lstLegend->addItem(seriesEntry(n));
        if (LegendCount > 0)
            lstLegend->setCurrentRow(0);
    }
    // The list's signals were blocked, so the controls are brought up to date here, once. With no
    // series this call is also what disables them.
    lstLegend_Click();
    cmdLegend[1]->setEnabled(lstLegend->count() > 1);
}

// Both bounds are needed: Legends can be longer than LegendCount after a removal, and a count
// above the list's size must not lead to an index outside it.
int frmGraphSetting::selectedLegend() const
{
    const int row = lstLegend->currentRow();
    return row >= 0 && row < LegendCount && row < Legends.size() ? row : -1;
}

void frmGraphSetting::lstLegend_Click()
{
    const int sel = selectedLegend();
    // Changing a combo signals StoreSeriesStyle at once, while the colour boxes still show the
    // style selected before. Without the flag, going from a red style to a blue one would store
    // red in the blue one.
    bLoading = true;
    if (sel >= 0) {
        const LegendStyle &style = Legends[sel];
        // A code no entry stands for leaves the combo's entry as it is.
        for (int32_t i = 0; i < clsPlot::SupportedDotStyleCount(); ++i) {
            if (clsPlot::SupportedDotStyle(i) == style.DotStyle) {
                cmbMarkerStyle->setCurrentIndex(i);
                break;
            }
        }
        for (int32_t i = 0; i < clsPlot::SupportedLineStyleCount(); ++i) {
            if (clsPlot::SupportedLineStyle(i) == style.LineStyle) {
                cmbLineStyle->setCurrentIndex(i);
                break;
            }
        }
        setBoxColor(picColor[0], style.DotColor);
        setBoxColor(picColor[1], style.LineColor);
    }
    // The add and remove buttons are left out, so a first series can still be added when nothing
    // is selected.
    for (QWidget *control : std::initializer_list<QWidget *>{cmbLineStyle, cmbMarkerStyle, cmdColor[0], cmdColor[1],
                                                            picColor[0], picColor[1]})
        control->setEnabled(sel >= 0);
    bLoading = false;
    DrawSeriesSample();
}

// Writes all four values from the controls whichever of them changed, so the controls must already
// show the selected style. Only the working copy changes.
void frmGraphSetting::StoreSeriesStyle()
{
    const int sel = selectedLegend();
    if (bLoading || sel < 0)
        return;
    LegendStyle &style = Legends[sel];
    // A combo without an entry leaves its code as stored.
    if (const int marker = cmbMarkerStyle->currentIndex(); marker >= 0)
        style.DotStyle = clsPlot::SupportedDotStyle(marker);
    if (const int line = cmbLineStyle->currentIndex(); line >= 0)
        style.LineStyle = clsPlot::SupportedLineStyle(line);
    style.DotColor = boxColor(picColor[0]);
    style.LineColor = boxColor(picColor[1]);
    DrawSeriesSample();
}

// Starts from a blank picture and always sets it, so that with no style selected the previous
// sample disappears.
void frmGraphSetting::DrawSeriesSample()
{
    QImage picture = mdTips::BlankPicture(*picLegend, LegendSampleSize);
    const int sel = selectedLegend();
    if (sel >= 0 && cPlotSample) {
        const LegendStyle &style = Legends[sel];
        gdi::DeviceContext dc(&picture);
        // Sizes from the texts of "全般" as they stand, at least a pixel, at most the sample.
        const double p = dc.PixelsPerMmY();
        // Turns millimetres into pixels. At 4 pixels per millimetre "2.5" gives 10; an empty text
        // counts as 0 and is raised to 1, and "100" would give 400 and is cut to 240.
        const auto pixels = [&](const QLineEdit *size) {
            const double wanted = std::clamp(vb::Val(size->text()) * p, 1.0, double(LegendSampleSize.width()));
            return vb::CLng(wanted).value_or(1);
        };
        const int32_t d = pixels(txtSize[0]);
        const int32_t w = pixels(txtSize[1]);
        int32_t left = 0, right = LegendSampleSize.width();
        const int32_t cy = LegendSampleSize.height() / 2;
        // On the 240 pixel sample the margin is 30, so the line runs from 30 to 210. The step is
        // 180 / 5 = 36, which puts the four markers at 66, 102, 138 and 174, clear of both ends.
        const int32_t m = vb::CLng((right - left) * 0.125).value_or(0);
        left += m;
        right -= m;
        const int32_t step = (right - left) / 5;
        // The line goes first so that the markers lie on top of it.
        cPlotSample->SpecialPlot_Line(dc, style.LineStyle, style.LineColor, w, left, cy, right, cy);
        for (int32_t k = 1; k <= 4; ++k)
            cPlotSample->SpecialPlot_Dot(dc, style.DotStyle, style.DotColor, style.DotColor, 8, d, left + step * k, cy, d);
    }
    picLegend->setPixmap(QPixmap::fromImage(picture));
}

void frmGraphSetting::cmdColor_Click(int index)
{
    QLabel *box = picColor[size_t(index)];
    const QColor chosen = QColorDialog::getColor(box->palette().color(QPalette::Window), this);
    // A cancelled colour dialog returns an invalid colour; the box then keeps its colour and the
    // call below stores that same colour again.
    if (chosen.isValid())
        setBoxColor(box, gdi::fromQColor(chosen));
    StoreSeriesStyle();
}

void frmGraphSetting::cmdLegend_Click(int index)
{
    if (index == 0) {
        // The new style is the first of each list, black: never an entry left beyond the
        // count by a removal.
        Legends.resize(LegendCount);
        // After the resize the new style lands at index LegendCount, which is also the row its
        // entry gets: with three series it is index 3, captioned "系列 - 4" once the count has gone
        // up.
        Legends.append(LegendStyle{clsPlot::SupportedLineStyle(0), 0, clsPlot::SupportedDotStyle(0), 0});
        ++LegendCount;
        {
            const QSignalBlocker list(lstLegend);
            lstLegend->addItem(seriesEntry(LegendCount));
            lstLegend->setCurrentRow(lstLegend->count() - 1);
        }
        lstLegend_Click();
        cmdLegend[1]->setEnabled(true);
        return;
    }

    const int sel = selectedLegend();
    // The last remaining series is not removed, whatever state the button is in.
    if (lstLegend->count() < 2 || sel < 0)
        return;
    // Closes the gap: with four styles and row 1 selected, 2 moves to 1 and 3 to 2. The old entry
    // 3 stays in Legends beyond the new count, where selectedLegend does not reach it.
    for (int i = sel + 1; i < LegendCount; ++i)
        Legends[i - 1] = Legends[i];
    --LegendCount;
    {
        // The last entry goes, so the entries stay numbered by position.
        const QSignalBlocker list(lstLegend);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete lstLegend->takeItem(lstLegend->count() - 1);
        // The row stays where it was and now stands for the style that moved up; after removing
        // the last of four, row 3 becomes row 2.
        lstLegend->setCurrentRow(std::min(sel, lstLegend->count() - 1));
    }
    // Called directly because the row number may be unchanged while the style behind it is a
    // different one.
    lstLegend_Click();
    cmdLegend[1]->setEnabled(lstLegend->count() >= 2);
}

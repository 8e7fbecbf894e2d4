// The graph settings dialog as a whole: loading, the "全般" and "ラベル" pages, tab
// switching and closing.
#include "graph/frmGraphSetting.h"

#include "core/EditBox.h"
#include "core/mdTips.h"
#include "dialogs/SettingButtons.h"
#include "graph/clsPlot.h"
#include "platform/vb/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

frmGraphSetting::frmGraphSetting(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphSetting"));
    setWindowTitle(QStringLiteral("グラフ設定"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The order of these calls fixes the page indexes; SSTab1_Click relies on the series page
    // being index 3.
    SSTab1->addTab(createGeneralPage(), QStringLiteral("全般"));
    SSTab1->addTab(createLabelPage(), QStringLiteral("ラベル"));
    SSTab1->addTab(createFontPage(), QStringLiteral("フォント"));
    SSTab1->addTab(createSeriesPage(), QStringLiteral("系列"));

    // Enter never presses "設定"; Esc and the close box cancel.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(SettingButtons(this, [this](int index) { Command1_Click(index); }, false));

    // Sized before it is centred, so that the position is worked out from the final size.
    adjustSize();
    mdTips::CenterFormThird(*this);
    m_okSelect = false;
    // Needs the controls of all pages, and runs before the connection below so that filling the
    // dialog cannot call SSTab1_Click.
    LoadSettings();
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
}

frmGraphSetting::~frmGraphSetting() = default;

QWidget *frmGraphSetting::createGeneralPage()
{
    auto *page = new QWidget;
    chkPlotScale = new QCheckBox(QStringLiteral("目盛り軸を描画(&S)"), page);
    chkPlotScale->setObjectName(QStringLiteral("chkPlotScale"));
    chkPlotGrid = new QCheckBox(QStringLiteral("グリッドを描画(&G)"), page);
    chkPlotGrid->setObjectName(QStringLiteral("chkPlotGrid"));
    chkPlotLegend = new QCheckBox(QStringLiteral("凡例を描画(&L)"), page);
    chkPlotLegend->setObjectName(QStringLiteral("chkPlotLegend"));

    cmbLegendPos = new QComboBox(page);
    cmbLegendPos->setObjectName(QStringLiteral("cmbLegendPos"));
    auto *positionLabel = new QLabel(QStringLiteral("凡例位置(&P):"), page);
    // The buddy lets the label's Alt key move the focus to the list; the size and label boxes get
    // theirs the same way.
    positionLabel->setBuddy(cmbLegendPos);

    auto *grid = new QGridLayout(page);
    grid->addWidget(chkPlotScale, 0, 0, 1, 3);
    grid->addWidget(chkPlotGrid, 1, 0, 1, 3);
    grid->addWidget(chkPlotLegend, 2, 0, 1, 3);
    grid->addWidget(positionLabel, 3, 0);
    grid->addWidget(cmbLegendPos, 3, 1, 1, 2);

    const char *const captions[] = {"マーカーサイズ(&M):", "ラインサイズ(&N):"};
    for (int i = 0; i < 2; ++i) {
        // A reference to the member's slot, so the new box is stored in the array as it is
        // created.
        QLineEdit *&box = txtSize[size_t(i)];
        box = new QLineEdit(page);
        box->setObjectName(QStringLiteral("txtSize_%1").arg(i));
        EditBox::Install(box, [this, i] { txtSize_LostFocus(i); });
        auto *label = new QLabel(QString::fromUtf8(captions[i]), page);
        label->setBuddy(box);
        grid->addWidget(label, 4 + i, 0);
        grid->addWidget(box, 4 + i, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), page), 4 + i, 2);
    }
    // The empty row 6 and column 3 take up all spare room and keep the controls together at the
    // top left.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget *frmGraphSetting::createLabelPage()
{
    auto *page = new QWidget;
    const char *const captions[] = {"グラフタイトル(&T):", "基準軸(&H):", "プロット軸(&S):", "基準軸(&D):",
                                    "プロット軸(&P):"};
    auto *layout = new QVBoxLayout(page);
    // Grid 0 holds the title; the frame loop fills in the other two before the boxes are placed.
    QGridLayout *grids[3] = {new QGridLayout, nullptr, nullptr};
    layout->addLayout(grids[0]);
    const char *const frames[] = {"時系列図", "分布図"};
    for (int f = 0; f < 2; ++f) {
        auto *frame = new QGroupBox(QString::fromUtf8(frames[f]), page);
        grids[f + 1] = new QGridLayout(frame);
        layout->addWidget(frame);
    }
    layout->addStretch();
    for (int i = 0; i < 5; ++i) {
        QLineEdit *&box = txtLabel[size_t(i)];
        box = new QLineEdit(page);
        box->setObjectName(QStringLiteral("txtLabel_%1").arg(i));
        EditBox::Install(box);
        auto *label = new QLabel(QString::fromUtf8(captions[i]), page);
        label->setBuddy(box);
        // The title alone, then two captions in each frame.
        QGridLayout *grid = grids[(i + 1) / 2];
        // Boxes 1 and 2 go to rows 0 and 1 of the first frame, 3 and 4 to the same rows of the
        // second. Box 0 needs its own case, as (0 - 1) % 2 is -1 in C++.
        const int row = i == 0 ? 0 : (i - 1) % 2;
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    }
    return page;
}

void frmGraphSetting::LoadSettings()
{
    const GraphSettings &graph = gSettings.Graph;
    // Only the styles the record holds, whatever its count says.
    LegendCount = int32_t(std::clamp<qsizetype>(graph.LegendCount, 0, graph.Legends.size()));
    // Styles and fonts are copied into the dialog, and the stored settings stay unchanged until
    // Command1_Click writes them back, so a cancel needs no undoing. A count of 8 over five styles
    // loads five, a negative count none.
    Legends = graph.Legends.mid(0, LegendCount);
    Fonts = graph.Fonts;

    LoadGeneralTab(graph);
    LoadLabelTab(graph);
    LoadFontTab();
    LoadSeriesTab();
    SSTab1->setCurrentIndex(0);
}

void frmGraphSetting::LoadGeneralTab(const GraphSettings &graph)
{
    chkPlotScale->setChecked(graph.PlotScale);
    chkPlotGrid->setChecked(graph.PlotGrid);
    chkPlotLegend->setChecked(graph.PlotLegend);

    cmbLegendPos->clear();
    // The order is that of the LegendPosition values 0 to 5 which cPlotter_EndPaint places the box
    // by.
    for (const char *position : {"左上", "中央上", "右上", "左下", "中央下", "右下"})
        cmbLegendPos->addItem(QString::fromUtf8(position));
    // A position the list does not have leaves it without a selection.
    const int32_t position = graph.LegendPosition;
    // A stored 9 selects nothing. Confirming then stores -1, which the legend drawing treats as
    // bottom right.
    cmbLegendPos->setCurrentIndex(position >= 0 && position < cmbLegendPos->count() ? position : -1);

    // Tenths of a millimetre are shown as millimetres: 15 becomes "1.5". SizeValue is the way
    // back.
    txtSize[0]->setText(vb::Format(graph.DotSize * 0.1, "0.0"));
    txtSize[1]->setText(vb::Format(graph.LineSize * 0.1, "0.0"));
}

void frmGraphSetting::LoadLabelTab(const GraphSettings &graph)
{
    for (size_t i = 0; i < txtLabel.size(); ++i)
        txtLabel[i]->setText(graph.Labels[i]);
}

std::optional<int32_t> frmGraphSetting::SizeValue(const QString &text)
{
    // "1.5" gives 15. Text without a leading number counts as 0; a result outside the 32-bit range
    // gives no value.
    return vb::CLng(vb::Val(text) * 10);
}

QString frmGraphSetting::NormalSizeText(const QString &text)
{
    // The sign is dropped here and not in SizeValue: "-2" becomes "2.0". Text whose value is not
    // finite stays as typed.
    const double size = std::abs(vb::Val(text));
    return std::isfinite(size) ? vb::Format(size, "0.0") : text;
}

void frmGraphSetting::txtSize_LostFocus(int index)
{
    QLineEdit *box = txtSize[size_t(index)];
    box->setText(NormalSizeText(box->text()));
}

void frmGraphSetting::SSTab1_Click()
{
    // The sample is drawn afresh each time the series page comes to the front.
    if (SSTab1->currentIndex() == 3)
        DrawSeriesSample();
}

void frmGraphSetting::Command1_Click(int index)
{
    // Button 0 confirms and any other index cancels. The flag is set before reject or accept ends
    // the dialog.
    m_okSelect = index == 0;
    if (!m_okSelect) {
        reject();
        return;
    }
    GraphSettings &graph = gSettings.Graph;
    graph.PlotScale = chkPlotScale->isChecked();
    graph.PlotGrid = chkPlotGrid->isChecked();
    graph.PlotLegend = chkPlotLegend->isChecked();
    // This is -1 when nothing is selected.
    graph.LegendPosition = cmbLegendPos->currentIndex();
    // A size whose tenths are no 32-bit number leaves the stored size.
    if (const std::optional<int32_t> size = SizeValue(txtSize[0]->text()))
        graph.DotSize = *size;
    if (const std::optional<int32_t> size = SizeValue(txtSize[1]->text()))
        graph.LineSize = *size;
    for (size_t i = 0; i < txtLabel.size(); ++i)
        graph.Labels[i] = txtLabel[i]->text();
    graph.Fonts = Fonts;
    graph.LegendCount = LegendCount;
    // Cut to the count, so that styles beyond it are not stored and the stored count and list
    // agree.
    graph.Legends = Legends.mid(0, LegendCount);
    // Last, so that whoever waits for the dialog finds all settings already written.
    accept();
}

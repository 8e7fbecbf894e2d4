// The graph settings dialog "グラフ設定": switches and sizes ("全般"), caption templates
// ("ラベル"), the four graph fonts ("フォント") and the series styles ("系列") of
// gSettings.Graph. Fonts and series styles are edited in a working copy; nothing reaches
// gSettings.Graph before "設定".
#pragma once

#include "core/AppSettings.h"

#include <QDialog>
#include <QList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class FontSettingPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class clsPlot;

class frmGraphSetting : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog, loads it from gSettings.Graph and places it.
    explicit frmGraphSetting(QWidget *parent = nullptr);
    ~frmGraphSetting() override;

    // True once the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool value) { m_okSelect = value; }

    // The tenths of a millimetre a size text stores: its leading number times ten,
    // rounded, halves to even; nullopt when that is no 32-bit number.
    static std::optional<int32_t> SizeValue(const QString &text);
    // The text a size box shows once left: the size without its sign, one decimal; a
    // number beyond a double's range is kept as typed.
    static QString NormalSizeText(const QString &text);

private:
    // Frame, "全般" and "ラベル" (frmGraphSetting.cpp).
    QWidget *createGeneralPage();
    QWidget *createLabelPage();
    void LoadSettings();
    void LoadGeneralTab(const GraphSettings &graph);
    void LoadLabelTab(const GraphSettings &graph);
    void Command1_Click(int index);
    void SSTab1_Click();
    void txtSize_LostFocus(int index);

    // "フォント" (frmGraphSettingFonts.cpp).
    QWidget *createFontPage();
    void LoadFontTab();
    void cmbFont_Click();
    void StoreFontFromControls();
    void DrawFontSample();

    // "系列" (frmGraphSettingSeries.cpp).
    QWidget *createSeriesPage();
    void LoadSeriesTab();
    void lstLegend_Click();
    void StoreSeriesStyle();
    void DrawSeriesSample();
    void cmdColor_Click(int index);
    void cmdLegend_Click(int index);
    // The selected style's index into Legends, or -1 when none is selected.
    int selectedLegend() const;

    bool m_okSelect = false;
    bool bLoading = false;
    // The working copy: Legends may hold more entries than LegendCount after a removal.
    std::array<QString, 4> Fonts;
    int32_t LegendCount = 0;
    QList<LegendStyle> Legends;
    std::unique_ptr<clsPlot> cPlotSample;

    QTabWidget *SSTab1 = nullptr;
    QCheckBox *chkPlotScale = nullptr;
    QCheckBox *chkPlotGrid = nullptr;
    QCheckBox *chkPlotLegend = nullptr;
    QComboBox *cmbLegendPos = nullptr;
    std::array<QLineEdit *, 2> txtSize{};
    std::array<QLineEdit *, 5> txtLabel{};

    FontSettingPage *m_fontPage = nullptr;

    QListWidget *lstLegend = nullptr;
    std::array<QPushButton *, 2> cmdLegend{};
    QComboBox *cmbMarkerStyle = nullptr;
    QComboBox *cmbLineStyle = nullptr;
    std::array<QLabel *, 2> picColor{};
    std::array<QPushButton *, 2> cmdColor{};
    QLabel *picLegend = nullptr;
};

// The display settings dialog "描画設定": displacement, vector (scales and item sets) and
// contour (colour scheme and preview) pages. Confirming writes gSettings; the defaults
// button writes the displacement, vector and contour defaults to the registry.
#pragma once

#include "core/AppSettings.h"
#include "core/clsStringArray.h"

#include <QDialog>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class frmDrawSettings : public QDialog
{
    Q_OBJECT

public:
    // Loads the controls from gSettings and gResultModel and places the dialog.
    explicit frmDrawSettings(QWidget *parent = nullptr);

    // True when the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool value) { m_okSelect = value; }

    // The tenths of a millimetre a scale text stores: its leading number rounded to
    // whole millimetres, times ten, at least 0; nullopt when that does not fit 32 bits.
    static std::optional<int32_t> ScaleValue(const QString &text);
    // The text a scale box shows once left: the whole number nearest to the larger of
    // its value and 0, in the box's own form with one decimal (12.6 shows 13.0); a value
    // beyond 32 bits keeps the text as typed.
    static QString NormalScaleText(const QString &text);

private:
    // Frame, displacement page and the scales (frmDrawSettings.cpp).
    QWidget *createDisplacementPage();
    QWidget *createVectorPage();
    void loadSettings();
    void StoreSettings(AppSettings &settings) const;
    void Command1_Click(int index);
    void cmdSetDefault_Click();

    // Vector item-set editor (frmDrawSettingsVector.cpp).
    QWidget *createItemSetFrame();
    void loadItemSetList();
    void lstVectorItem_Click();
    void cmbVectorItem_Click(int index);
    void txtVectorItem_Change();
    void cmdVectorEdit_Click(int index);
    // Makes row the list's selection and shows its set (none for -1).
    void selectItemSetRow(int row);
    void showItemSet(int set);
    void setItemSetControlsEnabled(bool enabled);
    // The selected set's index into ItemSets, or -1 when no set is selected.
    int selectedItemSet() const;

    // Contour page (frmDrawSettingsContour.cpp).
    QWidget *createContourPage();
    void loadContourPage();
    void storeContourPage(ContourSettings &contour) const;
    void cmdContourColor_Click(int index);
    void setButtonColor(int index, int32_t colour);
    void DrawContourPreview();

    bool m_okSelect = false;
    bool bLoading = false;

    QTabWidget *tbTab = nullptr;
    QComboBox *cmbDispScale = nullptr;
    QLineEdit *txtDispScale = nullptr;
    QCheckBox *chkDispOrgMesh = nullptr;
    QCheckBox *chkDispPaintLegend = nullptr;
    QComboBox *cmbVectorScale = nullptr;
    QLineEdit *txtVectorScale = nullptr;
    QCheckBox *chkVectorPaintLegend = nullptr;

    // Item-set editor: the working copy of gSettings.Vector.Items and the Y list's items.
    int32_t nItemSetCount = 0;
    QList<VectorItemSet> ItemSets;
    clsStringArray cItemList;
    QListWidget *lstVectorItem = nullptr;
    QLineEdit *txtVectorItem = nullptr;
    std::array<QComboBox *, 2> cmbVectorItem{};
    std::array<QPushButton *, 2> cmdVectorEdit{};

    // Contour page: the user colours are the buttons' face colours.
    std::array<QRadioButton *, 6> optContourColor{};
    QButtonGroup *m_schemes = nullptr;
    std::array<QPushButton *, 3> cmdContourColor{};
    std::array<int32_t, 3> m_userColors{};
    QCheckBox *chkContourColorReverse = nullptr;
    QCheckBox *chkContourPaintLegend = nullptr;
    QLabel *picContourPreview = nullptr;
};

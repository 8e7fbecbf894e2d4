// The options dialog: number format, help folder and start-up switches ("全般"), the
// pens of the drawn lines ("ライン") and the fonts of legends and values ("フォント").
// It edits a copy of gSettings.Option and writes everything back only on "設定".
#pragma once

#include "core/AppSettings.h"

#include <QDialog>
#include <QSize>

#include <array>

class FontSettingPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class frmOptionSetting : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptionSetting(QWidget *parent = nullptr);

    // True once the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool ok) { m_okSelect = ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pages, built in the file of their tab.
    QWidget *createGeneralPage();
    QWidget *createLinePage();
    QWidget *createFontPage();

    // "全般"
    void cmbRealFormat_Change();
    void cmdHelpDir_Click();
    void Command1_Click(int index);

    // "ライン"
    void InitLineTypeList();
    void UpdateLineSample();
    void cmbLine_Click();
    void cmbLineType_Click();
    void txtLineSize_LostFocus();
    void cmdLineColor_Click();
    LineStyle &currentLine();

    // "フォント"
    void UpdateFontSample();
    void cmbFont_Click();

    bool m_okSelect = false;
    bool bLoading = false;
    OptionSettings m_option; // the working copy

    QTabWidget *SSTab1 = nullptr;
    QComboBox *cmbRealFormat = nullptr;
    QLineEdit *txtHelpDir = nullptr;
    std::array<QCheckBox *, 4> Check1{};

    QComboBox *cmbLine = nullptr;
    QComboBox *cmbLineType = nullptr;
    QLineEdit *txtLineSize = nullptr;
    QLabel *picLineColor = nullptr;
    QLabel *picLine = nullptr;

    FontSettingPage *m_fontPage = nullptr;
};

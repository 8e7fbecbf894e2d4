// The page setup dialog: printer, paper, orientation, outline frame, margins (with a
// picture of the paper) and the header and footer labels of the printed page. It edits a
// copy of gSettings.Page and writes it back only when closed with "設定". While open it
// keeps a printer page of the chosen printer for its paper list and sheet size.
#pragma once

#include "core/AppSettings.h"
#include "core/clsStringArray.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace drawlib {
class Document;
class PrinterPage;
} // namespace drawlib
class PictureBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class UpDown;

class frmPageLayout : public QDialog
{
    Q_OBJECT

public:
    // Loads the controls from gSettings.Page.
    explicit frmPageLayout(QWidget *parent = nullptr);
    ~frmPageLayout() override;

    // True when the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool okSelect) { m_okSelect = okSelect; }
    // The document whose printer pages the dialog asks for; setting it makes the first
    // page and selects the stored paper. Kept until the dialog goes.
    void setDocPlotter(drawlib::Document *document);

    // Where the paper picture draws, in pixels of a square picture of side: the sheet of
    // a page of size (device units) and sizeMm in its orientation, and the margin box for
    // margins (tenths of a millimetre: left, top, right, bottom). Each rectangle holds
    // both edges given (right and bottom included). Nothing for a page of no size.
    struct PaperPicture
    {
        QRect Sheet;
        QRect Margin;
    };
    static std::optional<PaperPicture> PaperGeometry(int32_t side, QSize size, QSize sizeMm, bool landscape,
                                                     const std::array<int32_t, 4> &margins);

private:
    // Draws the paper picture: the sheet in the page's orientation with the margins of the
    // spin controls as a dotted box; nothing without a page or for a page of no size.
    void picPaper_Paint();
    void createGeneralTab(QTabWidget *tabs);
    void createMarginTab(QTabWidget *tabs);
    void createLabelTab(QTabWidget *tabs);

    void cmbPrinter_Click();
    void cmbOrientation_Click();
    void cmbPaper_Click();
    void chkPaintOutline_Click();
    void txtOutline_LostFocus();
    void txtMargin_LostFocus(int index);
    void udMargin_Change(int index);
    void cmdPrinter_Click();
    void Command1_Click(int index);

    // Header and footer labels (frmPageLayoutLabels.cpp).
    void LoadLabels();
    void AddLabelRow(int32_t index);
    void RefreshLabelList(int32_t n);
    bool EditLabel(int32_t n);
    void AddLabel();
    void EditSelectedLabel();
    void DeleteSelectedLabel();
    void lvLabel_ItemCheck(QTreeWidgetItem *item);
    // The 0-based label of the selected row; -1 when none is selected.
    int32_t SelectedLabel() const;

    bool m_okSelect = false;
    bool bLoading = true;
    bool m_refreshing = false; // the label list is being rebuilt
    drawlib::Document *m_document = nullptr;
    std::unique_ptr<drawlib::PrinterPage> cPage;
    clsStringArray cPaperCodes;
    int32_t LabelCount = 0;
    QList<PrintLabel> Labels;

    QComboBox *cmbPrinter;
    QComboBox *cmbPaper;
    QComboBox *cmbOrientation;
    QCheckBox *chkPaintOutline;
    QLineEdit *txtOutline;
    std::array<QLineEdit *, 4> txtMargin{};
    std::array<UpDown *, 4> udMargin{};
    PictureBox *picPaper;
    QTreeWidget *lvLabel;
};

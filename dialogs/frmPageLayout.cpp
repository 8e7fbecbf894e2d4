// The page setup dialog, built in code: printer, paper, orientation, frame and margins,
// loading and closing. The label list is in frmPageLayoutLabels.cpp.
#include "dialogs/frmPageLayout.h"

#include "core/EditBox.h"
#include "core/mdTips.h"
#include "core/PictureBox.h"
#include "dialogs/PrinterOptionsDialog.h"
#include "dialogs/SettingButtons.h"
#include "dialogs/UpDown.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPaperSide = 1800 / 15; // the square paper picture, 1800 twips
// Tenths of a millimetre, so the largest margin is 999.9 mm.
constexpr int32_t kMarginMaximum = 9999;

// A whole number of pixels, halves to even.
int32_t pixels(double x)
{
    // 2.5 becomes 2 and 3.5 becomes 4. A number that does not fit 32 bits has no result and counts
    // as 0.
    return vb::CLng(x).value_or(0);
}

} // namespace

// Loads gSettings.Page into the controls; nothing is written back before Command1_Click(0). The
// paper list and the page picture stay empty at this point, because they need a printer page, and
// that is created only once setDocPlotter has supplied the document. The caller therefore has to
// call setDocPlotter before showing the dialog.
frmPageLayout::frmPageLayout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageLayout"));
    setWindowTitle(QStringLiteral("ページ設定"));
    auto *SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    createGeneralTab(SSTab1);
    createMarginTab(SSTab1);
    createLabelTab(SSTab1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(SettingButtons(this, [this](int index) { Command1_Click(index); }));

    // Loading: the page settings into the controls.
    const PageSettings &page = gSettings.Page;
    SSTab1->setCurrentIndex(0);
    // While this is set, udMargin_Change fills the text boxes without drawing the picture, and
    // cmbPrinter_Click does nothing.
    bLoading = true;
    cmbPrinter->addItems(drawlib::PrinterPage::InstalledPrinters());
    // A stored printer that is not installed gives -1, which leaves the list without a selection.
    cmbPrinter->setCurrentIndex(cmbPrinter->findText(page.Printer, Qt::MatchExactly | Qt::MatchCaseSensitive));
    cmbOrientation->addItems({QStringLiteral("縦方向"), QStringLiteral("横方向")});
    // Stored 1 and 2 are entries 0 and 1; any other value selects nothing.
    cmbOrientation->setCurrentIndex(page.Orientation == 1 || page.Orientation == 2 ? page.Orientation - 1 : -1);
    chkPaintOutline->setChecked(page.Frame);
    // toggled is sent only on a change, so unchecking a box that is already unchecked would leave
    // the width field enabled. The direct call settles it in both cases.
    chkPaintOutline_Click();
    txtOutline->setText(vb::Format(page.FrameSize * 0.1, "0.0"));
    // Left, top, right, bottom: the index order of txtMargin and udMargin, of the grid cells in
    // createMarginTab and of the margins given to PaperGeometry. All values are tenths of a
    // millimetre.
    const int32_t margins[4] = {page.Margin.Left, page.Margin.Top, page.Margin.Right, page.Margin.Bottom};
    for (int i = 0; i < 4; ++i) {
        udMargin[size_t(i)]->setValue(margins[i]);
        udMargin_Change(i);
    }
    LoadLabels();
    bLoading = false;

    adjustSize();
    mdTips::CenterFormThird(*this);
}

frmPageLayout::~frmPageLayout() = default;

void frmPageLayout::createGeneralTab(QTabWidget *tabs)
{
    auto *tab = new QWidget;
    auto *Frame1 = new QGroupBox(QStringLiteral("印刷デバイス"), tab);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *picThemeContainer = new QWidget(Frame1);
    picThemeContainer->setObjectName(QStringLiteral("picThemeContainer"));
    cmbPrinter = new QComboBox(picThemeContainer);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    auto *cmdPrinter = new QPushButton(QStringLiteral("プロパティ(&I)..."), picThemeContainer);
    cmdPrinter->setObjectName(QStringLiteral("cmdPrinter"));
    cmbPaper = new QComboBox(picThemeContainer);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    for (QComboBox *list : {cmbPrinter, cmbPaper}) {
        list->setMinimumWidth(180);
        // The lists are filled after the layout is built, so their width has to follow the names
        // added later.
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    cmbOrientation = new QComboBox(picThemeContainer);
    cmbOrientation->setObjectName(QStringLiteral("cmbOrientation"));
    auto *device = new QGridLayout(picThemeContainer);
    const auto addRow = [&](int row, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, picThemeContainer);
        label->setBuddy(box);
        device->addWidget(label, row, 0);
        device->addWidget(box, row, 1);
    };
    addRow(0, QStringLiteral("プリンタ(&P):"), cmbPrinter);
    device->addWidget(cmdPrinter, 0, 2);
    addRow(1, QStringLiteral("用紙(&E):"), cmbPaper);
    addRow(2, QStringLiteral("印刷方向(&O):"), cmbOrientation);
    device->setColumnStretch(1, 1);
    auto *frameBox = new QVBoxLayout(Frame1);
    frameBox->addWidget(picThemeContainer);

    chkPaintOutline = new QCheckBox(QStringLiteral("外枠線の印刷(&L)"), tab);
    chkPaintOutline->setObjectName(QStringLiteral("chkPaintOutline"));
    txtOutline = new QLineEdit(tab);
    txtOutline->setObjectName(QStringLiteral("txtOutline"));
    txtOutline->setMaximumWidth(80);
    auto *widthLabel = new QLabel(QStringLiteral("線の太さ(&W):"), tab);
    widthLabel->setBuddy(txtOutline);
    auto *outlineRow = new QHBoxLayout;
    outlineRow->addSpacing(20);
    outlineRow->addWidget(widthLabel);
    outlineRow->addWidget(txtOutline);
    outlineRow->addWidget(new QLabel(QStringLiteral("mm"), tab));
    outlineRow->addStretch();
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(Frame1);
    layout->addWidget(chkPaintOutline);
    layout->addLayout(outlineRow);
    layout->addStretch();
    tabs->addTab(tab, QStringLiteral("全般"));

    // activated is sent only when the user picks an entry. Code that sets an index itself, as
    // setDocPlotter and cmbPrinter_Click do, must call the handler afterwards.
    connect(cmbPrinter, &QComboBox::activated, this, &frmPageLayout::cmbPrinter_Click);
    connect(cmbPaper, &QComboBox::activated, this, &frmPageLayout::cmbPaper_Click);
    connect(cmbOrientation, &QComboBox::activated, this, &frmPageLayout::cmbOrientation_Click);
    connect(cmdPrinter, &QPushButton::clicked, this, &frmPageLayout::cmdPrinter_Click);
    connect(chkPaintOutline, &QCheckBox::toggled, this, &frmPageLayout::chkPaintOutline_Click);
    EditBox::Install(txtOutline, [this] { txtOutline_LostFocus(); });
}

void frmPageLayout::createMarginTab(QTabWidget *tabs)
{
    auto *tab = new QWidget;
    picPaper = new PictureBox(tab);
    picPaper->setObjectName(QStringLiteral("picPaper"));
    picPaper->setFixedSize(kPaperSide, kPaperSide);
    picPaper->setPaintHandler([this] { picPaper_Paint(); });
    auto *grid = new QGridLayout;
    // Left, top, right and bottom boxes around the picture, each with its spin control.
    const QPoint cells[4] = {{1, 0}, {0, 1}, {1, 2}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        txtMargin[size_t(i)] = new QLineEdit(tab);
        txtMargin[size_t(i)]->setObjectName(QStringLiteral("txtMargin_%1").arg(i));
        txtMargin[size_t(i)]->setFixedWidth(60);
        udMargin[size_t(i)] = new UpDown(tab);
        udMargin[size_t(i)]->setObjectName(QStringLiteral("udMargin_%1").arg(i));
        udMargin[size_t(i)]->setRange(0, kMarginMaximum);
        udMargin[size_t(i)]->setIncrement(1);
        auto *box = new QHBoxLayout;
        box->setSpacing(0);
        box->addWidget(txtMargin[size_t(i)]);
        box->addWidget(udMargin[size_t(i)]);
        // The points hold row and column, not x and y: box 2, the right margin, has {1, 2} and
        // goes to row 1, column 2.
        grid->addLayout(box, cells[i].x(), cells[i].y(), Qt::AlignCenter);
        // The index is captured by value, since the handlers run long after the loop variable is
        // gone.
        EditBox::Install(txtMargin[size_t(i)], [this, i] { txtMargin_LostFocus(i); });
        connect(udMargin[size_t(i)], &UpDown::Change, this, [this, i] { udMargin_Change(i); });
    }
    grid->addWidget(picPaper, 1, 1, Qt::AlignCenter);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("（単位：ｍｍ）"), tab), 0, Qt::AlignRight);
    layout->addStretch();
    tabs->addTab(tab, QStringLiteral("余白"));
}

// Completes the loading. The document has to be set first, as cmbPrinter_Click returns without
// one. That call fills the paper list and selects the new page's own paper; the stored paper then
// takes its place. The pointer is kept for later printer changes, so the document must outlive the
// dialog's use of it.
void frmPageLayout::setDocPlotter(drawlib::Document *document)
{
    m_document = document;
    cmbPrinter_Click();
    // Searched by paper code. If the printer does not offer the stored paper, nothing is selected
    // and cmbPaper_Click leaves the page's paper as it is.
    cmbPaper->setCurrentIndex(cPaperCodes.FindItem(QString::number(gSettings.Page.PaperSize), 1));
    cmbPaper_Click();
}

void frmPageLayout::cmbPrinter_Click()
{
    if (bLoading || !m_document)
        return;
    // cmbPaper and cPaperCodes are parallel lists: entry i of one belongs to entry i of the other.
    // They are cleared and filled together, and cmbPaper_Click relies on this to find the code.
    cmbPaper->clear();
    cPaperCodes.Clear();
    // A newly chosen printer's page is always asked for landscape A4.
    cPage = m_document->CreatePrinterPage(cmbPrinter->currentText(), 2, 9);
    // After a failure both lists stay empty and cPage is null, so the paper, orientation and paint
    // handlers return without doing anything.
    if (!cPage) {
        vb::MsgBox(QStringLiteral("プリンタの情報を取得することができません。"), vb::vbCritical);
        return;
    }
    const drawlib::PaperList &papers = cPage->Papers();
    for (int32_t i = 0; i < papers.Count(); ++i) {
        const drawlib::Paper paper = *papers.Item(i);
        cmbPaper->addItem(paper.Name());
        cPaperCodes.Add(paper.Name(), true, QString::number(paper.Code()));
    }
    // The first item added became the selection by itself. Clearing it means that only a paper
    // whose code matches the page's is shown as chosen.
    cmbPaper->setCurrentIndex(-1);
    for (int32_t i = 0; i < papers.Count(); ++i) {
        if (papers.Item(i)->Code() == cPage->PaperSize()) {
            cmbPaper->setCurrentIndex(i);
            cmbPaper_Click();
        }
    }
}

// Entry 0 is orientation 1, entry 1 is orientation 2. Without a printer page the choice still
// counts, because Command1_Click reads it from the list.
void frmPageLayout::cmbOrientation_Click()
{
    if (cPage)
        cPage->setOrientation(cmbOrientation->currentIndex() + 1);
}

void frmPageLayout::cmbPaper_Click()
{
    const int index = cmbPaper->currentIndex();
    // Covers no selection, an empty list and a printer whose page could not be created.
    if (!cPage || index < 0 || index >= cPaperCodes.Count())
        return;
    if (const auto code = vb::CLng(vb::Val(cPaperCodes.PrivateData(index))))
        cPage->setPaperSize(*code);
}

// Only the input is disabled: Command1_Click stores the width whether or not the frame is printed.
void frmPageLayout::chkPaintOutline_Click()
{
    txtOutline->setEnabled(chkPaintOutline->isChecked());
}

// Rounds to one decimal with a minimum of 0.1: "0.27" becomes "0.3", and an empty field or a
// negative number becomes "0.1".
void frmPageLayout::txtOutline_LostFocus()
{
    // A number beyond a double stays as typed; "設定" then keeps the stored width.
    const double typed = vb::Val(txtOutline->text());
    if (std::isfinite(typed))
        txtOutline->setText(vb::Format(mdTips::Max(typed, 0.1), "0.0"));
}

// Brings a typed margin into range and passes it to the spin control, whose value is the one drawn
// and stored. "-12.34" is rounded to -12.3, loses its sign and becomes 123 tenths, shown as
// "12.3"; "2000" would be 20000 tenths and is cut to 9999, shown as "999.9".
void frmPageLayout::txtMargin_LostFocus(int index)
{
    QLineEdit *box = txtMargin[size_t(index)];
    UpDown *spin = udMargin[size_t(index)];
    // One decimal, through the text; a number beyond a double is simply beyond the maximum.
    const double typed = vb::Val(box->text());
    const double v = std::isfinite(typed) ? vb::Val(vb::Format(typed, "0.0")) : typed;
    const double m = mdTips::Min(std::fabs(v) * 10, double(spin->Max()));
    const float f = float(m * 0.1);
    box->setText(vb::Format(f, "0.0"));
    const auto stored = vb::CLng(f * 10.0f);
    // The text is written before the spin control is set, so udMargin_Change finds that both agree
    // and does not rewrite it.
    if (stored && *stored != spin->Value())
        spin->setValue(*stored);
}

void frmPageLayout::udMargin_Change(int index)
{
    QLineEdit *box = txtMargin[size_t(index)];
    const int32_t value = udMargin[size_t(index)]->Value();
    // The text is replaced only when it stands for another number: with a value of 120, "12" stays
    // as it is. A text too large for 32 bits has no result here, which also counts as different.
    if (vb::CLng(vb::Val(box->text()) * 10) != value)
        box->setText(vb::Format(value * 0.1, "0.0"));
    if (!bLoading) {
        picPaper_Paint();
        picPaper->update();
    }
}

// Fits the sheet into a square of the given side: the long edge fills it and the short one is
// centred. Landscape A4 of 297 x 210 mm in a square of 120 gives a height of 85 pixels, so the
// sheet runs from y = 17 to y = 103. Margins of 200 tenths are about 8 pixels each and put the
// inner rectangle at (8, 25) to (112, 95).
std::optional<frmPageLayout::PaperPicture> frmPageLayout::PaperGeometry(int32_t side, QSize size, QSize sizeMm,
                                                                         bool landscape,
                                                                         const std::array<int32_t, 4> &margins)
{
    // A page that reports no size has no shape to draw.
    if (size.width() <= 0 || size.height() <= 0 || sizeMm.width() <= 0 || sizeMm.height() <= 0)
        return std::nullopt;
    int32_t left = 0, top = 0, right = side, bottom = side;
    double lengthMm;
    if (landscape) {
        // The division drops a half pixel (35 / 2 = 17). Taking the far edge as side minus this
        // gap keeps the space equal on both sides.
        top = (side - pixels(double(size.height()) / size.width() * side)) / 2;
        bottom = side - top;
        lengthMm = sizeMm.width();
    } else {
        left = (side - pixels(double(size.width()) / size.height() * side)) / 2;
        right = side - left;
        lengthMm = sizeMm.height();
    }
    // The long edge spans the whole side, so its length in millimetres sets the scale for both
    // directions.
    const double s = side / lengthMm * 0.1; // pixels per tenth of a millimetre
    const QRect sheet(QPoint(left, top), QPoint(right, bottom));
    const QRect margin(QPoint(pixels(left + margins[0] * s), pixels(top + margins[1] * s)),
                       QPoint(pixels(right - margins[2] * s), pixels(bottom - margins[3] * s)));
    return PaperPicture{sheet, margin};
}

// Draws the white sheet with a solid outline and the margins as a dotted rectangle. Without a
// printer page or a usable size it returns before clearing, so the earlier picture stays.
void frmPageLayout::picPaper_Paint()
{
    if (!cPage)
        return;
    const drawlib::PaperSize size = cPage->Size();
    const drawlib::PaperSize sizeMm = cPage->SizeMm();
    // Both branches take the square's side from one dimension, as the picture is square.
    const bool landscape = cPage->Orientation() == 2;
    // The margins come from the spin controls, so a number still being typed is not drawn until
    // the field is left.
    const auto picture = PaperGeometry(landscape ? picPaper->width() : picPaper->height(),
                                       QSize(size.Width(), size.Height()), QSize(sizeMm.Width(), sizeMm.Height()),
                                       landscape,
                                       {udMargin[0]->Value(), udMargin[1]->Value(), udMargin[2]->Value(),
                                        udMargin[3]->Value()});
    if (!picture)
        return;
    picPaper->ClearPicture();
    gdi::DeviceContext dc(&picPaper->Picture());
    const QRect &sheet = picture->Sheet;
    // GDI leaves out the right and bottom edges of a rectangle, while QRect's right() and bottom()
    // belong to it, hence the + 1.
    dc.FillRect({sheet.left(), sheet.top(), sheet.right() + 1, sheet.bottom() + 1}, gdi::CreateSolidBrush(0xFFFFFF));
    // Rectangle also fills its inside with the current brush. The null brush limits both calls to
    // outlines and keeps the white sheet.
    dc.SelectObject(gdi::GetStockObject(gdi::NULL_BRUSH));
    dc.SelectObject(gdi::CreatePen(gdi::PS_SOLID, 1, 0));
    // The outline stops one pixel short of the sheet's far edge along its long side.
    dc.Rectangle(sheet.left(), sheet.top(), landscape ? sheet.right() : sheet.right() + 1,
                 landscape ? sheet.bottom() + 1 : sheet.bottom());
    const QRect &margin = picture->Margin;
    dc.SelectObject(gdi::CreatePen(gdi::PS_DOT, 1, 0));
    dc.Rectangle(margin.left(), margin.top(), margin.right() + 1, margin.bottom() + 1);
}

// Does nothing without a selected printer. The dialog gets only the printer's name and its result
// is not read, so cPage and the paper list stay as they are.
void frmPageLayout::cmdPrinter_Click()
{
    if (cmbPrinter->currentText().isEmpty())
        return;
    PrinterOptionsDialog dialog(cmbPrinter->currentText(), this);
    dialog.exec();
}

// The only place that writes gSettings.Page, and only for index 0; any other index rejects and
// leaves it untouched.
void frmPageLayout::Command1_Click(int index)
{
    m_okSelect = index == 0;
    if (m_okSelect) {
        PageSettings &page = gSettings.Page;
        page.Printer = cmbPrinter->currentText();
        // Searched by the name shown, unlike in setDocPlotter. With no paper selected nothing is
        // found and the stored size is kept.
        const int32_t paper = cPaperCodes.FindItem(cmbPaper->currentText(), 0);
        if (paper >= 0) {
            if (const auto code = vb::CLng(vb::Val(cPaperCodes.PrivateData(paper))))
                page.PaperSize = *code;
        }
        // Reverses the loading: entries 0 and 1 become 1 and 2. No selection gives 0, which the
        // constructor shows as no selection again.
        page.Orientation = cmbOrientation->currentIndex() + 1;
        page.Frame = chkPaintOutline->isChecked();
        // A width whose tenths do not fit the field leaves the stored width.
        if (const auto frameSize = vb::CLng(vb::Val(txtOutline->text()) * 10))
            page.FrameSize = *frameSize;
        page.Margin = {udMargin[0]->Value(), udMargin[1]->Value(), udMargin[2]->Value(), udMargin[3]->Value()};
        page.LabelCount = LabelCount;
        // Only the first LabelCount entries are stored, so the list matches the count saved with
        // it.
        page.Labels = Labels.mid(0, LabelCount);
        accept();
    } else {
        reject();
    }
}

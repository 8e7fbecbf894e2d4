// The options dialog's "ライン" page: pen style, width and colour of the four kinds of
// drawn lines, with a sample of the pen.
#include "dialogs/frmOptionSetting.h"

#include "core/EditBox.h"
#include "core/mdApplicationDraw.h"
#include "core/mdTipsDraw.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Pixels. The icon's line runs at y = 6, half of the 12.
constexpr QSize LineTypeSize(96, 12);
constexpr QSize LineSampleSize(220, 48);

// Widths are stored in tenths of a millimetre, so callers multiply by 0.1 first: a stored 5 is
// shown as "0.5".
QString millimetres(double mm)
{
    return vb::Format(mm, "0.0");
}

} // namespace

// Builds the controls but leaves both lists empty: the constructor fills cmbLineType through
// InitLineTypeList and cmbLine itself. The style and width signals are connected already here, so
// loading code has to hold back cmbLineType_Click with bLoading or a signal blocker.
QWidget *frmOptionSetting::createLinePage()
{
    auto *page = new QWidget;
    cmbLine = new QComboBox(page);
    cmbLine->setObjectName(QStringLiteral("cmbLine"));

    cmbLineType = new QComboBox(page);
    cmbLineType->setObjectName(QStringLiteral("cmbLineType"));
    cmbLineType->setIconSize(LineTypeSize);
    auto *typeLabel = new QLabel(QStringLiteral("線種(&T):"), page);
    typeLabel->setBuddy(cmbLineType);

    txtLineSize = new QLineEdit(page);
    txtLineSize->setObjectName(QStringLiteral("txtLineSize"));
    EditBox::Install(txtLineSize, [this] { txtLineSize_LostFocus(); });
    auto *sizeLabel = new QLabel(QStringLiteral("サイズ(&S):"), page);
    sizeLabel->setBuddy(txtLineSize);

    picLineColor = new QLabel(page);
    picLineColor->setObjectName(QStringLiteral("picLineColor"));
    picLineColor->setFrameShape(QFrame::Panel);
    picLineColor->setFrameShadow(QFrame::Sunken);
    // The label's Window palette colour is what it shows and also where the page keeps the current
    // colour: the colour dialog and UpdateLineSample read it back from there.
    picLineColor->setAutoFillBackground(true);
    picLineColor->setFixedSize(48, 22);
    picLineColor->installEventFilter(this);
    auto *colorLabel = new QLabel(QStringLiteral("色(&C):"), page);
    auto *cmdLineColor = new QPushButton(QStringLiteral("..."), page);
    cmdLineColor->setObjectName(QStringLiteral("cmdLineColor"));
    cmdLineColor->setAutoDefault(false);
    colorLabel->setBuddy(cmdLineColor);
    connect(cmdLineColor, &QPushButton::clicked, this, [this] { cmdLineColor_Click(); });

    picLine = new QLabel(page);
    picLine->setObjectName(QStringLiteral("picLine"));
    picLine->setFixedSize(LineSampleSize);

    auto *grid = new QGridLayout(page);
    grid->addWidget(cmbLine, 0, 0, 1, 4);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(cmbLineType, 1, 1, 1, 3);
    grid->addWidget(sizeLabel, 2, 0);
    grid->addWidget(txtLineSize, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), page), 2, 2);
    grid->addWidget(colorLabel, 3, 0);
    grid->addWidget(picLineColor, 3, 1);
    grid->addWidget(cmdLineColor, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("サンプル:"), page), 4, 0);
    grid->addWidget(picLine, 4, 1, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);

    connect(cmbLineType, &QComboBox::currentIndexChanged, this, [this] { cmbLineType_Click(); });
    // Typing only redraws the sample. The width reaches m_option in txtLineSize_LostFocus, once it
    // has been rounded and limited.
    connect(txtLineSize, &QLineEdit::textChanged, this, [this] { UpdateLineSample(); });
    return page;
}

void frmOptionSetting::InitLineTypeList()
{
    // Adding the first item moves the index from -1 to 0. Unblocked, that would run
    // cmbLineType_Click and store style 0 in the current line.
    const QSignalBlocker blocker(cmbLineType);
    cmbLineType->clear();
    const int y = LineTypeSize.height() / 2;
    for (int32_t style = 0; style <= 4; ++style) {
        QImage picTemp = mdTips::BlankPicture(*this, LineTypeSize);
        {
            // The device context lives in its own block so that drawing has ended before the image
            // is turned into an icon. The old pen goes back before the saved state is restored,
            // the reverse of the order in which they were taken.
            gdi::DeviceContext dc(&picTemp);
            const int32_t saved = dc.SaveDC();
            const gdi::HGDIOBJ previous = mdApplication::SelectGeometricPen(dc, style, 3, 0);
            dc.MoveTo(0, y);
            dc.LineTo(LineTypeSize.width(), y);
            mdTips::RestoreObject(dc, previous);
            dc.RestoreDC(saved);
        }
        // Item number style + 1 stands for the pen style; the key says which.
        cmbLineType->addItem(QIcon(QPixmap::fromImage(picTemp)), QString(),
                             QStringLiteral("line-%1").arg(style));
    }
}

// Gives a reference into the working copy, so assigning to its fields is all that is needed to
// keep an edit. The index follows the order in which the constructor fills cmbLine; no selection
// (-1) counts as the first line.
LineStyle &frmOptionSetting::currentLine()
{
    return m_option.Lines[size_t(std::clamp(cmbLine->currentIndex(), 0, 3))];
}

void frmOptionSetting::cmbLine_Click()
{
    // Keeps cmbLineType_Click from storing and redrawing while the controls still hold a mixture
    // of the previous line and the new one.
    bLoading = true;
    const LineStyle &line = currentLine();
    const int type = cmbLineType->findData(QStringLiteral("line-%1").arg(line.Style));
    if (type >= 0)
        cmbLineType->setCurrentIndex(type);
    txtLineSize->setText(millimetres(line.Width * 0.1));
    QPalette palette = picLineColor->palette();
    palette.setColor(QPalette::Window, gdi::toQColor(line.Color));
    picLineColor->setPalette(palette);
    bLoading = false;
    // Setting the text may already have redrawn the sample, but with the previous line's colour.
    // This call draws it with style, width and colour all in place.
    UpdateLineSample();
}

void frmOptionSetting::cmbLineType_Click()
{
    if (bLoading || cmbLineType->currentIndex() < 0)
        return;
    // The index can serve as the style because InitLineTypeList adds styles 0 to 4 in order,
    // without gaps.
    currentLine().Style = cmbLineType->currentIndex();
    UpdateLineSample();
}

// Turns the typed text into a stored width of at least 0.1 mm, ignoring a minus sign. "-0.27"
// becomes 0.27, is shown as "0.3" and stored as 3; an empty field reads as 0 and becomes "0.1",
// stored as 1. The number is taken from the rounded text, so the stored width is the one shown.
void frmOptionSetting::txtLineSize_LostFocus()
{
    const double typed = std::abs(vb::Val(txtLineSize->text()));
    const QString shown = millimetres(std::max(typed, 0.1));
    LineStyle &line = currentLine();
    // A width whose tenths do not fit the field (or beyond a double, which has no text
    // to read back) leaves the stored width, shown again.
    const std::optional<int32_t> width = std::isfinite(typed) ? vb::CLng(vb::Val(shown) * 10) : std::nullopt;
    if (width) {
        line.Width = *width;
        txtLineSize->setText(shown);
    } else {
        txtLineSize->setText(millimetres(line.Width * 0.1));
    }
    UpdateLineSample();
}

void frmOptionSetting::cmdLineColor_Click()
{
    const QColor chosen = QColorDialog::getColor(picLineColor->palette().color(QPalette::Window), this);
    if (!chosen.isValid())
        return; // cancelled: nothing changes
    QPalette palette = picLineColor->palette();
    palette.setColor(QPalette::Window, chosen);
    // The palette must be set before the sample is drawn, since UpdateLineSample takes the colour
    // from it and not from m_option.
    picLineColor->setPalette(palette);
    currentLine().Color = gdi::fromQColor(chosen);
    UpdateLineSample();
}

// Draws from the controls rather than from currentLine(), so a width still being typed shows at
// once. An unselected style is drawn as style 0.
void frmOptionSetting::UpdateLineSample()
{
    const int32_t style = std::max(cmbLineType->currentIndex(), 0);
    const double mm = std::abs(vb::Val(txtLineSize->text()));
    const gdi::COLORREF colour = gdi::fromQColor(picLineColor->palette().color(QPalette::Window));

    QImage picture = mdTips::BlankPicture(*picLine, LineSampleSize);
    {
        const gdi::RECT client{0, 0, LineSampleSize.width(), LineSampleSize.height()};
        // A tenth of the width stays free at each end: with 220 pixels the line runs from x = 22
        // to x = 198, at y = 24.
        const int32_t margin = vb::CLng((client.Right - client.Left) * 0.1).value_or(0);
        const int32_t y = (client.Top + client.Bottom) / 2;
        gdi::DeviceContext dc(&picture);
        const int32_t saved = dc.SaveDC();
        // At least one pixel; a pen as wide as the sample already covers all of it.
        const double pixels = std::clamp(mm * dc.PixelsPerMmX(), 1.0, double(LineSampleSize.width()));
        // At 4 pixels per millimetre, for example, 0.5 mm gives a pen of 2 pixels, while 0.1 mm
        // gives 0.4 and is raised to 1.
        const gdi::HGDIOBJ previous =
            mdApplication::SelectGeometricPen(dc, style, vb::CLng(pixels).value_or(1), colour);
        dc.MoveTo(client.Left + margin, y);
        dc.LineTo(client.Right - margin, y);
        mdTips::RestoreObject(dc, previous);
        dc.RestoreDC(saved);
    }
    picLine->setPixmap(QPixmap::fromImage(picture));
}

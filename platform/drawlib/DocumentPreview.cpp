// Print previews of a document: the page painted at the preview's own scale, never a
// printer-resolution image scaled down.
#include "platform/drawlib/Document.h"

#include "platform/drawlib/PreviewTarget.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace drawlib {

namespace {

constexpr int kBorder = 6; // free pixels around the sheet
constexpr int kShadow = 3; // the sheet's shadow, right and below
const QColor kBackdrop(128, 128, 128);
const QColor kShadowColour(64, 64, 64);

} // namespace

std::unique_ptr<PreviewTarget> Document::CreatePreviewTarget(const QWidget &window, QImage &picture) const
{
    return std::make_unique<PreviewTarget>(picture, window.contentsRect().size());
}

// Returns False before touching the target when there is no callback, the page has no extent or
// the window leaves no room. Otherwise paintPage draws the printable area into an image of its
// own, which is then laid on a picture of the sheet.
bool Document::PrintPreview(PreviewTarget &target, const PrinterPage &page)
{
    const QSize size = target.Size();
    const int32_t sheetWidth = page.Size().Width();
    const int32_t sheetHeight = page.Size().Height();
    // The border counts on both sides, the shadow once: a picture 415 by 515 leaves 415 - 12 - 3 =
    // 400 by 500 for the sheet.
    const int roomWidth = size.width() - 2 * kBorder - kShadow;
    const int roomHeight = size.height() - 2 * kBorder - kShadow;
    if (!m_callback || sheetWidth <= 0 || sheetHeight <= 0 || roomWidth <= 0 || roomHeight <= 0)
        return false;
    // The smaller ratio lets both sides fit and keeps the sheet's proportions: 4960 by 7016 units
    // in 400 by 500 pixels gives min(0.0806, 0.0713), so the sheet becomes 353 by 500.
    const double scale = std::min(double(roomWidth) / sheetWidth, double(roomHeight) / sheetHeight);
    const auto scaled = [scale](int32_t units) { return vb::CLng(units * scale).value_or(0); };

    // At least one pixel each way, however small the scale.
    const QSize sheetSize(std::max(scaled(sheetWidth), 1), std::max(scaled(sheetHeight), 1));
    const QRect sheet(QPoint((size.width() - kShadow - sheetSize.width()) / 2,
                             (size.height() - kShadow - sheetSize.height()) / 2),
                      sheetSize);
    // The printable area as the printer paints it: its units scaled, its resolution too.
    const QRect printable = page.printableRect();
    QImage content(std::max(scaled(printable.width()), 1), std::max(scaled(printable.height()), 1),
                   QImage::Format_RGB32);
    content.fill(Qt::white);
    // Dots per inch become dots per metre, 0.0254 m to the inch: 600 dpi at scale 0.0713 is about
    // 42.8 dpi, or 1683 per metre. paintPage takes its resolution from the context over this
    // image.
    const int dotsPerMetre = vb::CLng(page.printer().resolution() * scale / 0.0254).value_or(0);
    content.setDotsPerMeterX(dotsPerMetre);
    content.setDotsPerMeterY(dotsPerMetre);
    const drawlib::Viewport area = page.printArea();
    {
        // The inner block ends this context before the finished image is drawn onto the picture.
        gdi::DeviceContext dc(&content);
        paintPage(dc, drawlib::Viewport(scaled(area.Left()), scaled(area.Top()), scaled(area.Right()),
                                        scaled(area.Bottom())),
                  0);
    }

    QImage picture(size, QImage::Format_RGB32);
    picture.fill(kBackdrop);
    QPainter painter(&picture);
    painter.fillRect(sheet.translated(kShadow, kShadow), kShadowColour);
    painter.fillRect(sheet, Qt::white);
    painter.drawImage(sheet.topLeft() + QPoint(scaled(printable.left()), scaled(printable.top())), content);
    painter.end();
    // Stored only now, so an exception from the painting leaves the target's picture, sheet and
    // scale as they were.
    target.Picture() = picture;
    target.setRendered(sheet, scale);
    return true;
}

} // namespace drawlib

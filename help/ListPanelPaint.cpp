// The list control's geometry, painting, scroll bar and hit testing.
//
// Item heights follow the text height t (the font's point size in pixels) and the icon
// size s: max(t, s) + 3 for an item, max(t, s) + 5t + 9 for the selected one, which leaves
// room for the description under the title. Items are stacked from y = 3 down; the list
// is painted into a picture of the client area, which the surface then shows.
#include "help/ListPanel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kMargin = 3;

QRgb opaque(QRgb pixel)
{
    return pixel | 0xFF000000u;
}

} // namespace

ListPanel::ItemHeights ListPanel::GetItemHeights() const
{
    const int32_t t = TextHeight();
    const int32_t row = std::max(t, IconSize());
    return {row + 5 * t + 9, row + 3};
}

int32_t ListPanel::TextHeight() const
{
    const QFont font = picList->font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return std::abs(GetPixelFontSize(*picList, float(points)));
}

int32_t ListPanel::IconSize() const
{
    return m_pictureExtent == 0 ? 16 : 32;
}

int32_t ListPanel::ScrollOffset() const
{
    return m_scrollNeeded ? Scrlbar->value() : 0;
}

int32_t ListPanel::ScrollBarWidth() const
{
    // 476 HIMETRIC: 18 pixels at 96 dots per inch.
    return gdi::MulDiv(476, picList->logicalDpiX(), 2540);
}

QRect ListPanel::ClientRect() const
{
    return picList->contentsRect();
}

void ListPanel::Refresh()
{
    UpdateScrollBar();
    PaintList();
}

void ListPanel::UpdateScrollBar()
{
    const ItemHeights heights = GetItemHeights();
    const int64_t client = ClientRect().height();
    const int64_t count = ListCount();
    int64_t total = kMargin;
    if (count > 0)
        total += m_listIndex >= 0 ? (count - 1) * heights.normal + heights.selected : count * heights.normal;
    const auto maximum = int32_t(std::clamp<int64_t>(total - client, 0, std::numeric_limits<int32_t>::max()));
    const bool needed = total > client;
    // Showing and hiding the scroll bar must not move the highlight's colours.
    const bool hadFocus = m_hasFocus;
    const QSignalBlocker blocker(Scrlbar);

    m_scrollNeeded = needed;
    Scrlbar->setEnabled(needed);
    Scrlbar->setRange(0, maximum); // keeps the value within the new range
    if (needed && m_listIndex >= 0) {
        // Bring the selected item into view: 3 pixels below the top when it was above the
        // view, its bottom on the client's bottom when it was below.
        const int64_t top = int64_t(m_listIndex) * heights.normal;
        const int64_t bottom = top + heights.selected;
        int64_t value = Scrlbar->value();
        if (value > top)
            value = top;
        if (value + client < bottom)
            value = bottom - client + kMargin;
        value = std::clamp<int64_t>(value, 0, maximum);
        if (value != Scrlbar->value())
            Scrlbar->setValue(int32_t(value));
    }
    if (needed) {
        const int32_t page = std::max(Scrlbar->maximum() / 10, 1);
        Scrlbar->setPageStep(int32_t(std::min<int64_t>(page, client)));
    }
    if (Scrlbar->isVisibleTo(picList) != needed)
        Scrlbar->setVisible(needed);
    m_hasFocus = hadFocus;
}

void ListPanel::PaintList()
{
    // A disabled surface keeps its last picture.
    if (!picList->isEnabled())
        return;
    const QRect client = ClientRect();
    if (m_picture.size() != client.size()) {
        m_picture = QImage(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_picture.setDotsPerMeterX(qRound(picList->logicalDpiX() / 0.0254));
        m_picture.setDotsPerMeterY(qRound(picList->logicalDpiY() / 0.0254));
    }
    m_picture.fill(gdi::toQColor(m_backColor));

    const ItemHeights heights = GetItemHeights();
    QPainter painter(&m_picture);
    painter.setFont(picList->font());
    const int32_t left = kMargin;
    const int32_t right = client.width() - (m_scrollNeeded ? ScrollBarWidth() : 0) - kMargin;
    int64_t top = kMargin - int64_t(ScrollOffset());
    for (int32_t i = 0; i < ListCount(); ++i) {
        const int64_t bottom = top + (i == m_listIndex ? heights.selected : heights.normal);
        if (bottom > 0) {
            if (top > client.height())
                break;
            DrawItem(painter, i, gdi::RECT{left, int32_t(top), right, int32_t(bottom)});
        }
        top = bottom;
    }
    painter.end();
    picList->update();
}

void ListPanel::DrawItem(QPainter &painter, int32_t index, const gdi::RECT &rect)
{
    const ListPanelItem &item = m_items[size_t(index)];
    const int32_t s = IconSize();
    painter.save();
    QColor textColor;
    if (index != m_listIndex) {
        if (!item.Picture.isNull()) {
            // The picture at its own size on a scratch square of the back colour, whose
            // top-left corner is copied as it is.
            const int32_t scratch = m_pictureExtent == 1 ? 32 : 16;
            QImage sample(scratch, scratch, QImage::Format_RGB32);
            sample.fill(gdi::toQColor(m_backColor));
            QPainter(&sample).drawImage(0, 0, item.Picture);
            const int32_t copied = std::min(s, scratch);
            painter.drawImage(QPoint(rect.Left, rect.Top), sample, QRect(0, 0, copied, copied));
        }
        textColor = picList->palette().color(QPalette::WindowText);
    } else {
        const gdi::COLORREF fill = gdi::GetSysColor(m_hasFocus ? gdi::COLOR_HIGHLIGHT : gdi::COLOR_BTNFACE);
        painter.fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - kMargin - rect.Top),
                         gdi::toQColor(fill));
        if (!item.Picture.isNull())
            DrawTransparent(painter, item.Picture.scaled(s, s), QPoint(rect.Left, rect.Top));
        textColor = gdi::toQColor(gdi::GetSysColor(m_hasFocus ? gdi::COLOR_HIGHLIGHTTEXT : gdi::COLOR_WINDOWTEXT));
    }
    painter.setPen(textColor);
    TextOutAligned(painter, rect.Left + s + 3, rect.Top + s / 2, item.Text, 4);
    if (index == m_listIndex) {
        const QRect box(QPoint(rect.Left + s + 3, rect.Top + s + 3), QPoint(rect.Right - 1, rect.Bottom - 6 - 1));
        DrawDescription(painter, box, item.Description);
    }
    painter.restore();
}

void ListPanel::DrawTransparent(QPainter &painter, const QImage &picture, const QPoint &at) const
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage masked(source.size(), QImage::Format_ARGB32);
    const QRgb mask = gdi::toQColor(m_maskColor).rgb() & 0xFFFFFFu;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            out[x] = (in[x] & 0xFFFFFFu) == mask ? 0u : opaque(in[x]);
    }
    painter.drawImage(at, masked);
}

void ListPanel::TextOutAligned(QPainter &painter, int32_t x, int32_t y, const QString &text, int32_t anchor) const
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const int32_t w = metrics.horizontalAdvance(text);
    const int32_t h = metrics.height();
    // Keypad anchors: 1 top-left .. 9 bottom-right; any other code draws like 1.
    const int32_t column = (anchor >= 2 && anchor <= 9) ? (anchor - 1) % 3 : 0;
    const int32_t row = (anchor >= 2 && anchor <= 9) ? (anchor - 1) / 3 : 0;
    const int32_t ox = x - (column == 1 ? w / 2 : column == 2 ? w : 0);
    const int32_t oy = y - (row == 1 ? h / 2 : row == 2 ? h : 0);
    painter.drawText(ox, oy + metrics.ascent(), text);
}

// Word-wrapped lines that fit the box whole, one every t pixels (the text height the item
// heights are made of, so the selected item holds five lines as intended, whatever extra
// leading the face has); when text is left over, the last line ends in an ellipsis.
void ListPanel::DrawDescription(QPainter &painter, const QRect &box, const QString &text) const
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const int lineHeight = TextHeight();
    if (box.width() <= 0 || lineHeight <= 0 || metrics.height() <= 0 || box.height() < lineHeight)
        return;
    const int maxLines = box.height() / lineHeight;
    // The glyphs sit in each line as they sit in the face's own line height.
    const int baseline = qRound(double(lineHeight) * metrics.ascent() / metrics.height());
    QString flow = text;
    flow.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    flow.replace(u'\r', QChar::LineSeparator);
    flow.replace(u'\n', QChar::LineSeparator);

    QTextLayout layout(flow, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (; lines < maxLines; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, lines * lineHeight + baseline - line.ascent()));
    }
    layout.endLayout();
    if (lines == 0)
        return;

    const QTextLine last = layout.lineAt(lines - 1);
    const bool more = last.textStart() + last.textLength() < flow.size();
    for (int i = 0; i < (more ? lines - 1 : lines); ++i)
        layout.lineAt(i).draw(&painter, box.topLeft());
    if (more) {
        QString rest = flow.mid(last.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        painter.drawText(box.left(), box.top() + (lines - 1) * lineHeight + baseline,
                         metrics.elidedText(rest, Qt::ElideRight, box.width()));
    }
}

int32_t ListPanel::HitTest(int32_t X, int32_t Y) const
{
    Q_UNUSED(X);
    const ItemHeights heights = GetItemHeights();
    // Each item answers from its top, without the painted 3-pixel margin, to its bottom,
    // both included: a row shared by two items belongs to the upper one.
    int64_t top = -int64_t(ScrollOffset());
    for (int32_t i = 0; i < ListCount(); ++i) {
        if (Y < top)
            return -1;
        const int64_t bottom = top + (i == m_listIndex ? heights.selected : heights.normal);
        if (Y <= bottom)
            return i;
        top = bottom;
    }
    return -1;
}

void ListPanel::picList_Resize()
{
    const QRect client = ClientRect();
    const int32_t width = ScrollBarWidth();
    Scrlbar->setGeometry(client.left() + client.width() - width, client.top(), width, client.height());
}

void ListPanel::picList_Paint()
{
    QPainter painter(picList);
    painter.drawImage(ClientRect().topLeft(), m_picture);
}

// The program's own list control: a vertical, owner-drawn list of items, each with a
// title, a description, private data and a picture. The selected item is drawn taller and
// highlighted, its picture transparent where it has the mask colour and its description
// word-wrapped under the title; the others show picture and title only.
//
// The control is a drawing surface ("picList", which takes the mouse, the keys and the
// focus) with a vertical scroll bar ("Scrlbar") along its right edge. Coordinates of
// events, HitTest and item rectangles are pixels of the surface's client area. Colours are
// GDI colour values (0x00BBGGRR). The control's Enabled is QWidget's own: while it is off,
// adding neither sorts nor paints; switching it on or off sorts (when Sorted) and repaints.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QFrame;
class QKeyEvent;
class QMouseEvent;
class QPaintDevice;
class QPainter;
class QScrollBar;

class ListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ListPanel(QWidget *parent = nullptr);
    ~ListPanel() override;

    // Pixels of a size in points on device: the whole number of points (halves to even)
    // times the device's vertical pixels per inch, over 72.
    static int32_t GetPixelFontSize(const QPaintDevice &device, float Size_Point);
    // The control's version box.
    void AboutBox();
    // The first item whose field equals strValue, both lower-cased: the title for
    // ePropType 0, the description for 1, the private data for any other; -1 when none.
    int32_t FindItem(int32_t ePropType, const QString &strValue) const;

    int32_t ListCount() const { return int32_t(m_items.size()); }
    int32_t ListIndex() const { return m_listIndex; }
    // Selects an item in range, repaints and raises Selected with it (also when it was
    // selected already); any other index is ignored.
    void setListIndex(int32_t Index);

    // Adds an item at Index (the end for a negative Index; one beyond the list counts as
    // the end), sorts when Enabled and Sorted, and repaints. ListIndex keeps its number.
    void AddItem(const QString &strText, const QString &strDescription, const QImage &pic = QImage(),
                 const QString &strPrivateData = QString(), int32_t Index = -1);
    // Removes an item (an index outside the list is ignored); the selection follows.
    void RemoveItem(int32_t Index);
    void Clear();

    // Item fields: setters ignore an index outside the list, getters give "" or no picture.
    QString ListText(int32_t Index) const;
    void setListText(int32_t Index, const QString &text);
    QString ListDescription(int32_t Index) const;
    void setListDescription(int32_t Index, const QString &text);
    QString ListPrivateData(int32_t Index) const;
    void setListPrivateData(int32_t Index, const QString &text);
    QImage ListPicture(int32_t Index) const;
    void setListPicture(int32_t Index, const QImage &pic);

    // The surface's appearance (0 flat, 1 3D), back colour and border (0 none, 1 single).
    int32_t Appearance() const { return m_appearance; }
    void setAppearance(int32_t value);
    int32_t BackColor() const { return m_backColor; }
    void setBackColor(int32_t color);
    int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int32_t value);
    // 0: icons of 16 x 16 pixels; otherwise 32 x 32.
    int32_t PictureExtent() const { return m_pictureExtent; }
    void setPictureExtent(int32_t value);
    // The colour that is transparent in the selected item's picture (no repaint).
    int32_t MaskColor() const { return m_maskColor; }
    void setMaskColor(int32_t color) { m_maskColor = color; }
    // Keeps the items ordered by title, without regard to case, in the user's locale.
    bool Sorted() const { return m_sorted; }
    void setSorted(bool value);

    // The index of the item at height Y of the surface's client area, or -1; X is unused.
    int32_t HitTest(int32_t X, int32_t Y) const;
    // Updates the scroll bar (bringing the selected item into view) and repaints.
    void Refresh();

    // The client area's last painted picture.
    const QImage &Picture() const { return m_picture; }
    QFrame *Surface() const { return picList; }
    QScrollBar *ScrollBar() const { return Scrlbar; }

signals:
    void Click();
    void DblClick();
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt. A MouseDown handler
    // that changes X or Y changes the point the control then hit-tests.
    void MouseDown(int16_t Button, int16_t Shift, float &X, float &Y);
    void MouseMove(int16_t Button, int16_t Shift, float &X, float &Y);
    void MouseUp(int16_t Button, int16_t Shift, float &X, float &Y);
    // A mouse press (with the index selected before it), an arrow key that moved the
    // selection, or setListIndex (both with the new index).
    void Selected(int32_t PreviousItem);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ListPanelItem
    {
        QString Text;
        QString Description;
        QString PrivateData;
        QImage Picture;
    };
    struct ItemHeights
    {
        int32_t selected = 0;
        int32_t normal = 0;
    };

    bool validIndex(int32_t index) const { return index >= 0 && index < ListCount(); }
    void SortItems();
    void applyFrame();

    // Drawing, scrolling and hit testing (ListPanelPaint.cpp).
    ItemHeights GetItemHeights() const;
    // The text height t: the surface font's point size in pixels.
    int32_t TextHeight() const;
    int32_t IconSize() const;
    int32_t ScrollOffset() const;
    int32_t ScrollBarWidth() const;
    QRect ClientRect() const;
    void UpdateScrollBar();
    void PaintList();
    void DrawItem(QPainter &painter, int32_t index, const gdi::RECT &rect);
    void DrawTransparent(QPainter &painter, const QImage &picture, const QPoint &at) const;
    void TextOutAligned(QPainter &painter, int32_t x, int32_t y, const QString &text, int32_t anchor) const;
    void DrawDescription(QPainter &painter, const QRect &box, const QString &text) const;
    void picList_Resize();
    void picList_Paint();

    // Events of the surface.
    void picList_MouseDown(QMouseEvent *event);
    void picList_KeyDown(QKeyEvent *event);
    void raiseMouse(void (ListPanel::*signal)(int16_t, int16_t, float &, float &), QMouseEvent *event,
                    float &x, float &y);

    QFrame *picList = nullptr;
    QScrollBar *Scrlbar = nullptr;
    std::vector<ListPanelItem> m_items;
    int32_t m_listIndex = -1;
    bool m_hasFocus = false;
    bool m_doubleClicked = false; // until the release that ends a double-click
    int32_t m_appearance = 1;
    int32_t m_borderStyle = 1;
    int32_t m_backColor = 0xFFFFFF;
    int32_t m_pictureExtent = 0;
    int32_t m_maskColor = 0xFFFFFF;
    bool m_sorted = false;
    bool m_scrollNeeded = false; // the scroll bar is enabled and shown
    QImage m_picture;
};

// The list of a combo tool and the combo boxes that show it.
#include "platform/bar/ComboList.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <algorithm>

namespace bar {

namespace {

// The application's style, except that a combo box drops its list down under itself: a
// style that opens it as a menu over the box (Fusion's) measures every entry to size it.
class DropDownStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the style it is given, so it gets a new instance made by
    // name. Passing QApplication::style() itself would hand the application's own style to one
    // combo box.
    DropDownStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

ComboList::ComboList(QObject *parent) : QAbstractListModel(parent) {}

QString ComboList::entry(int row) const
{
    if (row < 0 || row >= count())
        return {};
    // With 3 made and 2 added entries, rows 0 to 2 come from m_entry, and rows 3 and 4 are m_added
    // 0 and 1.
    return row < m_made ? m_entry(row) : m_added.at(row - m_made);
}

void ComboList::add(const QString &entry)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_added.append(entry);
    // Emits rowsInserted, on which each ListCombo reads the new row through entry(), so the text
    // must be stored by now.
    endInsertRows();
}

void ComboList::fill(int count, Entry entry, Find find)
{
    beginResetModel();
    // A negative count gives an empty list. Entries added earlier go too, so a refill always
    // starts without them.
    m_made = std::max(count, 0);
    m_entry = std::move(entry);
    m_find = std::move(find);
    m_added.clear();
    endResetModel();
}

void ComboList::clear()
{
    // With no made rows the empty functions are never called: entry() and widthSamples() check
    // m_made, and match() checks m_find.
    fill(0, {}, {});
}

QStringList ComboList::widthSamples() const
{
    QStringList samples;
    // A single made entry is sampled twice, which is harmless because the box keeps the greatest
    // width.
    if (m_made > 0)
        samples << m_entry(0) << m_entry(m_made - 1);
    return samples + m_added;
}

int ComboList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ComboList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return entry(index.row());
}

QModelIndexList ComboList::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                 Qt::MatchFlags flags) const
{
    // The lookup ignores case and gives one row, so it can answer just a one-hit, starts-with
    // search on the display text. A case-sensitive search, or a start index that is invalid or of
    // another model, takes Qt's own walk.
    if (!m_find || role != Qt::DisplayRole || hits != 1 || (flags & ~Qt::MatchWrap) != Qt::MatchStartsWith
        || start.model() != this)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString text = value.toString();
    int row = firstStartingWith(text, start.row(), count());
    // With 10 rows and a start at 6, the first pass covers rows 6 to 9 and this one rows 0 to 5,
    // so no row is tried twice.
    if (row < 0 && flags.testFlag(Qt::MatchWrap))
        row = firstStartingWith(text, 0, start.row());
    return row < 0 ? QModelIndexList() : QModelIndexList{index(row)};
}

int ComboList::firstStartingWith(const QString &text, int from, int to) const
{
    if (from < m_made) {
        const int row = m_find(text, from);
        // The lookup is not told where to stop, so its answer is checked here. In a wrapped search
        // of rows 0 to 5, an answer of 8 counts as no match.
        if (row >= from && row < std::min(to, m_made))
            return row;
    }
    // Starting no lower than m_made keeps the index into m_added from going negative.
    for (int row = std::max(from, m_made); row < to; ++row) {
        if (m_added.at(row - m_made).startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

ListCombo::ListCombo(ComboList *list, QWidget *parent) : QComboBox(parent), m_list(list)
{
    auto *style = new DropDownStyle;
    // A widget does not own the style set on it; as a child of the box, the style is deleted along
    // with it.
    style->setParent(this);
    setStyle(style);
    // The table's rows take their height from its header, not from their entries.
    auto *rows = new QTableView;
    rows->horizontalHeader()->hide();
    rows->horizontalHeader()->setStretchLastSection(true);
    rows->verticalHeader()->hide();
    rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows->setShowGrid(false);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setWordWrap(false);
    setModel(list);
    setView(rows);
    // Needs the table in place, because the row height is set through view().
    refit();
    // Qt's own sizing would measure every entry; sizeHint() stands in for it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            fit(m_list->entry(row));
    });
    connect(list, &QAbstractItemModel::modelReset, this, &ListCombo::refit);
}

QSize ListCombo::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QFontMetrics &metrics = fontMetrics();
    // The text area is at least seven letters x wide and 16 pixels high; the style then adds frame
    // and arrow. If the widest sample is 40 pixels and an x is 7, the width is 49.
    const QSize text(std::max(m_textWidth, 7 * metrics.horizontalAdvance(u'x')),
                     std::max(metrics.height(), 14) + 2);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

QSize ListCombo::minimumSizeHint() const
{
    // Keeps a layout from squeezing the box below its widest sample.
    return sizeHint();
}

void ListCombo::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refit();
}

void ListCombo::fit(const QString &entry)
{
    const int width = fontMetrics().horizontalAdvance(entry);
    if (width <= m_textWidth)
        return;
    m_textWidth = width;
    updateGeometry();
}

void ListCombo::refit()
{
    // The cast can fail: setStyle in the constructor sends a style change, which leads here before
    // the table is set.
    if (auto *rows = qobject_cast<QTableView *>(view())) {
        // The header does not go below its minimum section size, so that is lowered first;
        // otherwise a larger minimum could override the height wanted.
        rows->verticalHeader()->setMinimumSectionSize(1);
        rows->verticalHeader()->setDefaultSectionSize(rows->fontMetrics().height() + 4);
    }
    // fit() can only widen, so the width starts again from zero to let a shorter list or smaller
    // font shrink the box.
    m_textWidth = 0;
    for (const QString &entry : m_list->widthSamples())
        fit(entry);
    // fit() stays silent when nothing widens it, as with an empty list, so the layout is told here
    // in any case.
    updateGeometry();
}

} // namespace bar

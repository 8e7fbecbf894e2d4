// Rows of the result properties list, their texts made when a view asks for them.
#include "dialogs/PropertyListModel.h"

#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/vb/Runtime.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// Rows run in this order: the fixed rows, then for each section a header followed by its records
// while it is open. The value has to match the number of names in fixedText.
constexpr int FixedRows = 5;
// Both arrays are indexed by section number, so their order must follow Items, Nodes, Elements,
// Steps.
constexpr const char *SectionNames[] = {"アイテム", "節点", "要素", "ステップ"};
constexpr const char *SectionPrefixes[] = {"item-", "node-", "elem-", "step-"};

// A formatted number with the user's decimal separator.
QString localPoint(QString number)
{
    // Every point is replaced, so this is applied to the number alone, before names that may hold
    // points are joined to it.
    return number.replace(u'.', QLocale().decimalPoint());
}

int clampCount(int64_t count, size_t held)
{
    // The smaller of the stated count and the records held wins, and a negative count gives 0: 10
    // stated with 7 held gives 7. This keeps the indices in recordText inside their containers.
    return int(std::clamp<int64_t>(count, 0, int64_t(std::min<size_t>(held, INT32_MAX))));
}

} // namespace

PropertyListModel::PropertyListModel(const ResultModel &model, QIcon closed, QIcon opened, QObject *parent)
    : QAbstractTableModel(parent)
    , m_model(model)
    , m_closed(std::move(closed))
    , m_opened(std::move(opened))
{
}

int PropertyListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid())
        return 0;
    int rows = FixedRows + SectionCount;
    for (int s = 0; s < SectionCount; ++s)
        rows += m_open[size_t(s)] ? recordCount(s) : 0;
    return rows;
}

int PropertyListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PropertyListModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a section was closed may point past the end, so the row is checked
    // against the current count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::DecorationRole: {
        const int section = sectionAt(index.row());
        if (index.column() != 0 || section < 0)
            return {};
        return m_open[size_t(section)] ? m_opened : m_closed;
    }
    case KeyRole: {
        const Place place = placeOf(index.row());
        if (place.record < 0)
            return QString();
        // The key counts from 0 while the shown text counts from 1: the row "1 : ..." of the nodes
        // has the key node-0.
        return QString::fromLatin1(SectionPrefixes[place.section]) + QString::number(place.record);
    }
    default:
        return {};
    }
}

QVariant PropertyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("項目");
    if (section == 1)
        return QStringLiteral("内容");
    return {};
}

int PropertyListModel::sectionAt(int row) const
{
    const Place place = placeOf(row);
    // Record rows carry their section too, so only a row without a record counts as a header.
    // Fixed rows give -1, as their section is already -1.
    return place.record < 0 ? place.section : -1;
}

void PropertyListModel::toggle(int section)
{
    if (section < 0 || section >= SectionCount)
        return;
    const int first = headerRow(section) + 1;
    const int count = recordCount(section);
    bool &open = m_open[size_t(section)];
    // Without records there is no row range to announce, as last would be first - 1; only the
    // state and the icon change.
    if (count == 0) {
        open = !open;
    } else if (!open) {
        // rowCount is computed from m_open, so the flag must change between the begin and end
        // calls. With all sections closed and 3 nodes, toggle(1) finds the header at row 6 and
        // announces rows 7 to 9.
        beginInsertRows(QModelIndex(), first, first + count - 1);
        open = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        open = false;
        endRemoveRows();
    }
    // The header lies above its own records, so its row is the same before and after the change.
    const QModelIndex header = index(first - 1, 0);
    emit dataChanged(header, header, {Qt::DecorationRole});
}

QString PropertyListModel::text(int row, int column) const
{
    const Place place = placeOf(row);
    if (place.fixed >= 0)
        return fixedText(place.fixed, column);
    if (place.section < 0)
        return QString();
    // Records leave the first column empty and put their whole text in the second.
    if (place.record >= 0)
        return column == 0 ? QString() : recordText(place.section, place.record);
    if (column == 0)
        return QString::fromUtf8(SectionNames[place.section]);
    // The headers show the model's counts as they stand, whereas the rows below them follow the
    // limited count of recordCount.
    switch (place.section) {
    case Items:
        return QString::number(m_model.ItemCount);
    case Nodes:
        return QString::number(m_model.Mesh.NodeCount);
    case Elements:
        return QString::number(m_model.Mesh.ElementCount)
               + (m_model.LineElementsOnly ? QStringLiteral(" [ 線要素のみ ]") : QString());
    default:
        return QString::number(m_model.StepCount);
    }
}

PropertyListModel::Place PropertyListModel::placeOf(int row) const
{
    if (row < 0)
        return {};
    if (row < FixedRows)
        return {row, -1, -1};
    // Walks the sections with at on the current header. With the items closed and 3 nodes open,
    // row 8 passes header 5, reaches header 6 and becomes record 8 - 6 - 1 = 1 of the nodes.
    int at = FixedRows;
    for (int s = 0; s < SectionCount; ++s) {
        if (row == at)
            return {-1, s, -1};
        const int records = m_open[size_t(s)] ? recordCount(s) : 0;
        if (row <= at + records)
            return {-1, s, row - at - 1};
        at += records + 1;
    }
    return {};
}

int PropertyListModel::headerRow(int section) const
{
    // Uses the same row arithmetic as placeOf, so a change to the layout of rows must be made in
    // both and in rowCount.
    int at = FixedRows;
    for (int s = 0; s < section; ++s)
        at += 1 + (m_open[size_t(s)] ? recordCount(s) : 0);
    return at;
}

int PropertyListModel::recordCount(int section) const
{
    switch (section) {
    case Items:
        return clampCount(m_model.ItemCount, m_model.Items.size());
    case Nodes:
        return clampCount(m_model.Mesh.NodeCount, m_model.Mesh.Nodes().size());
    case Elements:
        return clampCount(m_model.Mesh.ElementCount, m_model.Mesh.Elements().size());
    case Steps:
        return clampCount(m_model.StepCount, m_model.Steps.size());
    default:
        return 0;
    }
}

QString PropertyListModel::recordText(int section, int record) const
{
    const size_t i = size_t(record);
    // Records are numbered from 1 for display, while the index into the model starts at 0.
    const QString number = QString::number(record + 1) + QStringLiteral(" : ");
    switch (section) {
    case Items: {
        const ResultItem &item = m_model.Items[i];
        return item.Name + (item.Group < 0 ? QStringLiteral(" ( 節点対象 )") : QStringLiteral(" ( 要素対象 )"));
    }
    case Nodes: {
        const ResultNode &node = m_model.Mesh.Nodes()[i];
        return number + localPoint(vb::Format(node.X, u"0.000##")) + QStringLiteral(", ")
               + localPoint(vb::Format(node.Y, u"0.000##"));
    }
    case Elements: {
        QStringList nodes;
        for (const int32_t n : m_model.Mesh.Elements()[i].Nodes)
            nodes << QString::number(int64_t(n) + 1);
        return number + nodes.join(QStringLiteral(" - "));
    }
    default: {
        const ResultStep &step = m_model.Steps[i];
        return number + step.Name + QStringLiteral(" ( ") + localPoint(vb::Format(step.Time, u"0.0####")) + QStringLiteral(" )");
    }
    }
}

QString PropertyListModel::fixedText(int row, int column) const
{
    static const char *const names[] = {"パス", "ファイル名", "プレフィックス", "バージョン", "解析タイトル"};
    if (column == 0)
        return QString::fromUtf8(names[row]);
    // SplitFileName needs these as output arguments; only its return value is used here.
    QString folder, baseName, extension;
    switch (row) {
    case 0:
        return mdTips::RemoveSeparator(mdTips::SplitFileName(m_model.Path, 0, folder, baseName, extension));
    case 1:
        return mdTips::SplitFileName(m_model.Path, 3, folder, baseName, extension);
    case 2:
        return m_model.Prefix;
    case 3:
        // The version is held in hundredths: 312 is shown as 3.12.
        return localPoint(vb::Format(m_model.Version * 0.01, u"0.00"));
    default:
        return m_model.Title;
    }
}

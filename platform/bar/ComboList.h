// The list of a combo tool and the list-only combo boxes that show it on the tool's bands.
#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <QStringList>

#include <functional>

namespace bar {

// One list shared by every combo box of a tool: count() entries made by a function when
// they are shown, then the entries added one by one. A made list of a million steps costs
// nothing to fill and holds no text, and the keyboard search of its boxes finds an entry
// by the owner's lookup, making none of the entries it passes over.
class ComboList : public QAbstractListModel
{
    Q_OBJECT

public:
    using Entry = std::function<QString(int)>;
    // The first made row at or after from whose entry starts with text in any case; -1 for
    // none.
    using Find = std::function<int(const QString &text, int from)>;

    explicit ComboList(QObject *parent = nullptr);

    int count() const { return m_made + int(m_added.size()); }
    // The entry at row; empty outside the list.
    QString entry(int row) const;
    // Appends one entry.
    void add(const QString &entry);
    // Makes the list count entries long, entry(row) giving each when it is asked for and
    // find searching them.
    void fill(int count, Entry entry, Find find);
    void clear();

    // The entries a combo box must show whole: the added ones, and the first and the last
    // made one (a numbered list is widest at one of its ends).
    QStringList widthSamples() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The search of a box's type-ahead (the first entry that starts with a text) goes to
    // the lookup; any other search walks the entries as Qt's does.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    // The first row in from .. to - 1 whose entry starts with text in any case; -1 for none.
    int firstStartingWith(const QString &text, int from, int to) const;

    int m_made = 0;
    Entry m_entry;
    Find m_find;
    QStringList m_added;
};

// A list-only combo box over a ComboList. It is as wide as the list's width samples,
// never measuring the whole list, and drops its list down under itself as a table of rows of
// one height, so that neither filling nor opening it measures every entry.
class ListCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit ListCombo(ComboList *list, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Widens the box so that entry shows whole.
    void fit(const QString &entry);
    // Sizes the box and its rows anew for the list's width samples.
    void refit();

    ComboList *m_list;
    int m_textWidth = 0;
};

} // namespace bar

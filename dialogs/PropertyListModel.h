// The rows of the result properties list: five fixed rows, then four sections (items,
// nodes, elements, steps) whose rows of records are made on demand while the section
// is open, so opening a section of a million nodes costs no more than showing it.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <cstdint>

struct ResultModel;

class PropertyListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Section { Items, Nodes, Elements, Steps, SectionCount };
    // The key of a record row ("node-12"); empty for fixed and header rows.
    static constexpr int KeyRole = Qt::UserRole;

    PropertyListModel(const ResultModel &model, QIcon closed, QIcon opened, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The section whose header stands at row; -1 for any other row.
    int sectionAt(int row) const;
    bool isOpen(int section) const { return m_open[size_t(section)]; }
    // Opens a closed section (its records directly below its header, in order) or
    // closes an open one.
    void toggle(int section);

    // The text of a cell as shown.
    QString text(int row, int column) const;

private:
    // What stands at a row: a fixed row, a section's header or one of its records.
    struct Place
    {
        int fixed = -1;
        int section = -1;
        int record = -1; // -1: the section's header
    };
    Place placeOf(int row) const;
    int headerRow(int section) const;
    // Records a section shows when open: its count, as far as the model holds them.
    int recordCount(int section) const;
    QString recordText(int section, int record) const;
    QString fixedText(int row, int column) const;

    const ResultModel &m_model;
    QIcon m_closed;
    QIcon m_opened;
    std::array<bool, SectionCount> m_open{};
};

// The combo box with an always-shown list: a text box over a list of rows.
#include "core/ListComboBox.h"

#include "core/EditBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

ListComboBox::ListComboBox(QWidget *parent)
    : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    EditBox::Install(m_edit);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    // Focus given to the widget as a whole goes to the text box.
    setFocusProxy(m_edit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_list, 1);

    connect(m_edit, &QLineEdit::textChanged, this, &ListComboBox::editTextChanged);
    // A click, also on the row already selected, or a row chosen with the keys; the rows
    // the program selects come with the list's signals blocked.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { rowPicked(m_list->row(item)); });
    // A click on a new row reaches rowPicked twice, here and through itemClicked, so an override
    // must bear the repeat. A change that leaves the current row unselected picks nothing.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_list->currentItem() != nullptr && m_list->currentItem()->isSelected())
            rowPicked(m_list->currentRow());
    });
}

int ListComboBox::count() const
{
    return m_list->count();
}

QString ListComboBox::itemText(int row) const
{
    // item is null for a row outside the list, which gives an empty string.
    const QListWidgetItem *item = m_list->item(row);
    return item != nullptr ? item->text() : QString();
}

int ListComboBox::findText(const QString &text) const
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->text() == text)
            return row;
    }
    return -1;
}

int ListComboBox::currentIndex() const
{
    return m_list->currentRow();
}

void ListComboBox::setCurrentIndex(int row)
{
    QListWidgetItem *item = m_list->item(row);
    {
        // Without the blocker, selecting the row would emit itemSelectionChanged and call
        // rowPicked as if the user had picked it. The block ends before setEditText, so
        // editTextChanged still goes out.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentItem(item);
        if (item == nullptr)
            m_list->clearSelection();
    }
    if (item == nullptr)
        return;
    m_list->scrollToItem(item);
    setEditText(item->text());
}

QString ListComboBox::currentText() const
{
    return m_edit->text();
}

void ListComboBox::setEditText(const QString &text)
{
    // QLineEdit::setText drops the selection and moves the cursor to the end even for the same
    // text, so an equal text is left untouched.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void ListComboBox::rowPicked(int row)
{
    setCurrentIndex(row);
}

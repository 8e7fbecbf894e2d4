// A combo box whose list is always shown below its editable text: a row picked in the
// list (clicked, or chosen with the keys) becomes the text; typing leaves the list alone.
// The text is an edit box (EditBox::Install).
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

class ListComboBox : public QWidget
{
    Q_OBJECT

public:
    explicit ListComboBox(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QListWidget *list() const { return m_list; }

    int count() const;
    QString itemText(int row) const;
    // The first row whose text equals text exactly (case-sensitive), -1 for none.
    int findText(const QString &text) const;

    // The current row of the list, -1 for none.
    int currentIndex() const;
    // Makes row current, selected and scrolled into view, and its text the box's text;
    // -1 (or a row outside the list) leaves no row current and the text as it is.
    void setCurrentIndex(int row);
    QString currentText() const;
    // Sets the text; the list keeps its current row.
    void setEditText(const QString &text);

signals:
    // The text changed, typed or set.
    void editTextChanged(const QString &text);

protected:
    // A row picked in the list; the default makes it current.
    virtual void rowPicked(int row);

private:
    QLineEdit *m_edit = nullptr;
    QListWidget *m_list = nullptr;
};

// The result properties window: folder, file name, signature, format version and title
// of the open result, and its items, nodes, elements and steps, each section opened
// and closed by a double-click on its header. "保存(&S)..." writes the list as text.
#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

struct ResultModel;
class PropertyListModel;
class QTreeView;

class frmProperties : public QDialog
{
    Q_OBJECT

public:
    // Shows model (the open result); the model must outlive the window and stay unchanged
    // while it is open.
    frmProperties(const ResultModel &model, QWidget *parent);

    PropertyListModel &list() const { return *m_list; }
    QTreeView *view() const { return lvProperties; }

    // Writes the rows as shown to path: comma-separated values for a ".csv" name,
    // otherwise one tab-separated line per row, gathered under the progress window. The
    // result file and its property file are refused; a failure is reported; a cancel
    // leaves the file as it was. False when nothing was written.
    bool SaveList(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawTreeIcons(QIcon &closed, QIcon &opened) const;
    void lvProperties_DblClick();
    void Command2_Click();
    // The save dialog: false when cancelled.
    bool GetSaveFileName(QString &name);

    const ResultModel &m_model;
    PropertyListModel *m_list = nullptr;
    QTreeView *lvProperties = nullptr;
    QPersistentModelIndex cHitItem; // the row of the last left-button press
};

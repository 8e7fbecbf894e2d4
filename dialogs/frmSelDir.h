// The folder chooser around the folder tree: it offers "設定" only for a folder that
// holds an index document as the help commands look for it (mdTips::FindIndexDocument).
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class ctlDirTree;

class frmSelDir : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelDir(QWidget *parent = nullptr);

    // True once the dialog was closed with "設定".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool ok) { m_okSelect = ok; }

    // The chosen folder, ending with "/".
    QString Path() const;
    // Selects the folder in the tree; a path the tree refuses is ignored.
    void setPath(const QString &path);

private:
    void ctlDirTree1_PathSelected(const QString &strPath);
    void Command1_Click(int index);

    bool m_okSelect = false;
    QLineEdit *txtPath;
    ctlDirTree *ctlDirTree1;
    QPushButton *m_ok;
};

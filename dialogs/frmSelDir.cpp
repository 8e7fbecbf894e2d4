// The folder chooser, built in code.
#include "dialogs/frmSelDir.h"

#include "core/mdTips.h"
#include "dialogs/ctlDirTree.h"
#include "platform/vb/Runtime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The tree drives the dialog: each selected folder arrives through PathSelected, which updates the
// path field and decides whether "設定" can be pressed. The result is read from OkSelect and Path
// after closing.
frmSelDir::frmSelDir(QWidget *parent)
    : QDialog(parent)
    , txtPath(new QLineEdit(this))
    , ctlDirTree1(new ctlDirTree(this))
{
    setObjectName(QStringLiteral("frmSelDir"));
    setWindowTitle(QStringLiteral("ディレクトリの選択"));
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    ctlDirTree1->setObjectName(QStringLiteral("ctlDirTree1"));
    auto *label = new QLabel(QStringLiteral("ディレクトリ(&D):"), this);
    // The label's shortcut moves the focus to the tree, since the path field is read-only.
    label->setBuddy(ctlDirTree1->tree());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char *const captions[] = {"設定", "キャンセル", "更新(&R)"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(button);
        // m_ok has no value before this point. The calls after the loop and the PathSelected slot
        // depend on it, so the signal is connected later.
        if (i == 0)
            m_ok = button;
    }
    m_ok->setDefault(true);
    // Stays disabled until the tree reports a folder that passes the test.
    m_ok->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(txtPath);
    layout->addWidget(ctlDirTree1, 1);
    layout->addLayout(buttons);
    connect(ctlDirTree1, &ctlDirTree::PathSelected, this, &frmSelDir::ctlDirTree1_PathSelected);

    resize(420, 460);
    mdTips::CenterForm(*this);
}

// Asks the tree rather than txtPath, whose text has lost its trailing separator.
QString frmSelDir::Path() const
{
    return ctlDirTree1->Path();
}

void frmSelDir::setPath(const QString &path)
{
    try {
        // Only vb::Error is caught; any other exception reaches the caller.
        ctlDirTree1->setPath(path);
    } catch (const vb::Error &) {
        // The tree shows the current folder instead when it is first shown.
    }
}

void frmSelDir::ctlDirTree1_PathSelected(const QString &strPath)
{
    // The same test as the help commands': a folder offered here is one they open.
    m_ok->setEnabled(!mdTips::FindIndexDocument(strPath).isEmpty());
    // The path is shown even when the folder fails the test, so the user sees what is selected
    // while "設定" is disabled.
    txtPath->setText(mdTips::RemoveSeparator(strPath));
}

void frmSelDir::Command1_Click(int index)
{
    // "更新" rereads the tree and leaves the dialog open, with m_okSelect unchanged.
    if (index == 2) {
        ctlDirTree1->Refresh();
        return;
    }
    // Set before accept() or reject() closes the dialog, so the answer is ready when exec()
    // returns.
    m_okSelect = index == 0;
    if (m_okSelect)
        accept();
    else
        reject();
}

// The add-in manager dialog: the installed add-ins and the module files of the add-in
// folder, with installing, refreshing and deleting. Modal; nothing is read back.
#pragma once

#include "platform/drawlib/ModuleFileList.h"

#include <QDialog>
#include <QIcon>
#include <QMap>

#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
namespace drawlib {
class Addin;
}

class frmAddinManager : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog: placed at a third of the free height, the list filled from the
    // installed add-ins and the module files of folder (the program's add-in folder when
    // empty), and its first row shown.
    explicit frmAddinManager(QWidget *parent = nullptr, const QString &folder = QString());
    ~frmAddinManager() override;

private:
    // One row of the list and the module it shows: an installed add-in or a module file.
    struct Row
    {
        QString IconKey; // "module", "install" or "noinstall"
        std::shared_ptr<drawlib::Addin> Addin;
        std::shared_ptr<drawlib::ModuleFile> File;
    };

    void RefreshModuleList();
    void InstallSelected();
    void DeleteSelected();
    void lvModule_ItemClick(int row);
    void cmdModule_Click(int index);
    // The selected row's index, -1 when none is selected.
    int selectedRow() const;

    QString m_folder;
    drawlib::ModuleFileList cModuleFiles;
    std::vector<Row> m_rows;
    QMap<QString, QIcon> ilIcon;
    QTreeWidget *lvModule;
    QGroupBox *Frame1;
    std::array<QLabel *, 5> Label1{};
    std::array<QLabel *, 4> lblInfo{};
    std::array<QPushButton *, 3> cmdModule{};
};

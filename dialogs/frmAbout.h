// The version box: the program's title, its version from the build and its legal text.
#pragma once

#include <QDialog>
#include <QString>

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // Shows the icon of parent's window (the main window).
    explicit frmAbout(QWidget *parent = nullptr);

    // "Version " and the three numbers, each read as a decimal number and written without
    // leading zeros ("02" is 2).
    static QString VersionText(const QString &major, const QString &minor, const QString &revision);
};

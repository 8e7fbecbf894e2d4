// The printer's properties: the options its CUPS queue reports, each with its choices.
// "設定" keeps the choices that differ from the queue's defaults for this printer
// (PrinterOptions::Store); every later job to the printer carries them.
#pragma once

#include "platform/drawlib/PrinterOptions.h"

#include <QDialog>
#include <QList>

class QComboBox;

class PrinterOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // Lists the queue's options, each showing the kept choice, else the queue's default.
    // The dialog is as large as the list, inside the screen's available area.
    explicit PrinterOptionsDialog(const QString &printer, QWidget *parent = nullptr);
    // The same with the given options in place of the queue's.
    PrinterOptionsDialog(const QString &printer, QList<drawlib::PrinterOption> options,
                         QWidget *parent = nullptr);

private:
    void Command1_Click(int index);

    QString m_printer;
    QList<drawlib::PrinterOption> m_options;
    QList<QComboBox *> m_boxes; // one per option, named "cmbOption_" and its keyword
};

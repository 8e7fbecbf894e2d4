// A stand-in for the graph window: named like one, counting LayoutChanged calls and able
// to refuse closing.
#pragma once

#include <QWidget>

class GraphWindowStub : public QWidget
{
    Q_OBJECT
public:
    explicit GraphWindowStub(const QString &name = QStringLiteral("frmGraph"));

    int layoutChanges = 0;
    bool refuseClose = false;

public slots:
    void LayoutChanged() { ++layoutChanges; }

protected:
    void closeEvent(QCloseEvent *event) override;
};

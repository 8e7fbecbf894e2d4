// A stand-in for the graph window.
#include "GraphWindowStub.h"

#include <QCloseEvent>

GraphWindowStub::GraphWindowStub(const QString &name)
{
    setObjectName(name);
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void GraphWindowStub::closeEvent(QCloseEvent *event)
{
    event->setAccepted(!refuseClose);
}

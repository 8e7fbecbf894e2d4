// The graph window's style command: the graph settings dialog, then every graph window
// redraws with the confirmed settings. The graph windows stay shown meanwhile, only out
// of the top-most band so that they cannot cover the dialog.
#include "graph/frmGraph.h"

#include "core/mdApplication.h"
#include "graph/frmGraphSetting.h"

void frmGraph::EditGraphStyle()
{
    mdApplication::ReleaseGraphTopMost(true);
    bool confirmed = false;
    {
        frmGraphSetting dialog(this);
        dialog.exec();
        confirmed = dialog.OkSelect();
    }
    if (confirmed) {
        mdApplication::NotifyGraphLayoutChanged(this);
        LayoutChanged();
    }
    mdApplication::ReleaseGraphTopMost(false);
}

// Numeric values: the current contour item's value written at every node or element
// centre, centred on the point.
#include "mainwindow/frmMain.h"

#include "core/mdApplicationDraw.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "mainwindow/SceneTools.h"
#include "model/ResultModel.h"
#include "platform/vb/Runtime.h"

void frmMain::DrawNodeValues(
    gdi::DeviceContext& dc, gdi::DeviceContext& attribDC, const drawlib::Transformer&)
{
    const int32_t item = gResultModel.CurrentItem;
    if (item < 0 || item >= gResultModel.ItemCount || size_t(item) >= gResultModel.Items.size())
        return;
    int32_t colour = 0; // the text keeps the device context's colour
    const StdFont font = mdTips::ParseFontString(gSettings.Option.Fonts[3], colour);
    const gdi::HGDIOBJ oldFont = mdApplication::SelectFontRef(dc, attribDC, font, 0);

    const ResultValues values
        = mdVelornResultModel::GetItemValues(item, gResultModel, gSettings.Difference.ApplyValue);
    const QString& format = gSettings.Option.RealFormat;
    const ResultMesh& mesh = gResultModel.Mesh;
    auto write = [&](const QPoint& p, size_t k) {
        if (k < values.Values.size())
            mdTips::DrawTextAt(dc, p.x(), p.y(), vb::Format(values.Values[k], format), 5);
    };
    const int32_t group = gResultModel.Items[size_t(item)].Group;
    if (group >= 0) {
        // The k-th value belongs to the k-th element of the item's group at this step.
        const std::vector<QPoint>& points = scene().NodePoints;
        size_t k = 0;
        for (size_t e = 0; e < mesh.Elements().size(); ++e) {
            if (sceneTools::elementGroup(e) != group)
                continue;
            const std::span<const int32_t> nodes = mesh.Elements()[e].Nodes;
            if (sceneTools::hasNode(nodes, points))
                write(sceneTools::elementCenter(nodes, points), k);
            ++k;
        }
    } else {
        const std::vector<QPoint>& points = scene().NodePoints;
        for (size_t n = 0; n < points.size(); ++n)
            if (n < mesh.Present.size() && mesh.Present[n])
                write(points[n], n);
    }
    mdTips::RestoreObject(dc, oldFont);
}

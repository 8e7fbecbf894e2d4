// The program's result model, closing and testing files.
#include "model/ResultModel.h"

#include "core/mdTips.h"
#include "model/ResultFile.h"
#include "model/ResultModelPrivate.h"
#include "platform/text/Cp932.h"

#include <QFile>

#include <algorithm>

ResultModel gResultModel;

std::span<const int32_t> ResultMesh::ElementNeighbours(int32_t e) const
{
    const ResultElement &element = Shape->Elements[static_cast<size_t>(e)];
    return std::span<const int32_t>(Neighbours).subspan(static_cast<size_t>(element.FirstSide),
                                                        static_cast<size_t>(element.NodeCount));
}

std::shared_ptr<const ResultMeshShape> ResultMesh::emptyShape()
{
    static const auto empty = std::make_shared<const ResultMeshShape>();
    return empty;
}

namespace mdVelornResultModel {

bool CheckFileHeader(const QString &path, const QString &signature)
{
    if (signature.isEmpty())
        return true;
    // Missing bytes (no file, a short file) stay zero.
    QByteArray head(signature.size(), '\0');
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.read(head.data(), head.size());
    return text::fromAnsi(head).toLower() == signature.toLower();
}

bool IsResultFile(const QString &path)
{
    const bool header = CheckFileHeader(path, QStringLiteral("QVD10"));
    const bool exists = mdTips::FileExists(path);
    return header && exists;
}

void CloseResultFile(ResultModel &model)
{
    if (IsResultClosed(model))
        return;
    model.File.reset();
    model.hFile = 0;
}

bool IsResultClosed(const ResultModel &model)
{
    return model.hFile == 0 || model.hFile == -1;
}

namespace detail {

void ResetStepState(ResultModel &model)
{
    ResultMesh &mesh = model.Mesh;
    const auto nodes = static_cast<size_t>(mesh.NodeCount);
    const auto elements = static_cast<size_t>(mesh.ElementCount);
    mesh.Value.assign(nodes, 0.0f);
    mesh.BaseValue.assign(nodes, 0.0f);
    mesh.Present.assign(nodes, 0);
    mesh.PresentFromGroup = false;
    mesh.Group.assign(elements, 0);
    mesh.Neighbours.assign(static_cast<size_t>(mesh.Shape->SideCount), -1);
    mesh.Max = 0;
    mesh.Min = 0;
    model.CurrentStep = -1;
    model.CurrentItem = -1;
    model.Values.assign(static_cast<size_t>(std::max(model.ItemCount, 0)), ResultValues{});
    ClearBaseStep(model);
}

} // namespace detail
} // namespace mdVelornResultModel

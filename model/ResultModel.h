// The open result: mesh, steps, items and the values of the loaded and standard step,
// and the operations of mdVelornResultModel that open, load and query it.
#pragma once

#include "model/UninitializedVector.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

class ResultFile;

// One step of the result, found by the step scan when the file is opened.
struct ResultStep
{
    QString Name;        // the step name, or "Time : " and the formatted time
    float Time = 0;
    int32_t FilePos = 0; // byte position of the step record
};

// One result item: nodal (Group negative) or element item of element group Group.
struct ResultItem
{
    QString Name;      // the item name, or "Item - " and its 1-based number
    int32_t Group = 0;
    int32_t Flags = 0; // bit value 1: horizontal displacement; 2: vertical displacement
};

// The fixed part of a node. Its element uses: ResultMesh::AdjElements and AdjSides.
struct ResultNode
{
    float X = 0;
    float Y = 0;
};

// One element of a ResultMeshShape, read from the shape's lists: its node list, and its
// centre from the coordinates of those nodes.
class ResultElement
{
public:
    ResultElement(std::span<const int32_t> nodes, const std::vector<ResultNode> &nodeList)
        : Nodes(nodes), m_nodeList(&nodeList)
    {
    }

    std::span<const int32_t> Nodes; // 0-based node indexes (file numbers minus 1), may lie out of range

    // Number of nodes; a count below 1 in the file is none.
    int32_t NodeCount() const { return static_cast<int32_t>(Nodes.size()); }
    // The centre: the Single sum of the coordinates of the nodes that exist, divided by
    // the number of nodes listed; 0 without nodes.
    float CenterX() const { return center(&ResultNode::X); }
    float CenterY() const { return center(&ResultNode::Y); }

private:
    float center(float ResultNode::*coordinate) const;
    const std::vector<ResultNode> *m_nodeList;
};

class ResultMeshShape;

// The elements of a ResultMeshShape as a list.
class ResultElementList
{
public:
    explicit ResultElementList(const ResultMeshShape &shape) : m_shape(&shape) {}

    inline size_t size() const;
    bool empty() const { return size() == 0; }
    inline ResultElement operator[](size_t e) const;

    class iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ResultElement;
        using difference_type = std::ptrdiff_t;
        using reference = ResultElement;
        using pointer = void;
        iterator() = default;
        iterator(const ResultElementList *list, size_t e) : m_list(list), m_e(e) {}
        ResultElement operator*() const { return (*m_list)[m_e]; }
        iterator &operator++()
        {
            ++m_e;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++m_e;
            return before;
        }
        bool operator==(const iterator &other) const { return m_e == other.m_e; }

    private:
        const ResultElementList *m_list = nullptr;
        size_t m_e = 0;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

private:
    const ResultMeshShape *m_shape;
};

// Nodes and elements of an open result: read once and shared, never changed, by every
// copy of the model.
class ResultMeshShape
{
public:
    ResultMeshShape() = default;
    ResultMeshShape(const ResultMeshShape &) = delete;
    ResultMeshShape &operator=(const ResultMeshShape &) = delete;

    std::vector<ResultNode> Nodes;
    int64_t SideCount = 0; // sum of the elements' node counts, at most INT32_MAX

    // The node lists of all elements in element order (side k of element e at
    // FirstSide(e) + k).
    std::vector<int32_t> ElementNodes;
    size_t Count = 0; // elements
    // Where each element's list begins, then SideCount. Left empty when every element
    // lists NodesPerElement nodes (most meshes), its list then beginning at
    // NodesPerElement e; NodesPerElement is 0 otherwise.
    std::vector<int32_t> ElementStart;
    int32_t NodesPerElement = 0;

    size_t ElementCount() const { return Count; }
    ResultElementList Elements() const { return ResultElementList(*this); }
    int64_t FirstSide(size_t e) const
    {
        return NodesPerElement > 0 ? int64_t(e) * NodesPerElement : ElementStart[e];
    }
    // The node list of element e.
    std::span<const int32_t> NodesOf(size_t e) const
    {
        const int64_t first = FirstSide(e);
        return std::span<const int32_t>(ElementNodes)
            .subspan(static_cast<size_t>(first), static_cast<size_t>(FirstSide(e + 1) - first));
    }

    // The element uses of every node, in node order and within a node in element order,
    // made by the first call of ResultMesh::AdjElements or AdjSides: node n's from
    // AdjStart[n] to AdjStart[n + 1] in AdjElementData.
    mutable std::vector<int32_t> AdjStart;
    mutable std::vector<int32_t> AdjElementData;

    // For the element-neighbour rebuild, filled by the first one (on the user-interface
    // thread, like every use of the model). Sides joining the same two node indexes lie
    // on one line. Per side: the element of the other side of its line when the line
    // has two sides, -1 when the side is alone on its line, and -2 - m when its line is
    // shared line m, one of three or more sides.
    mutable UninitializedVector<int32_t> SideAcross;
    // The sides of shared line m, in side order, from SharedLineStart[m] to
    // SharedLineStart[m + 1] in SharedLineSides.
    struct SideOf
    {
        int32_t Side;
        int32_t Element;
    };
    mutable std::vector<int32_t> SharedLineStart;
    mutable std::vector<SideOf> SharedLineSides;
};

size_t ResultElementList::size() const
{
    return m_shape->ElementCount();
}

ResultElement ResultElementList::operator[](size_t e) const
{
    return ResultElement(m_shape->NodesOf(e), m_shape->Nodes);
}

// The mesh: the shared shape plus the state of every node and element at the loaded step.
struct ResultMesh
{
    int32_t NodeCount = 0;
    int32_t ElementCount = 0;
    std::shared_ptr<const ResultMeshShape> Shape = emptyShape();

    // State at the loaded step, one entry per node.
    std::vector<float> Value;      // the current item's value at the node
    // The current item's value at the standard step; empty, as zeros, while there is none.
    std::vector<float> BaseValue;
    std::vector<uint8_t> Present;  // 1: an element using the node is present
    // How many of the node's element uses are by present elements: counted when a load
    // updates presence element by element or an element item is averaged to the nodes, and
    // kept up to date from then on; empty until then (most first pictures need none).
    std::vector<int32_t> PresentUses;
    // One entry per element: the element's state (negative: absent; else its group);
    // 0 before any step is loaded.
    std::vector<int32_t> Group;
    // The element states at the standard step; empty when there is none. Element values
    // are paired with their standard values through them.
    std::vector<int32_t> BaseGroup;
    // One entry per side: the present element across side k of element e at
    // Shape->FirstSide(e) + k, -1 when none; empty until the first rebuild, and empty
    // while NeighboursInShape. Read through ElementNeighbours.
    UninitializedVector<int32_t> Neighbours;
    // Every element is present and no line has three or more sides: the neighbours are
    // the shape's SideAcross, and Neighbours holds no copy of them.
    bool NeighboursInShape = false;
    float Max = 0; // extremes of the current item's node values
    float Min = 0;
    // Present (and PresentUses where counted) were derived from the states in Group: a
    // load updates them at the elements that appeared or disappeared.
    bool PresentFromGroup = false;
    // Neighbours were built from earlier states, and NeighbourFlips lists every element
    // that appeared or disappeared since (some more than once): the rebuild of a load
    // updates only the sides around those.
    bool NeighboursTracked = false;
    std::vector<int32_t> NeighbourFlips;

    const std::vector<ResultNode> &Nodes() const { return Shape->Nodes; }
    ResultElementList Elements() const { return Shape->Elements(); }
    // The neighbours of element e, one per side; empty before any rebuild.
    std::span<const int32_t> ElementNeighbours(int32_t e) const;
    // The elements using node n, in element order (an element listing the node twice is
    // entered twice).
    std::span<const int32_t> AdjElements(int32_t n) const;
    int32_t AdjCount(int32_t n) const { return static_cast<int32_t>(AdjElements(n).size()); }
    // The node's position in each of those elements.
    std::vector<int32_t> AdjSides(int32_t n) const;

    static std::shared_ptr<const ResultMeshShape> emptyShape();
};

// A list of values with its extremes. A list of Count entries without stored values
// holds Count zeros (the standard lists while there is no standard step).
struct ResultValues
{
    int32_t Count = 0;
    std::vector<float> Values;
    float Max = 0;
    float Min = 0;
};

// The open result. Copies share the mesh shape and the open file; each copy loads its
// own steps without disturbing the others.
struct ResultModel
{
    QString Path;
    QString Prefix;
    int32_t Version = 0;
    int32_t hFile = 0;  // descriptor of the open file; 0 (or -1) when closed
    QString Title;
    int32_t StepCount = 0;
    std::vector<ResultStep> Steps;
    int32_t CurrentStep = 0;  // the loaded step; -1 when none
    int32_t ItemCount = 0;
    std::vector<ResultItem> Items;
    int32_t DispXItem = 0;    // horizontal displacement item; -1 when none
    int32_t DispYItem = 0;    // vertical displacement item; -1 when none
    int32_t CurrentItem = 0;  // the item whose node values are in Mesh.Value; -1 when none
    ResultMesh Mesh;
    std::vector<ResultValues> Values;      // every item's values at CurrentStep
    int32_t BaseStep = 0;                  // the standard step; -1 when none
    std::vector<ResultValues> BaseValues;  // every item's values at BaseStep
    bool LineElementsOnly = false;         // every element has at most two nodes
    bool NoDisplacement = false;           // neither displacement item exists

    std::shared_ptr<const ResultFile> File; // keeps hFile open while any copy holds it
};

// The result shown by the main window.
extern ResultModel gResultModel;

namespace mdVelornResultModel {

// The most steps a result may hold: OpenResultFile refuses a file with more, as a file
// of millions of tiny steps (a header followed by zeros) would fill memory.
inline constexpr int32_t kMaxStepCount = 1000000;

// Opening and closing (failures are results, never messages).

// Opens and indexes a result file into model; no step is loaded. False when the file
// is no result file (model unchanged), cannot be opened (previous file closed) or is
// refused (closed, Path empty), also for more than kMaxStepCount steps.
bool OpenResultFile(const QString &path, ResultModel &model);
// The file exists and begins with "QVD10" (case-insensitive).
bool IsResultFile(const QString &path);
// The file begins with signature, compared case-insensitively; an empty signature passes.
bool CheckFileHeader(const QString &path, const QString &signature);
// Releases the model's hold on its file; hFile becomes 0.
void CloseResultFile(ResultModel &model);
bool IsResultClosed(const ResultModel &model);

// Step loading.

// Loads step (with item as the contour item and standardStep, -1 for none, as the
// standard step). On failure no step is loaded, and item (when it is an item of the
// result; else the current item) stays the current item for the next load.
bool LoadStep(int32_t step, int32_t item, ResultModel &model, bool bKeepNeighbours,
              int32_t standardStep);
// Reads one step record: element states, node presence and every item's values.
bool ReadStep(int32_t step, int32_t item, ResultModel &model);
// Takes the loaded step's values as the standard values.
void SetBaseStep(ResultModel &model);
// No standard step: node-count zeros for every item, held as lists without stored values.
void ClearBaseStep(ResultModel &model);
// Makes item the current item and averages its values to the nodes.
void SetCurrentItem(int32_t item, ResultModel &model);
// Rebuilds the neighbours (ElementNeighbours) from the element states of the loaded step.
void BuildElementNeighbours(ResultMesh &mesh);

// Value queries on a loaded model; none reads the file or changes the model. Every
// result holds its Count values stored.

ResultValues GetNodeValues(bool bDifference, const ResultMesh &mesh);
ResultValues GetDisplacementX(const ResultModel &model, bool bDifference);
ResultValues GetDisplacementY(const ResultModel &model, bool bDifference);
// component 0: horizontal; any other value: vertical.
ResultValues GetDisplacementValues(int32_t component, const ResultModel &model, bool bDifference);
// The model's own list that GetDisplacementValues answers a copy of without a difference
// (a nodal displacement item), for reading a list of the mesh's size without copying it;
// null where the answer is made otherwise.
const ResultValues *HeldDisplacementValues(int32_t component, const ResultModel &model);
// The item's list at the loaded step; with bDifference, GetItemDifference.
ResultValues GetItemValues(int32_t item, const ResultModel &model, bool bDifference);
// The item's values at the loaded step minus those at the standard step, in the layout of
// its list at the loaded step. A nodal item pairs entries by index. An element item pairs
// them by element: an element of the item's group at both steps gives its current minus
// its standard value, one that was not in the group at the standard step (or with no
// standard step) its current value. Every entry takes part in Max and Min (0 and 0 for an
// empty list); an item out of range gives an empty list.
ResultValues GetItemDifference(int32_t item, const ResultModel &model);
// An element item's values spread to one entry per element (0 for elements of other groups).
ResultValues ExpandElementValues(int32_t group, const ResultMesh &mesh, const ResultValues &values);
// a minus b, over the shorter of the two.
ResultValues SubtractValues(const ResultValues &a, const ResultValues &b);
// An element item's values averaged over every element using each node.
ResultValues ElementToNodeValues(const ResultValues &values, const ResultMesh &mesh, int32_t group);

} // namespace mdVelornResultModel

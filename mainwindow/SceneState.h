// What one kind of paint (screen, printer, movie frame) leaves behind for later use:
// the device points of the nodes (element centres follow from them), and the paint's
// mapping.
// The screen's are what picking and the selection marks read; a print or movie paint
// keeps its own so it never disturbs them.
#pragma once

#include "platform/drawlib/Transformer.h"

#include <QPoint>

#include <array>
#include <vector>

enum class SceneKind { Screen = 0, Printer = 1, Movie = 2 };

struct SceneState
{
    std::vector<QPoint> NodePoints;
    drawlib::Transformer Transformer;
};

template <class T>
struct SceneKinds
{
    std::array<T, 3> items{};
    T &operator[](SceneKind k) { return items[static_cast<size_t>(k)]; }
    const T &operator[](SceneKind k) const { return items[static_cast<size_t>(k)]; }
};

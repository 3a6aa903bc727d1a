#pragma once
// The shape of a Filled image: the triangles that cover the shown part of its rectangle.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Geometry.h"
#include "engine/ui/Image.h"

namespace Engine {

// Appends the corners of the triangles (three per triangle) that cover the `amount` (0..1) part of
// `rect` a Filled image of that method, origin and direction shows. Origins:
//   Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top
//   Radial90   the corner it turns about: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
//   Radial180  the edge it turns about: 0 bottom, 1 left, 2 top, 3 right
//   Radial360  where the sweep starts: 0 bottom, 1 right, 2 top, 3 left
void AppendFillTriangles(const Rect& rect, Image::FillMethod method, int origin, bool clockwise, float amount,
                         std::vector<glm::vec2>& corners);

}  // namespace Engine

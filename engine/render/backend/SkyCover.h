#pragma once
// Where the sky can show: the screen minus what large opaque boxes surely cover. The sky is drawn
// after the opaque meshes and only where the depth test finds nothing in front, so leaving out the
// pixels a closed opaque box covers changes nothing on screen; under a software renderer it saves
// testing (and shading) most of the screen when the ground fills the view.
//
// Each box is the part of the unit cube (±0.5) under its model matrix that lies between the near and
// far planes; its outline on screen is the convex hull of that part's corners (a box the near plane
// cuts on screen, which shows a hole there, and a mirrored box are left out). The screen is cut
// into bands of BandHeight rows; in a band, the columns whose pixel centres lie inside one outline
// (by at least Margin pixels) on the band's first and last row are covered, as outlines are convex.
// Everything else comes back as rectangles.
//
//   cover.Begin(projection * view, width, height);
//   for (each opaque cube) cover.AddBox(model);
//   for (const SkyCover::Rect& rect : cover.Uncovered()) ...   // empty: the sky cannot show
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class SkyCover {
public:
    static constexpr int BandHeight = 16;
    // Most boxes kept per frame: the largest on screen.
    static constexpr int MaxBoxes = 16;
    // Pixels an outline is shrunk by before it counts as covering (rounding of the GPU's transform).
    static constexpr float Margin = 1.0f;

    // Pixels [x0, x1) x [y0, y1), origin at the bottom left.
    struct Rect {
        int x0, y0, x1, y1;
        bool operator==(const Rect&) const = default;
    };

    SkyCover();

    // Starts a frame of a view of width x height pixels.
    void Begin(const glm::mat4& viewProjection, int width, int height);
    // A closed opaque box: the unit cube under `model` (drawn with depth test and depth writes).
    void AddBox(const glm::mat4& model);
    // The rectangles, in bands from the bottom, that may still show the sky.
    [[nodiscard]] const std::vector<Rect>& Uncovered();

    // Boxes taken this frame (at most MaxBoxes).
    [[nodiscard]] int BoxCount() const { return _boxCount; }

private:
    static constexpr int MaxEdges = 32;
    // An outline as inward half-planes: normal . p >= offset (normal of unit length).
    struct Outline {
        std::array<glm::vec2, MaxEdges> normal;
        std::array<float, MaxEdges> offset;
        int edges = 0;
        float area = 0;  // of its bounding box, to keep the largest
    };
    [[nodiscard]] glm::vec2 ToPixels(const glm::vec4& clip) const;
    // The x range of pixel centres at height y inside the outline by Margin; false when none.
    static bool Span(const Outline& outline, float y, float& from, float& to);

    glm::mat4 _viewProjection{1.0f};
    int _width = 0, _height = 0;
    std::array<Outline, MaxBoxes> _boxes;
    int _boxCount = 0;
    bool _stale = true;
    std::vector<Rect> _rects;
    std::vector<glm::vec2> _covered;     // one band's covered column ranges
    std::vector<Rect> _open, _nextOpen;  // rectangles that may grow into the next band
};

}  // namespace Engine

#pragma once
// Places rectangles in a fixed area, shelf by shelf (rows as tall as their tallest item). No
// single removal: a full atlas is reset and refilled by whoever still needs a place.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

class ShelfPacker {
public:
    ShelfPacker(int width, int height) : _width(width), _height(height) {}

    // The top-left corner of a free width x height place, or nothing when it does not fit.
    [[nodiscard]] std::optional<glm::ivec2> Insert(int width, int height);
    // Forgets every place (and may change the area).
    void Reset(int width, int height);
    void Reset() { Reset(_width, _height); }

    [[nodiscard]] int GetWidth() const { return _width; }
    [[nodiscard]] int GetHeight() const { return _height; }
    // Share of the area handed out so far (0..1).
    [[nodiscard]] float UsedFraction() const;

private:
    struct Shelf {
        int y, height, used;
    };
    int _width, _height;
    std::vector<Shelf> _shelves;
    long long _usedArea = 0;
};

}  // namespace Engine

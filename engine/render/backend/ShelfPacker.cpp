#include "engine/render/backend/ShelfPacker.h"

namespace Engine {

std::optional<glm::ivec2> ShelfPacker::Insert(int width, int height) {
    if (width <= 0 || height <= 0 || width > _width || height > _height) return std::nullopt;
    // The lowest shelf that is tall enough without wasting more than half of its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : _shelves) {
        if (shelf.height < height || shelf.used + width > _width || shelf.height > height * 2) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        const int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
        if (top + height > _height) {
            // No room for a new shelf: take any shelf it fits on, however tall.
            for (Shelf& shelf : _shelves) {
                if (shelf.height >= height && shelf.used + width <= _width) {
                    best = &shelf;
                    break;
                }
            }
            if (!best) return std::nullopt;
        } else {
            _shelves.push_back({top, height, 0});
            best = &_shelves.back();
        }
    }
    const glm::ivec2 corner{best->used, best->y};
    best->used += width;
    _usedArea += static_cast<long long>(width) * height;
    return corner;
}

void ShelfPacker::Reset(int width, int height) {
    _width = width;
    _height = height;
    _shelves.clear();
    _usedArea = 0;
}

float ShelfPacker::UsedFraction() const {
    const long long area = static_cast<long long>(_width) * _height;
    return area > 0 ? static_cast<float>(_usedArea) / static_cast<float>(area) : 0.0f;
}

}  // namespace Engine

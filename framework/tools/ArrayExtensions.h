#pragma once
// Grid<T>: a fixed-size two-dimensional array (rows x columns, row-major), and IterateGrid over it.
// IterateGrid also walks a std::vector<std::vector<T>> (each row at its own length).
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace OsprelGames::Tools {

template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int columns, const T& value = T())
        : _rows(rows), _columns(columns), _cells(static_cast<std::size_t>(rows * columns), value) {
        assert(rows >= 0 && columns >= 0 && "a grid has no negative size");
    }

    // Size of the first and the second dimension.
    [[nodiscard]] int RowCount() const { return _rows; }
    [[nodiscard]] int ColumnCount() const { return _columns; }

    T& operator()(int row, int column) { return _cells[Index(row, column)]; }
    const T& operator()(int row, int column) const { return _cells[Index(row, column)]; }

private:
    [[nodiscard]] std::size_t Index(int row, int column) const {
        assert(row >= 0 && row < _rows && column >= 0 && column < _columns && "grid cell out of range");
        return static_cast<std::size_t>(row * _columns + column);
    }

    int _rows = 0;
    int _columns = 0;
    std::vector<T> _cells;
};

}  // namespace OsprelGames::Tools

namespace OsprelGames::Tools::Extensions {

// Row by row from 0 (first dimension), column by column from 0 (second dimension): calls callback with
// the cell, or, for a callback of two ints, with (row, column).
template <class T, class Callback>
void IterateGrid(Grid<T>& grid, Callback&& callback) {
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            if constexpr (std::is_invocable_v<Callback&, int, int> && !std::is_invocable_v<Callback&, T&>) {
                callback(row, column);
            } else {
                callback(grid(row, column));
            }
        }
    }
}

template <class T, class Callback>
void IterateGrid(std::vector<std::vector<T>>& grid, Callback&& callback) {
    for (int row = 0; row < static_cast<int>(grid.size()); ++row) {
        auto& cells = grid[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            if constexpr (std::is_invocable_v<Callback&, int, int> &&
                          !std::is_invocable_v<Callback&, decltype(cells[0])>) {
                callback(row, column);
            } else {
                callback(cells[static_cast<std::size_t>(column)]);
            }
        }
    }
}

}  // namespace OsprelGames::Tools::Extensions

#pragma once
// The board's pieces of every layer in one flat array, so a cell lookup is an index. A layer
// lists its cells column by column, each column from the top: the board's scan order.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/core/Object.h"

class gridControll;

class MapGridStore {
  public:
    struct Cell {
        GridPos pos;
        engine::Ref<gridControll> ref;
    };

    // Empty cells on every layer of a w x h board.
    void Reset(int layers, int w, int h) {
        layers_ = layers > 0 ? layers : 0;
        w_ = w > 0 ? w : 0;
        h_ = h > 0 ? h : 0;
        cells_.assign(static_cast<size_t>(layers_) * static_cast<size_t>(w_ * h_), Cell{});
        for (int layer = 0; layer < layers_; ++layer)
            for (int x = 0; x < w_; ++x)
                for (int y = 0; y < h_; ++y) cells_[Index({x, y}, layer)].pos = {x, y};
    }
    void clear() {
        cells_.clear();
        layers_ = w_ = h_ = 0;
    }
    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Holds(GridPos pos, int layer) const {
        return layer >= 0 && layer < layers_ && pos.x >= 0 && pos.y >= 0 && pos.x < w_ &&
               pos.y < h_;
    }
    gridControll* Get(GridPos pos, int layer) const {
        return Holds(pos, layer) ? cells_[Index(pos, layer)].ref.get() : nullptr;
    }
    // False when the cell lies outside the stored board.
    bool Set(GridPos pos, int layer, engine::Ref<gridControll> piece) {
        if (!Holds(pos, layer)) return false;
        cells_[Index(pos, layer)].ref = std::move(piece);
        return true;
    }
    // One layer's cells in scan order; empty for a layer the board does not have.
    std::span<Cell> operator[](int layer) {
        if (layer < 0 || layer >= layers_) return {};
        return {cells_.data() + Index({0, 0}, layer), static_cast<size_t>(w_ * h_)};
    }
    std::span<const Cell> operator[](int layer) const {
        if (layer < 0 || layer >= layers_) return {};
        return {cells_.data() + Index({0, 0}, layer), static_cast<size_t>(w_ * h_)};
    }

  private:
    size_t Index(GridPos pos, int layer) const {
        return static_cast<size_t>((layer * w_ + pos.x) * h_ + pos.y);
    }

    std::vector<Cell> cells_;
    int layers_ = 0;
    int w_ = 0;
    int h_ = 0;
};

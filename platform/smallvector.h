// A vector of trivially copyable values whose first N live inside it: most of the library's
// little per-object lists (an object's destroy watchers, the reader's references to an object)
// hold one or two entries, which then cost no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

template <class T, std::size_t N>
class TSmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "entries are copied as bytes between the two stores");

public:
    std::size_t size() const noexcept { return FSize; }
    bool empty() const noexcept { return FSize == 0; }
    T* begin() noexcept { return FSize <= N ? FInline.data() : FMore.data(); }
    T* end() noexcept { return begin() + FSize; }
    const T* begin() const noexcept { return FSize <= N ? FInline.data() : FMore.data(); }
    const T* end() const noexcept { return begin() + FSize; }
    T& operator[](std::size_t i) noexcept { return begin()[i]; }
    T& back() noexcept { return begin()[FSize - 1]; }

    void push_back(const T& Value) {
        if (FSize < N) {
            FInline[FSize++] = Value;
            return;
        }
        if (FSize == N) FMore.assign(FInline.begin(), FInline.end());  // the inline ones move out
        FMore.push_back(Value);
        ++FSize;
    }
    void pop_back() { erase(end() - 1); }
    void truncate(std::size_t Size) {
        while (FSize > Size) pop_back();
    }
    void erase(T* Position) {
        std::copy(Position + 1, end(), Position);
        --FSize;
        if (FSize > N) {
            FMore.pop_back();
        } else if (FSize == N) {  // back inside
            std::copy_n(FMore.begin(), N, FInline.begin());
            FMore.clear();
        }
    }

private:
    std::array<T, N> FInline{};
    std::vector<T> FMore;  // all entries once there are more than N
    std::size_t FSize = 0;
};

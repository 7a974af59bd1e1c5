// An index of objects by hash in one flat table (open addressing, linear probing, deletion by
// shifting back). Each slot keeps the hash, the object and a number, so adding an entry
// allocates nothing but the table's growth, and the key can be the object's own field (a
// component's name) rather than a copy: the caller tells with a predicate whether a slot's
// object is the one looked for.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class K>
class TFlatIndex {
public:
    struct TSlot {
        std::size_t Hash = 0;
        K* Key = nullptr;  // null: a free slot
        std::size_t Data = 0;
    };

    std::size_t Size() const noexcept { return FCount; }
    void Clear() noexcept {
        FSlots.clear();
        FCount = 0;
    }
    void Reserve(std::size_t Count) {
        if (Count * 2 > FSlots.size()) Rehash(std::bit_ceil(Count * 2));
    }

    template <class Match>
    TSlot* Find(std::size_t Hash, Match&& IsKey) noexcept {
        if (FCount == 0) return nullptr;
        for (std::size_t i = Home(Hash);; i = (i + 1) & Mask()) {
            TSlot& s = FSlots[i];
            if (!s.Key) return nullptr;
            if (s.Hash == Hash && IsKey(s.Key)) return &s;
        }
    }
    template <class Match>
    const TSlot* Find(std::size_t Hash, Match&& IsKey) const noexcept {
        return const_cast<TFlatIndex*>(this)->Find(Hash, IsKey);
    }

    // The caller makes sure that no slot holds an equal key.
    void Insert(std::size_t Hash, K* Key, std::size_t Data = 0) {
        if ((FCount + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 8 : FSlots.size() * 2);
        Place(TSlot{Hash, Key, Data});
        ++FCount;
    }

    template <class Match>
    bool Erase(std::size_t Hash, Match&& IsKey) noexcept {
        TSlot* found = Find(Hash, IsKey);
        if (!found) return false;
        // Shift later members of the probe run back into the hole.
        std::size_t hole = static_cast<std::size_t>(found - FSlots.data());
        for (std::size_t j = (hole + 1) & Mask(); FSlots[j].Key; j = (j + 1) & Mask()) {
            const std::size_t home = Home(FSlots[j].Hash);
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                FSlots[hole] = FSlots[j];
                hole = j;
            }
        }
        FSlots[hole] = TSlot{};
        --FCount;
        return true;
    }

private:
    std::size_t Mask() const noexcept { return FSlots.size() - 1; }
    // The top bits of the hash times a large odd number: every bit of the hash moves them, so
    // names that differ only in their last characters still spread over the table.
    std::size_t Home(std::size_t Hash) const noexcept {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(Hash) * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    void Place(const TSlot& Slot) noexcept {
        std::size_t i = Home(Slot.Hash);
        while (FSlots[i].Key) i = (i + 1) & Mask();
        FSlots[i] = Slot;
    }
    void Rehash(std::size_t Capacity) {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(Capacity, TSlot{});
        FShift = 64 - static_cast<unsigned>(std::countr_zero(Capacity));
        for (const TSlot& s : old)
            if (s.Key) Place(s);
    }

    std::vector<TSlot> FSlots;  // a power of two in size, at most half full
    std::size_t FCount = 0;
    unsigned FShift = 63;
};

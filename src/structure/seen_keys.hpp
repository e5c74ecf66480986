// Which keys a walk has met, for walks that keep the first residue of each:
// one array with open addressing, so that a residue costs no allocation (a
// node-based set allocates one per key, which showed in the walks' profiles).
// Keys are equal as their operator== says, exactly as a standard set would
// find them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace phipsi {

template <class Key, class Hash>
class SeenKeys {
public:
    explicit SeenKeys(std::size_t expected = 0) { rehash(capacity_for(expected)); }

    // True when the key was new (it is there now).
    bool insert(const Key& key)
    {
        if (2 * (size_ + 1) > slots_.size()) rehash(2 * slots_.size());
        Slot& slot = slots_[slot_of(key)];
        if (slot.used) return false;
        slot = {key, true};
        ++size_;
        return true;
    }

    bool contains(const Key& key) const { return slots_[slot_of(key)].used; }

    void clear()
    {
        for (Slot& slot : slots_) slot.used = false;
        size_ = 0;
    }

private:
    struct Slot {
        Key key{};
        bool used = false;
    };

    static std::size_t capacity_for(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        return capacity;
    }

    // The key's slot, or the empty slot where it would go. The hash is mixed
    // again because only its low bits pick the slot.
    std::size_t slot_of(const Key& key) const
    {
        std::uint64_t h = Hash{}(key);
        h ^= h >> 31;
        h *= 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask)
            if (!slots_[i].used || slots_[i].key == key) return i;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.used) {
                slots_[slot_of(slot.key)] = slot;
                ++size_;
            }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace phipsi

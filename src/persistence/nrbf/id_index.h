// Object id to record index, as one flat open-addressing table: a save holds thousands
// of small records, and a node per id would cost more than reading the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lantern::save {

class IdIndex {
  public:
    static constexpr uint32_t kMissing = UINT32_MAX;

    void reserve(std::size_t count) {
        std::size_t size = 64;
        while (size * 2 < count * 3)
            size *= 2;
        if (size > slots_.size())
            rehash(size);
    }

    // False when the id is already present.
    bool insert(int32_t id, uint32_t index) {
        if ((count_ + 1) * 10 > slots_.size() * 7)
            grow();
        std::size_t at = slotOf(id);
        while (slots_[at].index != kMissing) {
            if (slots_[at].id == id)
                return false;
            at = (at + 1) & mask();
        }
        slots_[at] = {id, index};
        ++count_;
        return true;
    }

    uint32_t find(int32_t id) const {
        if (slots_.empty())
            return kMissing;
        for (std::size_t at = slotOf(id);; at = (at + 1) & mask())
            if (slots_[at].index == kMissing || slots_[at].id == id)
                return slots_[at].index;
    }

  private:
    struct Slot {
        int32_t id = 0;
        uint32_t index = kMissing;
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t slotOf(int32_t id) const {
        // Ids are mostly consecutive; spread them so runs do not cluster.
        return (static_cast<uint32_t>(id) * 2654435769u) & mask();
    }

    void grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

    void rehash(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        count_ = 0;
        for (const Slot& s : old)
            if (s.index != kMissing)
                insert(s.id, s.index);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace lantern::save

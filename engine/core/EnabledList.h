#pragma once
// The enabled components of one kind, in no particular order: O(1) to join and to leave (the last one
// takes the leaver's place), so per-frame passes walk a plain vector.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
public:
    static const std::vector<T*>& items() { return list(); }
    static void Join(T* item, std::size_t& slot) {
        slot = list().size();
        list().push_back(item);
    }
    static void Leave(T* item, std::size_t& slot) {
        auto& r = list();
        if (slot < r.size() && r[slot] == item) {
            r[slot] = r.back();
            SlotOf(r[slot]) = slot;
            r.pop_back();
        }
        slot = SIZE_MAX;
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> r;
        return r;
    }
    static std::size_t& SlotOf(T* item) { return item->slot_; }
};

}  // namespace engine

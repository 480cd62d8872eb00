// Far pointers: a selector for each 64 KB region that a passed address falls in, and the
// offset within it. The table only grows, by one entry per region the program ever passes an
// address from: its statics, its heap and its stack touch few.
#include "win16_dialogs.h"

#include <unordered_map>
#include <vector>

namespace {

constexpr uintptr_t RegionMask = 0xFFFF;

struct SelectorTable {
    std::vector<uintptr_t> bases; // of selector n at n - 1
    std::unordered_map<uintptr_t, WORD> selectors;
};

SelectorTable &Selectors() {
    static SelectorTable table;
    return table;
}

} // namespace

LPARAM WINAPI Win16FarPointer(const void *address) {
    if (!address) return 0;
    SelectorTable &t = Selectors();
    auto a = reinterpret_cast<uintptr_t>(address);
    auto [it, added] = t.selectors.try_emplace(a & ~RegionMask, 0);
    if (added) {
        if (t.bases.size() == 0xFFFF) {
            t.selectors.erase(it);
            return 0;
        }
        t.bases.push_back(a & ~RegionMask);
        it->second = static_cast<WORD>(t.bases.size());
    }
    return MAKELONG(a & RegionMask, it->second);
}

void *WINAPI Win16FarPointerAddress(LPARAM farPointer) {
    const SelectorTable &t = Selectors();
    WORD selector = HIWORD(farPointer);
    if (selector == 0 || selector > t.bases.size()) return nullptr;
    return reinterpret_cast<void *>(t.bases[selector - 1] + LOWORD(farPointer));
}

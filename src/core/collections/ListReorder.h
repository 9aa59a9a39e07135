#pragma once
// Moves the items that pass a test to the front of a new list, keeping the order within each
// group. The test runs twice per item (once per pass).

#include <functional>
#include <vector>

namespace cb::core {

class ListReorder {
public:
    template <class T, class Pick>
    static std::vector<T> MoveToFront(const std::vector<T>& items, Pick&& pick) {
        std::vector<T> out;
        out.reserve(items.size());
        for (const T& item : items)
            if (std::invoke(pick, item)) out.push_back(item);
        for (const T& item : items)
            if (!std::invoke(pick, item)) out.push_back(item);
        return out;
    }
};

}  // namespace cb::core

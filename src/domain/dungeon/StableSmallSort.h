#pragma once
// A stable insertion sort for the short lists of map rooms the generator orders (a row, a
// column, a map's mystery rooms): the library's stable sort would take a scratch buffer from
// the heap for each; the order is the same.

#include <cstddef>
#include <span>

namespace cb::domain {

template <typename T, typename Less>
void StableSmallSort(std::span<T> list, Less less) {
    for (size_t i = 1; i < list.size(); ++i) {
        T value = list[i];
        size_t j = i;
        for (; j > 0 && less(value, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = value;
    }
}

}  // namespace cb::domain

#pragma once
// A binary max-heap: Pop and Peek give the greatest item. Items compare three-way through
// Compare (operator<=> by default). Items that compare equal come out in no guaranteed order.

#include <compare>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace cb::core {

template <class T, class Compare = std::compare_three_way>
class PriorityQueue {
public:
    PriorityQueue() = default;
    explicit PriorityQueue(Compare compare) : compare_(std::move(compare)) {}

    int32_t Count() const { return static_cast<int32_t>(_heap.size()); }

    void Push(T data) {
        _heap.push_back(std::move(data));
        size_t i = _heap.size() - 1;
        while (i >= 1) {
            const size_t p = (i - 1) / 2;
            if (Less(_heap[i], _heap[p])) break;
            // Greater or equal rises above its parent.
            std::swap(_heap[i], _heap[p]);
            i = p;
        }
    }

    // The greatest item, removed. Popping an empty queue is a caller fault: std::out_of_range.
    T Pop() {
        if (_heap.empty()) throw std::out_of_range("[PriorityQueue] Pop on an empty queue");
        T result = std::move(_heap.front());
        if (_heap.size() > 1) _heap.front() = std::move(_heap.back());
        _heap.pop_back();
        const size_t n = _heap.size();
        size_t c = 0;
        while (true) {
            size_t e = c;
            if (2 * c + 1 < n && Less(_heap[c], _heap[2 * c + 1])) e = 2 * c + 1;
            if (2 * c + 2 < n && Less(_heap[e], _heap[2 * c + 2])) e = 2 * c + 2;
            if (e == c) break;
            std::swap(_heap[c], _heap[e]);
            c = e;
        }
        return result;
    }

    // The greatest item, kept; a default T when the queue is empty.
    T Peek() const { return _heap.empty() ? T{} : _heap.front(); }

private:
    bool Less(const T& a, const T& b) const { return compare_(a, b) < 0; }

    std::vector<T> _heap;
    Compare compare_{};
};

}  // namespace cb::core

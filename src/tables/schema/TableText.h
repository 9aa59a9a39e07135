#pragma once
// Text and list cells of the row records.
//
// A loaded table set keeps every text and list of its rows in one arena that it owns (see
// TableArena), so a load makes a few large allocations instead of one per cell and dropping a set
// frees it as a whole. Inside the set a cell only borrows the arena's bytes. Anything that leaves
// the set by copy owns its bytes: copying a row or a field out of the tables (into a domain object,
// a cache, a test) gives a value that stays valid after the set is replaced. Rows inside a set
// are reachable only as const, so a borrowed cell cannot be moved out of it.
//
// Reading is as plain as with std::string: compare, convert to std::string or std::string_view,
// iterate, c_str(). Texts are UTF-8 bytes.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace cb::tables {

namespace detail {

// What a text cell and a list cell share: elements that the table arena keeps alive (borrowed)
// or that the cell allocated with new[] (owned), their count, and which of the two it is. A move
// hands the elements over and leaves the source empty; a copy is the cell's own copy
// constructor (a copy always owns), and copy assignment is that copy swapped in. Only the
// read-only accessors are public; a cell is never made, copied or destroyed as its storage.
template <class Cell, class T>
class TableCellStorage {
public:
    bool IsBorrowed() const noexcept { return size_ != 0 && !owned_; }
    // An empty text still reads as "" (c_str); an empty list points nowhere.
    const T* data() const noexcept {
        if constexpr (std::is_same_v<T, char>) {
            return data_ != nullptr ? data_ : "";
        } else {
            return data_;
        }
    }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size_; }

    void clear() noexcept {
        Release();
        Forget();
    }

protected:
    TableCellStorage() noexcept = default;
    TableCellStorage(const TableCellStorage&) noexcept {}  // the cell's copy constructor fills it
    TableCellStorage(TableCellStorage&& other) noexcept
        : data_(other.data_), size_(other.size_), owned_(other.owned_) {
        other.Forget();
    }
    TableCellStorage& operator=(const TableCellStorage& other) {
        if (this != &other) {
            Cell copy(static_cast<const Cell&>(other));
            Swap(copy);
        }
        return *this;
    }
    TableCellStorage& operator=(TableCellStorage&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.Forget();
        }
        return *this;
    }
    ~TableCellStorage() { Release(); }

    // Takes over n elements allocated with new[] (an empty cell, n above 0).
    void Adopt(T* owned, std::size_t n) noexcept {
        data_ = owned;
        size_ = static_cast<uint32_t>(n);
        owned_ = true;
    }
    // Points at n elements another owner keeps alive (an empty cell; nothing for 0).
    void Lend(const T* items, std::size_t n) noexcept {
        if (n == 0) return;
        data_ = items;
        size_ = static_cast<uint32_t>(n);
    }
    void Swap(TableCellStorage& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
    }

private:
    void Release() noexcept {
        if (owned_) delete[] data_;
    }
    // An empty cell holds no pointer at all (data() gives "" for text), so the only pointers
    // Release ever sees are null, borrowed, or made by new[]: nothing else can reach delete[].
    void Forget() noexcept {
        data_ = nullptr;
        size_ = 0;
        owned_ = false;
    }

    const T* data_ = nullptr;
    uint32_t size_ = 0;
    bool owned_ = false;
};

}  // namespace detail

class TableText : public detail::TableCellStorage<TableText, char> {
    using Storage = detail::TableCellStorage<TableText, char>;

public:
    using value_type = char;
    using size_type = std::size_t;
    using const_iterator = const char*;
    using iterator = const char*;
    static constexpr size_type npos = std::string_view::npos;

    TableText() noexcept = default;
    TableText(const char* s) { Assign(std::string_view(s)); }
    TableText(std::string_view s) { Assign(s); }
    TableText(const std::string& s) { Assign(std::string_view(s)); }
    TableText(const char* s, size_type n) { Assign(std::string_view(s, n)); }

    // A copy always owns its bytes.
    TableText(const TableText& other) : Storage() { Assign(other.view()); }
    TableText(TableText&&) noexcept = default;
    TableText& operator=(const TableText&) = default;
    TableText& operator=(TableText&&) noexcept = default;
    TableText& operator=(std::string_view s) {
        TableText copy(s);
        Swap(copy);
        return *this;
    }
    TableText& operator=(const char* s) { return *this = std::string_view(s); }
    TableText& operator=(const std::string& s) { return *this = std::string_view(s); }
    ~TableText() = default;

    // A cell over bytes that another owner keeps alive and NUL-terminated (the table arena).
    static TableText Borrow(const char* nulTerminated, size_type size) noexcept {
        TableText t;
        t.Lend(nulTerminated, size);
        return t;
    }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    // data, size, empty, begin, end, clear and IsBorrowed come with the storage.
    const char* c_str() const noexcept { return data(); }
    size_type length() const noexcept { return size(); }
    char operator[](size_type i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }

    size_type find(std::string_view s, size_type pos = 0) const noexcept { return view().find(s, pos); }
    size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
    size_type rfind(std::string_view s, size_type pos = npos) const noexcept { return view().rfind(s, pos); }
    size_type rfind(char c, size_type pos = npos) const noexcept { return view().rfind(c, pos); }
    size_type find_first_of(std::string_view s, size_type pos = 0) const noexcept { return view().find_first_of(s, pos); }
    size_type find_first_not_of(std::string_view s, size_type pos = 0) const noexcept {
        return view().find_first_not_of(s, pos);
    }
    size_type find_last_not_of(std::string_view s, size_type pos = npos) const noexcept {
        return view().find_last_not_of(s, pos);
    }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    std::string substr(size_type pos, size_type n = npos) const { return std::string(view().substr(pos, n)); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    friend bool operator==(const TableText& a, const TableText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const TableText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const TableText& a, const std::string& b) noexcept { return a.view() == std::string_view(b); }
    friend bool operator==(const TableText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    friend std::strong_ordering operator<=>(const TableText& a, const TableText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const TableText& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const TableText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const TableText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    friend std::string operator+(const TableText& a, std::string_view b) {
        std::string r(a.view());
        r.append(b);
        return r;
    }
    friend std::string operator+(const TableText& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const TableText& a, const std::string& b) { return a + std::string_view(b); }
    friend std::string operator+(const TableText& a, const TableText& b) { return a + b.view(); }
    friend std::string operator+(const TableText& a, char b) {
        std::string r(a.view());
        r.push_back(b);
        return r;
    }
    friend std::string operator+(std::string_view a, const TableText& b) {
        std::string r(a);
        r.append(b.view());
        return r;
    }
    friend std::string operator+(const char* a, const TableText& b) { return std::string_view(a) + b; }
    friend std::string operator+(const std::string& a, const TableText& b) { return std::string_view(a) + b; }
    friend std::string operator+(std::string&& a, const TableText& b) {
        a.append(b.view());
        return std::move(a);
    }
    friend std::string operator+(char a, const TableText& b) {
        std::string r(1, a);
        r.append(b.view());
        return r;
    }
    friend std::string& operator+=(std::string& a, const TableText& b) { return a.append(b.view()); }

    friend std::ostream& operator<<(std::ostream& os, const TableText& t);

private:
    // An owned copy of s (nothing for empty text).
    void Assign(std::string_view s) {
        if (s.empty()) return;
        char* bytes = new char[s.size() + 1];
        std::memcpy(bytes, s.data(), s.size());
        bytes[s.size()] = '\0';
        Adopt(bytes, s.size());
    }
};

// A list cell (text or number list). Same ownership rules as TableText: inside a set it borrows
// the arena, every copy owns its elements.
template <class T>
class TableList : public detail::TableCellStorage<TableList<T>, T> {
    using Storage = detail::TableCellStorage<TableList<T>, T>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = const T*;
    using iterator = const T*;

    TableList() noexcept = default;
    TableList(std::initializer_list<T> items) { Assign(items.begin(), items.size()); }
    TableList(const std::vector<T>& items) { Assign(items.data(), items.size()); }
    // From a list of something each element can be made from (std::string for text lists).
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_constructible_v<T, const U&>)
    TableList(const std::vector<U>& items) {
        Assign(items.data(), items.size());
    }

    TableList(const TableList& other) : Storage() { Assign(other.data(), other.size()); }
    TableList(TableList&&) noexcept = default;
    TableList& operator=(const TableList&) = default;
    TableList& operator=(TableList&&) noexcept = default;
    ~TableList() = default;

    // A list over elements that another owner keeps alive (the table arena).
    static TableList Borrow(const T* items, size_type size) noexcept {
        TableList l;
        l.Lend(items, size);
        return l;
    }
    // data, size, empty, begin, end, clear and IsBorrowed come with the storage.
    std::span<const T> span() const noexcept { return std::span<const T>(this->data(), this->size()); }
    const T& operator[](size_type i) const noexcept { return this->data()[i]; }
    const T& front() const noexcept { return this->data()[0]; }
    const T& back() const noexcept { return this->data()[this->size() - 1]; }

    // An owning copy as a standard list (of std::string for text lists).
    template <class U = T>
    std::vector<U> ToVector() const {
        return std::vector<U>(this->begin(), this->end());
    }
    template <class U>
    operator std::vector<U>() const {
        return std::vector<U>(this->begin(), this->end());
    }

    friend bool operator==(const TableList& a, const TableList& b) {
        if (a.size() != b.size()) return false;
        for (size_type i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }

private:
    template <class U>
    void Assign(const U* items, size_type n) {
        if (n == 0) return;
        T* copy = new T[n];
        for (size_type i = 0; i < n; ++i) copy[i] = T(items[i]);
        this->Adopt(copy, n);
    }
};

using TableTextList = TableList<TableText>;
using TableIntList = TableList<int32_t>;

// A pointer, a 32-bit count and the owned flag: the shared storage adds nothing to a cell.
static_assert(sizeof(TableText) == sizeof(const char*) + 2 * sizeof(uint32_t));
static_assert(sizeof(TableTextList) == sizeof(TableText) && sizeof(TableIntList) == sizeof(TableText));

}  // namespace cb::tables

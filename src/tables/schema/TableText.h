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

class TableText {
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
    TableText(const TableText& other) { Assign(other.view()); }
    TableText(TableText&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) {
        other.Forget();
    }
    TableText& operator=(const TableText& other) {
        if (this != &other) {
            TableText copy(other);
            Swap(copy);
        }
        return *this;
    }
    TableText& operator=(TableText&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.Forget();
        }
        return *this;
    }
    TableText& operator=(std::string_view s) {
        TableText copy(s);
        Swap(copy);
        return *this;
    }
    TableText& operator=(const char* s) { return *this = std::string_view(s); }
    TableText& operator=(const std::string& s) { return *this = std::string_view(s); }
    ~TableText() { Release(); }

    // A cell over bytes that another owner keeps alive and NUL-terminated (the table arena).
    static TableText Borrow(const char* nulTerminated, size_type size) noexcept {
        TableText t;
        if (size != 0) {
            t.data_ = nulTerminated;
            t.size_ = static_cast<uint32_t>(size);
        }
        return t;
    }
    bool IsBorrowed() const noexcept { return size_ != 0 && !owned_; }

    std::string_view view() const noexcept { return std::string_view(data_, size_); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return data_; }
    const char* c_str() const noexcept { return data_; }
    size_type size() const noexcept { return size_; }
    size_type length() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }
    char operator[](size_type i) const noexcept { return data_[i]; }
    char front() const noexcept { return data_[0]; }
    char back() const noexcept { return data_[size_ - 1]; }

    void clear() noexcept {
        Release();
        Forget();
    }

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
        data_ = bytes;
        size_ = static_cast<uint32_t>(s.size());
        owned_ = true;
    }
    void Release() noexcept {
        if (owned_) delete[] data_;
    }
    void Forget() noexcept {
        data_ = "";
        size_ = 0;
        owned_ = false;
    }
    void Swap(TableText& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
    }

    const char* data_ = "";
    uint32_t size_ = 0;
    bool owned_ = false;
};

// A list cell (text or number list). Same ownership rules as TableText: inside a set it borrows
// the arena, every copy owns its elements.
template <class T>
class TableList {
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

    TableList(const TableList& other) { Assign(other.data(), other.size()); }
    TableList(TableList&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) {
        other.Forget();
    }
    TableList& operator=(const TableList& other) {
        if (this != &other) {
            TableList copy(other);
            Swap(copy);
        }
        return *this;
    }
    TableList& operator=(TableList&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.Forget();
        }
        return *this;
    }
    ~TableList() { Release(); }

    // A list over elements that another owner keeps alive (the table arena).
    static TableList Borrow(const T* items, size_type size) noexcept {
        TableList l;
        if (size != 0) {
            l.data_ = items;
            l.size_ = static_cast<uint32_t>(size);
        }
        return l;
    }
    bool IsBorrowed() const noexcept { return size_ != 0 && !owned_; }

    std::span<const T> span() const noexcept { return std::span<const T>(data_, size_); }
    const T* data() const noexcept { return data_; }
    size_type size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    const T& operator[](size_type i) const noexcept { return data_[i]; }
    const T& front() const noexcept { return data_[0]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

    // An owning copy as a standard list (of std::string for text lists).
    template <class U = T>
    std::vector<U> ToVector() const {
        return std::vector<U>(begin(), end());
    }
    template <class U>
    operator std::vector<U>() const {
        return std::vector<U>(begin(), end());
    }

    void clear() noexcept {
        Release();
        Forget();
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
        data_ = copy;
        size_ = static_cast<uint32_t>(n);
        owned_ = true;
    }
    void Release() noexcept {
        if (owned_) delete[] data_;
    }
    void Forget() noexcept {
        data_ = nullptr;
        size_ = 0;
        owned_ = false;
    }
    void Swap(TableList& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
    }

    const T* data_ = nullptr;
    uint32_t size_ = 0;
    bool owned_ = false;
};

using TableTextList = TableList<TableText>;
using TableIntList = TableList<int32_t>;

}  // namespace cb::tables

#pragma once
// A copyable function wrapper like std::function whose callables up to `Capacity` bytes live
// inside the wrapper instead of on the heap. The battle's hot paths hand small lambdas (a
// behaviour and its context, a hit callback) through interfaces many times per card play;
// std::function keeps only 16 bytes in place and allocates for the rest. Larger callables, or
// ones whose move may throw, still go to the heap, so any callable is accepted. It lives here,
// below every other layer, because the async layer's cancellation callbacks are kept in it too.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace cb {

template <typename Signature, std::size_t Capacity>
class InlineFunction;

namespace detail {
// Wrappers that can be empty: wrapping an empty one gives an empty function, as std::function does.
template <typename T>
struct IsFunctionWrapper : std::false_type {};
template <typename S>
struct IsFunctionWrapper<std::function<S>> : std::true_type {};
template <typename S, std::size_t C>
struct IsFunctionWrapper<InlineFunction<S, C>> : std::true_type {};
}  // namespace detail

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT(google-explicit-constructor): converts like std::function
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        } else if constexpr (detail::IsFunctionWrapper<D>::value) {
            if (!f) return;
        }
        if constexpr (kFitsInline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::kTable;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>::kTable;
        }
    }

    // Makes the callable where it will live, from its constructor arguments: no temporary to
    // move from (a job built straight into a queue's argument is never copied on the way).
    template <typename D, typename... A, typename = std::enable_if_t<std::is_invocable_r_v<R, D&, Args...>>>
    explicit InlineFunction(std::in_place_type_t<D>, A&&... args) {
        if constexpr (kFitsInline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<A>(args)...);
            ops_ = &InlineOps<D>::kTable;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<A>(args)...);
            ops_ = &HeapOps<D>::kTable;
        }
    }

    InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(other.storage_, storage_);
    }
    InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) {
            ops_->move(other.storage_, storage_);
            other.ops_ = nullptr;
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) InlineFunction(other).swap(*this);
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) {
                other.ops_->move(other.storage_, storage_);
                ops_ = other.ops_;
                other.ops_ = nullptr;
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    void swap(InlineFunction& other) noexcept {
        InlineFunction tmp(std::move(other));
        other = std::move(*this);
        *this = std::move(tmp);
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    friend bool operator==(const InlineFunction& f, std::nullptr_t) noexcept { return !f; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void* self) noexcept;
    };

    template <typename D>
    static constexpr bool kFitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_move_constructible_v<D>;

    template <typename D>
    struct InlineOps {
        static D& Get(void* p) { return *std::launder(static_cast<D*>(p)); }
        static R Invoke(void* self, Args&&... args) { return std::invoke(Get(self), std::forward<Args>(args)...); }
        static void Copy(const void* from, void* to) { ::new (to) D(Get(const_cast<void*>(from))); }
        static void Move(void* from, void* to) noexcept {
            ::new (to) D(std::move(Get(from)));
            Get(from).~D();
        }
        static void Destroy(void* self) noexcept { Get(self).~D(); }
        static constexpr Ops kTable{&Invoke, &Copy, &Move, &Destroy};
    };

    template <typename D>
    struct HeapOps {
        static D*& Get(void* p) { return *static_cast<D**>(p); }
        static R Invoke(void* self, Args&&... args) { return std::invoke(*Get(self), std::forward<Args>(args)...); }
        static void Copy(const void* from, void* to) { *static_cast<D**>(to) = new D(*Get(const_cast<void*>(from))); }
        static void Move(void* from, void* to) noexcept { *static_cast<D**>(to) = Get(from); }
        static void Destroy(void* self) noexcept { delete Get(self); }
        static constexpr Ops kTable{&Invoke, &Copy, &Move, &Destroy};
    };

    void Reset() noexcept {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }

    static_assert(Capacity >= sizeof(void*), "the heap fallback keeps a pointer in place");
    // Left uninitialised: only a held callable is ever read, and zeroing it would cost every job
    // a write of the whole buffer.
    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace cb

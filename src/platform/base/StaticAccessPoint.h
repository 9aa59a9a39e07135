#pragma once
// One static access point: a process-wide slot that start-up binds (src/app, test set-up), tests
// reset, and rule code reads. Every named static port is one of these, so binding, resetting and
// reading mean the same everywhere:
//
//   class IconAtlas : public StaticAccessPoint<"IconAtlas", IconAtlas::Resolver> { ... };
//   IconAtlas::Bind(resolver);     // start-up; an empty value unbinds
//   IconAtlas::Get();              // the bound value, or the empty one (a reader that has a default)
//   IconAtlas::Required();         // the bound value; reading it unbound throws UnboundAccessPoint
//   IconAtlas::Reset();            // tests, reboot
//
// The value is anything with an empty state that tests false: a raw pointer, a std::function, a
// std::unique_ptr (the point then owns what is bound), a std::optional of a record of ports
// (PortsAccessPoint below). Required is for readers where any default
// would be wrong (a version code, the shipped database): the failure names the point. Not
// synchronised: points are bound before the frame loop starts and read on its thread; a battle's
// own state is never one (it belongs to the battle).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace cb {

// Read unbound where nothing can stand in for the bound value.
class UnboundAccessPoint : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The name of a point as a template argument ("IconAtlas"): each name is its own slot.
template <size_t N>
struct AccessPointName {
    constexpr AccessPointName(const char (&text)[N]) {  // NOLINT: implicit from a literal on purpose
        for (size_t i = 0; i < N; ++i) Text[i] = text[i];
    }
    constexpr std::string_view View() const { return {Text, N - 1}; }
    char Text[N]{};
};

template <AccessPointName Name, class Value>
class StaticAccessPoint {
public:
    // Makes the value current (replacing, and for an owning value destroying, any earlier one).
    static void Bind(Value value) { Slot() = std::move(value); }
    // Makes the value current and hands back the earlier one, for a caller that must finish it
    // (dispose, drain) while the new one is already in place.
    static Value Exchange(Value value) { return std::exchange(Slot(), std::move(value)); }
    // Back to unbound.
    static void Reset() { Slot() = Value{}; }
    static bool IsBound() { return static_cast<bool>(Slot()); }
    // The bound value, or the empty one when nothing is bound.
    static const Value& Get() { return Slot(); }
    // The bound value; throws UnboundAccessPoint naming the point when nothing is bound.
    static const Value& Required() {
        if (!IsBound()) {
            throw UnboundAccessPoint(std::string(Name.View()) + " is read, but nothing is bound to it");
        }
        return Slot();
    }

protected:
    StaticAccessPoint() = default;

private:
    // Made on first use, so a point bound or read while other statics are still being set up
    // (a std::function value is not constant-initialised) never sees its slot initialised late.
    static Value& Slot() {
        static Value slot{};
        return slot;
    }
};

// A point whose value is a record of ports (a struct of pointers and functions, each of which may
// be empty), bound whole. Readers that treat a missing port as "not there" read BoundOrEmpty: the
// bound record, or, unbound, a record with every port empty.
template <AccessPointName Name, class Ports>
class PortsAccessPoint : public StaticAccessPoint<Name, std::optional<Ports>> {
public:
    static const Ports& BoundOrEmpty() {
        static const Ports none{};
        const auto& bound = StaticAccessPoint<Name, std::optional<Ports>>::Get();
        return bound ? *bound : none;
    }

protected:
    PortsAccessPoint() = default;
};

}  // namespace cb

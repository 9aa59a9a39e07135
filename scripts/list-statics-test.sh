#!/usr/bin/env bash
# Runs scripts/list-statics.sh over a planted tree: what it lists (and what it must not), the
# check against an inventory that leaves one out, and a refused argument. Registered as the
# test list_statics.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lister="$root/scripts/list-statics.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/a" "$work/src/b"
cat >"$work/src/a/Counters.cpp" <<'CPP'
#include "a/Counters.h"

namespace cb::a {
namespace {
Registry g_registry;
thread_local Pool* tPool = nullptr;
constexpr int Limit = 4;
const std::string Name = "x";
}  // namespace

int32_t Counters::total_ = 0;

int64_t NextId() {
    static std::atomic<int64_t> next{1};
    static const std::string prefix = "id";
    static constexpr int step = 1;
    return next.fetch_add(step);
}

char* Scratch() {
    static thread_local std::vector<char> buffer(1500);
    static std::mt19937 generator(42);
    return buffer.data();
}

std::map<std::string, std::vector<int>>& Table() {
    static std::map<std::string, std::vector<int>> table;
    return table;
}

static void Helper();
static std::function<void()> MakeHook(int code);
int Use() { return static_cast<int>(Limit); }
}  // namespace cb::a
CPP
cat >"$work/src/b/Hooks.h" <<'CPP'
#pragma once
namespace cb::b {
class Hooks {
public:
    static inline std::function<std::optional<int>(int)> Lookup;
    static constexpr int Default = 0;
    static int Count();
    inline static bool ready_ = false;
    using Port = StaticAccessPoint<"Planted.Port", int*>;
    using Ports = PortsAccessPoint<"Planted.Ports", Record>;
    using Again = StaticAccessPoint<"Planted.Port", long*>;
};
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
}  // namespace cb::b
CPP

expected='src/a/Counters.cpp g_registry
src/a/Counters.cpp tPool
src/a/Counters.cpp next
src/a/Counters.cpp buffer
src/a/Counters.cpp generator
src/a/Counters.cpp table
src/b/Hooks.h Lookup
src/b/Hooks.h ready_'
listed=$(bash "$lister" --root "$work")
if [ "$listed" != "$expected" ]; then
  printf 'FAIL: listed\n%s\nexpected\n%s\n' "$listed" "$expected" >&2
  exit 1
fi

# The access points are listed by name, each name once; their slots are not statics of the tree.
points=$(bash "$lister" --root "$work" --points)
if [ "$points" != $'Planted.Port\nPlanted.Ports' ]; then
  printf 'FAIL: points\n%s\n' "$points" >&2
  exit 1
fi

# An inventory that names every one passes; one row short fails naming what it leaves out.
cat >"$work/doc.md" <<'DOC'
| file | statics | why |
|---|---|---|
| `src/a/Counters.cpp` | `g_registry`, `tPool`, `next`, `buffer`, `generator`, `table` | planted |
| `src/b/Hooks.h` | `Lookup`, `ready_` | planted |
DOC
bash "$lister" --root "$work" --check "$work/doc.md"
grep -v 'Hooks.h' "$work/doc.md" >"$work/short.md"
if bash "$lister" --root "$work" --check "$work/short.md" 2>"$work/err"; then
  echo "FAIL: an inventory without src/b/Hooks.h passed" >&2
  exit 1
fi
for name in Lookup ready_; do
  if ! grep -q "src/b/Hooks.h declares the mutable static '$name'" "$work/err"; then
    echo "FAIL: the check did not name $name:" >&2
    cat "$work/err" >&2
    exit 1
  fi
done
# A name listed under another file does not count for this one.
sed 's/`next`, //' "$work/doc.md" | sed 's/`Lookup`, /`Lookup`, `next`, /' >"$work/moved.md"
if bash "$lister" --root "$work" --check "$work/moved.md" 2>"$work/err"; then
  echo "FAIL: 'next' listed under the wrong file passed" >&2
  exit 1
fi
grep -q "src/a/Counters.cpp declares the mutable static 'next'" "$work/err"

if bash "$lister" --root "$work" --bogus 2>"$work/err"; then
  echo "FAIL: an unknown argument was accepted" >&2
  exit 1
fi
grep -q "unknown argument '--bogus'" "$work/err"
echo "list-statics: all checks passed"

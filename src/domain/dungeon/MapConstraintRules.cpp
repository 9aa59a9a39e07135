/*
 * Answers whether a node may take a room type in two ways that must agree. The functions in
 * MapConstraintRules read the map on each call, through a MapRuleIndex if one is passed.
 * MapRuleMasks turns the same rules into bit masks once: its constructor records which nodes each
 * rule links, its groups track which nodes hold a type now, and Prepare picks the mask and group
 * pairs for one candidate. The links go stale when nodes move or connections change, the groups
 * when a room type is set around the class. A change to a rule belongs in both ways.
 */
#include "domain/dungeon/MapConstraintRules.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace cb::domain {

MapRuleIndex::MapRuleIndex(const DungeonMap& map) {
    // Count the parents per id, then place them in map order.
    std::vector<uint32_t> count;
    size_t total = 0;
    for (const auto& n : map.Nodes()) {
        for (const int32_t childId : n->Connections()) {
            // Both passes must skip the same ids, or the second would write past the slots counted
            // here. ParentsOf gives nullptr for a skipped id, which sends AnyParent to a scan of
            // the map.
            if (childId < 0 || childId >= kMaxIndexedId) continue;
            if (count.size() <= static_cast<size_t>(childId)) count.resize(static_cast<size_t>(childId) + 1, 0);
            ++count[static_cast<size_t>(childId)];
            ++total;
        }
    }
    // Running sums give each id its first slot: the counts 0, 1, 2 make next 0, 0, 1, 3. The extra
    // entry also keeps next non-empty, so end() - 1 below is valid on a map without connections.
    std::vector<uint32_t> next(count.size() + 1, 0);
    for (size_t i = 0; i < count.size(); ++i) next[i + 1] = next[i] + count[i];
    flat_.resize(total);
    // A second copy serves as the write cursors, because the untouched starts in next are needed
    // for the views afterwards.
    std::vector<uint32_t> fill(next.begin(), next.end() - 1);
    for (const auto& n : map.Nodes()) {
        for (const int32_t childId : n->Connections()) {
            if (childId < 0 || childId >= kMaxIndexedId) continue;
            flat_[fill[static_cast<size_t>(childId)]++] = n.get();
        }
    }
    parents_.resize(count.size());
    // flat_ must have its final size by now: growing it later could move its block and leave these
    // views dangling.
    for (size_t i = 0; i < count.size(); ++i) parents_[i] = std::span<MapNode* const>(flat_.data() + next[i], count[i]);
    PlaceCells(map);
}

// The grid covers the nodes' bounding box, so coordinates need not start at zero. Bounds and flag
// are reset first because the method may run again after a move. On an empty map the maximum stays
// below the minimum, and At finds nothing.
void MapRuleIndex::PlaceCells(const DungeonMap& map) {
    hasCells_ = false;
    minX_ = minY_ = 0;
    maxX_ = maxY_ = -1;
    if (map.Nodes().empty()) return;
    minX_ = minY_ = INT32_MAX;
    maxX_ = maxY_ = INT32_MIN;
    for (const auto& n : map.Nodes()) {
        minX_ = std::min(minX_, n->GridX());
        maxX_ = std::max(maxX_, n->GridX());
        minY_ = std::min(minY_, n->GridY());
        maxY_ = std::max(maxY_, n->GridY());
    }
    // Computed in 64 bits because nodes far apart could overflow 32. Past the limit no table is
    // allocated and the rules scan the map instead.
    const int64_t area = (static_cast<int64_t>(maxX_) - minX_ + 1) * (static_cast<int64_t>(maxY_) - minY_ + 1);
    if (area > 65536) {
        maxX_ = minX_ - 1;  // At() finds nothing
        return;
    }
    cells_.assign(static_cast<size_t>(area), nullptr);
    hasCells_ = true;
    for (const auto& n : map.Nodes()) {
        const MapNode*& cell = cells_[static_cast<size_t>((n->GridY() - minY_) * (maxX_ - minX_ + 1) + (n->GridX() - minX_))];
        // A cell keeps only the last node written to it, so with two nodes on one cell the grid
        // would hide the earlier one from the rules. Clearing the flag makes them scan the map.
        if (cell != nullptr) hasCells_ = false;
        cell = n.get();
    }
}

// Three answers: nullptr means the index knows nothing about this id, an empty view means the node
// surely has no parents, and otherwise the view lists them. Ids above the highest child id were
// never given an entry, so they get the empty view.
const std::span<MapNode* const>* MapRuleIndex::ParentsOf(const MapNode& node) const {
    const int32_t id = node.Id();
    if (id < 0 || id >= kMaxIndexedId) return nullptr;
    return static_cast<size_t>(id) < parents_.size() ? &parents_[static_cast<size_t>(id)] : &none_;
}

namespace {

constexpr int32_t kMaxMaskedId = 4096;
constexpr int64_t kMaxMaskedCells = 65536;
constexpr size_t kMaxBandCells = 512;  // the grids MarkPlacesByCell takes, on the stack

}  // namespace

// Every early return leaves usable_ false, and only the last statement sets it, so half-built
// masks are never reported as usable.
MapRuleMasks::MapRuleMasks(const DungeonMap& map, const MapGenerationConfig& config, int32_t chapter)
    : config_(config), types_(config), zone_(&config.ZoneTypes()) {
    // The per-chapter lookups log when their arrays are empty; such a config is left to the
    // rules themselves, which look them up (and log) on every check.
    if (map.Nodes().empty() || config.RowCounts().empty() || config.ProtectedRowCounts().empty()) return;
    int32_t maxId = -1;
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const auto& n : map.Nodes()) {
        if (n->Id() < 0 || n->Id() >= kMaxMaskedId) return;
        maxId = std::max(maxId, n->Id());
        minX = std::min(minX, n->GridX());
        maxX = std::max(maxX, n->GridX());
        minY = std::min(minY, n->GridY());
        maxY = std::max(maxY, n->GridY());
    }
    const int64_t width = static_cast<int64_t>(maxX) - minX + 1;
    const int64_t area = width * (static_cast<int64_t>(maxY) - minY + 1);
    if (area > kMaxMaskedCells) return;
    const auto ids = static_cast<size_t>(maxId) + 1;
    // Rounds up to whole words. With a highest id of 70 a mask takes 2 words and stride_ is 6 * 2
    // = 12, so the kRow mask of id 3 starts at word 3 * 12 + 1 * 2 = 38.
    words_ = (ids + 63) / 64;
    const size_t words = words_;
    stride_ = kRuleCount * words;
    rules_.assign(ids * kRuleCount * words, 0);
    groups_.assign(kGroupCount * words, 0);
    for (const auto& n : map.Nodes()) {
        const auto id = static_cast<size_t>(n->Id());
        uint64_t& seen = groups_[id / 64];  // groups_ is cleared again below
        // Two nodes with one id would share a bit, and the masks could not tell which of them
        // holds a type.
        if ((seen >> (id % 64)) & 1u) return;  // an id twice
        seen |= uint64_t{1} << (id % 64);
    }
    // The borrowed words belong to the first group. Bits left in them would make every node count
    // as a parent-child major.
    std::fill(groups_.begin(), groups_.end(), 0);
    // Locals: the masks are written as 64-bit words, which the compiler must otherwise assume
    // may change the vector's block or the stride and reload them per word.
    uint64_t* const rules = rules_.data();
    const size_t stride = stride_;
    const auto set = [rules, stride, words](size_t id, Rule rule, size_t other) {
        rules[id * stride + rule * words + other / 64] |= uint64_t{1} << (other % 64);
    };
    for (const auto& n : map.Nodes()) {
        const auto id = static_cast<size_t>(n->Id());
        // Children (a node listing itself is its own child), and the node as a parent of each.
        for (const int32_t childId : n->Connections()) {
            const MapNode* child = map.GetNode(childId);
            if (child == nullptr) continue;
            const auto c = static_cast<size_t>(child->Id());
            set(id, kNear, c);
            // Marking both directions lets one mask stand for the parents and the children that
            // ParentChild visits separately. Refused also relies on every link being mutual.
            if (child != n.get()) set(c, kNear, id);
        }
    }
    // The rules that look at places, each a box of rows and columns around the node (without the
    // node itself); the row rule is the cells either side on the node's row. Every pair of nodes
    // is looked at once and marks both: a generated map has a few dozen nodes, far fewer than
    // the cells of its grid, and nodes that share a cell need no care.
    std::array<Box, 4> boxes{};
    size_t boxCount = 0;
    int64_t reachRows = 0, reachCols = 1;  // the row rule reaches a column
    const auto box = [&](Rule rule, int32_t rows, int32_t cols) {
        // A skipped box leaves its masks at zero. Prepare may still add a reach for it when only
        // the columns are negative, and a zero mask then refuses nothing, as CheckDistance does.
        if (rows <= 0 || cols < 0) return;  // the rule allows everything, or reaches no cell
        boxes[boxCount++] = {rule, rows, cols};
        reachRows = std::max<int64_t>(reachRows, rows);
        reachCols = std::max<int64_t>(reachCols, cols);
    };
    box(kEliteBox, config.EliteMinRowDistance(), config.EliteMinColDistance());
    box(kShopBox, config.ShopMinRowDistance(), config.ShopMinColDistance());
    box(kRestBox, config.RestMinRowDistance(), config.RestMinColDistance());
    box(kColumn, config.MysteryMinRowDistance(), 0);
    // Both branches must produce the same masks; the choice depends only on size. The cell method
    // needs ids that fit one word and a grid that fits its stack arrays.
    if (words == 1 && area <= static_cast<int64_t>(kMaxBandCells)) {
        MarkPlacesByCell(map, minX, minY, static_cast<size_t>(width), static_cast<size_t>(area / width),
                         std::span<const Box>(boxes.data(), boxCount));
    } else {
        // A pair marks both nodes alike whatever its order, so the pairs may come in any order. With
        // the nodes in row order (a counting sort by row; a map lists them path by path), a node's
        // scan stops at the first node past its rows' reach. The sort's tables are local for the
        // maps the generator makes and on the heap for larger ones.
        constexpr size_t kLocalNodes = 256;
        constexpr size_t kLocalRows = 64;
        const auto& nodes = map.Nodes();
        const size_t count = nodes.size();
        const auto height = static_cast<size_t>(static_cast<int64_t>(maxY) - minY + 1);
        std::array<uint32_t, kLocalRows + 1> localStart{};
        std::array<const MapNode*, kLocalNodes> localOrder;
        std::vector<uint32_t> heapStart;
        std::vector<const MapNode*> heapOrder;
        // The start table must begin at zero because the counts are added into it, so the heap
        // version is assigned zeros. The order table is filled completely before it is read and
        // needs no clearing.
        uint32_t* const rowStart = height <= kLocalRows ? localStart.data() : (heapStart.assign(height + 1, 0), heapStart.data());
        const MapNode** const byRow = count <= kLocalNodes ? localOrder.data() : (heapOrder.resize(count), heapOrder.data());
        // Counting one slot higher turns the sums into row starts: rows of 2, 1 and 3 nodes give
        // 0, 2, 3, 6. Placing a node then advances its row's start, so the table no longer holds
        // the starts afterwards.
        for (const auto& n : nodes) ++rowStart[static_cast<size_t>(n->GridY() - minY) + 1];
        for (size_t r = 1; r <= height; ++r) rowStart[r] += rowStart[r - 1];
        for (const auto& n : nodes) byRow[rowStart[static_cast<size_t>(n->GridY() - minY)]++] = n.get();
        for (size_t i = 0; i < count; ++i) {
            const MapNode& a = *byRow[i];
            const auto ia = static_cast<size_t>(a.Id());
            const int64_t lastRow = static_cast<int64_t>(a.GridY()) + reachRows;
            for (size_t j = i + 1; j < count && byRow[j]->GridY() <= lastRow; ++j) {
                const MapNode& b = *byRow[j];
                const int64_t dy = static_cast<int64_t>(b.GridY()) - a.GridY();  // row order: never below
                const int64_t dx = std::abs(static_cast<int64_t>(a.GridX()) - b.GridX());
                if (dx > reachCols) continue;
                const auto ib = static_cast<size_t>(b.Id());
                if (dy == 0 && dx == 1) {
                    set(ia, kRow, ib);
                    set(ib, kRow, ia);
                }
                for (size_t k = 0; k < boxCount; ++k) {
                    // Both limits are inclusive and both must hold. With 2 rows and 1 column, a
                    // node two rows up and one column over is marked, while one three rows up or
                    // two columns over is not.
                    if (dy > boxes[k].Rows || dx > boxes[k].Cols) continue;
                    set(ia, boxes[k].Of, ib);
                    set(ib, boxes[k].Of, ia);
                }
            }
        }
    }
    protectedRows_ = config.GetProtectedRowCount(chapter);
    rowCount_ = config.GetRowCount(chapter);
    eliteMinRow_ = config.GetEliteMinRow(chapter);
    // These tables must be complete before the Mark calls at the end of the constructor. Mark
    // reads them, and their initial zeros would put every node in no group.
    for (uint32_t t = 0; t < groupsByType_.size(); ++t) groupsByType_[t] = GroupsOf(static_cast<MapRoomType>(t));
    for (uint32_t t = 0; t < rowsByType_.size(); ++t) {
        const auto type = static_cast<MapRoomType>(t);
        // As CheckTypeRowRange reads the first range of the type.
        rowsByType_[t] = {INT32_MIN, INT32_MAX};
        const auto& ranges = config.TypeRowRanges();
        const auto it = std::find_if(ranges.begin(), ranges.end(), [&](const MapTypeRowRange& r) { return r.Type == type; });
        if (it == ranges.end()) continue;
        const int32_t lowest = type == MapRoomType::Elite && eliteMinRow_ >= 0 ? eliteMinRow_ : it->MinRow;
        // Zero on both ends means the type has no limit, so the full range set above stays. The
        // test uses the lowest row after the elite override, just as CheckTypeRowRange does.
        if (lowest == 0 && it->MaxRowFromBoss == 0) continue;
        // With 12 rows, a minimum of 4 and a distance of 2 from the boss, the type may stand on
        // rows 4 to 10.
        rowsByType_[t] = {lowest, static_cast<int32_t>(static_cast<int64_t>(rowCount_) - it->MaxRowFromBoss)};
    }
    for (const auto& n : map.Nodes()) Mark(static_cast<size_t>(n->Id()), n->RoomType(), true);
    usable_ = true;
}

void MapRuleMasks::MarkPlacesByCell(const DungeonMap& map, int32_t minX, int32_t minY, size_t width, size_t height,
                                    std::span<const Box> boxes) {
    // Each cell's word holds the ids standing on it (one word: ids below 64, so at most 64
    // nodes). A node's box is the OR of its rows' words at its column, read from the cells'
    // column bands: a word per row rather than a look at every node within reach. A node is
    // cleared from its own boxes only; nodes that share its cell stay in them, as they are
    // within any box.
    struct Place {
        size_t Id, X, Y;
    };
    std::array<Place, 64> places;
    const size_t count = map.Nodes().size();
    std::array<uint64_t, kMaxBandCells> cells;
    std::array<uint64_t, kMaxBandCells> band;
    // Only the part of the array this grid uses is cleared. The band array needs no clearing,
    // since its used part is written before it is read.
    std::fill_n(cells.begin(), width * height, 0);
    for (size_t i = 0; i < count; ++i) {
        const MapNode& n = *map.Nodes()[i];
        places[i] = {static_cast<size_t>(n.Id()), static_cast<size_t>(n.GridX() - minX), static_cast<size_t>(n.GridY() - minY)};
        cells[places[i].Y * width + places[i].X] |= uint64_t{1} << places[i].Id;
    }
    uint64_t* const rules = rules_.data();  // a rule's mask is one word
    const size_t stride = stride_;
    for (size_t i = 0; i < count; ++i) {
        const Place& p = places[i];
        const uint64_t* line = cells.data() + p.Y * width;
        uint64_t& row = rules[p.Id * stride + kRow];
        // The edge tests keep the lookup on the node's own row. Cells lie row after row, so
        // without them a node in the first column would see the last cell of the row before.
        if (p.X > 0) row |= line[p.X - 1];
        if (p.X + 1 < width) row |= line[p.X + 1];
    }
    const uint64_t* source = cells.data();
    size_t bandCols = 0;  // the columns either side band holds (none yet)
    for (const Box& box : boxes) {
        // A reach wider than the grid finds no further columns, so it is cut to the width, which
        // also keeps the sums below small.
        const auto cols = static_cast<size_t>(std::min<int64_t>(box.Cols, static_cast<int64_t>(width)));
        if (cols == 0) {
            source = cells.data();
        } else {
            // Boxes that follow each other with the same column reach share one band. A box of
            // zero columns reads the cells directly and leaves the band intact for the next one.
            if (cols != bandCols) {
                for (size_t r = 0; r < height; ++r) {
                    const uint64_t* line = cells.data() + r * width;
                    uint64_t* out = band.data() + r * width;
                    for (size_t c = 0; c < width; ++c) {
                        const size_t c1 = std::min(width - 1, c + cols);
                        uint64_t bits = 0;
                        // The start is tested before subtracting because the indices are unsigned
                        // and would wrap. With a width of 7 and a reach of 2, column 1 gathers
                        // columns 0 to 3.
                        for (size_t k = c > cols ? c - cols : 0; k <= c1; ++k) bits |= line[k];
                        out[c] = bits;
                    }
                }
                bandCols = cols;
            }
            source = band.data();
        }
        const auto rows = static_cast<size_t>(std::min<int64_t>(box.Rows, static_cast<int64_t>(height)));
        for (size_t i = 0; i < count; ++i) {
            const Place& p = places[i];
            const size_t y0 = p.Y > rows ? p.Y - rows : 0;
            const size_t y1 = std::min(height - 1, p.Y + rows);
            // The band already joined the columns, so walking down one column of it covers the
            // whole box. A node on row 3 with a reach of 2 rows joins the words of rows 1 to 5.
            const uint64_t* cell = source + y0 * width + p.X;
            uint64_t bits = 0;
            for (size_t r = y0; r <= y1; ++r, cell += width) bits |= *cell;
            rules[p.Id * stride + box.Of] |= bits & ~(uint64_t{1} << p.Id);
        }
    }
}

// A type can belong to several groups at once: a shop listed in both major lists sets three bits.
// Mark then updates all three when a shop is placed or removed.
uint32_t MapRuleMasks::GroupsOf(MapRoomType type) const {
    uint32_t groups = 0;
    if (types_.ParentChild.Has(type)) groups |= 1u << kParentChildMajor;
    if (types_.Sibling.Has(type)) groups |= 1u << kSiblingMajor;
    switch (type) {
        case MapRoomType::Elite: groups |= 1u << kElite; break;
        case MapRoomType::Shop: groups |= 1u << kShop; break;
        case MapRoomType::Rest: groups |= 1u << kRest; break;
        case MapRoomType::Mystery: groups |= 1u << kMystery; break;
        default: break;
    }
    return groups;
}

// Translates the active rules into row limits and mask and group pairs. Rules that do not concern
// the candidate add nothing, so Allows spends no time on them. A check points into this object's
// vectors and reads the groups as they are when asked, so later SetRoomType calls are seen.
MapRuleMasks::Check MapRuleMasks::Prepare(MapRoomType candidate, MapConstraintFlag active) const {
    using F = MapConstraintFlag;
    using T = MapRoomType;
    Check check;
    check.candidate_ = candidate;
    // If monster rooms were in a group, replacing one could take a node out of that group and lift
    // a refusal, so refusals would no longer only grow.
    check.oneByOne_ = words_ == 1 && GroupsOf(T::Monster) == 0;
    const auto reach = [&](Rule rule, Group group, int32_t count) {
        if (count != 1) check.oneByOne_ = false;
        // Masks points at the rule's words for id 0, and Allows adds the node's own offset. Held
        // points at live group words, which is why Restore copies into groups_ instead of
        // replacing the vector.
        check.reaches_[check.reachCount_++] = {rules_.data() + rule * words_, groups_.data() + group * words_, count};
    };
    if (HasFlag(active, F::ParentChild) && types_.ParentChild.Has(candidate)) reach(kNear, kParentChildMajor, 1);
    if (HasFlag(active, F::Sibling) && types_.Sibling.Has(candidate)) reach(kRow, kSiblingMajor, 1);
    if (HasFlag(active, F::Zone) && zone_.Has(candidate)) check.zoneRows_ = protectedRows_;
    if (HasFlag(active, F::TypeRowRange)) {
        // The unsigned cast turns negative values into large ones, so a single comparison sends
        // every type without a table entry to the slower lookup.
        const auto v = static_cast<uint32_t>(candidate);
        if (v < rowsByType_.size()) {
            std::tie(check.lowest_, check.highest_) = rowsByType_[v];
        } else {
            check.exoticRows_ = true;
        }
    }
    const auto spaced = [&](F flag, T type, int32_t rows, Rule rule, Group group) {
        if (HasFlag(active, flag) && candidate == type && rows > 0) reach(rule, group, 1);
    };
    spaced(F::EliteDistance, T::Elite, config_.EliteMinRowDistance(), kEliteBox, kElite);
    spaced(F::ShopDistance, T::Shop, config_.ShopMinRowDistance(), kShopBox, kShop);
    spaced(F::RestDistance, T::Rest, config_.RestMinRowDistance(), kRestBox, kRest);
    if (HasFlag(active, F::MysteryRun) && candidate == T::Mystery && config_.MysteryMaxRun() > 0) {
        // The near mask holds parents and children, each as one bit, so a node that is both counts
        // once, as in CountMysteryNeighbours. With a limit of 2, one mystery neighbour is accepted
        // and two are refused.
        reach(kNear, kMystery, config_.MysteryMaxRun());
    }
    spaced(F::MysteryDistance, T::Mystery, config_.MysteryMinRowDistance(), kColumn, kMystery);
    // RowsAllow for the rows 0 to 63 as bits: the rows from the zone's end, and those from the
    // row count or inside the range.
    const auto from = [](int32_t row) { return row <= 0 ? ~uint64_t{0} : row >= 64 ? 0 : ~uint64_t{0} << row; };
    // Shifting a 64-bit value by 64 or more is undefined, so rows beyond the word are answered
    // before the shift. upTo(2) gives (2 << 2) - 1 = 7, the bits of rows 0 to 2.
    const auto upTo = [](int32_t row) { return row < 0 ? 0 : row >= 63 ? ~uint64_t{0} : (uint64_t{2} << row) - 1; };
    // With zone rows 3, a row count of 10 and a range of 4 to 8, the bits set are 4 to 8 and 10 to
    // 63. Row 9 is refused by the range, while rows from 10 on are outside its scope.
    check.rowBits_ = from(check.zoneRows_) & (from(rowCount_) | (from(check.lowest_) & upTo(check.highest_)));
    return check;
}

// Hands types without a table entry to the plain rule, with the row count and elite row read at
// construction, so both ways answer alike.
bool MapRuleMasks::ExoticRowsAllow(const MapNode& node, MapRoomType candidate) const {
    return MapConstraintRules::CheckTypeRowRange(node, candidate, &config_.TypeRowRanges(), rowCount_,
                                                 candidate == MapRoomType::Elite ? eliteMinRow_ : -1);
}

namespace MapConstraintRules {
namespace {

// Calls f(parent) for every other node that lists the node among its connections, in map order;
// stops when f returns true and returns whether it did.
template <typename F>
bool AnyParent(const DungeonMap& map, const MapNode& node, const MapRuleIndex* index, F&& f) {
    // A view from the index is final even when empty; only nullptr falls through to the scan. The
    // index can list a parent twice if it connects twice, so f must tolerate repeats.
    if (const std::span<MapNode* const>* parents = index != nullptr ? index->ParentsOf(node) : nullptr) {
        for (MapNode* p : *parents) {
            if (p != &node && f(*p)) return true;
        }
        return false;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() != &node && n->HasConnection(node.Id()) && f(*n)) return true;
    }
    return false;
}

// Refuses when another node of the same type lies in the box around this one. Candidates of other
// types pass at once, and a row distance of zero or less turns the rule off whatever the columns
// say.
bool CheckDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, MapRoomType type,
                   int32_t minRowDistance, int32_t minColDistance, const MapRuleIndex* index) {
    if (candidate != type || minRowDistance <= 0) return true;
    if (index != nullptr && index->HasCells()) {
        if (minColDistance < 0) return true;
        // The box is cut to the grid so the loops visit only cells that exist. A node at column 3,
        // row 5 with distances of 2 rows and 1 column looks at rows 3 to 7 and columns 2 to 4.
        const int32_t y0 = std::max(index->MinY(), node.GridY() - minRowDistance);
        const int32_t y1 = std::min(index->MaxY(), node.GridY() + minRowDistance);
        const int32_t x0 = std::max(index->MinX(), node.GridX() - minColDistance);
        const int32_t x1 = std::min(index->MaxX(), node.GridX() + minColDistance);
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                const MapNode* n = index->At(x, y);
                if (n != nullptr && n != &node && n->RoomType() == type) return false;
            }
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->RoomType() != type) continue;
        // The distances themselves are still too close: with a row distance of 2, a room in the
        // same column is first allowed three rows away.
        if (std::abs(n->GridY() - node.GridY()) <= minRowDistance && std::abs(n->GridX() - node.GridX()) <= minColDistance) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A missing list counts as an empty one, so no type is major.
bool IsMajorType(MapRoomType type, const std::vector<MapRoomType>* majorTypes) {
    return majorTypes != nullptr && std::find(majorTypes->begin(), majorTypes->end(), type) != majorTypes->end();
}

// Keeps the pointer to the list for values that do not fit the bit set, so the list must outlive
// this object and stay unchanged. Negative values become large in the cast and take that path too.
MajorTypes::MajorTypes(const std::vector<MapRoomType>* list) : list_(list) {
    if (list == nullptr) return;
    for (const MapRoomType t : *list) {
        const auto v = static_cast<uint32_t>(t);
        if (v < 32) {
            bits_ |= 1u << v;
        } else {
            exotic_ = true;
        }
    }
}

bool MajorTypes::HasExotic(MapRoomType type) const { return IsMajorType(type, list_); }

namespace {

using Majors = MajorTypes;

// Only a pair of majors conflicts, so a candidate that is not major passes without a look at the
// map. The node's own current type matters only if it lists itself as a child.
bool ParentChild(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const Majors& majors,
                 const MapRuleIndex* index) {
    if (!majors.Has(candidate)) return true;
    if (AnyParent(map, node, index, [&](const MapNode& p) { return majors.Has(p.RoomType()); })) return false;
    for (const int32_t childId : node.Connections()) {
        const MapNode* child = map.GetNode(childId);
        if (child != nullptr && majors.Has(child->RoomType())) return false;
    }
    return true;
}

// Looks only at the columns directly left and right on the same row. Two majors with an empty
// column between them do not conflict.
bool Sibling(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const Majors& majors,
             const MapRuleIndex* index) {
    if (!majors.Has(candidate)) return true;
    if (index != nullptr && index->HasCells()) {
        for (const int32_t dx : {-1, 1}) {
            const MapNode* n = index->At(node.GridX() + dx, node.GridY());
            if (n != nullptr && majors.Has(n->RoomType())) return false;
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->GridY() != node.GridY() || std::abs(n->GridX() - node.GridX()) != 1) continue;
        if (majors.Has(n->RoomType())) return false;
    }
    return true;
}

}  // namespace

// Builds the type set on each call, which suits single questions. Callers with many candidates
// pass a prepared RuleTypes to ValidateAll instead.
bool CheckParentChild(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                      const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index) {
    return ParentChild(map, node, candidate, Majors(majorTypes), index);
}

bool CheckSibling(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                  const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index) {
    return Sibling(map, node, candidate, Majors(majorTypes), index);
}

// With 3 protected rows, a major type is refused on rows 0 to 2 and accepted from row 3 on; other
// types are accepted anywhere.
bool CheckZone(const MapNode& node, MapRoomType candidate, int32_t protectedRowCount,
               const std::vector<MapRoomType>* majorTypes) {
    return !IsMajorType(candidate, majorTypes) || node.GridY() >= protectedRowCount;
}

// Only the first range listed for a type counts, and a type without one may stand on any row. Rows
// at or past the row count are never limited. A negative override keeps the range's own minimum.
bool CheckTypeRowRange(const MapNode& node, MapRoomType candidate, const std::vector<MapTypeRowRange>* ranges,
                       int32_t totalRows, int32_t eliteMinRowOverride) {
    if (ranges == nullptr || node.GridY() >= totalRows) return true;
    const auto it = std::find_if(ranges->begin(), ranges->end(), [&](const MapTypeRowRange& r) { return r.Type == candidate; });
    if (it == ranges->end()) return true;
    const int32_t lowest = candidate == MapRoomType::Elite && eliteMinRowOverride >= 0 ? eliteMinRowOverride : it->MinRow;
    if (lowest == 0 && it->MaxRowFromBoss == 0) return true;
    return lowest <= node.GridY() && node.GridY() <= totalRows - it->MaxRowFromBoss;
}

// The three spacing rules differ only in the type they compare. Each one ignores rooms of the
// other two types, so an elite next to a shop passes here.
bool CheckEliteDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Elite, minRowDistance, minColDistance, index);
}
bool CheckShopDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Shop, minRowDistance, minColDistance, index);
}
bool CheckRestDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Rest, minRowDistance, minColDistance, index);
}

// Looks along the node's own column only, so mystery rooms in neighbouring columns never conflict
// here, however near. Connections play no part; those belong to CheckMysteryRun.
bool CheckMysteryDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                          const MapRuleIndex* index) {
    if (candidate != MapRoomType::Mystery || minRowDistance <= 0) return true;
    if (index != nullptr && index->HasCells()) {
        const int32_t y0 = std::max(index->MinY(), node.GridY() - minRowDistance);
        const int32_t y1 = std::min(index->MaxY(), node.GridY() + minRowDistance);
        for (int32_t y = y0; y <= y1; ++y) {
            const MapNode* n = index->At(node.GridX(), y);
            if (n != nullptr && n != &node && n->RoomType() == MapRoomType::Mystery) return false;
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->RoomType() != MapRoomType::Mystery || n->GridX() != node.GridX()) continue;
        if (std::abs(n->GridY() - node.GridY()) <= minRowDistance) return false;
    }
    return true;
}

int32_t CountMysteryNeighbours(const DungeonMap& map, const MapNode& node, const MapRuleIndex* index) {
    // Each neighbour once: a node that is both child and parent (not on generated maps) counts once.
    std::vector<const MapNode*> seen;
    auto add = [&](const MapNode* n) {
        if (n == nullptr || n->RoomType() != MapRoomType::Mystery) return;
        if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    };
    for (const int32_t childId : node.Connections()) add(map.GetNode(childId));
    AnyParent(map, node, index, [&](const MapNode& p) {
        add(&p);
        // Returning false keeps AnyParent going through all parents; true would end the count at
        // the first one.
        return false;
    });
    return static_cast<int32_t>(seen.size());
}

// Counts direct neighbours only, not mystery rooms further along a path. With a maximum of 2, a
// node with one mystery neighbour may become a mystery room, and a node with two may not.
bool CheckMysteryRun(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t maxRun,
                     const MapRuleIndex* index) {
    if (candidate != MapRoomType::Mystery || maxRun <= 0) return true;
    return CountMysteryNeighbours(map, node, index) < maxRun;
}

bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index) {
    // The temporary type sets live until the call returns, which is as long as the other overload
    // needs them.
    return ValidateAll(map, node, candidate, config, chapter, active, index, RuleTypes(config));
}

// All active rules must agree, so their order affects only the speed and which one refuses first.
// Prepare covers the same flags under the same conditions; a rule added here alone would make
// Allows give different answers.
bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index, const RuleTypes& types) {
    using F = MapConstraintFlag;
    if (HasFlag(active, F::ParentChild) && !ParentChild(map, node, candidate, types.ParentChild, index)) return false;
    if (HasFlag(active, F::Sibling) && !Sibling(map, node, candidate, types.Sibling, index)) return false;
    if (HasFlag(active, F::Zone) &&
        !CheckZone(node, candidate, config.GetProtectedRowCount(chapter), &config.ZoneTypes())) {
        return false;
    }
    // The elite row is looked up for elite candidates only; other types pass -1, which means no
    // override.
    if (HasFlag(active, F::TypeRowRange) &&
        !CheckTypeRowRange(node, candidate, &config.TypeRowRanges(), config.GetRowCount(chapter),
                           candidate == MapRoomType::Elite ? config.GetEliteMinRow(chapter) : -1)) {
        return false;
    }
    if (HasFlag(active, F::EliteDistance) &&
        !CheckEliteDistance(map, node, candidate, config.EliteMinRowDistance(), config.EliteMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::ShopDistance) &&
        !CheckShopDistance(map, node, candidate, config.ShopMinRowDistance(), config.ShopMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::RestDistance) &&
        !CheckRestDistance(map, node, candidate, config.RestMinRowDistance(), config.RestMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::MysteryRun) && !CheckMysteryRun(map, node, candidate, config.MysteryMaxRun(), index)) {
        return false;
    }
    if (HasFlag(active, F::MysteryDistance) &&
        !CheckMysteryDistance(map, node, candidate, config.MysteryMinRowDistance(), index)) {
        return false;
    }
    return true;
}

}  // namespace MapConstraintRules
}  // namespace cb::domain


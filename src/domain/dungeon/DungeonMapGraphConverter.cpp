/*
 * Turns an authored room graph into grid rows, card draws and a chapter definition in one pass,
 * collecting texts about bad content as it goes. Ids, the start room and the edges are settled
 * first, as indexes into one room list that the later steps share. Reachability, cycles and depth
 * are computed from those edges; depth gives each room its row and its lane gives the column. Only
 * then are the output rows built, so the order of the steps matters.
 */
#include "domain/dungeon/DungeonMapGraphConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace cb::domain {

namespace {


std::string Quoted(std::string_view code) { return "'" + std::string(code) + "'"; }

// A linear search instead of a set, because the order of first insertion must survive: it decides
// the order of the parent ids in a row.
template <class T>
void AddOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// One wave's slots without the ones that name no enemy; code and offsets stay aligned.
DeterministicWaveRow FilterWave(const EnemyWave& wave) {
    DeterministicWaveRow out;
    for (const auto& slot : wave.Enemies) {
        if (slot.EnemyCode.empty()) continue;
        out.Enemies.push_back(slot.EnemyCode);
        out.AtkOffsets.push_back(slot.AtkOffset);
        out.HpOffsets.push_back(slot.HpOffset);
    }
    return out;
}

}  // namespace

// A null graph, an empty code, no rooms or exhausted ids end the conversion at once. Any later
// problem is only recorded, so one call can report several and each following step must cope with
// a graph already known to be bad.
DungeonMapGraphConverter::Conversion DungeonMapGraphConverter::Convert(const DungeonMapGraph* graph, std::string_view code) {
    Conversion r;
    if (graph == nullptr) {
        r.Errors.emplace_back("graph == null");
        return r;
    }
    r.Code = std::string(code);
    if (code.empty()) {
        r.Errors.push_back(Quoted(graph->Name) + ": 식별 코드(DungeonCodes 키)가 비어있음");
        return r;
    }
    const std::vector<const RoomNode*> rooms = graph->Rooms();
    const size_t n = rooms.size();
    if (n == 0) {
        // Only a warning, so Ok() is true here although Maps is empty and Dungeon is null; callers
        // have to test Dungeon as well.
        r.Warnings.push_back(Quoted(code) + ": RoomNode 없음 — 미작성 던전, 스킵");
        return r;
    }
    const std::string head = Quoted(code);

    // Ids: keep a positive id seen for the first time, give every other room the next id above
    // the largest one.
    std::vector<int32_t> ids(n);
    // The maximum is taken over all rooms before any id is given out, so a new id cannot collide
    // with a room further down the list. Ids 5, 5, 0, 2 become 5, 6, 7, 2.
    int32_t runningMax = 0;
    for (const RoomNode* room : rooms) runningMax = std::max(runningMax, room->NodeId);
    {
        std::unordered_set<int32_t> seen;
        for (size_t i = 0; i < n; ++i) {
            const int32_t id = rooms[i]->NodeId;
            if (id > 0 && seen.insert(id).second) {
                ids[i] = id;
                continue;
            }
            // A graph whose ids already reach the top of the range cannot be renumbered.
            if (runningMax == INT32_MAX) {
                r.Errors.push_back(head + ": NodeId 범위 초과");
                return r;
            }
            ids[i] = ++runningMax;
            seen.insert(ids[i]);
            r.Warnings.push_back(head + ": NodeId 미부여/중복 → #" + std::to_string(ids[i]) +
                                 " 임시 부여(에디터에서 정규화 권장)");
        }
    }

    // Start room.
    size_t startCount = 0;
    // With several starts the first one still serves the steps below; with none, reachability and
    // depth are skipped and every depth stays -1.
    std::optional<size_t> start;
    for (size_t i = 0; i < n; ++i) {
        if (rooms[i]->RoomType() != SpecMapRoomType::Start) continue;
        ++startCount;
        if (!start) start = i;
    }
    if (startCount != 1) {
        r.Errors.push_back(head + ": Start 노드는 정확히 1개여야 함 (현재 " + std::to_string(startCount) + ")");
    }

    // Edges, as positions; each only once, in order of discovery. A connection to anything that
    // is not a room of this graph counts for nothing.
    std::unordered_map<const RoomNode*, size_t> position;
    for (size_t i = 0; i < n; ++i) position.emplace(rooms[i], i);
    std::vector<std::vector<size_t>> children(n);
    std::vector<std::vector<size_t>> parents(n);
    for (size_t i = 0; i < n; ++i) {
        for (const RoomNode* target : rooms[i]->Outputs()) {
            const auto found = position.find(target);
            if (found == position.end()) continue;
            const size_t t = found->second;
            // Both lists drop the same repeats, so parents[t] has exactly one entry for each
            // children list naming t. The depth pass counts down from that size and would go wrong
            // if the two lists disagreed.
            AddOnce(children[i], t);
            AddOnce(parents[t], i);
        }
    }

    // Reachability from the start.
    if (start) {
        std::vector<bool> reached(n, false);
        std::vector<size_t> stack{*start};
        // Rooms are marked when pushed, not when popped, so each enters the stack at most once and
        // the walk ends even on a cycle.
        reached[*start] = true;
        while (!stack.empty()) {
            const size_t at = stack.back();
            stack.pop_back();
            for (const size_t c : children[at]) {
                if (!reached[c]) {
                    reached[c] = true;
                    stack.push_back(c);
                }
            }
        }
        for (size_t i = 0; i < n; ++i) {
            if (reached[i]) continue;
            r.Errors.push_back(head + ": Start에서 도달 불가(고아) #" + std::to_string(ids[i]) + " (" +
                               std::string(ToString(rooms[i]->RoomType())) + ")");
        }
    }

    // Cycles: three-state depth-first search, at most one error.
    {
        enum class Mark : uint8_t { New, OnPath, Done };
        std::vector<Mark> mark(n, Mark::New);
        bool cycle = false;
        // Every room is tried as a root, so a cycle among rooms the start cannot reach is found
        // too.
        for (size_t root = 0; root < n && !cycle; ++root) {
            if (mark[root] != Mark::New) continue;
            std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
            mark[root] = Mark::OnPath;
            while (!stack.empty() && !cycle) {
                // These are references into the stack's last element; emplace_back below may
                // reallocate, so neither may be used after it.
                auto& [at, next] = stack.back();
                if (next == children[at].size()) {
                    mark[at] = Mark::Done;
                    stack.pop_back();
                    continue;
                }
                const size_t c = children[at][next++];
                // Only a room still on the current path closes a cycle. Reaching a Done room is
                // two paths meeting, as in 1→2→4 and 1→3→4.
                if (mark[c] == Mark::OnPath) {
                    cycle = true;
                } else if (mark[c] == Mark::New) {
                    mark[c] = Mark::OnPath;
                    stack.emplace_back(c, 0);
                }
            }
        }
        if (cycle) r.Errors.push_back(head + ": 사이클 존재 (DAG여야 함)");
    }

    // Depth: the longest path from the start, in topological order.
    std::vector<int32_t> depth(n, -1);
    if (start) {
        depth[*start] = 0;
        // Counts the parents not yet processed. Rooms without parents are all queued, orphans
        // included, since a reachable room with an orphan parent would otherwise never reach zero
        // and its own children would get no depth from it. Rooms on a cycle are never queued,
        // which ends the loop.
        std::vector<size_t> pending(n);
        std::deque<size_t> queue;
        for (size_t i = 0; i < n; ++i) {
            pending[i] = parents[i].size();
            if (pending[i] == 0) queue.push_back(i);
        }
        while (!queue.empty()) {
            const size_t at = queue.front();
            queue.pop_front();
            for (const size_t c : children[at]) {
                // The longer path wins: with S→A, A→B and S→B, B first gets 1 and then 2 through
                // A. A parent at -1 passes no depth on.
                if (depth[at] >= 0) depth[c] = std::max(depth[c], depth[at] + 1);
                if (--pending[c] == 0) queue.push_back(c);
            }
        }
    }

    // Rows and columns.
    std::vector<int32_t> row(n);
    std::vector<int32_t> column(n);
    float minLane = rooms[0]->LaneX;
    for (const RoomNode* room : rooms) minLane = std::min(minLane, room->LaneX);
    for (size_t i = 0; i < n; ++i) {
        // The start has depth 0 and so row -1, its children begin at row 0 or later, and rooms
        // without a depth share row -1 with the start.
        row[i] = depth[i] < 0 ? -1 : depth[i] - 1;
        // Halves round to even (the default rounding mode).
        const float x = std::nearbyint((rooms[i]->LaneX - minLane) / LaneUnitsPerColumn);
        // Converting NaN, an infinity or a value outside int32_t would be undefined, so such a
        // lane falls back to column 0. The bound is the largest float below 2^31.
        column[i] = std::isfinite(x) && x < 2147483520.0f ? static_cast<int32_t>(x) : 0;
    }

    // Lanes never synchronised: rows with several rooms, all rooms on one lane.
    {
        bool sharedRow = false;
        std::set<int32_t> rowsSeen;
        for (size_t i = 0; i < n && !sharedRow; ++i) sharedRow = !rowsSeen.insert(row[i]).second;
        const bool sameLane = std::all_of(rooms.begin(), rooms.end(),
                                          [&](const RoomNode* room) { return room->LaneX == rooms[0]->LaneX; });
        if (sharedRow && sameLane) {
            r.Warnings.push_back(head +
                                 ": 레인 미동기화(LaneX 전부 동일) — Tools/Dungeon Map/모든 그래프 레인 동기화 실행 "
                                 "필요. 연결선이 교차한다.");
        }
    }

    // Two rooms in one cell: the later one (by lane, then id) moves right until the cell is free.
    {
        // Indexes are sorted instead of rooms, so ids, row, column and the edge lists keep
        // matching positions.
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (rooms[a]->LaneX != rooms[b]->LaneX) return rooms[a]->LaneX < rooms[b]->LaneX;
            return ids[a] < ids[b];
        });
        // Holds the cells already taken, as column and row. If three rooms of one row want columns
        // 1, 1 and 2, they end at 1, 2 and 3: the second room's move pushes the third along.
        std::set<std::pair<int32_t, int32_t>> occupied;
        for (const size_t i : order) {
            while (occupied.count({column[i], row[i]}) != 0) ++column[i];
            occupied.insert({column[i], row[i]});
        }
    }

    // Every connection must lead to a later row.
    for (size_t i = 0; i < n; ++i) {
        for (const size_t c : children[i]) {
            // Equal rows fail too, so an edge between two rooms without a depth, or one back into
            // the start, is reported here.
            if (row[c] > row[i]) continue;
            r.Errors.push_back(head + ": 엣지 행 역행 #" + std::to_string(ids[i]) + "(row " + std::to_string(row[i]) +
                               ") → #" + std::to_string(ids[c]) + "(row " + std::to_string(row[c]) + ")");
        }
    }

    // The rows, by node id.
    std::vector<size_t> byId(n);
    std::iota(byId.begin(), byId.end(), size_t{0});
    std::stable_sort(byId.begin(), byId.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
    for (const size_t i : byId) {
        const RoomNode& room = *rooms[i];
        const auto* battle = dynamic_cast<const BattleRoomNode*>(&room);
        const auto* special = dynamic_cast<const SpecialRoomNode*>(&room);
        const std::string idText = std::to_string(ids[i]);
        DeterministicMapRow out;
        out.ScenarioId = std::string(code);
        out.NodeId = ids[i];
        out.RoomType = room.RoomType();
        // Parents are listed in order of discovery, not by id, and with the ids assigned above, so
        // a renumbered parent is still referred to correctly.
        for (size_t p = 0; p < parents[i].size(); ++p) {
            if (p > 0) out.ParentNodeIds += ",";
            out.ParentNodeIds += std::to_string(ids[parents[i][p]]);
        }
        if (special) out.RoomCodes = special->RoomCodes;
        out.GridX = column[i];
        out.GridY = row[i];

        if (battle && !battle->Waves.empty()) {
            DeterministicWaveRow first = FilterWave(battle->Waves[0]);
            // The first wave goes into the row itself and the others into ExtraWaves. If the
            // second of three is empty, the third becomes ExtraWaves[0].
            for (size_t w = 1; w < battle->Waves.size(); ++w) {
                DeterministicWaveRow extra = FilterWave(battle->Waves[w]);
                if (extra.Enemies.empty()) {
                    r.Warnings.push_back(head + " #" + idText + ": " + std::to_string(w + 1) +
                                         "차 웨이브가 비어있음 — drop(이후 웨이브 번호가 당겨짐)");
                    continue;
                }
                out.ExtraWaves.push_back(std::move(extra));
            }
            // Checked after the loop because the severity depends on whether an extra wave
            // survived, and before the moves below empty the lists.
            if (first.Enemies.empty()) {
                if (!out.ExtraWaves.empty()) {
                    r.Errors.push_back(head + " #" + idText + ": 난입 웨이브가 있는데 1차(Waves[0])가 비어있음");
                } else {
                    r.Warnings.push_back(head + " #" + idText + ": Waves 저작인데 유효 슬롯 0 — 적 없는 방이 된다");
                }
            }
            out.Enemies = std::move(first.Enemies);
            out.AtkOffsets = std::move(first.AtkOffsets);
            out.HpOffsets = std::move(first.HpOffsets);
        }
        if (battle && !battle->CardDraw.empty()) {
            // The key joins the code and the assigned id: code "c1" and node 4 give "c1__n4".
            const std::string scenario = std::string(code) + "__n" + idText;
            int32_t drawIndex = 0;
            // The index advances only for cards that are kept, so the draw order has no gaps. If
            // all names are empty, the row gets no CardScenarioId and no draws refer to it.
            for (const auto& card : battle->CardDraw) {
                if (card.empty()) continue;
                r.CardDraws.push_back(DeterministicCardDrawRow{0, scenario, drawIndex++, card});
            }
            if (drawIndex > 0) out.CardScenarioId = scenario;
        }
        // Rewards placed on a Start room are left out without a message.
        if (room.RoomType() != SpecMapRoomType::Start) {
            for (const auto& slot : room.Booties) {
                if (slot.Code.empty()) continue;
                out.Booties.push_back(slot.Code);
                out.BootyCounts.push_back(slot.CountOverride);
            }
        }
        if (!room.Tutorial.empty()) out.TutorialCodeNames.push_back(room.Tutorial);
        out.ForceUseAllCards = battle && battle->ForceUseAllCards;
        r.Maps.push_back(std::move(out));
    }

    // The chapter definition.
    const DungeonGraphSettings empty;
    // A graph without settings still gets a chapter definition, filled from the defaults. The
    // fallback object is a local so that it outlives this reference.
    const DungeonGraphSettings& settings = graph->FindDungeonSettings() ? *graph->FindDungeonSettings() : empty;
    auto dungeon = std::make_shared<DungeonData>();
    dungeon->Id = 0;
    dungeon->CodeName = std::string(code);
    dungeon->DisplayNameKey = settings.DisplayNameKey;
    // The same text as ScenarioId in the rows, which ties the definition to its map.
    dungeon->DeterministicId = std::string(code);
    dungeon->MapCreateType = MapCreateType::Deterministic;
    dungeon->MapAddressableKey = settings.MapAddressableKey;
    dungeon->ForceNextSelect = settings.ForceNextSelect;
    dungeon->MultiEnemyRules = settings.MultiEnemyRules;
    dungeon->BehaviorInfoCodes = settings.BehaviorInfoCodes;
    dungeon->StartEvents = settings.StartEvents;  // the same event objects as the graph's
    r.Dungeon = std::move(dungeon);
    return r;
}

}  // namespace cb::domain

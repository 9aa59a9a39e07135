/*
 * Feeds the floor counter and the wave boxes from a borrowed map handler, which each widget
 * fetches through a configured source function. Both subscribe to one event of that handler and
 * answer it by running their whole Refresh again, so the display is recomputed from current state
 * and not patched. UIFloorProgress keeps its handler from the first successful fetch until it is
 * disabled, with Open and Close switching the battle flag; UIIntrusion fetches anew on Open and
 * lets go on Close. With a null handler, Refresh hides either widget.
 */
#include "ingame/hud/UIFloorProgress.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "run/field/GameProceduralMapHandler.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ingame {

// ---- UIFloorProgress

int32_t UIFloorProgress::TotalRows(const run::GameProceduralMapHandler& handler) {
    // Rows count from 0, so nodes on rows 0, 4 and 11 give 12. Null nodes are skipped, but a map
    // holding nothing else still gives 1.
    const domain::ProceduralMapSession* session = handler.Session();
    const domain::DungeonMap* map = session ? session->Map() : nullptr;
    if (!map || map->Nodes().empty()) return 0;
    int32_t last = 0;
    for (const auto& node : map->Nodes())
        if (node) last = std::max(last, node->GridY());
    return last + 1;
}

UIFloorProgress::IconLookup UIFloorProgress::BuiltAtlasIcons(std::string contentDir) {
    using Atlases = std::map<std::string, std::shared_ptr<platform::assets::SpriteAtlas>, std::less<>>;
    // Held by shared_ptr so that copies of the returned std::function share one cache instead of
    // reading the files again.
    auto read = std::make_shared<Atlases>();
    return [contentDir = std::move(contentDir), read](std::string_view atlas, std::string_view name) -> std::string {
        auto found = read->find(atlas);
        // A file that cannot be opened is cached as null without a message; one that fails to
        // parse is cached the same way after a single warning.
        if (found == read->end()) {
            std::shared_ptr<platform::assets::SpriteAtlas> parsed;
            const std::string file = std::string(atlas) + ".atlas.json";
            std::ifstream in(std::filesystem::path(contentDir) / file, std::ios::binary);
            if (in) {
                std::ostringstream text;
                text << in.rdbuf();
                auto atlasRead = platform::assets::ParseAtlas(std::string(atlas), file, text.str(), contentDir);
                if (atlasRead.Ok()) parsed = std::move(atlasRead.Value);
                else log::Warning("[UIFloorProgress] " + atlasRead.Error);
            }
            // A missing atlas stays missing for the widget's life: it is not read again.
            found = read->emplace(std::string(atlas), std::move(parsed)).first;
        }
        // An empty address covers both a missing atlas and a missing sprite; a hit becomes
        // atlas/name, for example UIIcon/Campaign.
        if (!found->second || !found->second->GetSprite(name)) return {};
        return std::string(atlas) + "/" + std::string(name);
    };
}

void UIFloorProgress::Configure(std::function<run::GameProceduralMapHandler*()> handler, IconLookup icons,
                                std::function<std::optional<std::string>()> lobbyDungeonIcon) {
    handlerSource_ = std::move(handler);
    icons_ = std::move(icons);
    lobbyIcon_ = std::move(lobbyDungeonIcon);
}

void UIFloorProgress::SetParts(platform::engine::GameObject* root, platform::ui::Label* text, platform::ui::Image* icon) {
    _root = root;
    _text = text;
    _icon = icon;
    // The image stays off until SetIcon has an address to give it.
    if (_icon) _icon->SetEnabled(false);
    Refresh();
}

void UIFloorProgress::TrySubscribe() {
    // A handler already held is kept, so repeated calls from Open and OnEnable subscribe once. If
    // the source returns null, nothing is stored and the next call asks again.
    if (_handler || !handlerSource_) return;
    _handler = handlerSource_();
    if (_handler) nodeChanged_ = _handler->OnCurrentNodeChanged.Subscribe([this] { Refresh(); });
}

void UIFloorProgress::Open() {
    _inBattle = true;
    TrySubscribe();
    Refresh();
}

void UIFloorProgress::Close() {
    _inBattle = false;
    if (_root && _root->ActiveSelf()) _root->SetActive(false);
}

void UIFloorProgress::Refresh() {
    // Text and icon are updated before the root is activated, so it does not appear with an
    // outdated row.
    const int32_t total = _handler ? TotalRows(*_handler) : 0;
    const bool shown = _inBattle && _handler && total > 0;
    if (shown) {
        const domain::MapNode* node = _handler->CurrentNode();
        // GridY counts from 0 and the counter from 1: a node at GridY 2 on a map of 12 rows shows
        // 3/12. Without a current node it shows 0/12.
        const int32_t row = node ? std::max(0, node->GridY() + 1) : 0;
        if (_text) {
            std::string text = std::to_string(row) + "/" + std::to_string(total);
            if (text != _text->Text()) _text->SetText(std::move(text));
        }
        SetIcon();
    }
    if (_root && _root->ActiveSelf() != shown) _root->SetActive(shown);
}

std::optional<std::string> UIFloorProgress::ResolveIconName() const {
    if (_handler && _handler->Campaign()) return std::string(CAMPAIGN_ICON);
    return lobbyIcon_ ? lobbyIcon_() : std::nullopt;
}

void UIFloorProgress::SetIcon() {
    // Latched after the first success; until then each Refresh that shows the counter tries again,
    // so a name that becomes known late is still picked up.
    if (!_icon || _iconSet) return;
    const std::optional<std::string> name = ResolveIconName();
    std::string address = name && icons_ ? icons_(ICON_ATLAS, *name) : std::string();
    _icon->SetEnabled(!address.empty());
    if (address.empty()) return;
    _icon->SetSprite(platform::ui::Sprite{std::move(address), {}});
    _iconSet = true;
}

bool UIFloorProgress::IsShown() const { return _root && _root->ActiveInHierarchy(); }

void UIFloorProgress::OnEnable() {
    TrySubscribe();
    Refresh();
}

void UIFloorProgress::OnDisable() {
    // Both are cleared so that the next OnEnable can fetch a handler again; TrySubscribe does
    // nothing while one is held.
    nodeChanged_ = {};
    _handler = nullptr;
}

// ---- UIIntrusion

const char* UIIntrusion::LastBoxGrade(const domain::MapNode* node) {
    if (!node) return GRADE_NORMAL;
    switch (node->RoomType()) {
        case domain::MapRoomType::Boss: return GRADE_BOSS;
        case domain::MapRoomType::Elite: return GRADE_EPIC;
        default: return GRADE_NORMAL;
    }
}

void UIIntrusion::Awake() { Hide(); }

bool UIIntrusion::IsShown() const { return GetGameObject().ActiveSelf(); }

void UIIntrusion::Hide() {
    // Hiding keeps the wave subscription, so a later wave event can bring the widget back through
    // Refresh.
    if (GetGameObject().ActiveSelf()) GetGameObject().SetActive(false);
}

void UIIntrusion::Open() {
    waveChanged_ = {};
    _handler = handlerSource_ ? handlerSource_() : nullptr;
    if (_handler) waveChanged_ = _handler->OnWaveProgressChanged.Subscribe([this] { Refresh(); });
    Refresh();
}

void UIIntrusion::Close() {
    waveChanged_ = {};
    _handler = nullptr;
    Hide();
}

void UIIntrusion::Refresh() {
    const int32_t waves = _handler ? _handler->TotalWaveCount() : 0;
    // A null handler counts as 0 waves and leaves here, which is why the code below uses _handler
    // unchecked.
    if (waves <= 1) {
        Hide();
        return;
    }
    int32_t shownWaves = waves;
    const auto boxCount = static_cast<int32_t>(_boxes.size());
    const domain::MapNode* node = _handler->CurrentNode();
    if (shownWaves > boxCount) {
        log::Warning("[UIIntrusion] 난입 칸 " + std::to_string(boxCount) + "개 초과(웨이브 " + std::to_string(waves) + ") — 앞 " +
                     std::to_string(boxCount) + "칸만 표시. node=" + (node ? std::to_string(node->Id()) : std::string()));
        shownWaves = boxCount;
    }
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
    const int32_t cleared = _handler->ClearedWaveCount();
    for (int32_t i = 0; i < boxCount; ++i) {
        const WaveBox& box = _boxes[static_cast<size_t>(i)];
        // With 5 boxes, 3 waves and 1 cleared, boxes 0 to 2 are active, box 0 is marked Clear, box
        // 2 carries the room's grade, and 3 and 4 are switched off. With 6 waves the fifth box is
        // the last shown and takes the grade.
        const bool used = i < shownWaves;
        if (box.Root && box.Root->ActiveSelf() != used) box.Root->SetActive(used);
        if (!used) continue;
        if (box.Grade) box.Grade->SetState(i == shownWaves - 1 ? LastBoxGrade(node) : GRADE_NORMAL);
        if (box.Mark) box.Mark->SetState(i < cleared ? MARK_CLEAR : MARK_UNCLEAR);
    }
}

}  // namespace cb::ingame

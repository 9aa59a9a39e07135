/*
 * Records what a slot view model paints, and supplies the empty atlas it is built with. Each
 * setter adds one line to a shared list in call order, so a test can check values, order and
 * repeats by comparing strings. Clicks go the other way: handlers are stored on subscription and
 * run when the test calls Click.
 */
#pragma once
// A slot view that writes down every setter call as "<role>=<value>".

#include <functional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "managers/atlas/AtlasManager.h"
#include "tables/schema/SheetEnums.h"
#include "ui/itemslot/IItemSlotView.h"

namespace cb::ui::test {

// Both lists are public so that a test can clear calls between steps and look only at what came
// after.
class ItemSlotRecorder final : public IItemSlotView {
public:
    std::vector<std::string> calls;
    std::vector<std::function<void()>> clicks;

    // Grades and types are written as their enum number, and an empty value as "None"; SetIcon
    // writes "none" in lower case, so expected strings must match that.
    void SetBgState(std::optional<tables::Grade> g) override {
        Note("bg", g ? std::to_string(static_cast<int>(*g)) : "None");
    }
    void SetEquipTypeState(std::optional<tables::EquipType> t) override {
        Note("type", t ? std::to_string(static_cast<int>(*t)) : "None");
    }
    void SetLevelVisible(bool v) override { Note("levelVisible", v); }
    void SetLevel(const std::string& s) override { Note("level", s); }
    void SetDisplayName(const std::string& s) override { Note("name", s); }
    void SetEquipped(bool v) override { Note("equipped", v); }
    void SetGradeLevelVisible(bool v) override { Note("gradeLevelVisible", v); }
    void SetGradeLevel(const std::string& s) override { Note("gradeLevel", s); }
    void SetIconVisible(bool v) override { Note("iconVisible", v); }
    void SetIcon(const std::optional<text::IconRef>& i) override { Note("icon", i ? i->ToString() : "none"); }
    void SetIconColor(const Color& c) override { Note("iconColor", c == Color::White() ? "white" : "tinted"); }
    void SetBlackVisible(bool v) override { Note("black", v); }
    void SetCheckVisible(bool v) override { Note("check", v); }
    void SetLockVisible(bool v) override { Note("lock", v); }
    void SetReddotVisible(bool v) override { Note("reddot", v); }
    void SetQuestVisible(bool v) override { Note("quest", v); }
    void SetCount(const std::string& s) override { Note("count", s); }
    void SetProbability(const std::string& s) override { Note("probability", s); }
    void SetUpgradeVisible(bool v) override { Note("upgrade", v); }
    void SetLightOutlineVisible(bool v) override { Note("outline", v); }
    reactive::Subscription OnButtonClick(std::function<void()> handler) override {
        clicks.push_back(std::move(handler));
        const size_t index = clicks.size() - 1;
        // The entry is emptied, not erased, so the indexes held by other subscriptions stay valid.
        // The subscription captures this, so the recorder must outlive it.
        return reactive::Subscription([this, index] { clicks[index] = nullptr; });
    }
    void Click() {
        for (auto& c : clicks)
            if (c) c();
    }

private:
    void Note(const char* role, const std::string& value) { calls.push_back(std::string(role) + "=" + value); }
    // The explicit std::string is needed: a bare literal would convert to bool before std::string,
    // and this overload would call itself without end.
    void Note(const char* role, bool value) { Note(role, std::string(value ? "1" : "0")); }
};

// The atlas the slot kinds are built with; none of the reward kinds looks a sprite up.
class NullAtlas final : public managers::IAtlasService {
public:
    // The coroutine finishes with a null atlas and never waits, so no test depends on loading.
    async::Task<managers::AtlasPtr> GetAtlasAsync(std::string, bool, async::CancellationToken) override { co_return nullptr; }
    async::Task<managers::SpritePtr> GetSpriteAsync(std::string, std::string, bool, async::CancellationToken) override {
        co_return nullptr;
    }
    void ReleaseAtlas(std::string_view) override {}
    void ReleaseAll() override {}
    managers::SpritePtr GetCachedSprite(std::string_view, std::string_view) override { return nullptr; }
};

}  // namespace cb::ui::test

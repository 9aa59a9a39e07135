#pragma once
// The battle log popup ("UILog"): every entry of the battle, newest at the bottom, in a list
// that makes rows only for the entries on screen (a line as "LogCell", a divider such as a turn
// header as "LogDividerCell"), lines with their references as links. It follows new entries while
// the player looks at the newest one and stays where it is while the player has scrolled back;
// a rewritten line (a card use that received its damage) is redrawn where it stands.
// BattleLogButton opens it through the popup service and binds it to the battle's log.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIPopup.h"

namespace cb::domain {
class BattleLogEntry;
class IBattleLogService;
struct BattleLogToken;
}  // namespace cb::domain
namespace cb::platform::ui {
class Label;
class RectTransform;
class ScrollRect;
}  // namespace cb::platform::ui
namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

// A tap target of the log's own layout: runs its action on a click.
class LogTapTarget final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    std::function<void()> OnTap;
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (OnTap) OnTap();
    }
};

// One line of the list; its height is the larger of the authored one and its wrapped text's. A
// tap on one of its references hands the reference's token to the handler with an anchor over
// the tapped words.
class LogCell final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr float AuthoredHeight = 64.0f;
    static constexpr float Inset = 12.0f;
    static constexpr std::string_view MissingLabelError = "LogCell: 직렬화 참조 누락 (_label)";
    using TokenHandler = std::function<void(const domain::BattleLogToken&, const platform::ui::RectTransform&)>;

    void SetLabel(platform::ui::Label* label) { _label = label; }
    void Set(const domain::BattleLogEntry* entry, TokenHandler onTokenClicked = {});
    const domain::BattleLogEntry* Entry() const { return _entry; }
    const platform::ui::Label* Label() const { return _label; }
    // The reference under a point of the label's rectangle, handed on; false when none is there.
    bool TapAt(Vector2 labelLocal);
    const platform::ui::RectTransform* TokenAnchor() const { return _tokenAnchor; }

    void OnPointerClick(platform::ui::PointerEventData& e) override;

private:
    platform::ui::Label* _label = nullptr;
    const domain::BattleLogEntry* _entry = nullptr;
    TokenHandler _onTokenClicked;
    platform::ui::RectTransform* _tokenAnchor = nullptr;
    std::string composed_;
};

// A divider of the list: its first segment's text, centred.
class LogDividerCell final : public platform::engine::Component {
public:
    static constexpr float Height = 72.0f;
    static constexpr std::string_view MissingLabelError = "LogDividerCell: 직렬화 참조 누락 (_label)";

    void SetLabel(platform::ui::Label* label) { _label = label; }
    void Set(const domain::BattleLogEntry* entry);
    const domain::BattleLogEntry* Entry() const { return _entry; }
    const platform::ui::Label* Label() const { return _label; }

private:
    platform::ui::Label* _label = nullptr;
    const domain::BattleLogEntry* _entry = nullptr;
};

class UILog final : public ui::UIPopup {
public:
    static constexpr const char* Key = "UILog";
    static constexpr const char* LineItemName = "LogCell";
    static constexpr const char* DividerItemName = "LogDividerCell";
    static constexpr std::string_view MissingLogError = "[UILog] 전투 기록 서비스 없음 — InGame 씬 밖에서 열렸는지 확인";
    static constexpr float PanelWidth = 960.0f;
    static constexpr float PanelHeight = 1500.0f;
    static constexpr float ListWidth = 900.0f;

    UILog();
    ~UILog() override;

    void Initialize() override;
    void ClosePopupUI() override;

    // Follows the log from now on (none: the error line, and the popup stays unbound).
    void Bind(domain::IBattleLogService* log);
    void Unbind();
    void Rebuild(bool scrollToNewest);
    void ScrollToNewest();
    bool IsAtNewest() const;
    // The description bubble of a tapped reference beside its anchor (a card, buff, relic,
    // keyword or enemy action), and the clear layer over the popup whose tap hides it.
    void ShowTokenDescription(const domain::BattleLogToken* token, const platform::ui::RectTransform* anchor);
    bool IsDismissLayerShown() const;

    size_t EntryCount() const { return _entries.size(); }
    bool IsEmptyShown() const;
    // The rows on screen, top first.
    std::vector<const platform::engine::GameObject*> ShownRows() const;
    platform::ui::ScrollRect* Scroll() const { return _scrollRect; }

    void LateUpdate() override;

protected:
    void OnDestroy() override;

private:
    struct Row;
    void BuildLayout();
    float MeasureHeight(const domain::BattleLogEntry& entry);
    void Relayout();
    void ShowVisibleRows();
    float ViewportHeight() const;
    float Offset() const;

    domain::IBattleLogService* _log = nullptr;
    std::vector<const domain::BattleLogEntry*> _entries;
    // Each entry's top and height in the list, measured when it joined or changed.
    std::vector<float> tops_;
    std::vector<float> heights_;
    std::vector<int32_t> measuredVersions_;
    float totalHeight_ = 0.0f;
    Subscription added_, changed_;
    platform::ui::ScrollRect* _scrollRect = nullptr;
    platform::ui::RectTransform* viewport_ = nullptr;
    platform::ui::RectTransform* content_ = nullptr;
    platform::ui::Label* _emptyLabel = nullptr;
    platform::ui::Label* measure_ = nullptr;
    platform::engine::GameObject* _descCatcher = nullptr;
    Subscription bubblesHidden_;
    std::vector<LogCell*> linePool_;
    std::vector<LogDividerCell*> dividerPool_;
    float shownOffset_ = -1.0f;
    bool dirty_ = false;
};

// The log button of the battle screen: opens "UILog" on the Middle layer through the popup
// service (the bound one when none is given) and binds it to the battle's log; taps while an
// opening runs are ignored.
class BattleLogButton final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    void Configure(domain::IBattleLogService* log, ui::IUIService* popups = nullptr) {
        log_ = log;
        popups_ = popups;
    }
    platform::async::Task<void> OpenAsync();
    bool IsOpening() const { return _opening; }
    void OnPointerClick(platform::ui::PointerEventData&) override;

private:
    ui::IUIService* popups_ = nullptr;
    domain::IBattleLogService* log_ = nullptr;
    bool _opening = false;
};

}  // namespace cb::ingame

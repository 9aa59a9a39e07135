/*
 * Builds the reconnect overlay from its prefab on request, keeps it for later requests, and opens
 * the OK message for kicks, plain notices and version gates. OverlayWidgets finds the overlay's
 * parts by path and carries out the view's drawing calls, while button clicks go the other way,
 * into the view's ClickRetry and ClickTitle. The view is built over the widgets, so widgets_ is
 * made first and, being declared before view_, is destroyed after it. The message popups share one
 * coroutine, which ends when the popup closes.
 */
#include "app/GateWindowViews.h"

#include <utility>

#include "ingame/scene/InGameSceneView.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "session/gate/NetGate.h"
#include "session/gate/UINetReconnectView.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIWidgets.h"

namespace cb::app {
namespace {

constexpr std::string_view kUpdateRequiredKey = "Code.NetGate.UpdateRequired";
// Handed to LocalizeOrValue together with the key above; it asks the player to update from the
// store.
constexpr std::string_view kUpdateRequiredFallback = "새로운 버전이 출시되었습니다.\n스토어에서 업데이트 후 이용해 주세요.";

// A null part is skipped, so an overlay document that lacks one still works with the rest.
void ShowPart(platform::engine::GameObject* part, bool shown) {
    if (part) part->SetActive(shown);
}

// The OK message with a text, open until the player closes it.
platform::async::Task<void> ShowGateMessageAsync(ui::IUIService& popups, std::string message, bool customerCenter) {
    // The message is a by-value parameter, so the coroutine owns its text across both awaits even
    // when the caller's string is gone.
    ui::UIOkMessage* popup = co_await popups.ShowPopupAsync<ui::UIOkMessage>(ui::UIOkMessage::Key, ui::CanvasOrderType::Top);
    // With no popup to wait for, the task simply completes, and whoever awaits it goes on as after
    // a close.
    if (!popup) co_return;
    popup->UISet(message, customerCenter);
    co_await ui::WaitForClose(popup);
}

}  // namespace

// The overlay's objects as the reconnect view drives them.
class GateWindowViews::OverlayWidgets final : public session::IReconnectOverlayWidgets {
public:
    // The paths are looked up once, here, relative to the root; a part that is not found stays
    // null for the object's life.
    explicit OverlayWidgets(platform::engine::GameObject& root)
        : root_(root),
          spinner_(ingame::FindPath(root, "Spinner")),
          status_(ingame::FindPath(root, "Status")),
          buttons_(ingame::FindPath(root, "Buttons")),
          title_(ingame::FindPath(root, "Buttons/Title")),
          retry_(ingame::FindPath(root, "Buttons/Retry")) {
        if (platform::engine::GameObject* dim = ingame::FindPath(root, "Dim")) dim_ = dim->GetComponent<platform::ui::Image>();
        // Object and label are kept apart: the object is what gets shown or hidden, the label only
        // takes the text and may be null.
        if (platform::engine::GameObject* detail = ingame::FindPath(root, "Detail")) {
            detailObject_ = detail;
            detail_ = detail->GetComponent<platform::ui::Label>();
        }
    }

    // 0.7 stands in when the document has no dim image. The value is the authored one only until
    // SetDimAlpha first runs, since both use the same image colour.
    float AuthoredDimAlpha() const { return dim_ ? dim_->GetColor().a : 0.7f; }
    platform::engine::GameObject& Root() { return root_; }
    ui::UIButton* RetryButton() const { return retry_ ? retry_->GetComponent<ui::UIButton>() : nullptr; }
    ui::UIButton* TitleButton() const { return title_ ? title_->GetComponent<ui::UIButton>() : nullptr; }

    void SetActive(bool active) override { root_.SetActive(active); }
    // Reads the colour back and replaces its alpha alone, so the authored tint survives every
    // fade.
    void SetDimAlpha(float alpha) override {
        if (!dim_) return;
        platform::ui::Color color = dim_->GetColor();
        color.a = alpha;
        dim_->SetColor(color);
    }
    void SetSpinner(bool shown) override { ShowPart(spinner_, shown); }
    void SetStatus(bool shown) override { ShowPart(status_, shown); }
    void SetButtons(bool shown) override { ShowPart(buttons_, shown); }
    void SetTitleButton(bool shown) override { ShowPart(title_, shown); }
    void SetAttemptLine(bool shown, const std::string& text) override {
        // The text is set before the line is shown, so a stale attempt never appears; when hiding,
        // the text is ignored.
        if (detail_ && shown) detail_->SetText(text);
        ShowPart(detailObject_, shown);
    }

private:
    platform::engine::GameObject& root_;
    platform::engine::GameObject* spinner_;
    platform::engine::GameObject* status_;
    platform::engine::GameObject* buttons_;
    platform::engine::GameObject* title_;
    platform::engine::GameObject* retry_;
    platform::engine::GameObject* detailObject_ = nullptr;
    platform::ui::Image* dim_ = nullptr;
    platform::ui::Label* detail_ = nullptr;
};

GateWindowViews::GateWindowViews(platform::engine::World& world, const platform::assets::PrefabContext& prefabs, ui::IUIService* popups)
    : world_(world), prefabs_(prefabs), popups_(popups) {}

// Defined here because the unique_ptr members need OverlayWidgets and UINetReconnectView as
// complete types, which the header only declares.
GateWindowViews::~GateWindowViews() = default;

platform::engine::GameObject* GateWindowViews::Overlay() const { return widgets_ ? &widgets_->Root() : nullptr; }
session::UINetReconnectView* GateWindowViews::ReconnectView() const { return view_.get(); }

platform::async::Task<session::IReconnectView*> GateWindowViews::LoadReconnectViewAsync() {
    // Nothing in this body awaits, so a second call finds either no view or a finished one, never
    // a half-built overlay.
    if (view_) co_return view_.get();
    const platform::assets::PrefabBuild built = platform::assets::BuildPrefab(world_, std::string(session::NetGate::ReconnectViewAddress), prefabs_);
    if (!built.Ok()) {
        for (const platform::assets::PrefabError& e : built.errors) log::Warning("[NetGate] " + e.Text());
        // A failed build may still leave a root in the world; it is destroyed here. view_ stays
        // empty, so the next call builds again.
        if (built.root) world_.Destroy(*built.root);
        co_return nullptr;
    }
    platform::engine::GameObject& root = *built.root;
    // Kept across scene changes and reboots; a reboot only hides it.
    world_.DontDestroyOnLoad(root);
    if (auto* canvas = root.GetComponent<platform::ui::Canvas>()) canvas->SetSortingOrder(OverlaySortingOrder);
    widgets_ = std::make_unique<OverlayWidgets>(root);
    view_ = std::make_unique<session::UINetReconnectView>(*widgets_, widgets_->AuthoredDimAlpha());
    // The click handlers capture this plain pointer, which stays valid as long as this object
    // does: view_ is never replaced once set.
    session::UINetReconnectView* view = view_.get();
    if (ui::UIButton* retry = widgets_->RetryButton())
        retry->AddClickEvent(std::make_shared<ui::UIButton::Handler::element_type>([view](platform::ui::PointerEventData&) { view->ClickRetry(); }));
    if (ui::UIButton* title = widgets_->TitleButton())
        title->AddClickEvent(std::make_shared<ui::UIButton::Handler::element_type>([view](platform::ui::PointerEventData&) { view->ClickTitle(); }));
    co_return view;
}

std::optional<platform::async::Task<void>> GateWindowViews::OpenBlocked(const session::BlockedPopupRequest& request) {
    // No task at all, rather than a finished one, tells the caller that no popup opens.
    if (!popups_ || request.Message.empty()) return std::nullopt;
    // The blocked accounts are sent to the customer centre where the configuration has one.
    return ShowGateMessageAsync(*popups_, request.Message, request.ShowUserId);
}

std::optional<platform::async::Task<void>> GateWindowViews::OpenOkMessage(const std::string& message) {
    if (!popups_ || message.empty()) return std::nullopt;
    return ShowGateMessageAsync(*popups_, message, false);
}

// The second argument is left unnamed because the text depends on the kind alone.
platform::async::Task<void> GateWindowViews::ShowVersionGateAsync(session::VersionGateKind kind, const std::string&) {
    if (!popups_) co_return;
    std::string message;
    switch (kind) {
        case session::VersionGateKind::Maintenance:
            message = session::NetGate::BlockMessage(session::NetBlock::Maintenance);
            break;
        // Optional and forced updates show the same text.
        case session::VersionGateKind::ForceUpdate:
        case session::VersionGateKind::OptionalUpdate:
            message = text::ExtensionLocalization::LocalizeOrValue(kUpdateRequiredKey, kUpdateRequiredFallback);
            break;
        // Any other kind still gets a popup, with the text BlockMessage gives for no block.
        default:
            message = session::NetGate::BlockMessage(session::NetBlock::None);
            break;
    }
    co_await ShowGateMessageAsync(*popups_, std::move(message), false);
}

}  // namespace cb::app

/*
 * Shows the battle log as a scrolling list that creates row objects only for the entries in view.
 * Bind subscribes to the log and calls Rebuild, which copies the entry pointers, lets Relayout
 * turn measured heights into row positions, and has ShowVisibleRows fill pooled cells. After that
 * LateUpdate refills the cells when the scroll offset moved or something marked the list dirty. A
 * tap on a linked word goes from its LogCell back to the popup, which shows a description bubble
 * and a clear layer that dismisses it. _entries, heights_, measuredVersions_ and tops_ are
 * parallel arrays and must keep equal lengths after Relayout.
 */
#include "ingame/hud/UILog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/relic/Relics.h"
#include "ingame/card/CardDescPresenter.h"
#include "ui/speach/SpeachPlacement.h"
#include "ui/speach/SpeachRow.h"
#include "ingame/hud/BattleLogMarkup.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"

namespace cb::ingame {

using platform::ui::Color;
using platform::ui::RectTransform;

namespace {

// With the anchors on the parent's corners the offsets act as margins: a positive minimum insets
// the left and bottom, a negative maximum the right and top. Zero for both fills the parent.
void Stretch(platform::engine::GameObject& go, Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
}

// Both anchors share one point, so the size delta is the actual size and does not follow the
// parent's.
void PlaceAt(platform::engine::GameObject& go, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

platform::ui::Label& AddText(platform::engine::GameObject& go, float size, platform::ui::TextAnchor alignment) {
    platform::ui::Label& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(size);
    label.SetAlignment(alignment);
    label.SetSpriteSet(std::string(BattleLogMarkup::SpriteSet));
    return label;
}

// Where a list row stands: across the content's width, its top at top below the content's top.
void PlaceRow(platform::engine::GameObject& go, float top, float height) {
    // The anchors span the parent's width, so a width delta of 0 means full width. Y points up,
    // hence the minus sign: a row whose top is 120 below the content's top gets y = -120.
    // ShownRows negates it again to recover the order.
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetAnchoredPosition({0.0f, -top});
    rect.SetSizeDelta({0.0f, height});
}

}  // namespace

// ---- cells

void LogCell::Set(const domain::BattleLogEntry* entry, TokenHandler onTokenClicked) {
    _entry = entry;
    _onTokenClicked = std::move(onTokenClicked);
    if (!_label) {
        log::Error(std::string(MissingLabelError));
        return;
    }
    // The composed text goes into a member that is kept between calls, and the label is touched
    // only when the text differs, because pooled cells are set again on each refill, often with
    // the same entry.
    BattleLogMarkup::ComposeInto(composed_, entry, true);
    if (composed_ != _label->Text()) _label->SetText(composed_);
}

void LogCell::OnPointerClick(platform::ui::PointerEventData& e) {
    if (!_label) return;
    Vector2 local;
    // FindLink works in the label's own space, so the screen point is converted first; if that
    // fails, the tap is dropped.
    if (!platform::ui::EventSystem::ScreenPointToLocalPointInRectangle(_label->GetGameObject(), e.position, e.pressEventCamera, local)) return;
    (void)TapAt(local);
}

bool LogCell::TapAt(Vector2 labelLocal) {
    if (!_label || !_entry || !_onTokenClicked) return false;
    const std::string id = _label->FindLink(labelLocal);
    if (id.empty()) return false;
    // A link's id is its segment's index in the entry.
    size_t index = 0;
    // The whole id has to be a number within the segment list. For an id of 12x the parse yields
    // 12 but stops before the end, so it is refused; so is 12 itself when the entry has 12
    // segments, whose last index is 11.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
    const auto segments = _entry->Segments();
    if (error != std::errc() || end != id.data() + id.size() || index >= segments.size()) return false;
    const domain::BattleLogToken* token = segments[index].Token;
    // A segment without a token is plain text and has nothing to describe.
    if (!token) return false;
    // One anchor object is created per cell at its first successful tap and moved for later ones.
    // As a child of the label it also moves with the row.
    if (!_tokenAnchor) {
        platform::engine::GameObject& anchor = GetWorld().CreateGameObject("TokenAnchor", &_label->GetGameObject());
        _tokenAnchor = &RectTransform::Of(anchor);
        _tokenAnchor->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        _tokenAnchor->SetPivot({0.5f, 0.5f});
    }
    // The box around the link's words (it may span lines), placed from the label's centre.
    const std::vector<platform::ui::Rect> rects = _label->LinkRects(id);
    if (rects.empty()) {
        // Without rectangles the anchor collapses to the label's centre, and the handler still
        // runs.
        _tokenAnchor->SetAnchoredPosition({0.0f, 0.0f});
        _tokenAnchor->SetSizeDelta({0.0f, 0.0f});
    } else {
        // Starts from the first rectangle and widens to hold the others; y is a rectangle's bottom
        // edge, so its top is y plus height.
        float left = rects.front().x, bottom = rects.front().y, right = left + rects.front().width, top = bottom + rects.front().height;
        for (const platform::ui::Rect& r : rects) {
            left = std::min(left, r.x);
            bottom = std::min(bottom, r.y);
            right = std::max(right, r.x + r.width);
            top = std::max(top, r.y + r.height);
        }
        const platform::ui::Rect own = _label->GetRectTransform().GetRect();
        _tokenAnchor->SetSizeDelta({right - left, top - bottom});
        // The anchored position is relative to the label's centre, so that centre is subtracted
        // from the box's. For a label from x = 0 with width 800 and a link from 100 to 200, the
        // result is 150 - 400 = -250.
        _tokenAnchor->SetAnchoredPosition({(left + right) * 0.5f - (own.x + own.width * 0.5f), (bottom + top) * 0.5f - (own.y + own.height * 0.5f)});
    }
    _onTokenClicked(*token, *_tokenAnchor);
    return true;
}

// A divider shows just its entry's first segment, without markup or links. A null entry or one
// without segments blanks the label, so a reused cell does not keep its old text.
void LogDividerCell::Set(const domain::BattleLogEntry* entry) {
    _entry = entry;
    if (!_label) {
        log::Error(std::string(MissingLabelError));
        return;
    }
    std::string text;
    if (entry) {
        const auto segments = entry->Segments();
        if (!segments.empty()) text = std::string(segments.front().Text);
    }
    if (text != _label->Text()) _label->SetText(std::move(text));
}

// ---- UILog

UILog::UILog() = default;

UILog::~UILog() = default;

void UILog::Initialize() {
    UIPopup::Initialize();
    BuildLayout();
}

void UILog::BuildLayout() {
    // Both Initialize and Bind call this, so the scroll rect doubles as the mark that the layout
    // exists; a second pass would duplicate the objects.
    if (_scrollRect) return;
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& root = GetGameObject();
    // Created ahead of the panel so that it lies behind it; tapping the dimmed area closes the
    // popup.
    platform::engine::GameObject& dimmed = world.CreateGameObject("Dimmed", &root);
    Stretch(dimmed, {0.0f, 0.0f}, {0.0f, 0.0f});
    dimmed.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0x000000A8u));
    dimmed.AddComponent<LogTapTarget>().OnTap = [this] { ClosePopupUI(); };

    platform::engine::GameObject& panel = world.CreateGameObject("Panel", &root);
    PlaceAt(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {PanelWidth, PanelHeight});
    panel.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0x1B2136FFu));

    platform::engine::GameObject& title = world.CreateGameObject("Title", &panel);
    PlaceAt(title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -24.0f}, {600.0f, 72.0f});
    platform::ui::Label& titleText = AddText(title, 48.0f, platform::ui::TextAnchor::MiddleCenter);
    titleText.SetBold(true);
    titleText.SetText(text::ExtensionLocalization::Localize("Code.UILog.Title"));

    platform::engine::GameObject& exit = world.CreateGameObject("ExitButton", &panel);
    PlaceAt(exit, {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {160.0f, 72.0f});
    exit.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0x5A3A3AFFu));
    exit.AddComponent<LogTapTarget>().OnTap = [this] { ClosePopupUI(); };
    platform::engine::GameObject& exitLabel = world.CreateGameObject("Text", &exit);
    Stretch(exitLabel, {0.0f, 0.0f}, {0.0f, 0.0f});
    AddText(exitLabel, 34.0f, platform::ui::TextAnchor::MiddleCenter).SetText(text::ExtensionLocalization::Localize("Code.UILog.Close"));

    platform::engine::GameObject& viewport = world.CreateGameObject("Viewport", &panel);
    const float side = (PanelWidth - ListWidth) * 0.5f;
    // The top margin of 120 leaves room for the title and the exit button, which both take up 24
    // to 96 below the panel's top edge.
    Stretch(viewport, {side, 30.0f}, {-side, -120.0f});
    // Takes the drags that scroll the list; drawn clear.
    viewport.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0x0E122060u));
    viewport.AddComponent<platform::ui::RectMask2D>();
    viewport_ = &RectTransform::Of(viewport);
    platform::engine::GameObject& content = world.CreateGameObject("Content", &viewport);
    // Anchored to the viewport's top with no height yet; Relayout sets the height. Because of this
    // anchoring, the content's anchored y is the scroll offset that Offset returns.
    PlaceRow(content, 0.0f, 0.0f);
    content_ = &RectTransform::Of(content);
    _scrollRect = &viewport.AddComponent<platform::ui::ScrollRect>();
    _scrollRect->SetContent(content_);
    _scrollRect->SetViewport(viewport_);
    _scrollRect->horizontal = false;
    // Scrolling the list hides the bubbles of a tapped reference.
    _scrollRect->onValueChanged = [](Vector2) { CardDescPresenter::Hide(); };

    platform::engine::GameObject& empty = world.CreateGameObject("Empty", &panel);
    PlaceAt(empty, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {ListWidth, 80.0f});
    _emptyLabel = &AddText(empty, 36.0f, platform::ui::TextAnchor::MiddleCenter);
    _emptyLabel->SetText(text::ExtensionLocalization::Localize("Code.UILog.Empty"));
    empty.SetActive(false);

    // Measures a line's wrapped height at the rows' text width; never drawn.
    platform::engine::GameObject& measure = world.CreateGameObject("Measure", &root);
    // The width has to match the text width of a line row, which ShowVisibleRows stretches with
    // Inset on both sides; otherwise lines would wrap differently from how they were measured.
    PlaceAt(measure, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {ListWidth - 2.0f * LogCell::Inset, 10.0f});
    // The font size must equal the 34 given to the line rows in ShowVisibleRows, or the measured
    // heights would not fit the drawn text.
    measure_ = &AddText(measure, 34.0f, platform::ui::TextAnchor::UpperLeft);
    measure.SetActive(false);
}

void UILog::Bind(domain::IBattleLogService* log) {
    // Dropping the earlier subscriptions first means that binding again does not leave callbacks
    // from two logs.
    Unbind();
    if (!log) {
        log::Error(std::string(MissingLogError));
        return;
    }
    // Covers a Bind that comes before Initialize; otherwise the layout is already there and this
    // returns at once.
    BuildLayout();
    _log = log;
    added_ = log->OnEntryAdded.Subscribe([this](const domain::BattleLogEntry&) {
        // Asked before Rebuild, because the new row raises the total height. With 1000 of content,
        // a viewport of 600 and offset 400 the list is at its end (600 <= 601); after a 60 high
        // row it would read 660 and the list would stop following.
        const bool follow = IsAtNewest();
        Rebuild(follow);
    });
    changed_ = log->OnEntryChanged.Subscribe([this](const domain::BattleLogEntry&) {
        // A changed entry gets a new height and shifts the rows below it, but the scroll offset is
        // left alone. Refilling waits for LateUpdate, so several changes in one frame fill the
        // cells once.
        Relayout();
        dirty_ = true;
    });
    Rebuild(true);
}

void UILog::Unbind() {
    added_ = {};
    changed_ = {};
    _log = nullptr;
}

// Composes with the same flag as LogCell::Set so that the measured text is the drawn text. The
// height is rounded up: with an Inset of 10 and text 81.3 high, 101.3 becomes 102, and
// AuthoredHeight is the lower limit. Before the layout exists that limit is returned as it is.
float UILog::MeasureHeight(const domain::BattleLogEntry& entry) {
    if (entry.Kind == domain::BattleLogEntryKind::Divider) return LogDividerCell::Height;
    if (!measure_) return LogCell::AuthoredHeight;
    measure_->SetText(BattleLogMarkup::Compose(&entry, true));
    return std::max(LogCell::AuthoredHeight, std::ceil(2.0f * LogCell::Inset + measure_->PreferredHeight()));
}

void UILog::Rebuild(bool scrollToNewest) {
    if (!_log) return;
    const auto& entries = _log->Entries();
    // The heights measured before stay for the entries that stayed (the log only appends).
    const bool kept = entries.size() >= _entries.size() && std::equal(_entries.begin(), _entries.end(), entries.begin());
    if (!kept) {
        heights_.clear();
        measuredVersions_.clear();
    }
    _entries.assign(entries.begin(), entries.end());
    Relayout();
    if (_emptyLabel) _emptyLabel->GetGameObject().SetActive(_entries.empty());
    // Follows Relayout, since the scroll target is worked out from totalHeight_.
    if (scrollToNewest) ScrollToNewest();
    dirty_ = true;
    ShowVisibleRows();
}

void UILog::Relayout() {
    // New slots start at -1, and a version of -1 that differs from the entry's own makes the loop
    // measure them. Slots already measured are measured again only when the entry's Version has
    // changed.
    heights_.resize(_entries.size(), -1.0f);
    measuredVersions_.resize(_entries.size(), -1);
    tops_.resize(_entries.size());
    float top = 0.0f;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const domain::BattleLogEntry* entry = _entries[i];
        if (entry && measuredVersions_[i] != entry->Version) {
            heights_[i] = MeasureHeight(*entry);
            measuredVersions_[i] = entry->Version;
        }
        tops_[i] = top;
        // A null entry keeps its -1 and takes no space: heights of 80, null and 60 give tops of 0,
        // 80 and 80 and a total of 140. The tops therefore never decrease, which the binary search
        // in ShowVisibleRows relies on.
        top += std::max(0.0f, heights_[i]);
    }
    totalHeight_ = top;
    if (content_) content_->SetSizeDelta({0.0f, totalHeight_});
}

float UILog::ViewportHeight() const { return viewport_ ? viewport_->GetRect().height : 0.0f; }

// 0 at the top of the list, growing as it scrolls towards newer entries.
float UILog::Offset() const { return content_ ? content_->AnchoredPosition().y : 0.0f; }

void UILog::ScrollToNewest() {
    if (!_scrollRect || !content_ || _entries.empty()) return;
    // Leftover scroll momentum would carry the list away from the position set next.
    _scrollRect->StopMovement();
    // Content of 1000 in a viewport of 600 scrolls to 400; content shorter than the viewport stays
    // at 0.
    _scrollRect->SetContentAnchoredPosition({0.0f, std::max(0.0f, totalHeight_ - ViewportHeight())});
    dirty_ = true;
}

bool UILog::IsAtNewest() const {
    // An empty list counts as being at its end, so the first entry added is followed.
    if (!_scrollRect || _entries.empty()) return true;
    // The last row's bottom within the viewport (one pixel of slack).
    return totalHeight_ - Offset() <= ViewportHeight() + 1.0f;
}

bool UILog::IsEmptyShown() const { return _emptyLabel && _emptyLabel->GetGameObject().ActiveSelf(); }

void UILog::ShowVisibleRows() {
    if (!content_) return;
    const float offset = Offset();
    const float bottom = offset + ViewportHeight();
    size_t lines = 0, dividers = 0;
    platform::engine::World& world = GetWorld();
    // Finds the first row that starts below the offset; the one before it covers the offset. With
    // tops of 0, 80 and 160 and an offset of 100, the search lands on index 2 and filling starts
    // at 1. An offset above the first row, as when the list is pulled past its top, starts at 0.
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), offset);
    size_t i = first == tops_.begin() ? 0 : static_cast<size_t>(first - tops_.begin()) - 1;
    for (; i < _entries.size() && tops_[i] < bottom; ++i) {
        const domain::BattleLogEntry* entry = _entries[i];
        if (!entry) continue;
        if (entry->Kind == domain::BattleLogEntryKind::Divider) {
            // The pool grows only when more dividers are in view than ever before. A cell belongs
            // to no fixed entry: cells are handed out in screen order on each pass, so position
            // and content are both set again below.
            if (dividers == dividerPool_.size()) {
                platform::engine::GameObject& go = world.CreateGameObject(DividerItemName, &content_->GetGameObject());
                platform::engine::GameObject& text = world.CreateGameObject("Text", &go);
                Stretch(text, {0.0f, 0.0f}, {0.0f, 0.0f});
                platform::ui::Label& label = AddText(text, 32.0f, platform::ui::TextAnchor::MiddleCenter);
                label.SetColor(Color::FromRgba(0xA9B4D0FFu));
                label.SetBold(true);
                LogDividerCell& cell = go.AddComponent<LogDividerCell>();
                cell.SetLabel(&label);
                dividerPool_.push_back(&cell);
            }
            LogDividerCell* cell = dividerPool_[dividers++];
            if (!cell->GetGameObject().ActiveSelf()) cell->GetGameObject().SetActive(true);
            PlaceRow(cell->GetGameObject(), tops_[i], heights_[i]);
            cell->Set(entry);
        } else {
            if (lines == linePool_.size()) {
                platform::engine::GameObject& go = world.CreateGameObject(LineItemName, &content_->GetGameObject());
                platform::engine::GameObject& text = world.CreateGameObject("Text", &go);
                Stretch(text, {LogCell::Inset, LogCell::Inset}, {-LogCell::Inset, -LogCell::Inset});
                platform::ui::Label& label = AddText(text, 34.0f, platform::ui::TextAnchor::MiddleLeft);
                LogCell& cell = go.AddComponent<LogCell>();
                cell.SetLabel(&label);
                linePool_.push_back(&cell);
            }
            // Lines have their own pool and counter, as their cells carry links and an inset label
            // that dividers lack.
            LogCell* cell = linePool_[lines++];
            if (!cell->GetGameObject().ActiveSelf()) cell->GetGameObject().SetActive(true);
            PlaceRow(cell->GetGameObject(), tops_[i], heights_[i]);
            cell->Set(entry, [this](const domain::BattleLogToken& token, const RectTransform& anchor) { ShowTokenDescription(&token, &anchor); });
        }
    }
    // Cells left over from a fuller pass are switched off, not destroyed, so that scrolling back
    // can reuse them.
    for (size_t k = lines; k < linePool_.size(); ++k)
        if (linePool_[k]->GetGameObject().ActiveSelf()) linePool_[k]->GetGameObject().SetActive(false);
    for (size_t k = dividers; k < dividerPool_.size(); ++k)
        if (dividerPool_[k]->GetGameObject().ActiveSelf()) dividerPool_[k]->GetGameObject().SetActive(false);
    // Remembered so that LateUpdate can tell whether the list has moved since this pass.
    shownOffset_ = offset;
    dirty_ = false;
}

std::vector<const platform::engine::GameObject*> UILog::ShownRows() const {
    // The two pools are walked one after the other, which is not screen order, so the rows are
    // sorted by their distance from the content's top.
    std::vector<std::pair<float, const platform::engine::GameObject*>> rows;
    for (const LogCell* cell : linePool_)
        if (cell->GetGameObject().ActiveSelf()) rows.emplace_back(-RectTransform::Of(cell->GetGameObject()).AnchoredPosition().y, &cell->GetGameObject());
    for (const LogDividerCell* cell : dividerPool_)
        if (cell->GetGameObject().ActiveSelf()) rows.emplace_back(-RectTransform::Of(cell->GetGameObject()).AnchoredPosition().y, &cell->GetGameObject());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const platform::engine::GameObject*> out;
    for (const auto& row : rows) out.push_back(row.second);
    return out;
}

void UILog::LateUpdate() {
    // The exact float comparison works because the stored offset is a copy of the same value: an
    // unmoved list costs no refill.
    if (dirty_ || Offset() != shownOffset_) ShowVisibleRows();
}

void UILog::ShowTokenDescription(const domain::BattleLogToken* token, const platform::ui::RectTransform* anchor) {
    if (!token || !anchor) return;
    // Stays empty when the token cannot be resolved, for instance a buff or relic without a
    // current lookup; the method then returns without a bubble or a dismiss layer.
    std::optional<ui::SpeachRow> row;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    switch (token->Kind) {
        // The shared_ptr is built on an empty owner, so it counts no references and deletes
        // nothing; the card has to outlive the bubble.
        case domain::BattleLogTokenKind::Card:
            // The battle's card lives for the run: the bubble only borrows it.
            if (token->SourceCard) row = ui::SpeachRow::ForCard(std::shared_ptr<const domain::Card>(std::shared_ptr<const domain::Card>(), token->SourceCard));
            break;
        case domain::BattleLogTokenKind::Buff:
            if (const auto buff = lookup ? lookup->BuffObject(token->Code) : nullptr)
                row = ui::SpeachRow(platform::ui::Sprite{"Common/Buff/" + std::string(buff->IconKey().view()), {}}, buff->DisplayName(), buff->Description());
            break;
        case domain::BattleLogTokenKind::Relic:
            if (const auto relic = lookup ? lookup->RelicsObject(token->Code) : nullptr) {
                // A relic without an icon key of its own uses its code name as the sprite name.
                const std::string key = relic->Row().IconKey.empty() ? relic->CodeName().str() : relic->Row().IconKey.str();
                row = ui::SpeachRow(platform::ui::Sprite{"Common/Relic/" + key, {}}, relic->DisplayName(), relic->Description());
            }
            break;
        case domain::BattleLogTokenKind::Keyword:
            if (!token->Code.empty()) {
                // The name falls back to the code without its four-letter prefix, so CKeyBurn
                // would show as Burn if the language table has no Keyword.CKeyBurn.DisplayName. A
                // missing description becomes empty text.
                const std::string_view shortName = std::string_view(token->Code).starts_with("CKey") ? std::string_view(token->Code).substr(4) : token->Code;
                row = ui::SpeachRow(std::nullopt, text::ExtensionLocalization::LocalizeOrValue("Keyword." + token->Code + ".DisplayName", shortName),
                                    text::ExtensionLocalization::LocalizeOrValue("Keyword." + token->Code + ".Description", ""));
            }
            break;
        case domain::BattleLogTokenKind::EnemyAction: {
            // The icon is optional; an action without one still gets a row with its title and
            // description.
            std::optional<platform::ui::Sprite> icon;
            if (token->ActionIcon) icon = platform::ui::Sprite{"Common/EnemyBehavior/" + std::string(token->ActionIcon->Name()), {}};
            row = ui::SpeachRow(std::move(icon), token->ActionTitle, token->ActionDesc);
            break;
        }
    }
    if (!row) return;
    std::vector<ui::SpeachRow> rows;
    rows.push_back(std::move(*row));
    CardDescPresenter::Show(std::move(rows), anchor, ui::SpeachPlacement::Popup);
    // The layer is built once, at the first bubble, and then switched on and off. It covers the
    // popup with a clear image that takes the next tap and hides the bubbles.
    if (!_descCatcher) {
        platform::engine::GameObject& catcher = GetWorld().CreateGameObject("DescDismissCatcher", &GetGameObject());
        Stretch(catcher, {0.0f, 0.0f}, {0.0f, 0.0f});
        catcher.AddComponent<platform::ui::Canvas>();
        catcher.AddComponent<platform::ui::Image>().SetColor(Color::Clear());
        catcher.AddComponent<LogTapTarget>().OnTap = [] { CardDescPresenter::Hide(); };
        catcher.SetActive(false);
        _descCatcher = &catcher;
        // Listening for the hide event switches the layer off however the bubbles went away, by a
        // tap on it or by scrolling the list.
        bubblesHidden_ = CardDescPresenter::OnHidden().Subscribe([this] {
            if (_descCatcher) _descCatcher->SetActive(false);
        });
    }
    // One above the popup's own canvas, last among its children.
    if (platform::ui::Canvas* canvas = _descCatcher->GetComponent<platform::ui::Canvas>()) {
        const platform::ui::Canvas* own = GetGameObject().GetComponent<platform::ui::Canvas>();
        // Worked out again for each bubble, in case the popup's own order has changed: an own
        // order of 20 gives 21, and no canvas gives 1.
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder((own ? own->SortingOrder() : 0) + 1);
    }
    _descCatcher->SetSiblingIndex(GetGameObject().ChildCount() - 1);
    // Comes after Show, so a hide event raised earlier in this call does not leave the layer off.
    _descCatcher->SetActive(true);
}

bool UILog::IsDismissLayerShown() const { return _descCatcher && _descCatcher->ActiveSelf(); }

void UILog::ClosePopupUI() {
    Unbind();
    // Dropped before Hide so that the closing popup does not react to its own hide event.
    bubblesHidden_ = {};
    CardDescPresenter::Hide();
    UIPopup::ClosePopupUI();
}

void UILog::OnDestroy() {
    // The log's callbacks capture this popup, so they are dropped here too for a destruction that
    // did not go through ClosePopupUI.
    Unbind();
    UIPopup::OnDestroy();
}

// ---- BattleLogButton

platform::async::Task<void> BattleLogButton::OpenAsync() {
    ui::IUIService* popups = popups_ ? popups_ : ui::UIServiceAccess::Get();
    // The flag turns away further taps while the popup is still opening, so a double tap opens one
    // log.
    if (_opening || !popups) co_return;
    _opening = true;
    // Resets the flag in a destructor, so it is cleared on a normal end as well as when the await
    // throws or is cancelled; otherwise one failed opening would leave the button dead.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{_opening};
    UILog* popup = co_await popups->ShowPopupAsync<UILog>(UILog::Key, ui::CanvasOrderType::Middle);
    if (popup) popup->Bind(log_);
}

void BattleLogButton::OnPointerClick(platform::ui::PointerEventData&) {
    // Nobody awaits the task, so its exceptions end here: a cancellation passes silently and
    // anything else is logged.
    OpenAsync().Forget([](std::exception_ptr e) {
        if (!platform::async::IsCancellation(e)) log::Error("[BattleLogButton] opening the log failed: " + platform::async::DescribeException(e));
    });
}

}  // namespace cb::ingame

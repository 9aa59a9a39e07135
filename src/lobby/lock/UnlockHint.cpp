/*
 * Works out the text for a tap on a locked part and shows it as a toast. Each step builds on the
 * one before: tag to campaign code, code to chapter number, number to localized message. A step
 * that finds nothing returns an empty or zero value, which Message turns into the generic text.
 */
#include "lobby/lock/UnlockHint.h"

#include <algorithm>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIToast.h"

namespace cb::lobby {

std::string UnlockHint::CampaignCodeOf(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials) {
    for (const TutorialUnlockInfo& tutorial : tutorials) {
        if (std::find(tutorial.UnlockTags.begin(), tutorial.UnlockTags.end(), tag) == tutorial.UnlockTags.end()) continue;
        // Empty codes are skipped. If the first matching tutorial lists only "" and the second
        // lists "" and "c2", the result is "c2".
        for (const std::string& code : tutorial.CampaignRewardsClaimedCodes)
            if (!code.empty()) return code;
    }
    return {};
}

int32_t UnlockHint::ChapterOf(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials) {
    const std::string code = CampaignCodeOf(tag, tutorials);
    if (code.empty() || !catalog::SpecCatalog::IsLoaded()) return 0;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (lookup == nullptr) return 0;
    const auto campaign = lookup->Campaign(code);
    return campaign ? campaign->OrderIndex() : 0;
}

std::string UnlockHint::Message(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials) {
    const int32_t chapter = ChapterOf(tag, tutorials);
    // Covers an order index below 1 as well as the 0 for an unknown campaign. An index of 3 fills
    // the chapter text with 3.
    if (chapter < 1) return text::ExtensionLocalization::Localize(LockedKey);
    return text::ExtensionLocalization::LocalizeFormat(AtChapterKey, chapter);
}

// The tag and the tutorials are taken by value because the coroutine may outlive the caller's own
// copies.
platform::async::Task<void> UnlockHint::ShowToastAsync(std::string tag, std::vector<TutorialUnlockInfo> tutorials,
                                                       platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    if (tag.empty()) co_return;
    const std::string message = Message(tag, tutorials);
    ui::IUIService* service = ui::UIServiceAccess::Get();
    if (service == nullptr) co_return;
    ui::UIToast* toast = co_await service->ShowPopupAsync<ui::UIToast>(ui::UIToast::Key, ui::CanvasOrderType::Top, nullptr, ct);
    // The token may have been cancelled while the popup was opening; the message is then not
    // shown.
    ct.ThrowIfCancellationRequested();
    if (toast != nullptr) toast->Show(message);
}

}  // namespace cb::lobby

/*
 * Defines the data that growth services receive and answer, along with ObtainableList, which the
 * economy records reuse. Each operation pairs a request naming its target with a response
 * extending ServiceResponse; a response without fields of its own reports just that common part.
 * Defaults describe an unfilled record, so a zero level or an empty code is no proof that an
 * operation succeeded. The records hold no logic and check nothing themselves.
 */
#pragma once
// Request and response records of the growth services: buddies, cards and ultimate cards,
// equipment, encyclopedia, training and tutorials. A list field is absent until the service
// fills it; callers treat absent and empty alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/contracts/ServiceEnums.h"
#include "services/contracts/ServiceError.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {
// A forward declaration is enough because only pointers to it are stored here; code that reads the
// pointed-to records must include the full class.
class UserEquip;
}

namespace cb::services {

using ObtainableList = std::optional<std::vector<text::ObtainableItem>>;

// ---- Buddy ----
struct BuddyUnlockRequest { std::string BuddyCode; };
struct BuddyUnlockResponse : ServiceResponse {};
struct BuddyLevelUpRequest { std::string BuddyCode; };
// As in every response with a base, a braced positional list starts with the ServiceResponse part,
// so the first value does not reach NewLevel. Assigning fields by name avoids the mistake.
struct BuddyLevelUpResponse : ServiceResponse { int32_t NewLevel = 0; };
struct BuddyAscendRequest { std::string BuddyCode; };
struct BuddyAscendResponse : ServiceResponse { int32_t NewTier = 0; };
struct BuddyEquipRequest { std::string BuddyCode; };
struct BuddyEquipResponse : ServiceResponse {};
struct BuddyUnequipRequest { std::string BuddyCode; };
struct BuddyUnequipResponse : ServiceResponse {};
// The whole formation in its new order: buddy codes, "@player", "@locked" and empty places.
struct BuddySetFormationRequest { std::optional<std::vector<std::string>> Order; };
struct BuddySetFormationResponse : ServiceResponse {};
struct BuddyResetLevelRequest { std::string BuddyCode; };
// Test Refunds for presence before iterating, since a default response holds no list at all.
struct BuddyResetLevelResponse : ServiceResponse { ObtainableList Refunds; };

// ---- Card and ultimate card ----
struct CardUnlockRequest { std::string CardCode; };
struct CardUnlockResponse : ServiceResponse { int32_t DiaReward = 0; };
struct CardLevelUpRequest { std::string CardCode; };
struct CardLevelUpResponse : ServiceResponse { int32_t NewLevel = 0; };
// Both fields are strings, so exchanging owner and card in a positional initialiser compiles
// without complaint.
struct UltimateEquipRequest {
    std::string Owner;
    std::string CardCode;
};
struct UltimateEquipResponse : ServiceResponse {
    std::string ReplacedCardCode;
    std::string TakenFromOwner;
    bool Unequipped = false;
};
struct UltimateUnequipRequest { std::string Owner; };
struct UltimateUnequipResponse : ServiceResponse {};

// ---- Equipment: one piece is named by its code and its grade ----
struct EquipLevelUpRequest {
    std::string EquipCode;
    // The member shares its type's name, so the type has to be written with tables:: inside the
    // struct. The default is a real grade, so a forgotten assignment silently names the C piece.
    tables::Grade Grade = tables::Grade::C;
};
struct EquipLevelUpResponse : ServiceResponse { int32_t NewLevel = 0; };
struct EquipBulkLevelUpRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
};
struct EquipBulkLevelUpResponse : ServiceResponse {
    int32_t NewLevel = 0;
    int32_t LevelsGained = 0;
};
struct EquipPromoteRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
};
struct EquipPromoteResponse : ServiceResponse {
    int32_t NewPromotionTier = 0;
    int32_t NewLevel = 0;
};
// Not a request of its own: it names one ingredient inside EquipGradeUpRequest, and adds the grade
// level to the code and grade that name a piece.
struct EquipIngredientInfo {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
    int32_t GradeLevel = 0;
};
struct EquipGradeUpRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
    std::optional<std::vector<EquipIngredientInfo>> Ingredients;
};
struct EquipGradeUpResponse : ServiceResponse {
    tables::Grade NewGrade = tables::Grade::C;
    int32_t NewGradeLevel = 0;
};
struct EquipGradeUpAllRequest {};
// The list holds plain pointers, not copies, so it must not be kept longer than the records it
// points to. The count is a separate field, and nothing here ties it to the list's size.
struct EquipGradeUpAllResponse : ServiceResponse {
    int32_t UpgradedCount = 0;
    // The player's equipment records that were upgraded (owned by the equipment record).
    std::optional<std::vector<const domain::UserEquip*>> UpgradedEquips;
};
struct EquipResetLevelRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
};
struct EquipResetLevelResponse : ServiceResponse { ObtainableList Refunds; };
struct EquipEquipRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
    // One request serves both directions, and the default is false, so a caller that wants to
    // equip has to set it.
    bool IsEquip = false;
};
struct EquipEquipResponse : ServiceResponse { ObtainableList Refunds; };
struct EquipLockRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
    // The same pattern as IsEquip: leaving the flag untouched asks for the unlocked state.
    bool IsLock = false;
};
struct EquipLockResponse : ServiceResponse {};
struct EquipAddRequest {
    std::string EquipCode;
    tables::Grade Grade = tables::Grade::C;
    // Three integers in a row are easily swapped in a positional initialiser. AddCount starts at
    // 0, unlike the Count fields below, which start at 1.
    int32_t Level = 0;
    int32_t GradeLevel = 0;
    int32_t AddCount = 0;
};
struct EquipAddResponse : ServiceResponse {};

// ---- Encyclopedia ----
struct EncyclopediaClaimRequest { std::string CodeName; };
struct EncyclopediaClaimResponse : ServiceResponse {};
// A view for display, neither request nor response, so it carries no service outcome. Rewards is a
// plain list of strings that is always present, though possibly empty, unlike ObtainableList.
struct EncyclopediaMilestoneView {
    std::string CodeName;
    int32_t Step = 0;
    int32_t RequiredCount = 0;
    std::vector<std::string> Rewards;
    std::string IconKey;
    EncyclopediaMilestoneState State = EncyclopediaMilestoneState::Locked;
};

// ---- Training ----
struct UpgradeTrainingRequest {
    TrainingStatType StatType = TrainingStatType::Atk;
    int32_t Count = 1;
};
struct UpgradeTrainingResponse : ServiceResponse {
    // Kept apart from the request's Count, so a caller should read this field for what was applied
    // and not assume the number it asked for.
    int32_t AppliedCount = 0;
    int32_t AtkLevel = 0;
    int32_t HpLevel = 0;
    int32_t AdvancementLevel = 0;
    bool Advanced = false;
    int32_t RewardedCoin = 0;
};

// ---- Tutorial ----
struct TutorialCompleteRequest { std::string TutorialId; };
struct TutorialCompleteResponse : ServiceResponse {};
struct TutorialUnlockObjectRequest { std::string Tag; };
struct TutorialUnlockObjectResponse : ServiceResponse {};
struct TutorialGrantUltimateCardRequest {
    std::string CardCode;
    int32_t Count = 1;
};
// Granted is empty until a service sets it; check it before reading the item.
struct TutorialGrantUltimateCardResponse : ServiceResponse { std::optional<text::ObtainableItem> Granted; };

}  // namespace cb::services

// Conservation of the currency ledger over faults of the server call: each operation under each
// fault, then a fresh online boot and one more settlement. Afterwards the server's balances are
// the initial ones plus what the player holds, every balance is the server's count plus the
// pending amount, no request id changed the server twice, and the journal is gone. A crash drops
// every client object and rebuilds them over the same files, the same server and the currency
// record as it was last saved.

#include <gtest/gtest.h>

#include "tests/services/ledger/LedgerFixture.h"

namespace cb::services::testing {
namespace {

enum class Op { Use, Add, ApplyObtainables, SettleDeferred, TrainingBatch, OfflineSpend };
enum class Fault {
    None,
    Refused4xx,
    Error500BeforeApply,
    AnswerLost,
    DroppedMidAnswer,
    DuplicateDelivery,
    RefundLostThenReboot,
    CrashAfterJournalWrite,
    CrashAfterServerApplied,
    CrashAfterJournalDelete,
    SessionHealedRerun,
    KickInProgress,
    ClockSkew,
    MalformedAnswer,
    MistypedAnswer,
};

const char* OpName(Op op) {
    switch (op) {
        case Op::Use: return "Use";
        case Op::Add: return "Add";
        case Op::ApplyObtainables: return "ApplyObtainables";
        case Op::SettleDeferred: return "SettleDeferred";
        case Op::TrainingBatch: return "TrainingBatch";
        case Op::OfflineSpend: return "OfflineSpend";
    }
    return "";
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "None";
        case Fault::Refused4xx: return "Refused4xx";
        case Fault::Error500BeforeApply: return "Error500BeforeApply";
        case Fault::AnswerLost: return "AnswerLost";
        case Fault::DroppedMidAnswer: return "DroppedMidAnswer";
        case Fault::DuplicateDelivery: return "DuplicateDelivery";
        case Fault::RefundLostThenReboot: return "RefundLostThenReboot";
        case Fault::CrashAfterJournalWrite: return "CrashAfterJournalWrite";
        case Fault::CrashAfterServerApplied: return "CrashAfterServerApplied";
        case Fault::CrashAfterJournalDelete: return "CrashAfterJournalDelete";
        case Fault::SessionHealedRerun: return "SessionHealedRerun";
        case Fault::KickInProgress: return "KickInProgress";
        case Fault::ClockSkew: return "ClockSkew";
        case Fault::MalformedAnswer: return "MalformedAnswer";
        case Fault::MistypedAnswer: return "MistypedAnswer";
    }
    return "";
}

// What the gate hands back to the diff and then to its immediate refund.
std::deque<Delivery> PlanOf(Fault fault) {
    switch (fault) {
        case Fault::None: return {Delivery::Deliver};
        case Fault::Refused4xx:
        case Fault::ClockSkew: return {Delivery::Refused};
        case Fault::Error500BeforeApply: return {Delivery::LostBefore, Delivery::Deliver};
        case Fault::AnswerLost:
        case Fault::DroppedMidAnswer:
        case Fault::MalformedAnswer: return {Delivery::DeliverLost, Delivery::Deliver};
        // The gate re-runs a healed call under the same request id: the server sees it twice.
        case Fault::DuplicateDelivery:
        case Fault::SessionHealedRerun: return {Delivery::DeliverTwice};
        case Fault::RefundLostThenReboot: return {Delivery::DeliverLost, Delivery::DeliverLost};
        case Fault::CrashAfterJournalWrite: return {Delivery::CrashBefore};
        case Fault::CrashAfterServerApplied: return {Delivery::CrashAfter};
        case Fault::CrashAfterJournalDelete: return {Delivery::Deliver};
        case Fault::KickInProgress: return {Delivery::RefusedNoStatus, Delivery::RefusedNoStatus};
        case Fault::MistypedAnswer: return {Delivery::DeliverNoData};
    }
    return {};
}

bool IsCrash(Fault f) {
    return f == Fault::CrashAfterJournalWrite || f == Fault::CrashAfterServerApplied || f == Fault::CrashAfterJournalDelete;
}
bool Answered(Fault f) {
    return f == Fault::None || f == Fault::DuplicateDelivery || f == Fault::SessionHealedRerun ||
           f == Fault::MistypedAnswer;
}
bool Refused(Fault f) { return f == Fault::Refused4xx || f == Fault::ClockSkew; }
// The server applied the diff but nobody learnt it in time.
bool AppliedUnseen(Fault f) {
    return f == Fault::AnswerLost || f == Fault::DroppedMidAnswer || f == Fault::MalformedAnswer ||
           f == Fault::RefundLostThenReboot || f == Fault::CrashAfterServerApplied;
}

struct Effect {
    int32_t ImmediateCoin = 0;
    int32_t DeferredCoin = 0;
    int32_t DeferredGem = 0;
    bool GrantOnly = false;
    bool Card = false;
};

Effect EffectOf(Op op) {
    switch (op) {
        case Op::Use: return {-10, 0, 0, false, false};
        case Op::Add: return {7, 0, 0, true, false};
        case Op::ApplyObtainables: return {5, 0, 0, true, true};
        case Op::SettleDeferred: return {0, -3, 5, false, false};
        case Op::TrainingBatch: return {0, -3, 0, false, false};
        case Op::OfflineSpend: return {0, -4, 0, false, false};
    }
    return {};
}

class ConservationTest : public LedgerTest, public ::testing::WithParamInterface<std::tuple<Op, Fault>> {
protected:
    void Save() {
        saved_ = currency_->ToJson();
        savedCards_ = applier_->Cards;
    }
    void Reboot() {
        files_.Recover();
        Build(saved_);
        applier_->Cards = savedCards_;
    }
    void ExpectBalanced(const char* when) {
        SCOPED_TRACE(when);
        for (int32_t id : {kCoin, kGem}) {
            EXPECT_EQ(Count(id), server_.Counts[id] + Unsettled(id)) << "item " << id;
        }
    }

    std::string saved_;
    std::map<std::string, int32_t> savedCards_;
};

TEST_P(ConservationTest, HoldsAfterTheFaultAndAfterTheNextBoot) {
    const auto [op, fault] = GetParam();
    const Effect effect = EffectOf(op);
    Seed(kCoin, 100);
    Seed(kGem, 20);

    // The deferred changes the operation settles happened before it, and were saved.
    if (op == Op::SettleDeferred) {
        ASSERT_TRUE(Await(ledger_->AddDeferredAsync(C(kGem), 5, "training", "")));
        ASSERT_TRUE(Await(ledger_->UseDeferredAsync(C(kCoin), 3, "training", "")));
    } else if (op == Op::TrainingBatch) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Await(ledger_->UseDeferredAsync(C(kCoin), 1, "training_upgrade", "Atk")));
    } else if (op == Op::OfflineSpend) {
        transport_.IsOnline = false;
        ASSERT_TRUE(Await(ledger_->UseAsync(C(kCoin), 4, "sweep", "")));
        transport_.IsOnline = true;
    }
    Save();

    transport_.Plan = PlanOf(fault);
    bool crashed = false;
    std::optional<bool> ok;
    try {
        switch (op) {
            case Op::Use: ok = Await(ledger_->UseAsync(C(kCoin), 10, "buddy_level_up", "B1")); break;
            case Op::Add: ok = Await(ledger_->AddAsync(C(kCoin), 7, "tutorial_grant", "")); break;
            case Op::ApplyObtainables: {
                std::vector<text::ObtainableItem> items{text::CurrencyObtain("Coin", 5), text::CardObtain("C1", 1)};
                ok = Await(ledger_->ApplyObtainablesAsync(items, "encyclopedia", "M1", {}));
                break;
            }
            default: ok = Await(ledger_->SettleAsync()) == SettleOutcome::Settled; break;
        }
    } catch (const SimulatedCrash&) {
        crashed = true;
    }
    EXPECT_EQ(crashed, fault == Fault::CrashAfterJournalWrite || fault == Fault::CrashAfterServerApplied);
    const bool undecided = (fault == Fault::RefundLostThenReboot || fault == Fault::KickInProgress) && !effect.GrantOnly;
    if (!crashed) {
        EXPECT_EQ(*ok, Answered(fault) || fault == Fault::CrashAfterJournalDelete);
        EXPECT_EQ(JournalExists(), undecided);
        if (!undecided) ExpectBalanced("after the operation");
    } else {
        EXPECT_TRUE(JournalExists());
    }

    if (IsCrash(fault)) {
        Reboot();  // the record as saved before the operation
    } else {
        Save();
        Reboot();
    }
    transport_.Plan.clear();
    Await(ledger_->InitializeAsync());
    EXPECT_FALSE(JournalExists());
    ExpectBalanced("after the boot");
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Settled);
    EXPECT_EQ(Unsettled(kCoin), 0);
    EXPECT_EQ(Unsettled(kGem), 0);
    ExpectBalanced("after the last settlement");

    for (const auto& [id, times] : server_.Applied) EXPECT_LE(times, 1) << id;

    // What the player holds: the immediate effect when the diff stands (a grant of unknown fate
    // stands where it arrived), the deferred changes always, except that a refused diff gives
    // its deferred spends back.
    const bool stands = Answered(fault) || fault == Fault::CrashAfterJournalDelete ||
                        (AppliedUnseen(fault) && effect.GrantOnly);
    int64_t coin = 100 + (stands ? effect.ImmediateCoin : 0) + (Refused(fault) ? 0 : effect.DeferredCoin);
    int64_t gem = 20 + effect.DeferredGem;
    // Known limit: a crash after a settled diff and before the profile save loses the record's
    // change, here the taking of the pending amounts, which are then sent a second time.
    if (fault == Fault::CrashAfterJournalDelete) {
        coin += effect.DeferredCoin;
        gem += effect.DeferredGem;
    }
    EXPECT_EQ(server_.Counts[kCoin], coin);
    EXPECT_EQ(server_.Counts[kGem], gem);
    const bool cardHeld = effect.Card && Answered(fault);
    EXPECT_EQ(applier_->Cards["C1"], cardHeld ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ConservationTest,
    ::testing::Combine(::testing::Values(Op::Use, Op::Add, Op::ApplyObtainables, Op::SettleDeferred, Op::TrainingBatch,
                                         Op::OfflineSpend),
                       ::testing::Values(Fault::None, Fault::Refused4xx, Fault::Error500BeforeApply, Fault::AnswerLost,
                                         Fault::DroppedMidAnswer, Fault::DuplicateDelivery, Fault::RefundLostThenReboot,
                                         Fault::CrashAfterJournalWrite, Fault::CrashAfterServerApplied,
                                         Fault::CrashAfterJournalDelete, Fault::SessionHealedRerun, Fault::KickInProgress,
                                         Fault::ClockSkew, Fault::MalformedAnswer, Fault::MistypedAnswer)),
    [](const auto& info) {
        return std::string(OpName(std::get<0>(info.param))) + "_" + FaultName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace cb::services::testing

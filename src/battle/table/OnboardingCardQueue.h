#pragma once
// The scripted draw order of a guided battle: the card codes of its scenario in row order. While
// codes remain, the hand draws these cards first (a code missing from the draw pile is skipped
// with an error line) and the draw pile is not shuffled; once they are used up the hand draws
// in its seeded order again.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "battle/table/CardTablePorts.h"

namespace cb::battle {

class OnboardingCardQueue final : public IScriptedDrawQueue {
public:
    OnboardingCardQueue(std::string scenarioId, std::vector<std::string> cardCodes)
        : scenarioId_(std::move(scenarioId)), codes_(std::move(cardCodes)) {}

    bool IsActive() const override { return next_ < codes_.size(); }
    // The next code into out; false (out untouched) once the queue is used up.
    bool TryDequeue(std::string& out);
    std::optional<std::string> NextCode() override;
    std::string ScenarioId() const override { return scenarioId_; }
    size_t Remaining() const { return codes_.size() - next_; }

private:
    std::string scenarioId_;
    std::vector<std::string> codes_;
    size_t next_ = 0;
};

}  // namespace cb::battle

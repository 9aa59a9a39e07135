#include "app/BattleLogPrinter.h"

#include <ostream>

namespace cb::app {

BattleLogPrinter::BattleLogPrinter(std::ostream& out, std::string indent, std::function<int32_t()> turn)
    : out_(out), indent_(std::move(indent)), turn_(std::move(turn)) {}

void BattleLogPrinter::Follow(domain::IBattleLogService& log) {
    log_ = &log;
    seen_ = log.Entries().size();
    added_ = log.OnEntryAdded.Subscribe([this](const domain::BattleLogEntry& entry) { Added(entry); });
}

void BattleLogPrinter::Added(const domain::BattleLogEntry& entry) {
    const size_t count = log_->Entries().size();
    if (count <= seen_) {
        // The log was reset for the next battle: the last one's lines were printed before it.
        pending_.clear();
        printedTurn_ = -1;
    }
    seen_ = count;
    pending_.push_back({&entry, {}, turn_ ? turn_() : 0});
    if (entry.Kind != domain::BattleLogEntryKind::Divider) return;
    // Every line before a divider is final, and the divider itself.
    Print(pending_.size());
}

void BattleLogPrinter::Note(std::string line) {
    pending_.push_back({nullptr, std::move(line), turn_ ? turn_() : 0});
    // A note after final lines only can go at once; otherwise it waits behind the open line.
    bool onlyNotes = true;
    for (const Item& item : pending_) onlyNotes = onlyNotes && item.Entry == nullptr;
    if (onlyNotes) Print(pending_.size());
}

void BattleLogPrinter::Flush() { Print(pending_.size()); }

void BattleLogPrinter::Print(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Item& item = pending_[i];
        if (item.Turn != printedTurn_) {
            printedTurn_ = item.Turn;
            out_ << indent_ << "turn " << item.Turn << "\n";
        }
        out_ << indent_ << "  " << (item.Entry ? item.Entry->Text() : item.Note) << "\n";
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace cb::app

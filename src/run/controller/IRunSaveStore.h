#pragma once
// Where the run save text is kept (the dungeon save service's part of the player's progress
// record). Every save carries the run's save sequence number: a store never lets an older
// snapshot replace a newer one, whatever order the saves complete in.

#include <cstdint>
#include <optional>
#include <string>

namespace cb::run {

class IRunSaveStore {
public:
    virtual ~IRunSaveStore() = default;
    // False when the text was not kept (the previous text stays).
    virtual bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) = 0;
    virtual std::optional<std::string> Load() const = 0;
    virtual void Delete() = 0;
    // The sequence number of the kept text (-1: none, or kept by an earlier process); a run
    // resumed from the text numbers its saves after it.
    virtual int64_t LastSequence() const = 0;
};

// The in-process stand-in of the dungeon save service.
class InProcessRunSaveStore final : public IRunSaveStore {
public:
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override;
    std::optional<std::string> Load() const override { return text_; }
    void Delete() override {
        text_.reset();
        sequence_ = -1;
    }
    int64_t LastSequence() const override { return sequence_; }
    // Puts a text as if an earlier process had saved it.
    void Preload(std::string text) {
        text_ = std::move(text);
        sequence_ = -1;
    }
    int32_t SaveCount() const { return saves_; }

private:
    std::optional<std::string> text_;
    int64_t sequence_ = -1;
    int32_t saves_ = 0;
};

}  // namespace cb::run

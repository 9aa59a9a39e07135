#pragma once
// Where the run save text is kept (the dungeon save service's part of the player's progress
// record). Every save carries the run's save sequence number: a store never lets an older
// snapshot replace a newer one, whatever order the saves complete in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "domain/dungeon/ProceduralMapSaveData.h"

namespace cb::run {

class IRunSaveStore {
public:
    virtual ~IRunSaveStore() = default;
    // False when the text was not kept (the previous text stays).
    virtual bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) = 0;
    // The save as its record: a store that keeps the text to itself may format it only when it
    // is read. By default the record is formatted at once and saved as its text.
    virtual bool SaveRecord(domain::ProceduralMapSaveData record, int64_t sequence, const std::string& appVersion) {
        return Save(record.ToJson(), sequence, appVersion);
    }
    // The save as its record, handed over with its storage: a store that keeps records may take
    // the record and leave in its place one it kept before (what that holds then is no save's) or
    // none, so a caller saving again refills storage that has grown already. By default the
    // record is formatted and saved as its text and stays with the caller. The record is not null.
    virtual bool ExchangeRecord(std::unique_ptr<domain::ProceduralMapSaveData>& record, int64_t sequence,
                                const std::string& appVersion) {
        return Save(record->ToJson(), sequence, appVersion);
    }
    virtual std::optional<std::string> Load() const = 0;
    virtual void Delete() = 0;
    // The sequence number of the kept text (-1: none, or kept by an earlier process); a run
    // resumed from the text numbers its saves after it.
    virtual int64_t LastSequence() const = 0;
};

// The in-process stand-in of the dungeon save service. A save given as its record is kept as
// the record and formatted when first read: a simulated run saves after every room and reads
// its save only when it resumes.
class InProcessRunSaveStore final : public IRunSaveStore {
public:
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override;
    bool SaveRecord(domain::ProceduralMapSaveData record, int64_t sequence, const std::string& appVersion) override;
    bool ExchangeRecord(std::unique_ptr<domain::ProceduralMapSaveData>& record, int64_t sequence,
                        const std::string& appVersion) override;
    std::optional<std::string> Load() const override;
    void Delete() override {
        text_.reset();
        record_.reset();
        sequence_ = -1;
    }
    int64_t LastSequence() const override { return sequence_; }
    // Puts a text as if an earlier process had saved it.
    void Preload(std::string text) {
        text_ = std::move(text);
        record_.reset();
        sequence_ = -1;
    }
    int32_t SaveCount() const { return saves_; }

private:
    bool Refuses(int64_t sequence) const;

    // The kept save: its text, or its record until the text is read (never both).
    mutable std::optional<std::string> text_;
    mutable std::unique_ptr<domain::ProceduralMapSaveData> record_;
    int64_t sequence_ = -1;
    int32_t saves_ = 0;
};

}  // namespace cb::run

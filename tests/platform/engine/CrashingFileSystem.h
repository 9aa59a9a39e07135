#pragma once
// An in-memory file system that models what survives a power loss: file contents survive as of
// their last Sync, directory entries (creations, renames, removals) as of the last
// SyncDirectory. Every mutating step is numbered; a test can make step N fail (the call returns
// false and the program goes on) or crash (a write is half done, nothing else of that step
// happens, every later call fails), then Recover() and read what is left.

#include <map>
#include <memory>
#include <string>

#include "platform/engine/IFileSystem.h"

namespace cb::engine::test {

class CrashingFileSystem final : public IFileSystem {
public:
    struct Inode {
        std::string Data;
        std::string Synced;
    };
    using Names = std::map<std::string, std::shared_ptr<Inode>>;

    int Steps() const { return steps_; }
    void FailAtStep(int step) { failAt_ = step; }
    void CrashAtStep(int step) { crashAt_ = step; }
    bool Crashed() const { return crashed_; }

    // Power comes back: unsynced content and directory changes are gone.
    void Recover() {
        Names survived;
        for (auto& [name, inode] : durable_) {
            inode->Data = inode->Synced;
            survived[name] = inode;
        }
        names_ = survived;
        crashed_ = false;
        failAt_ = crashAt_ = 0;
    }
    // Puts a file in place as if it had been written and synced long ago.
    void Seed(const std::string& path, const std::string& content) {
        auto inode = std::make_shared<Inode>(Inode{content, content});
        names_[path] = inode;
        durable_[path] = inode;
    }
    const Names& Files() const { return names_; }

    std::optional<std::string> ReadFile(const std::filesystem::path& path) override {
        if (crashed_) return std::nullopt;
        auto it = names_.find(path.string());
        if (it == names_.end()) return std::nullopt;
        return it->second->Data;
    }
    bool Exists(const std::filesystem::path& path) override { return !crashed_ && names_.count(path.string()) > 0; }

    std::unique_ptr<IWritableFile> CreateFile(const std::filesystem::path& path) override {
        if (!Step()) return nullptr;
        auto inode = std::make_shared<Inode>();
        names_[path.string()] = inode;
        return std::make_unique<File>(*this, inode);
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (!Step()) return false;
        auto it = names_.find(from.string());
        if (it == names_.end()) return false;
        names_[to.string()] = it->second;
        names_.erase(it);
        return true;
    }
    bool Remove(const std::filesystem::path& path) override {
        if (!Step()) return false;
        return names_.erase(path.string()) > 0;
    }
    bool SyncDirectory(const std::filesystem::path&) override {
        if (!Step()) return false;
        durable_ = names_;
        return true;
    }
    bool CreateDirectories(const std::filesystem::path&) override { return !crashed_; }

private:
    class File final : public IWritableFile {
    public:
        File(CrashingFileSystem& fs, std::shared_ptr<Inode> inode) : fs_(fs), inode_(std::move(inode)) {}
        bool Write(std::string_view data) override {
            if (fs_.crashAt_ == fs_.steps_ + 1 && !fs_.crashed_) {
                inode_->Data.append(data.substr(0, data.size() / 2));  // torn
            }
            if (!fs_.Step()) return false;
            inode_->Data.append(data);
            return true;
        }
        bool Sync() override {
            if (!fs_.Step()) return false;
            inode_->Synced = inode_->Data;
            return true;
        }
        bool Close() override { return fs_.Step(); }

    private:
        CrashingFileSystem& fs_;
        std::shared_ptr<Inode> inode_;
    };

    // Counts a mutating step; false when it fails or the machine is down.
    bool Step() {
        if (crashed_) return false;
        ++steps_;
        if (steps_ == crashAt_) {
            crashed_ = true;
            return false;
        }
        return steps_ != failAt_;
    }

    Names names_;
    Names durable_;
    int steps_ = 0;
    int failAt_ = 0;
    int crashAt_ = 0;
    bool crashed_ = false;
};

}  // namespace cb::engine::test

#pragma once
// Reads the seed corpus of a fuzz target so a GoogleTest can replay it on every test run.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace cb::testsupport {

struct CorpusFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

// Every file of fuzz/<target>/corpus in the source tree, sorted by name. Fails the calling
// test when the directory is missing or empty (a replay of nothing would prove nothing).
std::vector<CorpusFile> LoadCorpus(const std::string& target);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
// Writes the text as the whole file, making its folders first.
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// A fresh empty directory under the system's temporary folder, removed when dropped.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace cb::testsupport

/*
 * Gives tests their file access: reading and writing whole files, loading a seed corpus in a fixed
 * order, and a temporary folder that lives as long as its object.
 */
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "support/SourceTree.h"

namespace cb::testsupport {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<CorpusFile> LoadCorpus(const std::string& target) {
    const std::filesystem::path dir = std::filesystem::path(SourceDir()) / "fuzz" / target / "corpus";
    std::vector<CorpusFile> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // check below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        files.push_back(CorpusFile{entry.path().filename().string(), ReadFileBytes(entry.path())});
    }
    // Directory order is unspecified, so sorting keeps replays in the same order.
    std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.Name < b.Name; });
    EXPECT_FALSE(files.empty()) << "no seed corpus at " << dir;
    return files;
}

TempDir::TempDir() {
    // The counter separates folders within one process, the random number those of different
    // processes.
    static std::atomic<int> counter{0};
    std::random_device device;
    path_ = std::filesystem::temp_directory_path() /
            ("cardbattle-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace cb::testsupport

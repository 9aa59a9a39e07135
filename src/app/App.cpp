#include "app/App.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "core/lz4/LZ4SizePrefixedBlock.h"

namespace cb::app {
namespace {

constexpr const char* kUsage =
    "usage: cardbattle                      show what this build can do\n"
    "       cardbattle lz4-pack IN OUT      write IN as a size-prefixed LZ4 block\n"
    "       cardbattle lz4-unpack IN OUT    decode a size-prefixed LZ4 block\n";

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Lz4(bool pack, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << kUsage;
        return 2;
    }
    std::vector<uint8_t> input;
    if (!ReadAll(args[1], input)) {
        err << "cardbattle: cannot read " << args[1] << "\n";
        return 1;
    }
    using Block = cb::core::LZ4SizePrefixedBlock;
    const auto result = pack ? Block::Compress(input) : Block::Decompress(input);
    if (result.empty()) {
        err << "cardbattle: " << (pack ? "nothing to pack (empty or above 128 MiB): " : "not a valid block: ")
            << args[1] << "\n";
        return 1;
    }
    if (!WriteAll(args[2], result)) {
        err << "cardbattle: cannot write " << args[2] << "\n";
        return 1;
    }
    out << args[1] << " (" << input.size() << " bytes) -> " << args[2] << " (" << result.size() << " bytes)\n";
    return 0;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        out << "cardbattle " << CB_APP_VERSION << "\n"
            << "This build holds the core utilities only; there is no game loop yet.\n"
            << "It can pack and unpack the size-prefixed LZ4 blocks that carry the game's tables.\n\n"
            << kUsage;
        return 0;
    }
    if (args[0] == "lz4-pack") return Lz4(true, args, out, err);
    if (args[0] == "lz4-unpack") return Lz4(false, args, out, err);
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage;
        return 0;
    }
    err << "cardbattle: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace cb::app

#pragma once
// What the backend serves from a content build: the game table payload and the language table
// (each the size-prefixed LZ4 block the shipped table database holds) with their versions, and
// the rows the server rules read: server items (starting counts, server-only items) and the
// server shop (what a purchase consumes and grants).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/io/BackendProtocolSettings.h"

namespace cb::backend {

struct ItemLine {
    int32_t ItemId = 0;
    int64_t Count = 0;
};

struct ServerItemInfo {
    int32_t ItemId = 0;
    std::string CodeName;
    int64_t InitCount = 0;
    // Granted only by the server itself (mail, coupons, the shop): a client's diff may not
    // reward it.
    bool ServerOnly = false;
};

struct ServerShopInfo {
    std::string Id;
    std::vector<ItemLine> Consumes;
    std::vector<ItemLine> Rewards;
};

struct BackendContent {
    int32_t SpecVersion = 0;
    int32_t LanguageVersion = 0;
    std::vector<uint8_t> SpecBlock;      // size-prefixed LZ4 block of the MessagePack payload
    std::vector<uint8_t> LanguageBlock;  // size-prefixed LZ4 block of the language JSON
    std::map<int32_t, ServerItemInfo> Items;
    std::map<std::string, ServerShopInfo> Shop;
    platform::io::BackendProtocolSettings Labels;

    // The server item category that marks a server-only item.
    static constexpr const char* ServerOnlyCategory = "ServerOnly";

    // Reads DIR/specdata (the content builder's table database) and DIR/BackendProtocol.json
    // (defaults when the file is absent). Throws std::runtime_error naming what is missing or
    // unreadable.
    static BackendContent Load(const std::string& dir);
    // The rows and versions of a game payload block (tests build their own).
    static BackendContent FromBlocks(int32_t specVersion, std::vector<uint8_t> specBlock, int32_t languageVersion,
                                     std::vector<uint8_t> languageBlock);
};

}  // namespace cb::backend

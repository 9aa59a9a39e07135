/*
 * Turns the shipped table database, or table blocks already in memory, into the item and shop
 * lookups of the local backend. Load reads the game and language payloads with their versions from
 * the database and hands them to FromBlocks, which keeps both blocks as they came and decodes just
 * the game one. Shop rows name their cost and reward lines by id, and these are resolved while
 * loading, so a broken reference stops the load with an exception. Load adds the labels last, when
 * their file exists.
 */
#include "BackendContent.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/io/Collection.h"
#include "platform/io/DocumentStore.h"
#include "tables/payload/SpecPayloadDecoder.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/store/SpecDBExtension.h"
#include "tables/store/SpecDbKeySettings.h"
#include "tables/store/ShippedSpecRecords.h"

namespace cb::backend {

namespace {

using tables::SpecEnvironment;
using tables::SpecPlatform;

// Looks each id up by a linear search of rows and takes the first match. The result follows the
// order of ids, so an id listed twice gives two lines, and an empty list gives none. shopId serves
// the error text alone.
std::vector<ItemLine> ShopLines(const tables::TableTextList& ids, const auto& rows, const std::string& shopId) {
    std::vector<ItemLine> lines;
    for (const auto& id : ids) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.Id.view() == id.view(); });
        if (it == rows.end()) {
            throw std::runtime_error("[BackendContent] Server shop row " + shopId + " names a missing line " + id.str());
        }
        lines.push_back(ItemLine{static_cast<int32_t>(it->ItemId), static_cast<int64_t>(it->ItemCount)});
    }
    return lines;
}

}  // namespace

BackendContent BackendContent::FromBlocks(int32_t specVersion, std::vector<uint8_t> specBlock, int32_t languageVersion,
                                          std::vector<uint8_t> languageBlock) {
    BackendContent content;
    content.SpecVersion = specVersion;
    content.LanguageVersion = languageVersion;
    content.SpecBlock = std::move(specBlock);
    content.LanguageBlock = std::move(languageBlock);
    // Reads the member, since specBlock was moved from above. The language block is not unpacked
    // here, so an empty one is accepted.
    const auto payload = core::LZ4SizePrefixedBlock::Decompress(content.SpecBlock);
    const tables::SpecRowSet rows = tables::SpecPayloadDecoder::Decode(payload);
    for (const auto& row : rows.ServerItem) {
        ServerItemInfo item;
        item.ItemId = static_cast<int32_t>(row.ItemId);
        item.CodeName = row.CodeName.str();
        // The column is a list, of which the first entry counts: {5, 9} gives 5, an empty list 0.
        item.InitCount = row.InitCount.empty() ? 0 : *row.InitCount.begin();
        item.ServerOnly = row.Category.view() == ServerOnlyCategory;
        // A later row with the same ItemId replaces the earlier one.
        content.Items[item.ItemId] = item;
    }
    for (const auto& row : rows.ServerShop) {
        ServerShopInfo shop;
        shop.Id = row.Id.str();
        // shop.Id has to be set by now, as ShopLines names it when a line is missing.
        shop.Consumes = ShopLines(row.Consumes, rows.ServerShopConsume, shop.Id);
        shop.Rewards = ShopLines(row.Rewards, rows.ServerShopReward, shop.Id);
        content.Shop[shop.Id] = std::move(shop);
    }
    return content;
}

BackendContent BackendContent::Load(const std::string& dir) {
    const std::filesystem::path database = std::filesystem::path(dir) / "specdata";
    if (!std::filesystem::exists(database)) {
        throw std::runtime_error("[BackendContent] No table database at " + database.string());
    }
    platform::io::OpenOptions options;
    options.ReadOnly = true;
    options.Password = tables::SpecDbKeySettings::DefaultShippedDbPassword();
    auto store = platform::io::DocumentStore::Open(database, std::move(options));
    // One filter serves both lookups, so the version and the bytes are picked by the same
    // environment and platform.
    const auto filter = tables::SpecDBExtension::GameFilter(SpecEnvironment::Prod, SpecPlatform::Google);
    const auto gameInfo = store->GetCollection(tables::DBSpecGameMsgPackInfo::Schema()).FindOne(filter);
    const auto gameBinary = store->GetCollection(tables::DBSpecGameMsgPackBinary::Schema()).FindOne(filter);
    if (!gameInfo || !gameBinary) throw std::runtime_error("[BackendContent] The table database holds no game payload");
    const auto languageFilter =
        tables::SpecDBExtension::SpecFilter(SpecEnvironment::Prod, tables::SpecType::Language, std::nullopt);
    const auto languageInfo = store->GetCollection(tables::DBSpecInfo::Schema()).FindOne(languageFilter);
    const auto languageBinary = store->GetCollection(tables::DBSpecBinary::Schema()).FindOne(languageFilter);
    // The game payload is required, but the language one is optional: without its documents the
    // version is 0 and the block empty.
    BackendContent content = FromBlocks(
        tables::DBSpecGameMsgPackInfo::FromDocument(*gameInfo).Version,
        tables::DBSpecGameMsgPackBinary::FromDocument(*gameBinary).BinaryData,
        languageInfo ? tables::DBSpecInfo::FromDocument(*languageInfo).Version : 0,
        languageBinary ? tables::DBSpecBinary::FromDocument(*languageBinary).BinaryData : std::vector<uint8_t>{});
    store->Close();
    const std::filesystem::path labels = std::filesystem::path(dir) / std::string(platform::io::BackendProtocolSettings::FileName);
    // Without this file the labels stay as BackendContent initialises them; a file that is there
    // but fails to load is an error.
    if (std::filesystem::exists(labels)) {
        auto read = platform::io::BackendProtocolSettings::Load(labels.string());
        // The server's start-up refuses with this, naming the content folder.
        if (!read.Ok()) throw std::runtime_error(read.Error);
        content.Labels = std::move(read.Value);
    }
    return content;
}

}  // namespace cb::backend

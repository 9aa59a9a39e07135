// catalog_builder [--built DIR] CONTENT_DIR OUTPUT_DIR [PREFAB_FOLDER...]: writes
// OUTPUT_DIR/content_catalog.json from the content folder and its labels.json, with the atlases
// the content build drew into DIR; exits 1 with file and line on a mistake.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/CatalogBuilder.h"

int main(int argc, char** argv) {
    std::string built;
    if (argc >= 3 && std::string(argv[1]) == "--built") {
        built = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: catalog_builder [--built DIR] CONTENT_DIR OUTPUT_DIR [PREFAB_FOLDER...]\n");
        return 2;
    }
    const std::vector<std::string> prefabFolders(argv + 3, argv + argc);
    const cb::platform::assets::CatalogBuild build = cb::platform::assets::BuildContentCatalog(argv[1], prefabFolders, built);
    for (const std::string& w : build.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const std::string& e : build.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!build.Ok()) return 1;
    std::filesystem::create_directories(argv[2]);
    const std::filesystem::path out = std::filesystem::path(argv[2]) / cb::platform::assets::AssetSystem::CatalogFile;
    const std::filesystem::path tmp = out.string() + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file << build.catalog.ToJson();
        if (!file.flush()) {
            std::fprintf(stderr, "error: %s: cannot be written\n", tmp.string().c_str());
            return 1;
        }
    }
    std::filesystem::rename(tmp, out);
    return 0;
}

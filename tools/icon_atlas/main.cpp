// icon_atlas CONTENT_DIR OUTPUT_DIR: draws the icon atlases of CONTENT_DIR/icons/manifest.json
// into OUTPUT_DIR (only those whose inputs changed), then checks every asset address the content
// names; exits 1 naming each file and address that is wrong.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AssetAddressCheck.h"
#include "IconAtlasBuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_atlas CONTENT_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path content = argv[1], output = argv[2];
    const cb::content::IconBuild build = cb::content::BuildIconAtlases(content, output);
    for (const std::string& e : build.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    std::vector<std::string> manifestErrors;
    const cb::content::IconManifest manifest = cb::content::ReadIconManifest(content, manifestErrors);
    const cb::content::AddressCheck check = cb::content::CheckAssetAddresses(content, manifest);
    for (const std::string& e : check.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!build.Ok() || !check.errors.empty()) return 1;
    std::printf("icon_atlas: %d atlases drawn, %d unchanged\n", build.drawn, build.cached);
    return 0;
}

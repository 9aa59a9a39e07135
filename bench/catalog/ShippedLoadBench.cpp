// What the program does at start, on the shipped sample content: the shipped table database is
// opened from the data folder's copy, its payload decoded into a table set and the lookup built
// over it, until the lookup answers. The first start's copy into the data folder happens once,
// before the timed loop, as on every later start of the game.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/PosixFileSystem.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "tables/store/SpecDataResourceLoader.h"
#include "tables/store/SpecDbKeySettings.h"
#include "tables/store/StreamingDbLoader.h"

namespace {

using namespace cb;

void BM_ShippedContentToReadyLookup(benchmark::State& state) {
    cb::log::LogCapture quiet;
    std::string pattern = (std::filesystem::temp_directory_path() / "cb-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path data(pattern);
    platform::engine::PosixFileSystem fs;
    platform::engine::Application application({"0.0.0", "com.example.cardbattle.bench", data, CB_PACKAGE_DIR, false}, fs);
    auto shipped = std::make_unique<tables::SpecDataResourceLoader>(
        std::make_unique<tables::StreamingDbLoader>(application.PackagePath(), application.PersistentDataPath(),
                                                    application.Version(), application.Preferences()),
        tables::SpecDbKeySettings{});
    {
        catalog::SpecManager first({.Shipped = shipped.get()});
        first.Initialize();
        if (!first.LoadFromLocal()) state.SkipWithError("the shipped tables did not load");
    }
    size_t cards = 0;
    for (auto _ : state) {
        catalog::SpecManager service({.Shipped = shipped.get()});
        service.Initialize();
        if (!service.LoadFromLocal()) state.SkipWithError("the shipped tables did not load");
        cards = service.Lookup()->AllCards().size();
        benchmark::DoNotOptimize(cards);
    }
    state.counters["cards"] = static_cast<double>(cards);
    catalog::SpecCatalog::Bind(nullptr);
    shipped.reset();  // closes the database before its folder goes
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ShippedContentToReadyLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

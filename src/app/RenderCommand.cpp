/*
 * Draws one prefab or popup to a PNG file from the command line. The arguments become a
 * RenderRequest, the document is built into a fresh world, frames are ticked on a virtual clock,
 * and the result is rendered and saved. Problems in the content are printed and added up in
 * contentErrors without stopping the picture, and only decide the exit code at the end. Bad
 * arguments throw UsageError, while a failed rendering or an unwritable file returns kExitFailure.
 */
#include "app/RenderCommand.h"
#include "app/LogLanguage.h"
#include "app/UiStartup.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <ostream>

#include "ingame/card/CardPrefabComponents.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/device/DesktopScreen.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "text/language/LanguageDataParser.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::app {
namespace {

// The defaults stand for options that were not given: a 1080x2160 picture of the first frame, no
// safe area set, and the content taken from the command line's package folder.
struct RenderRequest {
    std::string Address;
    std::filesystem::path Out;
    int Width = 1080, Height = 2160;
    std::optional<platform::device::ScreenRect> SafeArea;
    double Time = 0;
    std::optional<std::filesystem::path> Content;
    bool Popup = false;  // the address is a popup key, opened through the popup service
    bool Placeholders = false;  // development: missing sprites drawn as labelled boxes
};

// Numbers separated by sep, all of them; UsageError naming the option otherwise.
std::vector<double> RenderNumbers(std::string_view option, const std::string& text, char sep, size_t count) {
    std::vector<double> out;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator find returns npos, and min turns that into the end of the
        // text. For "1080x2160" the first pass reads 0 to 4 and moves start to 5; the second reads
        // 5 to 9, the end, and the loop stops.
        const size_t end = std::min(text.find(sep, start), text.size());
        double v = 0;
        const auto r = std::from_chars(text.data() + start, text.data() + end, v);
        // The number must fill its whole part: "10px" stops at the p, short of the end, and is
        // turned down.
        if (r.ec != std::errc() || r.ptr != text.data() + end) break;
        out.push_back(v);
        start = end + 1;
        if (end == text.size()) break;
    }
    if (out.size() != count || start < text.size())
        throw UsageError(std::string(option) + ": '" + text + "' is not " + std::to_string(count) + " numbers separated by '" + sep + "'");
    return out;
}

RenderRequest ReadRenderRequest(const std::vector<std::string>& args) {
    RenderRequest r;
    std::vector<std::string> positional;
    bool hasOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out") {
            // OptionValue moves i on to the option's value, so the loop does not meet the value
            // again as a positional argument, and the messages below can quote it as args[i].
            r.Out = OptionValue(args, i, "a file");
            hasOut = true;
        } else if (a == "--size") {
            const auto v = RenderNumbers("--size", OptionValue(args, i, "WxH"), 'x', 2);
            // The range is tested before the casts, so a number too large for int never reaches
            // them. The casts then catch fractions: 1080.5 becomes 1080, which differs from it.
            if (v[0] < 1 || v[1] < 1 || v[0] > 8192 || v[1] > 8192 || v[0] != static_cast<int>(v[0]) || v[1] != static_cast<int>(v[1]))
                throw UsageError("--size: '" + args[i] + "' is not a whole width and height from 1 to 8192");
            r.Width = static_cast<int>(v[0]);
            r.Height = static_cast<int>(v[1]);
        } else if (a == "--safe-area") {
            const auto v = RenderNumbers("--safe-area", OptionValue(args, i, "X,Y,W,H"), ',', 4);
            if (v[2] < 0 || v[3] < 0) throw UsageError("--safe-area: a negative width or height");
            r.SafeArea = platform::device::ScreenRect{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
        } else if (a == "--time") {
            const auto v = RenderNumbers("--time", OptionValue(args, i, "seconds"), ',', 1);
            if (v[0] < 0 || v[0] > 3600) throw UsageError("--time: '" + args[i] + "' is not from 0 to 3600 seconds");
            r.Time = v[0];
        } else if (a == "--popup") {
            r.Popup = true;
        } else if (a == "--placeholders") {
            r.Placeholders = true;
        } else if (a == "--content") {
            r.Content = OptionValue(args, i, "a folder");
        } else if (a.starts_with("--")) {
            // Must stay behind the known options, since it catches whatever else starts with two
            // dashes. Anything left over counts as positional.
            throw UsageError("unknown option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty()) throw UsageError("render needs ADDRESS");
    NoMoreArguments(positional, 1);
    if (!hasOut) throw UsageError("render needs --out FILE");
    r.Address = positional[0];
    return r;
}

}  // namespace

std::map<std::string, std::string> ReadLanguageTexts(const std::filesystem::path& content, const std::string& locale) {
    std::ifstream in(content / "text" / "language.json", std::ios::binary);
    // A missing table is no error: with an empty map, every lookup misses and the keys themselves
    // are shown.
    if (!in) return {};
    std::stringstream whole;
    whole << in.rdbuf();
    std::map<std::string, std::string> texts;
    for (const auto& [key, row] : text::LanguageDataParser::Parse(whole.str(), "LocalizationTable")) {
        const auto cell = row.find(locale);
        // A row with no text in this language is left out and not stored as empty, so its key
        // stays visible in the picture instead of leaving a blank.
        if (cell != row.end() && cell->second && !cell->second->empty()) texts.emplace(key, *cell->second);
    }
    return texts;
}

int RenderCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const RenderRequest r = ReadRenderRequest(line.Args);
    const std::filesystem::path content = r.Content ? *r.Content : line.Options.Package;

    // Documents name the UI classes as the game's own do.
    for (const std::string& why : ui::RegisterUiPrefabComponents()) err << "render: " << why << "\n";
    for (const std::string& why : ui::RegisterRewardPrefabComponents()) err << "render: " << why << "\n";
    for (const std::string& why : ingame::RegisterCardPrefabComponents()) err << "render: " << why << "\n";
    for (const std::string& why : ingame::RegisterHudPrefabComponents()) err << "render: " << why << "\n";
    platform::device::DesktopScreen screen;
    screen.SetSize(r.Width, r.Height);
    screen.SetSafeArea(r.SafeArea);
    platform::engine::World world;
    InstallUiStartupHooks(world);
    platform::assets::PrefabContext context;
    // Documents come through the asset service over the content folder, as the game reads them.
    const managers::PackagedContent documents(content);
    // Holds documents by reference, as the text lookup below holds texts, so both must live as
    // long as the context and the popup documents that copy or use these functions.
    context.load = [&](const std::string& address) { return documents.ReadDocument(address); };
    context.screen = &screen;
    // Text keys show their text in the language asked for; a key the table lacks stays visible.
    const std::map<std::string, std::string> texts = ReadLanguageTexts(content, std::string(LanguageLocale(line.Options.Language)));
    context.text = [&texts](const std::string& key) -> std::optional<std::string> {
        const auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
    size_t contentErrors = 0;
    // The popup service and its documents live as long as the frames run.
    std::optional<ui::PrefabDocumentAssets> popupDocuments;
    // Declared after the world and the popup documents it works on, so it is destroyed before
    // them. Both optionals stay empty when a plain prefab is drawn.
    std::optional<ui::UIManager> popups;
    // Unbinds the popup service's access point before the service goes (declared after it).
    struct UnbindPopupService {
        ~UnbindPopupService() { ui::UIServiceAccess::Reset(); }
    };
    std::optional<UnbindPopupService> unbindPopups;
    if (r.Popup) {
        popupDocuments.emplace(world, context.load, &screen, context.text);
        // Tells the service whether a key has a document in the content folder. The address is
        // taken by value so that it lives in the coroutine's own frame.
        popups.emplace(world, *popupDocuments, [&](std::string address) -> platform::async::Task<bool> {
            co_return documents.Resolve(address).has_value();
        });
        // The helpers that reach the popup service through its access point (the ad toast, a
        // long press without a ring of its own) find this one while the frames run.
        ui::UIServiceAccess::Bind(&*popups);
        // Filled only once the service is bound, so a plain prefab run never resets an access
        // point it did not set.
        unbindPopups.emplace();
        // Opens as a screen opens it: the key resolved to its group, on the Middle layer.
        platform::async::Task<ui::UIPopup*> open = popups->ShowPopupAsync(r.Address, ui::CanvasOrderType::Middle, nullptr, {});
        for (const std::string& e : popupDocuments->Errors()) err << e << "\n";
        contentErrors = popupDocuments->Errors().size();
        // The result is read before any frame has run. An exception from the opening counts as one
        // content error, and rendering goes on with whatever the world holds.
        try {
            if (ui::UIPopup* popup = open.Result()) {
                const platform::ui::Canvas* canvas = popup->GetGameObject().GetComponent<platform::ui::Canvas>();
                out << "popup " << r.Address << " opened on the Middle layer (sorting order " << (canvas ? canvas->SortingOrder() : 0)
                    << ")\n";
            }
        } catch (const std::exception& e) {
            err << "render: " << e.what() << "\n";
            ++contentErrors;
        }
    } else {
        const platform::assets::PrefabBuild built = platform::assets::BuildPrefab(world, r.Address, context);
        for (const platform::assets::PrefabError& e : built.errors) err << e.Text() << "\n";
        contentErrors = built.errors.size();
    }

    std::vector<platform::ui::Canvas*> canvases;
    platform::ui::Canvas::SortingCanvases(world, canvases);
    // Done before the first tick, so that the first frame already sees the size asked for. Only
    // root canvases are given the screen's size.
    for (platform::ui::Canvas* c : canvases)
        if (c->IsRootCanvas()) c->SetScreenSize({static_cast<float>(r.Width), static_cast<float>(r.Height)});
    // Frames on a virtual clock: exactly 60 a second, up to the time asked for.
    const int frames = 1 + static_cast<int>(r.Time * 60.0 + 1e-9);
    // A time of 0.5 gives 1 + 30 = 31 frames, the last with f = 30 and so at exactly 0.5 seconds;
    // a time of 0 gives one frame. The small addition in the count keeps a product that lands just
    // under a whole number from losing a frame.
    for (int f = 0; f < frames; ++f) {
        FrameTime t;
        t.FrameCount = f;
        // Worked out from the frame's index and not summed up, so rounding errors do not build up
        // over a long run and the same arguments give the same clock.
        t.Time = t.UnscaledTime = t.RealTime = f / 60.0;
        // No time has passed before the first frame, so its delta is zero.
        t.DeltaTime = t.UnscaledDeltaTime = f == 0 ? 0.0f : 1.0f / 60.0f;
        world.Tick(t);
    }

    platform::render::Fonts fonts;
    platform::render::RenderOptions options;
    options.width = r.Width;
    options.height = r.Height;
    options.contentDir = content.string();
    options.placeholders = r.Placeholders;
    const platform::render::RenderResult result = platform::render::RenderToPixels(world, fonts, options);
    if (!result.error.empty()) {
        err << "render: " << result.error << "\n";
        // Without a picture there is nothing to save, so no file is written.
        return kExitFailure;
    }
    // A missing sprite is a content error; only a developer's --placeholders draws a box instead.
    for (const std::string& s : result.missingSprites)
        err << "render: sprite \"" << s << "\" not found" << (r.Placeholders ? ", drawn as a placeholder\n" : ", left out\n");
    // Two document errors and three missing sprites make 5, or 2 with --placeholders, although the
    // sprites are printed either way.
    if (!r.Placeholders) contentErrors += result.missingSprites.size();
    std::string error;
    if (!platform::render::SavePng(result.pixels, r.Out.string(), &error)) {
        err << "--out: " << r.Out.string() << ": cannot be written (" << error << ")\n";
        return kExitFailure;
    }
    out << r.Address << " -> " << r.Out.string() << " (" << r.Width << "x" << r.Height << ", " << frames << " frames, "
        << contentErrors << " content errors)\n";
    // The file has been written by now even when this reports content errors, so a non-zero exit
    // does not mean that there is no picture.
    return contentErrors == 0 ? 0 : kExitUsage;
}

}  // namespace cb::app

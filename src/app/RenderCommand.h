#pragma once
// `cardbattle render ADDRESS --out FILE [--size WxH] [--safe-area X,Y,W,H] [--time S]
// [--content DIR] [--popup] [--placeholders]`: builds the prefab document at ADDRESS (content/<ADDRESS>.json), runs its
// frames on a virtual clock (60 a second) up to S seconds (default 0: one frame), and draws it
// headless into the PNG FILE at the screen size (default 1080x2160) with the safe area (pixels
// from the bottom-left; default the whole screen). DIR is the content folder (default the
// packaged one, --package). With --popup ADDRESS is a popup key, opened through the popup
// service (its group folder found as the service finds it, the Middle layer); a key that opens
// nothing counts as a content error. Labels whose text is a key of DIR/text/language.json show
// its text in the language of the command line's --lang (English by default). A sprite that
// cannot be loaded is a content error and left out; --placeholders (for development) draws it
// as a grey box labelled with its address instead, and does not count it.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace cb::app {

inline constexpr std::string_view kRenderArguments = "ADDRESS --out FILE [--size WxH] [--safe-area X,Y,W,H] [--time S] [--content DIR] [--popup] [--placeholders]";

// The texts of the language table beside the documents (text/language.json) in one locale
// ("en-US"), by key; empty when the folder has no table, so the documents' texts show as they
// stand.
std::map<std::string, std::string> ReadLanguageTexts(const std::filesystem::path& content, const std::string& locale);

// Exit code 0; 2 when the document had errors (they are printed; the PNG is still written);
// 1 when the PNG cannot be written. A bad invocation throws UsageError.
int RenderCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app

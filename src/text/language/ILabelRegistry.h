#pragma once
// The rich-text labels that exist in memory, active or not, as the language switch sees them:
// their current text, whether they belong to a loaded scene (label templates that are assets
// only do not), and a way to set their text. The UI toolkit implements it.

#include <functional>
#include <string>
#include <string_view>

namespace cb::text {

class ILocalizedLabel {
public:
    virtual ~ILocalizedLabel() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual bool IsInLoadedScene() const = 0;
};

class ILabelRegistry {
public:
    virtual ~ILabelRegistry() = default;
    // Visits every label object once.
    virtual void ForEachLabel(const std::function<void(ILocalizedLabel&)>& visit) = 0;
};

}  // namespace cb::text

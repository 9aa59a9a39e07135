#include "text/localization/JsonText.h"

#include "text/localization/CompositeFormat.h"

namespace cb::text {

std::string JsonText::FloatText(double value) {
    auto text = CompositeFormat::FormatValue(FormatArg(value), "");
    return text ? *text : std::string();
}

}  // namespace cb::text

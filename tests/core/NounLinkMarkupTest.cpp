#include "core/markup/NounLinkMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace cb::core {
namespace {

TEST(NounLinkMarkupTest, LinkAndPlainMarkTheName) {
    EXPECT_EQ(NounLinkMarkup::Link("Fire Orb"), "<link=\"n\"><u><color=#FF8940FF>[Fire Orb]</color></u></link>");
    EXPECT_EQ(NounLinkMarkup::Plain("화염구"), "<color=#FF8940FF>[화염구]</color>");
    EXPECT_EQ(NounLinkMarkup::Link(""), "");
    EXPECT_EQ(NounLinkMarkup::Plain(""), "");
}

TEST(NounLinkMarkupTest, NamesCannotOpenOrCloseTags) {
    // A hostile or careless name tries to end the link early and colour the rest of the text.
    const std::string name = "</link><color=red>X";
    const std::string link = NounLinkMarkup::Link(name);
    EXPECT_EQ(link,
              "<link=\"n\"><u><color=#FF8940FF>[<noparse><</noparse>/link><noparse><</noparse>color=red>X]"
              "</color></u></link>");
    // The only unescaped "<" left are the markup's own tags: exactly one link closes.
    size_t closes = 0;
    for (size_t at = link.find("</link>"); at != std::string::npos; at = link.find("</link>", at + 1)) ++closes;
    EXPECT_EQ(closes, 1u);
    EXPECT_EQ(NounLinkMarkup::Plain("a<b"), "<color=#FF8940FF>[a<noparse><</noparse>b]</color>");
    // Dim never cuts into an escaped name.
    EXPECT_EQ(NounLinkMarkup::Dim(NounLinkMarkup::Plain("<color=#000>")),
              "[<noparse><</noparse>color=#000>]");
}

TEST(NounLinkMarkupTest, DimRemovesColourTagsOnly) {
    const std::string link = NounLinkMarkup::Link("Relic");
    EXPECT_EQ(NounLinkMarkup::Dim(link), "<link=\"n\"><u>[Relic]</u></link>");
    EXPECT_EQ(NounLinkMarkup::Dim("Deal <color=#E59C40FF>5</color> to <COLOR=red>x</color >"),
              "Deal 5 to <COLOR=red>x");
    EXPECT_EQ(NounLinkMarkup::Dim("<color>a</color><colorful>b"), "ab");
    EXPECT_EQ(NounLinkMarkup::Dim(""), "");
    EXPECT_EQ(NounLinkMarkup::Dim("no tags"), "no tags");
    EXPECT_EQ(NounLinkMarkup::Dim("broken <color=#FFF"), "broken <color=#FFF");
    EXPECT_EQ(NounLinkMarkup::Dim("\xFF<color=#1>\xC3"), "\xFF\xC3");  // not UTF-8: still handled
}

}  // namespace
}  // namespace cb::core

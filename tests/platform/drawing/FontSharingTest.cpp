// Fonts share their faces and their font files: however many fonts a program holds, each font
// file is mapped once, and identical requests get one face.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "drawing/Fonts.h"
#include "tessak/platform/wingdi.h"

namespace {

// The lines of the process's memory map that map a file under a fonts folder.
std::vector<std::string> FontMappings() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> files;
    for (std::string line; std::getline(maps, line);)
        if (const auto at = line.find('/');
            at != std::string::npos && line.find("/fonts/", at) != std::string::npos)
            files.push_back(line.substr(at));
    return files;
}

HFONT Font(int height, int weight, bool italic, const char* face) {
    return CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, face);
}

TEST(FontSharing, ThousandsOfFontsMapEachFontFileOnce) {
    const std::size_t before = FontMappings().size();
    std::vector<HFONT> fonts;
    for (int i = 0; i < 4000; ++i)
        fonts.push_back(Font(-(1 + i % 700), i % 3 == 0 ? FW_BOLD : FW_NORMAL, i % 5 == 0,
                             i % 2 ? "Sans" : "Mono"));
    const std::vector<std::string> mapped = FontMappings();
    EXPECT_EQ(mapped.size(), std::set<std::string>(mapped.begin(), mapped.end()).size())
        << "a font file mapped twice";
    EXPECT_LE(mapped.size(), before + 8);
    for (HFONT font : fonts)
        EXPECT_TRUE(DeleteObject(font));
}

TEST(FontSharing, IdenticalRequestsShareOneFaceHoweverManyCameBetween) {
    HFONT first = Font(-13, FW_NORMAL, false, "Sans");
    std::vector<HFONT> between;
    for (int i = 0; i < 200; ++i)
        between.push_back(Font(-(20 + i), FW_NORMAL, false, "Sans"));
    HFONT again = Font(-13, FW_NORMAL, false, "Sans");
    EXPECT_NE(tessak::platform::FaceOfFont(first), nullptr);
    EXPECT_EQ(tessak::platform::FaceOfFont(first), tessak::platform::FaceOfFont(again));
    for (HFONT font : between)
        DeleteObject(font);
    for (HFONT font : {first, again})
        DeleteObject(font);
}

} // namespace

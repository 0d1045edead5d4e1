/*
 * Checks that a window's surface can be saved as a PNG and that a failed save returns false, in
 * most cases with a particular last error. The round trip paints a known colour on each client
 * pixel, saves the surface, reads the file back through libpng and compares it with the same
 * formula. The refusals go from bad paths to an empty window, a foreign thread and lastly a
 * destroyed window, since the earlier checks need the window alive.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

struct Decoded {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
};

// Reads the header first for the size, then asks libpng for three bytes per pixel. A stride of 0
// means rows without padding, so the pixel at x, y starts at byte (y * width + x) * 3. Returns
// nothing when either step fails.
std::optional<Decoded> Decode(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // The size macro depends on the format, so the format must be set before this; 30 by 40 RGB
    // pixels would take 3600 bytes.
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + std::to_string(GetCurrentThreadId()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(&name)) + ".png"))
        .string();
}

TEST(Png, WritesTheSurfaceThatDecodesBackPixelForPixel) {
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_POPUP | WS_CAPTION, nullptr, {0, 0, 30, 40});
    // The size is asked for because a caption may take part of the window's height.
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // Red follows x and green follows y, so swapped channels or axes would show up in the
    // comparison.
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y)
            SetPixelV(dc, x, y, RGB(x * 8, y * 4, (x + y) % 256));
    ReleaseDC(window, dc);
    const std::string path = TempPath("surface");
    ASSERT_TRUE(SaveWindowSurfacePng(window, path.c_str()));
    auto decoded = Decode(path);
    // Removed before the checks below, since a failed ASSERT leaves the test at once.
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, client.right);
    ASSERT_EQ(decoded->height, client.bottom);
    for (int y = 0; y < decoded->height; ++y)
        for (int x = 0; x < decoded->width; ++x) {
            const png_byte* p =
                &decoded->rgb[static_cast<std::size_t>((y * decoded->width + x) * 3)];
            ASSERT_EQ(RGB(p[0], p[1], p[2]), RGB(x * 8, y * 4, (x + y) % 256)) << x << "," << y;
        }
    DestroyWindow(window);
}

TEST(Png, RefusesWhatCannotBeWritten) {
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 3, 3});
    EXPECT_FALSE(SaveWindowSurfacePng(window, "/nonexistent-dir/x.png"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A FIFO that nobody reads is refused at once rather than waited on.
    const std::string fifo = TempPath("fifo");
    // mkfifo fails when the name already exists, so a leftover is removed first.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(SaveWindowSurfacePng(window, fifo.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    unlink(fifo.c_str());
    HWND empty = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 0, 0});
    EXPECT_FALSE(SaveWindowSurfacePng(empty, TempPath("empty").c_str()));
    std::atomic<DWORD> error{0};
    // The last error belongs to the thread that made the call, so it is copied there and compared
    // after the join.
    PlatformThread other([&] {
        EXPECT_FALSE(SaveWindowSurfacePng(window, TempPath("foreign").c_str()));
        error = GetLastError();
    });
    ASSERT_TRUE(other.Join());
    EXPECT_EQ(error, ERROR_WINDOW_OF_OTHER_THREAD);
    DestroyWindow(window);
    DestroyWindow(empty);
    EXPECT_FALSE(SaveWindowSurfacePng(window, TempPath("stale").c_str()));
}

} // namespace

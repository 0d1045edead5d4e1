/*
 * Turns rows of 8-bit RGB into a PNG stream and back through libpng. Both directions hand libpng
 * an ErrorState, OnError and OnWarning, and an error jumps back to the setjmp set last, which
 * turns it into a plain false. Decoding checks the signature, then the header, then the pixel
 * count, and only then allocates and reads the rows, so a header that claims a huge picture costs
 * no memory for its pixels.
 */
#include "drawing/PngCodec.h"

#include <png.h>

#include <csetjmp>

namespace tessak::platform {
namespace {

struct ErrorState {
    char message[256] = {};
};

// libpng's errors come here; the words are kept and the jump goes back to the setjmp.
void OnError(png_structp png, png_const_charp text) {
    // The pointer is the `errors` given when the struct was created, so that object has to outlive
    // the struct. Words beyond 255 characters are cut. libpng does not allow an error handler to
    // return, hence the jump.
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text);
    png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a profile libpng dislikes) do not stop a picture; they are not
// printed either.
void OnWarning(png_structp, png_const_charp) {}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Without an `info` a null is passed in its place, so `png` is still freed when creating the
    // second struct failed.
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Reads the header and asks for 8-bit RGB whatever the file holds.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file) {
    // A jump may only go back into a function that is still running, so ReadHeader and ReadRows
    // each set their own target before their first libpng call.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    // The conversions must be asked for before png_read_update_info, which makes the channels and
    // bit depth DecodeRgbPng checks those of the converted rows.
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRows(png_structp png, BYTE* const* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, const_cast<png_bytepp>(rows));
    // Reads on to the end chunk, so a file cut off right after its pixels fails too.
    png_read_end(png, nullptr);
    return true;
}

// With a width of 2 the rows start at bytes 0, 6 and 12. The pointers hold only until `rgb` is
// resized.
std::vector<BYTE*> RowPointers(std::vector<BYTE>& rgb, int width, int height) {
    std::vector<BYTE*> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = rgb.data() + y * static_cast<std::size_t>(width) * 3;
    return rows;
}

} // namespace

bool EncodeRgbPng(std::FILE* file, int width, int height, BYTE* const* rows) {
    ErrorState errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // One branch cleans up after a missing info struct and after a later libpng error. `png` and
    // `info` do not change after the setjmp, so both still have their values when it returns a
    // second time.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool DecodeRgbPng(std::FILE* file, long long maxPixels, DecodedPng& decoded) {
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        decoded.problem = "not a PNG file";
        return false;
    }
    ErrorState errors;
    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
    if (!structs.png || !(structs.info = png_create_info_struct(structs.png))) return false;
    // These eight bytes are already read from the file, so libpng must not look for them again.
    png_set_sig_bytes(structs.png, sizeof signature);
    const bool header = ReadHeader(structs.png, structs.info, file);
    const auto width = static_cast<int>(png_get_image_width(structs.png, structs.info));
    const auto height = static_cast<int>(png_get_image_height(structs.png, structs.info));
    const bool rgb8 = png_get_channels(structs.png, structs.info) == 3 &&
                      png_get_bit_depth(structs.png, structs.info) == 8;
    if (!header || !rgb8) {
        decoded.problem = header ? "a pixel format that does not become 8-bit RGB" : errors.message;
        return false;
    }
    // Multiplied as long long, since 70000 x 70000 is 4,900,000,000 and would overflow a 32-bit
    // int.
    if (static_cast<long long>(width) * height > maxPixels) {
        decoded.tooLarge = true;
        decoded.problem = std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    decoded.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    const std::vector<BYTE*> rows = RowPointers(decoded.rgb, width, height);
    if (!ReadRows(structs.png, rows.data())) {
        decoded.problem = errors.message;
        return false;
    }
    decoded.width = width;
    decoded.height = height;
    return true;
}

} // namespace tessak::platform

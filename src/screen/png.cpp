// The pixel image of the screen as a PNG file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "screen/pcrt.h"

namespace tov::pcrt {

// False comes back when the file cannot be opened, when libpng fails and when the close fails;
// each of these paths also releases whatever was acquired before it.
bool WRITE_SCREEN_PNG(const char* file_name) {
  FILE* f = std::fopen(file_name, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row(IMAGE_W * 3);
  // libpng reports an error by jumping back here. The row buffer is built before this point, so
  // the jump skips no destructor and the return frees it normally.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, IMAGE_W, IMAGE_H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::uint8_t* image = PIXEL_IMAGE();
  for (int y = 0; y < IMAGE_H; ++y) {
    for (int x = 0; x < IMAGE_W; ++x) {
      const std::uint32_t rgb = PIXEL_RGB(image[y * IMAGE_W + x]);
      row[x * 3] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing writes out the last buffered bytes, so a full disk may show up only here.
  const bool ok = std::fclose(f) == 0;
  return ok;
}

}  // namespace tov::pcrt

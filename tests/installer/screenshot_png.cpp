// Turns the Wine walk-through's screenshots (24-bit bitmaps, as the driver writes them)
// into PNG files beside them.
//
//   screenshot_png <bitmap>...
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each bitmap named on the command line is read whole, its header checked, and its pixel rows
// handed to libpng from the last to the first, since the file stores them bottom-up. Only after a
// complete PNG is written does main delete the bitmap; a failure keeps it, is reported, and makes
// the exit status 1.
uint32_t Read32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Read16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool Convert(const std::string& bitmapPath) {
  std::ifstream in(bitmapPath, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
  // below exist.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  uint32_t offset = Read32(bytes, 10);
  int32_t width = static_cast<int32_t>(Read32(bytes, 18));
  int32_t height = static_cast<int32_t>(Read32(bytes, 22));
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || Read16(bytes, 28) != 24 ||
      Read32(bytes, 30) != 0) {
    return false;
  }
  // Rows are padded to four bytes: width 3 gives 9, rounded up to 12.
  std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
  // Subtracting after the first check avoids a sum that could wrap.
  if (offset > bytes.size() || bytes.size() - offset < rowBytes * height) return false;

  std::string pngPath = bitmapPath.substr(0, bitmapPath.rfind('.')) + ".png";
  FILE* out = std::fopen(pngPath.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here; a null info skips setjmp.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_bgr(png);
  png_write_info(png, info);
  for (int32_t y = height - 1; y >= 0; --y) png_write_row(png, bytes.data() + offset + rowBytes * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may fail to be written only at closing.
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (Convert(argv[i])) {
      std::remove(argv[i]);
    } else {
      std::fprintf(stderr, "screenshot_png: cannot convert %s\n", argv[i]);
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

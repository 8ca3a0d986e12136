// The splash picture as the build draws it: the web address and the two mail addresses lie
// inside the hot areas that the dialog lays over them, so that every character can be clicked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "installer/win32/splash_layout.h"

namespace {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  size_t pixels = 0;  // offset of the pixel rows
  size_t stride = 0;

  // Blue, green, red of the pixel (x, y), y counted from the top.
  const uint8_t* At(int x, int y) const {
    return bytes.data() + pixels + size_t(height - 1 - y) * stride + size_t(x) * 3;
  }
};

uint32_t Little(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

Bitmap ReadSplash() {
  Bitmap bitmap;
  std::ifstream in(NACRE_SPLASH_PICTURE, std::ios::binary);
  bitmap.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bitmap.bytes.size() < 54 || bitmap.bytes[0] != 'B' || bitmap.bytes[1] != 'M') return bitmap;
  bitmap.pixels = Little(bitmap.bytes, 10, 4);
  bitmap.width = int(Little(bitmap.bytes, 18, 4));
  bitmap.height = int(Little(bitmap.bytes, 22, 4));  // bottom-up rows
  bitmap.stride = (size_t(bitmap.width) * 3 + 3) & ~size_t{3};
  if (Little(bitmap.bytes, 28, 2) != 24 || bitmap.pixels + bitmap.stride * size_t(bitmap.height) > bitmap.bytes.size())
    bitmap.width = bitmap.height = 0;
  return bitmap;
}

// Link-coloured ink: far bluer than the picture's grey-blue background ever is.
bool IsLinkInk(const uint8_t* bgr) { return int(bgr[0]) - int(bgr[2]) >= 48; }

TEST(SplashPicture, AddressesLieInsideTheirHotAreas) {
  const Bitmap splash = ReadSplash();
  ASSERT_EQ(splash.width, 360);
  ASSERT_EQ(splash.height, 240);
  struct Area {
    const char* what;
    NacreSplashBox box;
  };
  const Area areas[] = {{"web address (1001)", NacreHotAreaInPixels(NACRE_HOT_WEB_AREA)},
                        {"information mail address (1002)", NacreHotAreaInPixels(NACRE_HOT_INFO_MAIL_AREA)},
                        {"service mail address (1003)", NacreHotAreaInPixels(NACRE_HOT_SERVICE_MAIL_AREA)}};
  for (const Area& area : areas) {
    SCOPED_TRACE(area.what);
    // The text drawn in the area's rows, wherever it runs along them.
    int first = splash.width, last = -1;
    for (int y = int(std::ceil(area.box.top)); y < int(area.box.bottom); ++y) {
      for (int x = splash.width / 2; x < splash.width; ++x) {
        if (!IsLinkInk(splash.At(x, y))) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    ASSERT_GE(last, 0) << "no text in the area's rows";
    EXPECT_GE(first, int(std::floor(area.box.left))) << "the text starts left of the area";
    EXPECT_LT(last, int(std::ceil(area.box.right))) << "the text runs " << last + 1 - area.box.right
                                                    << " pixels past the area's right edge";
    // Not shrunk beyond reading: the text spans most of its area.
    EXPECT_GT(last + 1 - first, (area.box.right - area.box.left) / 2);
  }
}

}  // namespace

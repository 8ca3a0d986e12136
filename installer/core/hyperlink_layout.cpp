#include "hyperlink_layout.h"

#include <cstdint>

// In 64 bits, then held to the 32-bit range: a text wider than any client area must not
// wrap the rectangle around.
static int32_t Clamp32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v); }

ControlRect HyperlinkTextRect(uint32_t style, int32_t clientRight, int32_t width, int32_t height) {
  int64_t left = 0;
  if (style & kHyperlinkStyleCenter) {
    left = (int64_t{clientRight} - width) / 2;
  } else if (style & kHyperlinkStyleRight) {
    left = int64_t{clientRight} - width;
  }
  return ControlRect{Clamp32(left), 0, Clamp32(left + width), height};
}

ControlPoint PointFromMouseParam(uint32_t lParam) {
  return ControlPoint{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16)};
}

bool RectContains(const ControlRect& rect, ControlPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

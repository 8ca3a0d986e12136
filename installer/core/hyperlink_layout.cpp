#include "hyperlink_layout.h"

ControlRect HyperlinkTextRect(uint32_t style, int32_t clientRight, int32_t width, int32_t height) {
  int32_t left = 0;
  if (style & kHyperlinkStyleCenter) {
    left = (clientRight - width) / 2;
  } else if (style & kHyperlinkStyleRight) {
    left = clientRight - width;
  }
  return ControlRect{left, 0, left + width, height};
}

ControlPoint PointFromMouseParam(uint32_t lParam) {
  return ControlPoint{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16)};
}

bool RectContains(const ControlRect& rect, ControlPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

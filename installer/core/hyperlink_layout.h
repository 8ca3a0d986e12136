// Geometry of the "Hyperlink" and "Hotarea" controls: where a hyperlink's text lies and
// whether a mouse point falls on a live area.
#pragma once

#include <cstdint>

// Style bits that align a hyperlink's text (the values of SS_CENTER and SS_RIGHT).
constexpr uint32_t kHyperlinkStyleCenter = 0x1;
constexpr uint32_t kHyperlinkStyleRight = 0x2;

struct ControlRect {
  int32_t left, top, right, bottom;
};

struct ControlPoint {
  int32_t x, y;
};

// The rectangle a text of `width` x `height` occupies at the top of a client area whose
// right edge is `clientRight`: centred (signed division, truncating toward zero), against
// the right edge, or from the left edge.
ControlRect HyperlinkTextRect(uint32_t style, int32_t clientRight, int32_t width, int32_t height);

// The point of a mouse message: x in the low word, y in the high word, each signed.
ControlPoint PointFromMouseParam(uint32_t lParam);

// Inside when left <= x < right and top <= y < bottom.
bool RectContains(const ControlRect& rect, ControlPoint point);

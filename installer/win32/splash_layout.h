/* Where the splash dialog's hot areas lie, in dialog units (x, y, width, height): the resource
   script places the controls there, and the splash picture's generator draws the web address
   and the two mail addresses inside them. The layout was made for the 8-point "MS Shell Dlg"
   font with base units 6 x 13, where a horizontal dialog unit is 1.5 pixels and a vertical one
   1.625 pixels, so that the 360-pixel picture spans the 240-unit dialog's width. The picture
   keeps its pixels whatever font the dialog gets, so the dialog places the areas over it in
   the picture's pixels, not in its own dialog units. */
#pragma once

#define NACRE_HOT_WEB_AREA 138, 73, 79, 8
#define NACRE_HOT_INFO_MAIL_AREA 138, 83, 60, 8
#define NACRE_HOT_SERVICE_MAIL_AREA 138, 93, 70, 8

#ifndef RC_INVOKED
/* A hot area, given as x, y, width and height in dialog units, in the picture's pixels. */
struct NacreSplashBox {
  double left, top, right, bottom;
};
static inline struct NacreSplashBox NacreHotAreaInPixels(int x, int y, int width, int height) {
  const double kX = 1.5;   /* pixels per horizontal dialog unit */
  const double kY = 1.625; /* pixels per vertical dialog unit */
  struct NacreSplashBox box = {x * kX, y * kY, (x + width) * kX, (y + height) * kY};
  return box;
}

/* The same area in whole pixels of the picture, widened to the pixels it touches: where the
   dialog puts the hot area's window. */
struct NacreSplashPixels {
  int left, top, right, bottom;
};
static inline struct NacreSplashPixels NacreHotAreaPixels(int x, int y, int width, int height) {
  /* 3/2 and 13/8 pixels per unit, rounded down at the top-left and up at the bottom-right */
  struct NacreSplashPixels pixels = {x * 3 / 2, y * 13 / 8, ((x + width) * 3 + 1) / 2, ((y + height) * 13 + 7) / 8};
  return pixels;
}
#endif

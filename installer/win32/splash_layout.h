/* Where the splash dialog's hot areas lie, in dialog units (x, y, width, height): the resource
   script places the controls there, and the splash picture's generator draws the web address
   and the two mail addresses inside them. The picture fills the 240 x 147 dialog one to one:
   with the 8-point "MS Shell Dlg" font a horizontal dialog unit is 1.5 pixels and a vertical
   one 1.625 pixels (base units 6 x 13), so the 360-pixel picture spans the dialog's width. */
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
#endif

// Draws the installer's pictures at build time: the splash picture (a 24-bit bitmap),
// the three icons (palette images in 256 and 16 colours) and the monochrome hand cursor.
//
//   make_art <output folder> <regular font file> <bold font file>
//
// Every shape is filled through one supersampling routine; text is rendered with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../win32/links.h"
#include "../win32/splash_layout.h"

namespace {

// Channels run from 0 to 1. Colours are not multiplied by their alpha, so a faint pixel keeps its
// full hue.
struct Color {
  double r, g, b, a;
};

// Interpolates alpha along with the colour. t is not limited here, so a caller whose value may
// pass 1 clamps it first, as DrawEmblem does.
Color Mix(Color x, Color y, double t) {
  return Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Rgb(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0, 1.0}; }

// Pixels lie row by row from the top left. At checks no bounds; Blend does, so shapes and text may
// run over the edges.
struct Canvas {
  int width;
  int height;
  std::vector<Color> pixels;  // straight alpha

  Color& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Color& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Canvas MakeCanvas(int width, int height, Color fill) {
  return Canvas{width, height, std::vector<Color>(static_cast<std::size_t>(width) * height, fill)};
}

void Blend(Canvas& canvas, int x, int y, Color color, double coverage) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || coverage <= 0.0) return;
  Color& dst = canvas.At(x, y);
  double a = color.a * std::min(coverage, 1.0);
  double outA = a + dst.a * (1.0 - a);
  // Nothing visible in either colour: leaving here avoids dividing by zero in channel.
  if (outA <= 0.0) return;
  auto channel = [&](double s, double d) { return (s * a + d * dst.a * (1.0 - a)) / outA; };
  dst = Color{channel(color.r, dst.r), channel(color.g, dst.g), channel(color.b, dst.b), outA};
}

using Inside = std::function<bool(double x, double y)>;
using Paint = std::function<Color(double x, double y)>;

// The one fill routine: 4 x 4 samples per pixel within the shape's bounding box.
void Fill(Canvas& canvas, double left, double top, double right, double bottom, const Inside& inside,
          const Paint& paint) {
  constexpr int kSamples = 4;
  // The box is rounded outwards to whole pixels and cut to the canvas. A box wholly outside gives
  // an empty loop.
  int x0 = std::max(0, static_cast<int>(std::floor(left)));
  int y0 = std::max(0, static_cast<int>(std::floor(top)));
  int x1 = std::min(canvas.width, static_cast<int>(std::ceil(right)));
  int y1 = std::min(canvas.height, static_cast<int>(std::ceil(bottom)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions, so none
          // lies on a pixel border.
          if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
        }
      }
      // The paint is asked once, at the pixel centre, and only the shape's edge is supersampled.
      // Eight hits of 16 blend that colour at coverage 0.5.
      if (hits) Blend(canvas, x, y, paint(x + 0.5, y + 0.5), hits / double(kSamples * kSamples));
    }
  }
}

// The lambda holds its own copy of the colour, so the paint may outlive the argument.
Paint Solid(Color color) {
  return [color](double, double) { return color; };
}

void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, const Paint& paint) {
  Fill(
      canvas, cx - rx, cy - ry, cx + rx, cy + ry,
      [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1.0; },
      paint);
}

// Both radii belong to the ring. The hole is left untouched, so what was drawn before shows
// through it.
void FillRing(Canvas& canvas, double cx, double cy, double inner, double outer, const Paint& paint) {
  Fill(
      canvas, cx - outer, cy - outer, cx + outer, cy + outer,
      [=](double x, double y) {
        double d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer;
      },
      paint);
}

struct Point {
  double x, y;
};

// Fills by the even-odd rule, so the direction of the points does not matter, and the last point
// joins the first. With no points the box stays inverted (1e9 to -1e9) and Fill visits no pixel.
void FillPolygon(Canvas& canvas, const std::vector<Point>& points, const Paint& paint) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (Point p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  Fill(
      canvas, left, top, right, bottom,
      [&points](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const Point& a = points[i];
          const Point& b = points[j];
          // Casts a ray to the right and flips at each edge it crosses. An edge counts only if its
          // ends lie on different sides of y, with an end exactly at y taken as not below it. That
          // counts a shared corner once and skips horizontal edges, so b.y - a.y is never zero
          // here.
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
      },
      paint);
}

void FillRoundedRect(Canvas& canvas, double left, double top, double right, double bottom, double radius,
                     const Paint& paint) {
  Fill(
      canvas, left, top, right, bottom,
      [=](double x, double y) {
        // dx and dy measure how far the sample lies outside the rectangle shrunk by the radius,
        // and are 0 within its span. Only in the corners are both above 0, which rounds them.
        // Radius 0 gives a plain rectangle.
        double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
        double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
        return dx * dx + dy * dy <= radius * radius;
      },
      paint);
}

// The product emblem: a pearl with iridescent layers, centred at (cx, cy).
void DrawEmblem(Canvas& canvas, double cx, double cy, double radius) {
  // The parts are painted from back to front, each over the last, so their order is part of the
  // picture.
  Color rim = Rgb(92, 104, 160);
  Color body = Rgb(214, 222, 240);
  Color glow = Rgb(255, 250, 252);
  FillEllipse(canvas, cx, cy, radius, radius, Solid(rim));
  FillEllipse(canvas, cx, cy, radius * 0.92, radius * 0.92, [=](double x, double y) {
    // The gradient starts at a point up and left of the centre. The farthest body point from it is
    // 0.42 + 0.92 = 1.34 radii away, so dividing by 1.35 radii reaches the plain body colour just
    // at the lower right edge.
    double d = std::hypot(x - (cx - radius * 0.3), y - (cy - radius * 0.3)) / (radius * 1.35);
    return Mix(glow, body, std::min(d, 1.0));
  });
  const std::array<Color, 3> layers = {Rgb(240, 190, 214), Rgb(168, 214, 230), Rgb(206, 190, 240)};
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // Outer radii are 0.78, 0.58 and 0.38 of the emblem's, each ring 0.07 thick. The centres move
    // 0.08 down and right per ring, so the layers look off-centre.
    double r = radius * (0.78 - 0.2 * i);
    Color c = layers[i];
    c.a = 0.75;
    FillRing(canvas, cx + radius * 0.08 * i, cy + radius * 0.08 * i, r - radius * 0.07, r, Solid(c));
  }
  Color shine = glow;
  shine.a = 0.9;
  FillEllipse(canvas, cx - radius * 0.38, cy - radius * 0.42, radius * 0.2, radius * 0.13, Solid(shine));
}

void DrawDiamond(Canvas& canvas, double cx, double cy, double radius) {
  FillPolygon(canvas, {{cx, cy - radius}, {cx + radius, cy}, {cx, cy + radius}, {cx - radius, cy}},
              Solid(Rgb(40, 52, 96)));
  // The lighter diamond covers all but a dark border. At radius 15.5 the border is about 2.2
  // pixels wide, measured along the axes.
  double inner = radius * 0.86;
  FillPolygon(canvas, {{cx, cy - inner}, {cx + inner, cy}, {cx, cy + inner}, {cx - inner, cy}},
              Solid(Rgb(232, 236, 248)));
}

// size is both the full height, from the end of the shaft to the tip, and the full width of the
// head. cx is the middle and top the upper end.
void DrawDownArrow(Canvas& canvas, double cx, double top, double size) {
  double shaft = size * 0.2;
  double head = size * 0.5;
  FillPolygon(canvas,
              {{cx - shaft, top},
               {cx + shaft, top},
               {cx + shaft, top + size * 0.5},
               {cx + head, top + size * 0.5},
               {cx, top + size},
               {cx - head, top + size * 0.5},
               {cx - shaft, top + size * 0.5}},
              Solid(Rgb(24, 72, 200)));
}

void DrawFolder(Canvas& canvas, double size) {
  // Coordinates are on a 32-unit grid. In the 16-pixel icon s is 0.5, so the one-unit border is
  // half a pixel and shows only as partial coverage.
  double s = size / 32.0;
  Color edge = Rgb(120, 90, 20);
  FillPolygon(canvas, {{2 * s, 6 * s}, {12 * s, 6 * s}, {15 * s, 9 * s}, {30 * s, 9 * s}, {30 * s, 27 * s},
                       {2 * s, 27 * s}},
              Solid(edge));
  FillPolygon(canvas, {{3 * s, 7 * s}, {11.5 * s, 7 * s}, {14.5 * s, 10 * s}, {29 * s, 10 * s}, {29 * s, 26 * s},
                       {3 * s, 26 * s}},
              Solid(Rgb(230, 190, 60)));
  FillPolygon(canvas, {{3 * s, 13 * s}, {29 * s, 13 * s}, {29 * s, 26 * s}, {3 * s, 26 * s}},
              Solid(Rgb(250, 216, 96)));
}

// Text rendering.
struct Font {
  FT_Face face;
};

// Lays the text out from x along the baseline at the pixel size (width 0: as high as wide) and
// hands every glyph image and its top-left pixel to `draw`. Returns the right edge of the ink.
double LayOutText(const Font& font, int pixels, int widthPixels, double x, double baseline, const std::string& text,
                  const std::function<void(const FT_Bitmap&, int left, int top)>& draw) {
  // FreeType takes the width before the height. The size stays set on the face, so each call sets
  // it again instead of relying on the last one.
  FT_Set_Pixel_Sizes(font.face, static_cast<FT_UInt>(widthPixels), static_cast<FT_UInt>(pixels));
  double pen = x;
  double inkRight = x;
  // Each byte is passed as a character code. Reading it as unsigned keeps values above 127 from
  // turning negative.
  for (unsigned char c : text) {
    // A glyph that fails to load is skipped and takes up no room. Each load reuses the face's one
    // glyph slot, so draw must use the bitmap before it returns and not keep it.
    if (FT_Load_Char(font.face, c, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot glyph = font.face->glyph;
    int left = static_cast<int>(std::lround(pen)) + glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline to the first row, while canvas rows count
    // downwards, so it is subtracted.
    int top = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;
    // Spaces have an empty bitmap and move only the pen, so trailing ones do not widen the ink.
    if (glyph->bitmap.width > 0) inkRight = std::max(inkRight, static_cast<double>(left + glyph->bitmap.width));
    draw(glyph->bitmap, left, top);
    // Advances come in 64ths of a pixel: 416 moves the pen 6.5. The pen keeps the fraction and
    // only the glyph position is rounded, so rounding errors do not add up along the line.
    pen += glyph->advance.x / 64.0;
  }
  return inkRight;
}

// y positions are baselines, not the tops of the letters. Glyph bitmaps hold one byte of coverage
// per pixel, and rows are stepped by pitch because they may be padded beyond their width.
double DrawText(Canvas& canvas, const Font& font, int pixels, double x, double baseline, const std::string& text,
                Color color, int widthPixels = 0) {
  return LayOutText(font, pixels, widthPixels, x, baseline, text, [&](const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        double coverage = bitmap.buffer[row * bitmap.pitch + col] / 255.0;
        Blend(canvas, left + static_cast<int>(col), top + static_cast<int>(row), color, coverage);
      }
    }
  });
}

// Draws a link's text from the left edge of its hot area, narrowed where it would run past the
// right edge, so that every character of it can be clicked.
void DrawTextInArea(Canvas& canvas, const Font& font, int pixels, const NacreSplashBox& area, double baseline,
                    const std::string& text, Color color) {
  // Lets LayOutText measure without drawing, so only the width finally chosen reaches the canvas.
  auto none = [](const FT_Bitmap&, int, int) {};
  // Starts at the normal width and narrows by one pixel at a time, leaving the height alone. It
  // stops at 1, since 0 would ask FreeType for the normal width again. Text still too wide at 1 is
  // drawn as it is.
  int width = pixels;
  while (width > 1 && LayOutText(font, pixels, width, area.left, baseline, text, none) > area.right) --width;
  DrawText(canvas, font, pixels, area.left, baseline, text, color, width);
}

// File writers.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed before ok is looked at, so a short write does not leave it open. Buffered
  // bytes may fail only on closing, so that result counts too.
  return std::fclose(file) == 0 && ok;
}

// Clamps, then rounds to nearest, which returns exactly the numbers given to Rgb.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The 40-byte header shared by the bitmap, the icons and the cursor. The positive height means
// rows run from the bottom up, so the writers loop from the last row. The two closing zeros leave
// the palette at its full size for the bit depth, which is why IconImage writes every entry.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageBytes) {
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, 0);
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

// Rows are padded to whole groups of 4 bytes. 360 pixels of 24 bits are 8640 bits and give 1080
// bytes; 16 pixels of 1 bit give 4.
uint32_t RowBytes(int width, int bits) { return static_cast<uint32_t>((width * bits + 31) / 32 * 4); }

// A 24-bit bitmap file, composed over white.
bool WriteBitmap(const std::string& path, const Canvas& canvas) {
  std::vector<uint8_t> out;
  uint32_t rowBytes = RowBytes(canvas.width, 24);
  uint32_t imageBytes = rowBytes * canvas.height;
  out.push_back('B');
  out.push_back('M');
  // The pixels follow a 14-byte file header and the 40-byte info header, so they start at byte 54.
  // No palette lies between at 24 bits.
  Put32(out, 14 + 40 + imageBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  PutInfoHeader(out, canvas.width, canvas.height, 24, imageBytes);
  for (int y = canvas.height - 1; y >= 0; --y) {
    std::size_t start = out.size();
    for (int x = 0; x < canvas.width; ++x) {
      // Moving from white to the pixel's colour by its alpha composes it over white. The mixed
      // alpha is not written.
      Color c = Mix(Color{1, 1, 1, 1}, canvas.At(x, y), canvas.At(x, y).a);
      out.push_back(Channel(c.b));
      out.push_back(Channel(c.g));
      out.push_back(Channel(c.r));
    }
    // Fills the row with zeros up to rowBytes; without this, widths whose rows are not a multiple
    // of 4 bytes would come out skewed.
    out.resize(start + rowBytes, 0);
  }
  return WriteFile(path, out);
}

using Palette = std::vector<std::array<uint8_t, 3>>;

// Index 0 must stay black, because IconImage gives it to transparent pixels.
Palette VgaPalette() {
  return {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
          {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
          {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

// A colour cube of six levels per channel, then greys that the cube lacks; index 0 is black.
Palette CubePalette() {
  Palette palette;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
  // The cube takes 216 entries and leaves 40. i from 1 to 40 gives 6, 12, 18 and so on up to 248,
  // none a multiple of 51 and so none already in the cube, which fills the palette exactly.
  for (int i = 1; palette.size() < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i * 255 / 41);
    if (v % 51 != 0) palette.push_back({v, v, v});
  }
  palette.resize(256);
  return palette;
}

// Squared distance in RGB, ignoring alpha. On a tie the lower index wins, since only a smaller
// distance replaces the best.
uint32_t Nearest(const Palette& palette, Color c) {
  uint32_t best = 0;
  long bestDistance = -1;
  for (uint32_t i = 0; i < palette.size(); ++i) {
    long dr = long(Channel(c.r)) - palette[i][0];
    long dg = long(Channel(c.g)) - palette[i][1];
    long db = long(Channel(c.b)) - palette[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// One image of an icon or cursor file: palette, colour bits and the transparency mask.
std::vector<uint8_t> IconImage(const Canvas& canvas, const Palette& palette, int bits) {
  std::vector<uint8_t> out;
  uint32_t xorRow = RowBytes(canvas.width, bits);
  uint32_t andRow = RowBytes(canvas.width, 1);
  // The format counts the colour rows and the mask rows together, hence the doubled height: 64 for
  // a 32-pixel icon.
  PutInfoHeader(out, canvas.width, canvas.height * 2, bits, (xorRow + andRow) * canvas.height);
  for (std::size_t i = 0; i < (std::size_t(1) << bits); ++i) {
    // A palette shorter than the bit depth allows is filled up with its first colour, so the pixel
    // data starts where readers expect it.
    const auto& entry = i < palette.size() ? palette[i] : palette[0];
    out.push_back(entry[2]);
    out.push_back(entry[1]);
    out.push_back(entry[0]);
    out.push_back(0);
  }
  // The mask has no partial transparency: alpha 0.5 and above becomes solid, anything less
  // disappears. Colour rows and mask share this test so that they agree.
  auto opaque = [&](int x, int y) { return canvas.At(x, y).a >= 0.5; };
  for (int y = canvas.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(xorRow, 0);
    for (int x = 0; x < canvas.width; ++x) {
      // Transparent pixels must be black: the mask keeps the screen there and the colour is then
      // XORed onto it, so any other value would change the background.
      uint32_t index = opaque(x, y) ? Nearest(palette, canvas.At(x, y)) : 0;
      int bit = x * bits;
      // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0; at
      // 8 bits the shift is always 0.
      row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = canvas.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(andRow, 0);
    for (int x = 0; x < canvas.width; ++x) {
      // A set bit means transparent, and the leftmost pixel is 0x80. The mask has its own row
      // length, also padded to 4 bytes.
      if (!opaque(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Images are square. size and bits must match those image was built with, as the directory repeats
// them.
struct IconEntry {
  int size;
  int bits;  // 8: 256 colours, 4: 16 colours, 1: monochrome
  std::vector<uint8_t> image;
  int hotX, hotY;  // cursors only
};

// Type 1: icon; type 2: cursor.
bool WriteIconFile(const std::string& path, int type, const std::vector<IconEntry>& entries) {
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(type));
  Put16(out, static_cast<uint32_t>(entries.size()));
  // Images start after the 6-byte header and 16 bytes per entry: with four entries the first is at
  // 70. A 32-pixel, 8-bit image takes 2216 bytes, which puts the next at 2286.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const IconEntry& e : entries) {
    out.push_back(static_cast<uint8_t>(e.size));
    out.push_back(static_cast<uint8_t>(e.size));
    // 256 does not fit in the byte, so 8-bit images store 0; 4 bits give 16 and 1 bit gives 2.
    out.push_back(e.bits >= 8 ? 0 : static_cast<uint8_t>(1 << e.bits));
    out.push_back(0);
    // These two fields differ by type: a cursor has its hot spot where an icon has its plane count
    // and bit depth.
    Put16(out, type == 2 ? static_cast<uint32_t>(e.hotX) : 1);
    Put16(out, type == 2 ? static_cast<uint32_t>(e.hotY) : static_cast<uint32_t>(e.bits));
    Put32(out, static_cast<uint32_t>(e.image.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(e.image.size());
  }
  // The images must follow in the order of the directory, since the offsets were added up in that
  // order.
  for (const IconEntry& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
  return WriteFile(path, out);
}

using Drawing = std::function<void(Canvas&, double size)>;

// Each format is drawn afresh at its own size instead of being scaled. The canvas starts
// transparent, so whatever the drawing leaves alone ends up in the mask. Depths other than 8 take
// the 16-colour palette.
bool WriteIcon(const std::string& path, const Drawing& draw, const std::vector<std::pair<int, int>>& formats) {
  std::vector<IconEntry> entries;
  for (auto [size, bits] : formats) {
    Canvas canvas = MakeCanvas(size, size, Color{0, 0, 0, 0});
    draw(canvas, size);
    entries.push_back(IconEntry{size, bits, IconImage(canvas, bits == 8 ? CubePalette() : VgaPalette(), bits), 0, 0});
  }
  return WriteIconFile(path, 1, entries);
}

// A pointing hand, 32 x 32, one bit per pixel; its hot spot is stored as (0, 0).
bool WriteHandCursor(const std::string& path) {
  static const char* const kHand[] = {
      ".##.............", "#oo#............", "#oo#............", "#oo#............", "#oo#............",
      "#oo###..........", "#oo#oo###.......", "#oo#oo#oo##.....", "#oo#oo#oo#o#....", "#oo#oo#oo#oo#...",
      "#ooooooooo#o#...", "#oooooooooooo#..", "#oooooooooooo#..", ".#ooooooooooo#..", ".#oooooooooo#...",
      "..#ooooooooo#...", "..#oooooooo#....", "...#ooooooo#....", "...#ooooooo#....", "...#########....",
  };
  constexpr int kSize = 32;
  // The drawing fills only the top left 16 by 20 pixels; the rest, like each dot in it, stays
  // transparent.
  Canvas canvas = MakeCanvas(kSize, kSize, Color{0, 0, 0, 0});
  for (int y = 0; y < static_cast<int>(sizeof(kHand) / sizeof(kHand[0])); ++y) {
    for (int x = 0; kHand[y][x] != '\0'; ++x) {
      // Pixels are set outright, not blended, so each is fully black, fully white or empty, as one
      // bit and a mask require.
      if (kHand[y][x] == '#') canvas.At(x, y) = Color{0, 0, 0, 1};
      if (kHand[y][x] == 'o') canvas.At(x, y) = Color{1, 1, 1, 1};
    }
  }
  Palette mono = {{0, 0, 0}, {255, 255, 255}};
  return WriteIconFile(path, 2, {IconEntry{kSize, 1, IconImage(canvas, mono, 1), 0, 0}});
}

bool WriteSplash(const std::string& path, const Font& regular, const Font& bold) {
  constexpr int kWidth = 360;
  constexpr int kHeight = 240;
  Canvas canvas = MakeCanvas(kWidth, kHeight, Rgb(255, 255, 255));
  Color top = Rgb(236, 240, 250);
  Color bottom = Rgb(206, 216, 238);
  // Covers the whole canvas first; everything later is blended over it.
  Fill(
      canvas, 0, 0, kWidth, kHeight, [](double, double) { return true; },
      [=](double, double y) { return Mix(top, bottom, y / kHeight); });
  // Radius 0 makes this a square-cornered band, 96 pixels high. The emblem below spans 14 to 82
  // and stays within it.
  FillRoundedRect(canvas, 0, 0, kWidth, 96, 0, [](double x, double) {
    return Mix(Rgb(28, 40, 84), Rgb(40, 92, 128), x / kWidth);
  });
  DrawEmblem(canvas, 52, 48, 34);
  Color white = Rgb(255, 255, 255);
  Color ink = Rgb(24, 32, 64);
  Color soft = Rgb(70, 80, 110);
  DrawText(canvas, bold, 26, 98, 46, "NacreVideo Reader", white);
  DrawText(canvas, regular, 13, 100, 70, "Lossless video for QuickTime", Rgb(206, 224, 244));

  // The maker's logo and postal address.
  FillRoundedRect(canvas, 18, 112, 58, 152, 8, Solid(Rgb(40, 92, 128)));
  DrawText(canvas, bold, 17, 24, 139, "NW", white);
  DrawText(canvas, bold, 13, 18, 172, NACRE_MAKER_NAME, ink);
  DrawText(canvas, regular, 11, 18, 188, NACRE_MAKER_STREET, soft);
  DrawText(canvas, regular, 11, 18, 202, NACRE_MAKER_TOWN, soft);

  // The web address and the mail addresses lie inside the dialog's hot areas.
  Color link = Rgb(24, 72, 200);
  // Only the left and right edges come from the hot area; the baselines are fixed here. If an area
  // moves up or down in the layout header, its baseline must be changed to match.
  DrawTextInArea(canvas, regular, 11, NacreHotAreaInPixels(NACRE_HOT_WEB_AREA), 129, NACRE_MAKER_WEB_TEXT, link);
  DrawTextInArea(canvas, regular, 11, NacreHotAreaInPixels(NACRE_HOT_INFO_MAIL_AREA), 145, NACRE_MAKER_INFO_MAIL, link);
  DrawTextInArea(canvas, regular, 11, NacreHotAreaInPixels(NACRE_HOT_SERVICE_MAIL_AREA), 161, NACRE_MAKER_SERVICE_MAIL, link);
  DrawText(canvas, regular, 11, 207, 177, "Tel. " NACRE_MAKER_PHONE, soft);
  return WriteBitmap(path, canvas);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_art <output folder> <regular font> <bold font>\n");
    return 2;
  }
  std::string folder = argv[1];
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return 1;
  Font regular{}, bold{};
  // Index 0 takes the first face of each font file.
  if (FT_New_Face(library, argv[2], 0, &regular.face) != 0 || FT_New_Face(library, argv[3], 0, &bold.face) != 0) {
    std::fprintf(stderr, "make_art: cannot open the fonts\n");
    return 1;
  }

  Drawing installer = [](Canvas& c, double size) {
    // The tips stop half a pixel inside the canvas. The arrow is drawn last, over the emblem, and
    // its tip ends at 0.96 of the size.
    DrawDiamond(c, size / 2, size / 2, size / 2 - 0.5);
    DrawEmblem(c, size * 0.46, size * 0.42, size * 0.24);
    DrawDownArrow(c, size * 0.72, size * 0.5, size * 0.46);
  };
  Drawing product = [](Canvas& c, double size) { DrawEmblem(c, size / 2, size / 2, size / 2 - 1); };
  Drawing folderIcon = [](Canvas& c, double size) { DrawFolder(c, size); };

  // The chain stops at the first file that fails, so later ones are not written. The output folder
  // must already exist, since fopen does not create it.
  bool ok = WriteSplash(folder + "/splash.bmp", regular, bold) &&
            WriteIcon(folder + "/installer.ico", installer, {{32, 8}, {16, 8}, {32, 4}, {16, 4}}) &&
            WriteIcon(folder + "/product.ico", product, {{64, 8}, {32, 8}, {16, 8}, {32, 4}, {16, 4}}) &&
            WriteIcon(folder + "/folder.ico", folderIcon, {{32, 4}, {16, 4}}) && WriteHandCursor(folder + "/hand.cur");
  // The faces go before the library, because closing the library also destroys faces still open in
  // it.
  FT_Done_Face(regular.face);
  FT_Done_Face(bold.face);
  FT_Done_FreeType(library);
  if (!ok) std::fprintf(stderr, "make_art: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}

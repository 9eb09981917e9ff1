#pragma once
// Drawing vocabulary shared by every sprite: palette, the one outline width,
// glossy fills, rounded shapes and outlined text.

#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace artgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color Hex(unsigned rgb, double a = 1.0);
Color Mix(Color a, Color b, double t);
Color Lighten(Color c, double t);
Color Darken(Color c, double t);
Color WithAlpha(Color c, double a);
void SetColor(cairo_t* cr, Color c);

// Pixels per world unit of board, fighter and effect sprites (columns are
// 0.55 units apart, so a tile is about 110 px).
inline constexpr double kWorldPixelsPerUnit = 200.0;
// UI sprites are drawn at 2 px per base canvas unit (canvas 320 x 568). A
// canvas maps sprite pixels through its reference of 100 px per unit, so
// 200 here gives those 2 px per canvas unit.
inline constexpr double kUiPixelsPerUnit = 200.0;
// One outline width for everything drawn at these scales.
inline constexpr double kOutline = 5.0;

namespace palette {
inline const Color kInk = Hex(0x24142e);
inline const Color kWhite = Hex(0xffffff);
inline const Color kBlue = Hex(0x2f86ff);
inline const Color kYellow = Hex(0xffcc1a);
inline const Color kRed = Hex(0xff3b3b);
inline const Color kGreen = Hex(0x32cc45);
inline const Color kOrange = Hex(0xff8a1f);
inline const Color kPurple = Hex(0x8b4dff);
inline const Color kGold = Hex(0xffc21a);
inline const Color kCream = Hex(0xfff3dc);
inline const Color kGrey = Hex(0x9aa0ad);
}  // namespace palette

Color TileColor(int colour);  // colour id 0..3
inline Color CharacterColor(int character) { return character == 0 ? palette::kBlue : palette::kRed; }

using PathFn = std::function<void(cairo_t*)>;

// Fill the path with a top-light vertical gradient and a soft highlight,
// then outline it. `top`/`bottom` bound the gradient in user space.
void GlossShape(cairo_t* cr, const PathFn& path, Color base, double top, double bottom,
                double outline = kOutline, bool highlight = true);
// Flat fill + outline.
void FlatShape(cairo_t* cr, const PathFn& path, Color fill, double outline = kOutline);
// A button face: rounded plate with a darker lip underneath for depth.
void ButtonFace(cairo_t* cr, double w, double h, Color c, double r);
// Soft glow around a path: wide strokes with falling alpha.
void Glow(cairo_t* cr, const PathFn& path, Color c, double radius);

// Paths (they only build the current path).
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void RoundedPolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double r);
void CirclePath(cairo_t* cr, double cx, double cy, double r);
// `rays` wedges of `width` radians from the origin out to `radius`, evenly spread.
void RaysPath(cairo_t* cr, double radius, int rays, double width);
void StarPoints(std::vector<std::pair<double, double>>& out, double cx, double cy, int points, double outer,
                double inner, double rotationDeg = -90.0);
void RegularPolygonPoints(std::vector<std::pair<double, double>>& out, double cx, double cy, int sides,
                          double radius, double rotationDeg = -90.0);

// Thick rounded stroke with the outline around it (limbs, arrows, lines).
void InkStroke(cairo_t* cr, const PathFn& path, Color fill, double width, double outline = kOutline);

// Outlined text centred on (cx, cy). Fits into maxWidth by shrinking.
struct TextStyle {
    double size = 48;
    Color top = palette::kWhite;
    Color bottom = palette::kYellow;
    double outline = kOutline * 2;  // text reads better with a heavier rim
    bool shadow = true;
    const char* family = nullptr;  // default: the display font
};
void OutlinedText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth, const TextStyle& st);
// Lines of outlined text as large as a box allows: together they are `capH`
// tall (cap heights plus the gaps) unless the widest line would pass `boxW`;
// a line is first squeezed horizontally down to `minSqueeze`, then shrunk.
// `st.outline` is taken in pixels. Returns the cap height used.
double FittedText(cairo_t* cr, const std::vector<std::string>& lines, double cx, double cy, double boxW, double capH,
                  const TextStyle& st, double minSqueeze = 0.86);
// The cap height FittedText would use, without drawing.
double FittedCap(cairo_t* cr, const std::vector<std::string>& lines, double boxW, double capH, const TextStyle& st,
                 double minSqueeze = 0.86);
// Width of a text at a size in the display font.
double TextWidth(cairo_t* cr, std::string_view text, double size, const char* family = nullptr);
const char* DisplayFont();

// Deterministic pseudo-random numbers for texture details.
class Rng {
public:
    explicit Rng(unsigned seed) : m_State(seed * 2654435761u + 1u) {}
    double Next();  // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Next(); }

private:
    unsigned m_State;
};

}  // namespace artgen

// The two luchadores as jointed puppets: one body model, two builds, and a
// pose per animation frame. Every fighter faces right; the enemy's side is
// mirrored by the scene.

#include <algorithm>
#include <cmath>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

// Frames are square: FighterSprite passes this for both width and height, and DrawFighterPicture
// divides by it to fit a frame into another size.
constexpr int kFramePx = kFighterFramePx;
constexpr double kGround = 288;  // the floor: shadows, squashes and dust
constexpr double kSole = 292;    // where the ink of the lowest point ends
// A fighter is seen at a smaller scale per pixel than a tile or an icon (its
// frame is 2.7 tiles wide, and lists and portraits shrink it further), so
// its lines are heavier than kOutline to read at the same weight.
constexpr double kInk = 7.0;        // silhouette
constexpr double kInkDetail = 4.5;  // lines inside it: face, muscles, trims

// BuildOf fills this by position, so a field added or moved here shifts every number after it in
// both tables. Lengths are in figure units, the same units as the frame while Placement::scale is
// 1. The widths are full widths that the drawing code halves, while fistR and headR are radii.
struct Build {
    double thigh, shin, legW, footLen;
    double torsoLen, chestW, waistW, belly;
    double upperArm, foreArm, armW, fistR;
    double headR;
    Color skin, legs, mask, maskAccent, maskTrim, trunks, trunksAccent, boots, bands;
    // Chooses shapes as well as sizes: egg torso, crest, knee pads, belt buckle and moustache when
    // true; mask laces, leg stripes and forehead bolt when false.
    bool heavy;
};

// Character 0 is the lean build and any other index falls through to the heavy one, so an index
// out of range still gives a drawable fighter.
Build BuildOf(int character) {
    if (character == 0) {
        // Kesto: lean high-flyer in blue tights, white-winged blue mask.
        return {46, 46, 28, 34, 76, 90, 62, 0, 40, 38, 24, 19, 46,
                Hex(0xe9a877), Hex(0x2463e8), Hex(0x2f86ff), Hex(0xffffff), Hex(0xffcc1a),
                Hex(0x1b48b8), Hex(0xffcc1a), Hex(0xf4f6ff), Hex(0xffcc1a), false};
    }
    // Lumbo: round heavyweight, bare legs, red mask with gold flames.
    return {36, 38, 38, 38, 84, 114, 132, 38, 38, 36, 32, 22, 42,
            Hex(0xb9784c), Hex(0xb9784c), Hex(0xe8322a), Hex(0xffc21a), Hex(0x2a1a24),
            // Trunks and boots in deep crimson: black ones merged with the ink.
            Hex(0x8e1b2e), Hex(0xffc21a), Hex(0x6a1530), Hex(0xffc21a), true};
}

// Normal has no case of its own and takes the default branch in both Eye and DrawHead. Hurt and KO
// replace the open eye altogether; Angry and Shout flatten it and add a brow.
enum class Face { Normal, Angry, Shout, Hurt, KO };

struct Pose {
    // x shifts the figure along the floor and air lifts it. lean and head are degrees, where
    // positive tips toward the facing side.
    double x = 0, air = 0, lean = 0, head = 0;
    // The first angle is the upper arm's, measured from straight down toward the front; the second
    // is the elbow's bend, added to it. With {25, 125} and no lean the forearm points at 150
    // degrees, which is up and forward, as in a guard.
    double armB[2] = {25, 125}, armF[2] = {40, 115};
    // Same scheme as the arms: {-18, 12} puts the thigh 18 degrees behind the vertical and the
    // shin at -6.
    double legB[2] = {-18, 12}, legF[2] = {22, -18};
    double rot = 0;           // whole body, degrees clockwise
    double sx = 1, sy = 1;    // squash about the ground point
    // TorsoPath widens the chest by 2% for each unit. Make leaves it at 0, so Idle is the one pose
    // that breathes.
    double breath = 0;
    Face face = Face::Normal;
};

struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
// Angle 0 points straight down and 90 points forward, because y grows downward. Hence sine gives x
// and cosine gives y, the reverse of the usual order.
Pt Dir(double deg) {
    const double a = deg * M_PI / 180.0;
    return {std::sin(a), std::cos(a)};
}

// Joint positions in figure space (hip at the origin, y down).
struct Skeleton {
    // up and fwd are unit directions along and across the torso, not positions. At lean 0 they are
    // (0, -1) and (1, 0).
    Pt hip, neck, up, fwd;
    Pt shB, elB, wrB, shF, elF, wrF;
    Pt hipB, knB, anB, toeB, hipF, knF, anF, toeF;
    Pt head;
    double headRot = 0;
};

// Walks each chain outward from the hip, every joint built on the one before, so the order of the
// lines matters. x, air, rot, sx and sy are ignored here; Place and RenderFighter apply them to
// the finished skeleton.
Skeleton Solve(const Build& b, const Pose& p) {
    Skeleton s;
    s.up = {std::sin(p.lean * M_PI / 180), -std::cos(p.lean * M_PI / 180)};
    s.fwd = {std::cos(p.lean * M_PI / 180), std::sin(p.lean * M_PI / 180)};
    s.hip = {0, 0};
    const double len = b.torsoLen;
    s.neck = s.up * len;
    // Shoulders sit 12 units down the torso from the neck. For the lean build at lean 0 the neck
    // is at (0, -76) and the front shoulder at (90 * 0.18, -64), about (16, -64).
    s.shB = s.neck - s.up * 12 - s.fwd * (b.chestW * 0.22);
    s.shF = s.neck - s.up * 12 + s.fwd * (b.chestW * 0.18);
    // Lean is added to the arm angles so the arms turn with the torso. The leg angles below leave
    // it out, so a leaning fighter keeps its legs where the pose put them.
    s.elB = s.shB + Dir(p.armB[0] + p.lean) * b.upperArm;
    s.wrB = s.elB + Dir(p.armB[0] + p.armB[1] + p.lean) * b.foreArm;
    s.elF = s.shF + Dir(p.armF[0] + p.lean) * b.upperArm;
    s.wrF = s.elF + Dir(p.armF[0] + p.armF[1] + p.lean) * b.foreArm;
    const double hw = b.waistW * (b.heavy ? 0.26 : 0.22);
    // Multiplying up by -4 moves the hip joints 4 units down the body, where the torso and trunks,
    // drawn later, cover the round tops of the legs.
    s.hipB = s.hip - s.fwd * hw + s.up * -4;
    s.hipF = s.hip + s.fwd * hw + s.up * -4;
    s.knB = s.hipB + Dir(p.legB[0]) * b.thigh;
    s.anB = s.knB + Dir(p.legB[0] + p.legB[1]) * b.shin;
    // The extra 90 degrees sets the foot square to the shin and pointing forward, so it tilts with
    // the shin and has no angle of its own in the pose.
    s.toeB = s.anB + Dir(p.legB[0] + p.legB[1] + 90) * b.footLen;
    s.knF = s.hipF + Dir(p.legF[0]) * b.thigh;
    s.anF = s.knF + Dir(p.legF[0] + p.legF[1]) * b.shin;
    s.toeF = s.anF + Dir(p.legF[0] + p.legF[1] + 90) * b.footLen;
    // The head follows half of the lean, so a bent fighter still looks ahead. The headbutt's blow
    // has lean 52 and head 20, which gives 52 * 0.5 + 20 = 46 degrees.
    s.headRot = p.lean * 0.5 + p.head;
    // The centre is 0.9 of a radius above the neck, so the head circle dips a little below the
    // neck point and leaves no gap above the chest.
    s.head = s.neck + s.up * (b.headR * 0.9) + s.fwd * (b.heavy ? 6 : 4);
    return s;
}

// With y down, a positive angle turns clockwise on screen, the same as cairo_rotate. Place relies
// on this match to measure the body as RenderFighter will draw it.
Pt Rotate(Pt p, double deg) {
    const double a = deg * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    return {p.x * c - p.y * sn, p.x * sn + p.y * c};
}

// Points that can touch the floor or the frame's edge, with the radius their
// ink reaches: limbs carry kInk beyond their half width, outlined shapes half
// of it (their stroke is centred on the edge).
std::vector<std::pair<Pt, double>> Contacts(const Build& b, const Skeleton& s) {
    // Place knows the figure's extent from these circles alone. A part that reaches further out
    // needs an entry here, or it can cross the frame's edge or the floor. Slime, stars and impacts
    // are not counted. Points are in figure space, before rot and squash.
    const double limb = kInk, shape = kInk / 2, R = b.headR;
    return {{s.anB, b.legW * 0.5 + limb}, {s.anF, b.legW * 0.5 + limb}, {s.toeB, b.legW * 0.4 + limb},
            {s.toeF, b.legW * 0.4 + limb}, {s.hip + s.up * -(b.legW * 0.4), b.waistW * 0.35 + shape},
            {s.neck, b.chestW * 0.4 + shape}, {s.hip + s.up * (b.torsoLen * 0.45), b.chestW * 0.45 + b.belly * 0.6 + shape},
            {s.head, b.headR + shape}, {s.wrB, b.fistR + limb}, {s.wrF, b.fistR + limb},
            {s.knB, b.legW * 0.5 + limb}, {s.knF, b.legW * 0.5 + limb},
            // The heavyweight's crest spikes (the high-flyer's mask laces).
            {s.head + Rotate(b.heavy ? Pt{0.05 * R, -1.3 * R} : Pt{-1.45 * R, 0.7 * R}, s.headRot), limb},
            {s.head + Rotate(b.heavy ? Pt{-0.4 * R, -1.15 * R} : Pt{-1.2 * R, 0.3 * R}, s.headRot), limb},
            {s.head + Rotate(b.heavy ? Pt{0.5 * R, -1.2 * R} : Pt{-0.9 * R, 0.1 * R}, s.headRot), limb}};
}

// --- drawing ---

void Limb(cairo_t* cr, const std::vector<Pt>& pts, double w, Color fill, bool ink) {
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(c, pts[i].x, pts[i].y);
    };
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    path(cr);
    // The ink pass strokes the same line kInk wider on each side, so a limb of width 28 gets an
    // ink line of 42. fill is ignored in this pass, which is why callers hand over an empty
    // colour.
    if (ink) {
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, w + 2 * kInk);
    } else {
        SetColor(cr, fill);
        cairo_set_line_width(cr, w);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void LimbShine(cairo_t* cr, const std::vector<Pt>& pts, double w) {
    cairo_save(cr);
    // Moves the highlight toward the upper left. Even on a limb running square to that shift, its
    // far edge is about 0.25w + 0.15w = 0.4w from the middle, still inside the half width of 0.5w.
    cairo_translate(cr, -w * 0.18, -w * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_set_line_width(cr, w * 0.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// All ink goes down before any colour, for arm and fist alike. Inking the fist after the skin
// would draw a dark ring across the wrist.
void DrawArm(cairo_t* cr, const Build& b, Pt sh, Pt el, Pt wr, bool back) {
    const double dk = back ? 0.2 : 0;
    const std::vector<Pt> arm{sh, el, wr};
    Limb(cr, arm, b.armW, {}, true);
    CirclePath(cr, wr.x, wr.y, b.fistR + kInk);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    Limb(cr, arm, b.armW, Darken(b.skin, dk), false);
    LimbShine(cr, arm, b.armW);
    // Wrist band between forearm and fist.
    const Pt band = wr + (el - wr) * 0.22;
    // The band runs from 22% to 5% of the way from wrist to elbow, and is one unit wider than the
    // arm so no skin shows at its edges. The fist is filled afterwards and covers its lower round
    // end.
    Limb(cr, {band, wr + (el - wr) * 0.05}, b.armW + 1, Darken(b.bands, dk), false);
    CirclePath(cr, wr.x, wr.y, b.fistR);
    SetColor(cr, Darken(b.skin, dk + 0.05));
    cairo_fill(cr);
    CirclePath(cr, wr.x - b.fistR * 0.3, wr.y - b.fistR * 0.3, b.fistR * 0.35);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
}

// Same layering as DrawArm: leg and foot are inked together first, so the ankle has no line
// through it, then the leg colour, the boot over it and the trims on top.
void DrawLeg(cairo_t* cr, const Build& b, Pt hip, Pt kn, Pt an, Pt toe, bool back) {
    const double dk = back ? 0.2 : 0;
    const std::vector<Pt> leg{hip, kn, an};
    const std::vector<Pt> foot{an, toe};
    Limb(cr, leg, b.legW, {}, true);
    Limb(cr, foot, b.legW * 0.8, {}, true);
    Limb(cr, leg, b.legW, Darken(b.legs, dk), false);
    LimbShine(cr, leg, b.legW);
    // Boot from mid-shin down, then the foot.
    const Pt bootTop = kn + (an - kn) * (b.heavy ? 0.45 : 0.3);
    Limb(cr, {bootTop, an}, b.legW + 0.5, Darken(b.boots, dk), false);
    Limb(cr, foot, b.legW * 0.8, Darken(b.boots, dk), false);
    // Boot cuff line.
    const Pt d = an - kn;
    // This equals b.shin, since Solve puts the ankle one shin length from the knee. The division
    // on the next line therefore needs a build whose shin is not zero.
    const double l = std::hypot(d.x, d.y);
    const Pt n{-d.y / l, d.x / l};
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // n is the unit normal of the shin, so the cuff runs half a leg width to each side and stays
    // square to the shin however the knee bends.
    cairo_move_to(cr, bootTop.x - n.x * b.legW * 0.5, bootTop.y - n.y * b.legW * 0.5);
    cairo_line_to(cr, bootTop.x + n.x * b.legW * 0.5, bootTop.y + n.y * b.legW * 0.5);
    SetColor(cr, Darken(b.bands, dk));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (b.heavy) {
        // Knee pad.
        CirclePath(cr, kn.x, kn.y, b.legW * 0.55);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, kInk);
        // The outline is stroked first and the fill then covers its inner half, leaving 3.5 of the
        // 7 units visible around the pad.
        cairo_stroke_preserve(cr);
        SetColor(cr, Darken(b.mask, dk));
        cairo_fill(cr);
    } else {
        // Lightning stripe down the tights.
        const Pt a = hip + (kn - hip) * 0.2, m = kn, c = kn + (an - kn) * 0.3;
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The stripe starts 20% down the thigh and ends 30% down the shin, which is also bootTop
        // for this build. Change one of the two and the stripe either stops short of the boot or
        // runs onto it.
        cairo_move_to(cr, a.x, a.y);
        // The pair of points on either side of the knee makes the jag of the lightning; a single
        // point there would leave a plain bent line.
        cairo_line_to(cr, m.x + 3, m.y - 4);
        cairo_line_to(cr, m.x - 3, m.y + 4);
        cairo_line_to(cr, c.x, c.y);
        SetColor(cr, Darken(b.trunksAccent, dk));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Drawn upright with the hip at the origin, so negative y is up; DrawTorso supplies the lean. At
// breath 2 the lean build's half chest grows from 45 to 46.8, while waist and height stay put.
void TorsoPath(cairo_t* cr, const Build& b, double breath) {
    const double L = b.torsoLen, cw = b.chestW * (1 + breath * 0.02) / 2, ww = b.waistW / 2;
    if (b.heavy) {
        // An egg: sloping shoulders into a round belly that leads forward.
        const double bx = b.belly * 0.35;
        cairo_move_to(cr, -ww * 0.8, 8);
        cairo_curve_to(cr, -ww * 1.05, -L * 0.3, -cw * 0.95, -L * 0.85, -cw * 0.45, -L * 0.98);
        cairo_curve_to(cr, -cw * 0.1, -L * 1.05, cw * 0.5, -L * 1.02, cw * 0.75, -L * 0.85);
        // bx is added on the front side alone. For the heavy build it is 38 * 0.35 = 13.3, so the
        // lower front corner is at 66 * 0.9 + 13.3 = 72.7 while the back one is at -52.8.
        cairo_curve_to(cr, cw + bx, -L * 0.65, ww + bx * 1.6, -L * 0.35, ww * 0.9 + bx, -L * 0.05);
        cairo_curve_to(cr, ww * 0.75 + bx, 10, ww * 0.3, 14, 0, 14);
        cairo_curve_to(cr, -ww * 0.4, 14, -ww * 0.7, 12, -ww * 0.8, 8);
        cairo_close_path(cr);
        return;
    }
    cairo_move_to(cr, -ww, 6);
    cairo_curve_to(cr, -ww - 4, -L * 0.35, -cw - 2, -L * 0.6, -cw, -L * 0.82);
    cairo_curve_to(cr, -cw, -L * 1.05, cw, -L * 1.05, cw, -L * 0.82);
    // With belly 0 this side is the exact mirror of the back one; a larger belly pushes out only
    // these front control points.
    cairo_curve_to(cr, cw + 2 + b.belly * 0.3, -L * 0.6, ww + 4 + b.belly, -L * 0.35, ww, 6);
    cairo_curve_to(cr, ww * 0.5, 14, -ww * 0.5, 14, -ww, 6);
    cairo_close_path(cr);
}

void DrawTorso(cairo_t* cr, const Build& b, const Skeleton& s, double breath, double leanDeg) {
    cairo_save(cr);
    cairo_translate(cr, s.hip.x, s.hip.y);
    // Turning by the lean about the hip makes the local upward axis equal to Skeleton::up, so this
    // upright drawing meets the neck and shoulders that Solve placed.
    cairo_rotate(cr, leanDeg * M_PI / 180);
    const double L = b.torsoLen;
    GlossShape(cr, [&](cairo_t* c) { TorsoPath(c, b, breath); }, b.skin, -L, 10, kInk);
    // Muscle lines: pecs and, on the heavyweight, the belly's curve.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, WithAlpha(Darken(b.skin, 0.45), 0.8));
    cairo_set_line_width(cr, kInkDetail);
    // cairo_arc joins itself to a current point with a straight line, so the path is emptied
    // before each arc to keep the muscle lines apart.
    cairo_new_path(cr);
    cairo_arc(cr, -b.chestW * 0.14, -L * 0.72, b.chestW * 0.16, 0.3, 2.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, b.chestW * 0.2, -L * 0.72, b.chestW * 0.16, 0.9, 2.8);
    cairo_stroke(cr);
    if (b.heavy) {
        cairo_new_path(cr);
        cairo_arc(cr, b.belly * 0.3, -L * 0.32, b.waistW * 0.42, 0.2, 1.3);
        cairo_stroke(cr);
    }
    // Filled with the translucent muscle colour that is still set from the strokes above, so it
    // has to come before the trunks change the source.
    CirclePath(cr, b.belly * 0.35 + 4, -L * 0.3, 2.5);
    cairo_fill(cr);
    // Trunks with waistband.
    const double ww = b.waistW / 2 + 3;
    auto trunks = [&](cairo_t* c) {
        cairo_move_to(c, -ww - 1, -L * 0.16);
        cairo_line_to(c, ww + 1 + b.belly * 0.15, -L * 0.16);
        cairo_curve_to(c, ww + 3, 4, ww + 2, 16, ww * 0.55, 22);
        cairo_curve_to(c, ww * 0.2, 14, -ww * 0.2, 14, -ww * 0.55, 22);
        cairo_curve_to(c, -ww - 2, 16, -ww - 3, 4, -ww - 1, -L * 0.16);
        cairo_close_path(c);
    };
    GlossShape(cr, trunks, b.trunks, -L * 0.2, 22, kInk);
    // The band hides the cut top of the trunks. With a torso of 76 it spans -15.2 to -4.2, and the
    // trunks begin at -12.2 inside that span.
    FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, -ww - 2, -L * 0.2, ww * 2 + 4 + b.belly * 0.15, 11, 4); },
              b.trunksAccent, kInk);
    if (b.heavy) {
        // Championship belt buckle.
        GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, -L * 0.26, 30, 20, 6); }, palette::kGold, -L * 0.26,
                   -L * 0.26 + 20, kInkDetail);
        std::vector<std::pair<double, double>> st;
        // 19 and 10 are the buckle's middle: it starts at x = 4 and is 30 wide and 20 high. Moving
        // or resizing the buckle means moving the star as well.
        StarPoints(st, 19, -L * 0.26 + 10, 5, 7, 3);
        RoundedPolygonPath(cr, st, 1);
        SetColor(cr, Hex(0xe8322a));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// front marks the eye nearer the facing side and mirrors the marks that differ between the two. KO
// and Hurt draw their sign and return, so the white and pupil below belong to the open eye alone.
void Eye(cairo_t* cr, double x, double y, double r, Face face, bool front) {
    switch (face) {
        case Face::KO: {
            cairo_save(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, 5);
            cairo_move_to(cr, x - r * 0.7, y - r * 0.7);
            cairo_line_to(cr, x + r * 0.7, y + r * 0.7);
            cairo_move_to(cr, x + r * 0.7, y - r * 0.7);
            cairo_line_to(cr, x - r * 0.7, y + r * 0.7);
            cairo_stroke(cr);
            cairo_restore(cr);
            return;
        }
        case Face::Hurt: {
            cairo_save(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, 5);
            // Flips the chevron so that the two points face each other: the front eye is drawn as
            // < and the back one as >.
            const double d = front ? -1 : 1;
            cairo_move_to(cr, x - d * r * 0.7, y - r * 0.6);
            cairo_line_to(cr, x + d * r * 0.5, y);
            cairo_line_to(cr, x - d * r * 0.7, y + r * 0.6);
            cairo_stroke(cr);
            cairo_restore(cr);
            return;
        }
        default:
            break;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The flattening applies just while the path is built. Restoring before the stroke keeps the
    // path but drops the scale, so the outline has an even thickness.
    cairo_scale(cr, 1.0, face == Face::Angry || face == Face::Shout ? 0.75 : 1.0);
    CirclePath(cr, 0, 0, r);
    cairo_restore(cr);
    SetColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // The pupil sits forward so the fighter looks at the opponent. Its edge reaches 0.35r + 0.45r
    // = 0.8r, which stays inside the white, and it also fits the height of 0.75r of a narrowed
    // eye.
    CirclePath(cr, x + r * 0.35, y + r * 0.05, r * 0.45);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    CirclePath(cr, x + r * 0.2, y - r * 0.15, r * 0.15);
    SetColor(cr, palette::kWhite);
    cairo_fill(cr);
    if (face == Face::Angry || face == Face::Shout) {
        // Brow slanting down toward the nose.
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 6);
        const double d = front ? 1 : -1;
        cairo_move_to(cr, x - d * r * 1.0, y - r * 1.25);
        cairo_line_to(cr, x + d * r * 0.8, y - r * 0.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Works with the head's centre as origin and sizes nearly everything in multiples of R, so one
// drawing serves both builds. Crest or laces come first, because the mask's circle then covers
// their roots.
void DrawHead(cairo_t* cr, const Build& b, const Skeleton& s, Face face) {
    const double R = b.headR;
    cairo_save(cr);
    cairo_translate(cr, s.head.x, s.head.y);
    cairo_rotate(cr, s.headRot * M_PI / 180);
    if (b.heavy) {
        // Gold crest on top, the heavyweight's silhouette.
        std::vector<std::pair<double, double>> crest{{-R * 0.55, -R * 0.7}, {-R * 0.4, -R * 1.25}, {-R * 0.15, -R * 0.85},
                                                    {R * 0.05, -R * 1.4},   {R * 0.25, -R * 0.9},  {R * 0.5, -R * 1.3},
                                                    {R * 0.6, -R * 0.6}};
        GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, crest, 3); }, b.maskAccent, -R * 1.4, -R * 0.6, kInk);
    } else {
        // Mask laces trailing at the back.
        InkStroke(cr, [&](cairo_t* c) {
            cairo_move_to(c, -R * 0.8, R * 0.1);
            cairo_curve_to(c, -R * 1.2, R * 0.2, -R * 1.3, R * 0.5, -R * 1.45, R * 0.7);
        }, b.maskAccent, 5, kInk);
    }
    GlossShape(cr, [&](cairo_t* c) { CirclePath(c, 0, 0, R); }, b.mask, -R, R, kInk);
    cairo_save(cr);
    CirclePath(cr, 0, 0, R - kInk / 2);
    // Stops at the inner edge of the mask's outline, so the skin, patches and emblem cannot paint
    // over it. The clip lasts until the first of the two closing restores; the second undoes the
    // head's own transform.
    cairo_clip(cr);
    // Mouth opening of the mask: skin chin.
    cairo_save(cr);
    cairo_translate(cr, R * 0.42, R * 0.62);
    // Scales a unit circle into an ellipse. Its bottom at 0.62R + 0.42R = 1.04R lies outside the
    // mask, so the clip trims it and the opening runs right to the edge of the chin.
    cairo_scale(cr, R * 0.55, R * 0.42);
    CirclePath(cr, 0, 0, 1);
    cairo_restore(cr);
    SetColor(cr, b.skin);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kInkDetail);
    cairo_stroke(cr);
    // Eye patches: white wings on the high-flyer, gold flames on the heavyweight.
    for (int e = 0; e < 2; ++e) {
        // Both eyes are shifted toward the facing side, at 0.52R and -0.02R rather than evenly
        // about the middle, and the back one is smaller by k. Together this turns the round head
        // to a three-quarter view.
        const double ex = e == 0 ? R * 0.52 : -R * 0.02, ey = -R * 0.05;
        const double k = e == 0 ? 1.0 : 0.85;
        std::vector<std::pair<double, double>> patch;
        if (!b.heavy) {
            // Mirrors the wing for the back eye so the tips spread away from each other. The
            // flames in the other branch keep one shape for both eyes.
            const double dir = e == 0 ? 1 : -1;
            patch = {{ex - dir * R * 0.32 * k, ey + R * 0.22 * k}, {ex + dir * R * 0.34 * k, ey + R * 0.18 * k},
                     {ex + dir * R * 0.5 * k, ey - R * 0.45 * k}, {ex, ey - R * 0.3 * k},
                     {ex - dir * R * 0.35 * k, ey - R * 0.2 * k}};
        } else {
            patch = {{ex - R * 0.34 * k, ey + R * 0.2 * k}, {ex - R * 0.42 * k, ey - R * 0.3 * k},
                     {ex - R * 0.18 * k, ey - R * 0.16 * k}, {ex - R * 0.02 * k, ey - R * 0.52 * k},
                     {ex + R * 0.14 * k, ey - R * 0.18 * k}, {ex + R * 0.38 * k, ey - R * 0.34 * k},
                     {ex + R * 0.34 * k, ey + R * 0.2 * k}};
        }
        // The back eye's patch is drawn second and lies over the front one where they meet, near x
        // = 0.2R; the front eye itself starts further out, at 0.35R.
        FlatShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, patch, 3); }, b.maskAccent, kInkDetail);
        Eye(cr, ex, ey - R * 0.02, R * 0.17 * k, face, e == 0);
    }
    // Forehead emblem.
    if (!b.heavy) {
        // The top edge at 0.95R is 43.7 units up for a head of 46, past the clip radius of 42.5,
        // so the bolt seems to run up under the mask's outline.
        std::vector<std::pair<double, double>> bolt{{R * 0.2, -R * 0.95}, {-R * 0.02, -R * 0.52}, {R * 0.14, -R * 0.52},
                                                   {R * 0.0, -R * 0.22}, {R * 0.34, -R * 0.64}, {R * 0.18, -R * 0.64},
                                                   {R * 0.34, -R * 0.95}};
        FlatShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, bolt, 1.5); }, b.maskTrim, 3.5);
    }
    // Mouth.
    const double mx = R * 0.55, my = R * 0.66;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (b.heavy) {
        // Handlebar moustache.
        InkStroke(cr, [&](cairo_t* c) {
            cairo_move_to(c, mx - R * 0.38, my - R * 0.02);
            cairo_curve_to(c, mx - R * 0.2, my - R * 0.22, mx + R * 0.1, my - R * 0.22, mx + R * 0.3, my - R * 0.05);
        }, Hex(0x2a1a24), 5, 0);
    }
    switch (face) {
        case Face::Shout:
        case Face::Hurt:
            cairo_save(cr);
            cairo_translate(cr, mx, my + R * 0.08);
            // Shout and Hurt share the open mouth; the shout is a circle and the hurt one is
            // squashed to 0.12R high.
            cairo_scale(cr, R * 0.2, face == Face::Shout ? R * 0.2 : R * 0.12);
            CirclePath(cr, 0, 0, 1);
            cairo_restore(cr);
            SetColor(cr, Hex(0x5a1020));
            cairo_fill_preserve(cr);
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, kInkDetail);
            cairo_stroke(cr);
            break;
        case Face::KO:
            cairo_move_to(cr, mx - R * 0.15, my + R * 0.08);
            cairo_line_to(cr, mx + R * 0.2, my + R * 0.08);
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, kInkDetail);
            cairo_stroke(cr);
            FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, mx, my + R * 0.08, R * 0.16, R * 0.2, R * 0.08); },
                      Hex(0xff7a9a), 2.5);
            break;
        case Face::Angry:
            FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, mx - R * 0.2, my, R * 0.4, R * 0.16, 3); },
                      palette::kWhite, 3);
            break;
        default:
            cairo_new_path(cr);
            cairo_arc(cr, mx, my - R * 0.04, R * 0.18, 0.4, 2.6);
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, kInkDetail);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
    // Trim stripe over the crown.
    cairo_new_path(cr);
    // The angles go from upper left over the top, at about -1.57, to the upper right. At 0.88R the
    // line lies inside the clip, and as the last stroke it crosses the emblem.
    cairo_arc(cr, 0, 0, R * 0.88, -2.6, -0.5);
    SetColor(cr, WithAlpha(b.maskTrim, 0.9));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// Parts are painted from far to near. The torso comes after both legs to hide the hip joints, the
// head covers the neck, and the front arm goes last so the guard lies in front of everything.
void DrawFigure(cairo_t* cr, const Build& b, const Pose& p, const Skeleton& s) {
    DrawArm(cr, b, s.shB, s.elB, s.wrB, true);
    DrawLeg(cr, b, s.hipB, s.knB, s.anB, s.toeB, true);
    DrawLeg(cr, b, s.hipF, s.knF, s.anF, s.toeF, false);
    DrawTorso(cr, b, s, p.breath, p.lean);
    DrawHead(cr, b, s, p.face);
    DrawArm(cr, b, s.shF, s.elF, s.wrF, false);
}

// Places the figure: feet (or whatever lies lowest) on the floor, centred.
// `scale` applies about the soles' point below the frame's centre.
struct Placement {
    // tx and ty put the hip in the frame before scaling. RenderFighter must apply them inside the
    // scale about (w/2, kSole), or the limits worked out in Place no longer hold.
    double tx = 0, ty = 0, scale = 1;
};
// Measures the posed body from its contact circles, then decides scale and position from that.
// rightRoom keeps a strip free at the right edge, used for the impact that sticks out in front of
// the blow.
Placement Place(const Build& b, const Pose& p, const Skeleton& s, double w, double rightRoom = 0) {
    // y grows downward, so the lowest point is the largest y; the start values are chosen so that
    // the first circle replaces all four.
    double lowest = -1e9, highest = 1e9, minX = 1e9, maxX = -1e9;
    for (auto [pt, r] : Contacts(b, s)) {
        const Pt q = Rotate(pt, p.rot);
        lowest = std::max(lowest, q.y + r);
        highest = std::min(highest, q.y - r);
        minX = std::min(minX, q.x - r);
        maxX = std::max(maxX, q.x + r);
    }
    const double margin = 4;
    Placement pl;
    // A pose that would leave the frame shrinks a little rather than being
    // cropped or sinking below the floor; jumps give up height first.
    const double roomW = w - 2 * margin - rightRoom, roomH = kSole - margin;
    // The cap of 1 means a pose can shrink but not grow. roomH is 292 - 4 = 288, so a figure 300
    // units high without squash gets 288 / 300 = 0.96.
    pl.scale = std::min({1.0, roomW / ((maxX - minX) * p.sx), roomH / ((lowest - highest) * p.sy)});
    const double kx = pl.scale * p.sx, ky = pl.scale * p.sy;
    // Rests the lowest ink on kSole and then lifts by air. With a lowest point of 100 and air 62,
    // ty is 130 and that point ends at 230, 62 above the sole line.
    pl.ty = kSole - lowest - p.air;
    // Upright poses are centred on the hip, so swinging a limb does not slide the body sideways. A
    // tipped body stretches far to one side of the hip, so its extent is centred instead.
    pl.tx = std::abs(p.rot) > 20 ? w / 2 - (minX + maxX) / 2 + p.x : w / 2 + p.x;
    // Limits in unscaled figure space: a point at X lands at w/2 + kx (X - w/2).
    const double top = kSole + (margin - kSole) / ky;
    const double left = w / 2 + (margin - w / 2) / kx, right = w / 2 + (w - margin - rightRoom - w / 2) / kx;
    // Pushing down here is what costs a high jump part of its air. The scale already guarantees
    // that the height fits, so this cannot press the figure through the floor.
    if (pl.ty + highest < top) pl.ty = top - highest;
    // Since the scale made the width fit between left and right, correcting one side does not
    // break the other.
    if (pl.tx + maxX > right) pl.tx = right - maxX;
    if (pl.tx + minX < left) pl.tx = left - minX;
    return pl;
}

// --- effects around the figure ---

void Burst(cairo_t* cr, double x, double y, double r, Color fill, int spikes, double seedRot) {
    std::vector<std::pair<double, double>> pts;
    StarPoints(pts, x, y, spikes, r, r * 0.55, seedRot);
    GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, pts, 2); }, fill, y - r, y + r, kInk);
}

void SmallStar(cairo_t* cr, double x, double y, double r, Color c) {
    std::vector<std::pair<double, double>> pts;
    StarPoints(pts, x, y, 5, r, r * 0.45);
    FlatShape(cr, [&](cairo_t* cc) { RoundedPolygonPath(cc, pts, 1.5); }, c, 3.5);
}

// (x, y) is the centre of the round part and the tip stands 1.8r above it. With y down, the arc
// from 0 to pi traces the lower half.
void Drop(cairo_t* cr, double x, double y, double r, Color c) {
    FlatShape(cr, [&](cairo_t* cc) {
        cairo_move_to(cc, x, y - r * 1.8);
        cairo_curve_to(cc, x + r * 0.4, y - r * 0.8, x + r, y - r * 0.4, x + r, y);
        cairo_arc(cc, x, y, r, 0, M_PI);
        cairo_curve_to(cc, x - r, y - r * 0.4, x - r * 0.4, y - r * 0.8, x, y - r * 1.8);
        cairo_close_path(cc);
    }, c, 3.5);
}

// World-themed impact at a blow's contact point (the hit frames carry it).
void Impact(cairo_t* cr, int world, double x, double y, double strength) {
    const double r = 34 * strength;
    // Seeded from the world and the whole part of x, so a given blow uses the same seed on each
    // run. World 1 with x = 35.8 gives 97 + 35 = 132. Adding a draw from rng changes the pieces
    // that follow it.
    Rng rng(static_cast<unsigned>(world * 97 + static_cast<int>(x)));
    switch (world) {
        case 0:  // arena: classic comic burst
            Burst(cr, x, y, r, palette::kYellow, 9, -90);
            Burst(cr, x, y, r * 0.5, palette::kWhite, 7, -70);
            for (int i = 0; i < 3; ++i)
                SmallStar(cr, x + rng.Range(-r, r), y + rng.Range(-r * 1.2, -r * 0.4), 7, palette::kYellow);
            break;
        case 1: {  // swamp: slime splash
            const Color slime = Hex(0x8ee82a);
            Burst(cr, x, y, r * 0.8, slime, 7, -80);
            for (int i = 0; i < 6; ++i) {
                // Negative angles point up the screen, so the drops fly off the upper half of the
                // splash.
                const double a = rng.Range(-M_PI, 0);
                Drop(cr, x + std::cos(a) * r * 1.1, y + std::sin(a) * r * 0.9, rng.Range(4, 7), slime);
            }
            break;
        }
        case 2: {  // fiesta: confetti pop
            Burst(cr, x, y, r * 0.85, Hex(0xff5fb1), 8, -90);
            const Color conf[4] = {palette::kYellow, palette::kBlue, palette::kGreen, palette::kOrange};
            for (int i = 0; i < 9; ++i) {
                cairo_save(cr);
                cairo_translate(cr, x + rng.Range(-r * 1.3, r * 1.3), y + rng.Range(-r * 1.3, r * 0.6));
                cairo_rotate(cr, rng.Range(0, M_PI));
                // The rectangle is centred on the origin, so each piece spins about its own middle
                // after the move and turn above.
                FlatShape(cr, [](cairo_t* c) { cairo_rectangle(c, -6, -3, 12, 6); }, conf[i % 4], 3.5);
                cairo_restore(cr);
            }
            break;
        }
        case 3: {  // temple: stone shards and dust
            CirclePath(cr, x, y, r * 0.7);
            SetColor(cr, WithAlpha(Hex(0xd8c7a0), 0.7));
            cairo_fill(cr);
            for (int i = 0; i < 6; ++i) {
                const double a = rng.Range(-M_PI, 0.3);
                const double px = x + std::cos(a) * r, py = y + std::sin(a) * r;
                std::vector<std::pair<double, double>> shard{
                    {px - 7, py + 4}, {px + rng.Range(-2, 3), py - 9}, {px + 8, py + 2}, {px + 1, py + 7}};
                FlatShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, shard, 1.5); }, Hex(0x9c8b72), 3.5);
            }
            break;
        }
        // Takes any world that has no case above, so a new world shows this effect until it gets
        // its own.
        default: {  // cosmos: neon lightning
            Burst(cr, x, y, r * 0.7, Hex(0x7df0ff), 10, -90);
            for (int i = 0; i < 3; ++i) {
                const double a = -M_PI / 2 + (i - 1) * 0.9;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // The turn works out to -0.9, 0 and 0.9 radians, fanning three bolts drawn
                // straight up. Each starts at 0.5r, over the burst, and ends at 1.3r.
                cairo_rotate(cr, a + M_PI / 2);
                InkStroke(cr, [&](cairo_t* c) {
                    cairo_move_to(c, 0, -r * 0.5);
                    cairo_line_to(c, 6, -r * 0.85);
                    cairo_line_to(c, -4, -r * 1.0);
                    cairo_line_to(c, 3, -r * 1.3);
                }, Hex(0xd27dff), 5, kInk);
                cairo_restore(cr);
            }
            break;
        }
    }
}

// x is the end nearest the fighter: with len 80 the lines run from x - 80 to x - 24, leaving a gap
// before the body.
void SpeedLines(cairo_t* cr, double x, double y, double len) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - len, y + i * 16);
        cairo_line_to(cr, x - len * 0.3, y + i * 16);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    // The stroke above kept its path, and cairo_restore does not remove it, so it is emptied here
    // before anything else is drawn.
    cairo_new_path(cr);
}

void DizzyStars(cairo_t* cr, double x, double y, double phase) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 34, 10);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        // Spaces the stars a third of a turn apart on the same 34 by 10 ellipse as the ring;
        // change both sizes together or the stars leave the ring.
        const double a = phase + i * 2 * M_PI / 3;
        SmallStar(cr, x + std::cos(a) * 34, y + std::sin(a) * 10, 8, palette::kYellow);
    }
    cairo_restore(cr);
}

// A splat of slime over the head that drips further each frame.
void Slime(cairo_t* cr, const Build& b, const Skeleton& s, int frame, Color c) {
    const double R = b.headR;
    const Pt h = s.head;
    auto blob = [&](cairo_t* cc) {
        cairo_move_to(cc, h.x - R * 1.15, h.y - R * 0.1);
        cairo_curve_to(cc, h.x - R * 1.2, h.y - R * 1.5, h.x + R * 1.2, h.y - R * 1.5, h.x + R * 1.15, h.y - R * 0.1);
        // Drips along the lower edge, longer in later frames.
        const double grow = 0.5 + 0.5 * frame;
        // The outline returns from right to left along the lower edge, so these positions must
        // stay in falling order or the edge would cross itself. grow is 0.5, 1 and 1.5 for frames
        // 0 to 2.
        const double xs[4] = {0.85, 0.35, -0.2, -0.7};
        const double ls[4] = {0.5, 0.9, 0.4, 0.7};
        for (int i = 0; i < 4; ++i) {
            const double dx = h.x + xs[i] * R, dl = ls[i] * R * grow;
            cairo_line_to(cc, dx + R * 0.14, h.y - R * 0.1);
            cairo_curve_to(cc, dx + R * 0.14, h.y + dl, dx - R * 0.14, h.y + dl, dx - R * 0.14, h.y - R * 0.1);
        }
        cairo_close_path(cc);
    };
    GlossShape(cr, blob, WithAlpha(c, 0.95), h.y - R * 1.3, h.y + R, kInk);
    // The first frame is still just the splat. Later drops are placed by frame number, so the
    // shoulder one is 20 and then 40 units down.
    if (frame >= 1) {
        // Drops falling from the shoulders.
        Drop(cr, s.shF.x + 8, s.shF.y + 20 * frame, 6, c);
        Drop(cr, s.neck.x - 16, s.neck.y + 28 * frame, 5, c);
    }
}

// --- poses ---

Pose Idle(int f) {
    Pose p;
    // Runs up and back, so frame 3 leads into frame 0 without a jump when the loop repeats. f
    // indexes this table unchecked and must be 0 to 3.
    const double k[4] = {0, 1, 2, 1};
    const double t = k[f];
    p.lean = 6 + t;
    // Guard held in front of the chest, so the fists do not hide the mask.
    p.armB[0] = 22 + t * 2;
    p.armB[1] = 108 + t * 2;
    p.armF[0] = 34 + t * 2;
    p.armF[1] = 96 + t * 2;
    // As t grows the thighs spread and the knees bend. Place keeps the feet on the floor, so the
    // hip sinks slightly with each breath.
    p.legB[0] = -18 - t * 2;
    p.legB[1] = 12 + t * 4;
    p.legF[0] = 22 + t * 2;
    p.legF[1] = -18 - t * 4;
    p.breath = t;
    return p;
}

// Each array lists the back limb first, then the front one, as {first angle, bend, first angle,
// bend}.
Pose Make(double x, double air, double lean, double head, std::array<double, 4> arms, std::array<double, 4> legs,
          Face face, double rot = 0, double sx = 1, double sy = 1) {
    Pose p;
    p.x = x;
    p.air = air;
    p.lean = lean;
    p.head = head;
    p.armB[0] = arms[0];
    p.armB[1] = arms[1];
    p.armF[0] = arms[2];
    p.armF[1] = arms[3];
    p.legB[0] = legs[0];
    p.legB[1] = legs[1];
    p.legF[0] = legs[2];
    p.legF[1] = legs[3];
    p.face = face;
    p.rot = rot;
    p.sx = sx;
    p.sy = sy;
    return p;
}

// Hit move `move` (0..3), frame 0..3. Frame 2 is the blow.
Pose Hit(int move, int f) {
    // Each move is a table of wind-up, strike, blow and recovery. AddFighterSprites adds the
    // impact on frame 2, so the pose of contact must stay there. f must be 0 to 3.
    switch (move) {
        // On frame 1 the front thigh rises to 98 degrees with a bend of -100, so the shin hangs
        // straight down from a level thigh. The blow then swings the leg down and squashes the
        // body to 1.06 by 0.94.
        case 0: {  // stomp
            const Pose ps[4] = {
                Make(0, 0, -4, 0, {70, 60, 110, 40}, {-5, 5, 75, -80}, Face::Angry),
                Make(-4, 0, -10, -6, {125, 30, 145, 20}, {-3, 4, 98, -100}, Face::Angry),
                Make(6, 0, 14, 8, {40, 70, 65, 50}, {-25, 20, 42, -6}, Face::Shout, 0, 1.06, 0.94),
                Make(2, 0, 8, 0, {28, 120, 42, 112}, {-20, 14, 28, -20}, Face::Angry)};
            return ps[f];
        }
        // The landing has thighs at 85 and 97 degrees, straight out in front. No foot is under the
        // body then, and Place rests whichever part is lowest on the floor.
        case 1: {  // butt-squash: jump, land sitting
            const Pose ps[4] = {
                Make(0, 0, 22, 0, {-30, 40, -20, 40}, {55, -100, 65, -110}, Face::Angry),
                Make(0, 62, -10, -8, {160, 10, 172, 0}, {80, -120, 95, -130}, Face::Shout),
                Make(8, 0, -15, 5, {90, 20, 112, 10}, {85, -5, 97, 0}, Face::Shout, 0, 1.12, 0.88),
                Make(4, 0, 12, 0, {30, 100, 45, 95}, {35, -60, 45, -70}, Face::Angry)};
            return ps[f];
        }
        // The reach comes from lean growing from -18 to 52 while x goes from -10 to 32; the head
        // sits on the torso's axis and is carried forward with it.
        case 2: {  // headbutt
            const Pose ps[4] = {
                Make(-10, 0, -18, -15, {-20, 60, -10, 50}, {-25, 10, 30, -10}, Face::Angry),
                Make(18, 0, 30, 10, {-40, 30, -30, 30}, {-40, 10, 40, -40}, Face::Angry),
                Make(32, 0, 52, 20, {-60, 20, -50, 20}, {-50, 5, 45, -55}, Face::Shout),
                Make(10, 0, 15, 0, {25, 120, 40, 112}, {-20, 12, 24, -18}, Face::Angry)};
            return ps[f];
        }
        // The blow has no lean and turns the whole body 78 degrees instead. Arms at 175 and 180
        // degrees point overhead, so after the turn they stretch out in front.
        default: {  // flying body splash
            const Pose ps[4] = {
                Make(-6, 0, 30, 0, {-50, 30, -40, 30}, {60, -110, 70, -120}, Face::Angry),
                Make(10, 70, 55, 10, {150, 10, 160, 0}, {-60, 40, -40, 30}, Face::Shout),
                Make(22, 0, 0, 15, {175, 0, 180, -5}, {-12, 0, -2, 0}, Face::Shout, 78, 1.05, 0.95),
                Make(12, 0, 40, 5, {60, 20, 75, 15}, {-30, 10, 35, -45}, Face::Angry)};
            return ps[f];
        }
    }
}

// Also supplies the slimed frames, so a change here shows in both animations. Negative leans throw
// the body back from the blow; f must be 0 to 2.
Pose Hurt(int f) {
    const Pose ps[3] = {Make(-12, 0, -22, -20, {130, 40, 100, 70}, {-30, 15, 10, -10}, Face::Hurt),
                        Make(-20, 0, -28, -26, {150, 30, 122, 60}, {-36, 20, 6, -10}, Face::Hurt),
                        Make(-8, 0, -10, -8, {40, 100, 55, 95}, {-22, 14, 18, -16}, Face::Hurt)};
    return ps[f];
}

// Negative rot tips the fighter backward, from -40 through -82 to flat at -90. Past 20 degrees
// Place centres the lying body rather than the hip.
Pose Defeat(int f) {
    const Pose ps[4] = {Make(-10, 0, -30, -30, {160, 20, 140, -20}, {-10, 10, 25, -5}, Face::Hurt),
                        Make(-20, 8, -10, -10, {170, 0, 150, 10}, {10, 0, 40, -10}, Face::KO, -40),
                        Make(-5, 0, 0, -10, {150, 30, 120, 20}, {20, -10, 60, -20}, Face::KO, -82, 1.04, 0.96),
                        Make(0, 0, 0, -5, {170, 10, 100, 40}, {5, 0, 40, -45}, Face::KO, -90)};
    return ps[f];
}

// Blow contact point in figure space for a hit frame.
Pt ContactOf(int move, const Skeleton& s, const Build& b) {
    // These points are taken before rot. RenderFighter draws the impact inside the figure's
    // transform, so nothing has to be converted.
    switch (move) {
        case 0: return s.toeF + Pt{0, 4};
        case 1: return s.hip + Pt{b.waistW * 0.5, b.legW * 0.2};
        case 2: return s.head + s.fwd * (b.headR * 1.2);
        // The offset turns with the body: for a head of 46 it is (59.8, 27.6), which the splash's
        // 78 degrees carries to about (-15, 64), below the head on screen.
        default: return s.head + Pt{b.headR * 1.3, b.headR * 0.6};
    }
}

enum class Extra { None, Impact, Lunge, Hurt, KO, Dust };

// Paints shadow and speed lines, then the figure, then slime and effects in the figure's own
// space, and finally dust back in frame space. A negative slimeColour means no slime; move matters
// only for Impact and slimeFrame only with slime.
void RenderFighter(cairo_t* cr, int character, const Pose& p, int world, Extra extra, int move, int slimeColour,
                   int slimeFrame, double w) {
    const Build b = BuildOf(character);
    const Skeleton s = Solve(b, p);
    const Placement pl = Place(b, p, s, w, extra == Extra::Impact ? 36 : 0);
    // Contact shadow on the floor.
    if (p.air < 90) {
        cairo_save(cr);
        cairo_translate(cr, w / 2 + p.x * 0.5, kGround - 2);
        // The shadow narrows as the fighter rises: at air 70 the lean one's half width drops from
        // 72 to 51. It follows half of p.x, so it lags behind a lunge.
        cairo_scale(cr, 72 + (b.heavy ? 24 : 0) - p.air * 0.3, 9);
        CirclePath(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.1, 0.02, 0.15, 0.28);
        cairo_fill(cr);
    }
    if (extra == Extra::Lunge) SpeedLines(cr, pl.tx - 10, pl.ty - b.torsoLen * 0.9, 80);
    cairo_save(cr);
    // Squash about the soles, so the feet keep their row.
    cairo_translate(cr, w / 2, kSole);
    // Cairo applies the latest transform first, so a point is turned about the hip, moved by tx
    // and ty, and then scaled about (w/2, kSole). Place's limits assume exactly this order.
    cairo_scale(cr, p.sx * pl.scale, p.sy * pl.scale);
    cairo_translate(cr, -w / 2, -kSole);
    cairo_translate(cr, pl.tx, pl.ty);
    cairo_rotate(cr, p.rot * M_PI / 180);
    DrawFigure(cr, b, p, s);
    if (slimeColour >= 0) Slime(cr, b, s, slimeFrame, TileColor(slimeColour));
    if (extra == Extra::Impact) {
        const Pt c = ContactOf(move, s, b);
        Impact(cr, world, c.x, c.y, 1.0);
    }
    if (extra == Extra::Hurt) {
        SmallStar(cr, s.head.x + b.headR * 0.9, s.head.y - b.headR * 1.1, 9, palette::kYellow);
        SmallStar(cr, s.head.x - b.headR * 1.1, s.head.y - b.headR * 0.7, 7, palette::kWhite);
    }
    if (extra == Extra::KO) {
        cairo_save(cr);
        cairo_translate(cr, s.head.x, s.head.y);
        // Undoes the body's turn so the ring lies level above the head on screen, even when the
        // fighter is flat on its back.
        cairo_rotate(cr, -p.rot * M_PI / 180);
        DizzyStars(cr, 0, -b.headR * 1.2, 0.6);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    if (extra == Extra::Dust) {
        for (int i = 0; i < 5; ++i) {
            const double r = 12 + (i % 3) * 4;
            // Subtracting r rests each puff on the same line, 2 below kGround, whatever its size;
            // every second one is raised by 6 to break up the row.
            CirclePath(cr, 40 + i * 55, kGround + 2 - r - (i % 2) * 6, r);
            cairo_set_source_rgba(cr, 0.95, 0.92, 0.85, 0.75);
            cairo_fill(cr);
        }
    }
}

SpriteDef FighterSprite(std::string name, DrawFn fn) { return Sprite(std::move(name), kFramePx, kFramePx, std::move(fn)); }

}  // namespace

// Adds 27 sprites per character: 4 idle, 3 hurt, 4 defeat and 16 hits, plus the slimed ones in one
// world. Only hit names carry the world's prefix and slimed names the colour's, so the other names
// would repeat if two worlds shared an atlas.
void AddFighterSprites(AtlasDef& res, int world) {
    const auto& anims = LuchadorAnimations();
    for (int c = 0; c < kCharacters; ++c) {
        const std::string n = S(kLuchadorNames[static_cast<size_t>(c)]);
        auto frameId = [&](int state, int f) { return S(anims[static_cast<size_t>(state)].frames[static_cast<size_t>(f)].id); };
        for (int f = 0; f < 4; ++f)
            res.sprites.push_back(FighterSprite(n + frameId(kLuchadorIdle, f), [=](cairo_t* cr, int w, int) {
                // The lambda is stored in the sprite, so it copies the loop counters; references
                // to them would be stale once the loop moves on.
                RenderFighter(cr, c, Idle(f), world, Extra::None, 0, -1, 0, w);
            }));
        for (int f = 0; f < 3; ++f)
            res.sprites.push_back(FighterSprite(n + frameId(kLuchadorHurt, f), [=](cairo_t* cr, int w, int) {
                RenderFighter(cr, c, Hurt(f), world, f < 2 ? Extra::Hurt : Extra::None, 0, -1, 0, w);
            }));
        for (int f = 0; f < 4; ++f)
            res.sprites.push_back(FighterSprite(n + frameId(kLuchadorDefeat, f), [=](cairo_t* cr, int w, int) {
                const Extra e = f == 2 ? Extra::Dust : f == 3 ? Extra::KO : Extra::None;
                RenderFighter(cr, c, Defeat(f), world, e, 0, -1, 0, w);
            }));
        // Links a move number to its animation state; m indexes this table, Hit and ContactOf, so
        // all three must keep the same order.
        const int states[4] = {kLuchadorHit0, kLuchadorHit1, kLuchadorHit2, kLuchadorHit3};
        const std::string prefix = S(kHitWorldPrefixes[static_cast<size_t>(world)]);
        for (int m = 0; m < 4; ++m)
            for (int f = 0; f < 4; ++f)
                res.sprites.push_back(FighterSprite(n + prefix + frameId(states[m], f), [=](cairo_t* cr, int w, int) {
                    Extra e = f == 2 ? Extra::Impact : Extra::None;
                    // Only the headbutt and the body splash travel forward, so only their second
                    // frame gets speed lines.
                    if (f == 1 && (m == 2 || m == 3)) e = Extra::Lunge;
                    RenderFighter(cr, c, Hit(m, f), world, e, m, -1, 0, w);
                }));
        if (world == kSlimeWorld)
            for (int sc = 0; sc < kColours; ++sc)
                for (int f = 0; f < 3; ++f)
                    res.sprites.push_back(FighterSprite(
                        n + S(kSlimePrefixes[static_cast<size_t>(sc)]) + frameId(kLuchadorSlimed, f),
                        [=](cairo_t* cr, int w, int) {
                            // Slime takes the colour of the chain id that selects the prefix.
                            RenderFighter(cr, c, Hurt(f), world, Extra::None, 0, sc, f, w);
                        }));
    }
}

void DrawFighterPicture(cairo_t* cr, int character, int w, int h) {
    cairo_save(cr);
    // Fits the square frame to the shorter side and centres it along the longer one: a 300 by 200
    // area gets a picture 200 wide with 50 free on each side.
    const double k = std::min(w, h) / static_cast<double>(kFramePx);
    cairo_translate(cr, (w - kFramePx * k) / 2, (h - kFramePx * k) / 2);
    cairo_scale(cr, k, k);
    RenderFighter(cr, character, Idle(0), 0, Extra::None, 0, -1, 0, kFramePx);
    cairo_restore(cr);
}

void DrawFighterPortrait(cairo_t* cr, int character, double side) {
    const Build b = BuildOf(character);
    // The front arm flexed beside the head, so no fist covers the mask.
    const Pose p = Make(0, 0, 4, -4, {20, 30, 78, 96}, {-18, 12, 22, -18}, Face::Angry);
    const Skeleton s = Solve(b, p);
    const Placement pl = Place(b, p, s, kFramePx);
    // Frame the head and shoulders.
    const double k = side / (b.headR * 4.6);
    cairo_save(cr);
    cairo_translate(cr, side / 2, side * 0.42);
    cairo_scale(cr, k, k);
    // Together with the next move this brings the centre of the head to the origin, which the
    // first translation set at half the width and 42% down.
    cairo_translate(cr, -(pl.tx + s.head.x), -(pl.ty + s.head.y));
    cairo_translate(cr, pl.tx, pl.ty);
    // The whole body is drawn with no clip here, so the legs run past the lower edge of the square
    // and the caller's surface has to cut them off.
    DrawFigure(cr, b, p, s);
    cairo_restore(cr);
}

}  // namespace artgen

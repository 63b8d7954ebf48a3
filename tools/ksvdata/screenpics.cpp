// The full-screen pictures around the levels: the title-screen background, the studio logo and its palette, the
// statistics and bonus backgrounds, the bonus screen's fighter, the cool-stuff pages, and the load and save
// screens' frame parts.
//
// Full-screen pictures are 320 x 200 and drawn from their top-left corner. The bonus fighter is drawn by its
// centre at one place on the bonus background, so every frame has the same size and the figure's feet stay on the
// same floor line whatever it does.
#include "screenpics.h"

#include "artcore.h"
#include "figures.h"
#include "fonts.h"
#include "menupics.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>

namespace fixtures {

namespace {

constexpr int SW = 320, SH = 200;
constexpr float PI = 3.14159265f;

uint8_t col(int ramp, float light) { return rampcolour(ramp, light); }
Rgb rgbof(int ramp, float light) { return palrgb(col(ramp, light)); }

// Lays a cropped figure or picture onto a canvas, its top-left at (x, y); transparent pixels are left alone.
void paste(Canvas &dst, const Canvas &src, int x, int y)
{
    for (int i = 0; i < src.w; i++)
        for (int j = 0; j < src.h; j++)
            if (src.get(i, j) != 255) dst.set(x + i, y + j, src.get(i, j));
}

// A gold rim of the given width around a canvas, lit on its top and left edges.
void rim(Canvas &cv, int width)
{
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            const int d = std::min(std::min(x, y), std::min(cv.w - 1 - x, cv.h - 1 - y));
            if (d >= width) continue;
            const bool lit = x < width || y < width;
            cv.set(x, y, col(RAMP_GOLD, d == width / 2 ? 0.95f : (lit ? 0.7f : 0.45f)));
        }
}

// A night landscape: sky, moon, two ranges of hills and a temple roof on the near one.
Canvas nightscape()
{
    Pic p(SW, SH);
    p.shape([](float, float) { return 1.0f; },
            [](float, float y) { return mix(rgbof(RAMP_VIOLET, 0.1f), rgbof(RAMP_BLUE, 0.55f), clamp01(y / 150.0f)); });
    p.glow(240, 50, 60, rgbof(RAMP_GOLD, 0.9f), 0.35f);
    p.disc(240, 50, 18, rgbof(RAMP_SAND, 0.95f));
    p.disc(246, 46, 16, rgbof(RAMP_SAND, 0.8f), 0.25f);
    // Stars.
    for (int i = 0; i < 70; i++) {
        const float x = std::fmod(i * 97.3f, (float)SW), y = std::fmod(i * 41.7f, 110.0f);
        p.over((int)x, (int)y, rgbof(RAMP_GREY, 0.9f), 0.5f + 0.5f * std::fmod(i * 0.37f, 1.0f));
    }
    p.shape([](float x, float y) { return y - (120.0f - 25.0f * std::sin(x * 0.018f) - 12.0f * std::sin(x * 0.051f + 1.0f)); },
            [](float, float) { return rgbof(RAMP_VIOLET, 0.3f); });
    p.shape([](float x, float y) { return y - (150.0f - 18.0f * std::sin(x * 0.027f + 2.0f) - 6.0f * std::sin(x * 0.09f)); },
            [](float, float y) { return mix(rgbof(RAMP_SLATE, 0.2f), rgbof(RAMP_GREY, 0.05f), clamp01((y - 130.0f) / 70.0f)); });
    // A temple on the near ridge, right of the menus: two roof tiers with upswept eaves over lit walls.
    constexpr float TX = 252.0f;
    for (int tier = 0; tier < 2; tier++) {
        const float cy = 134.0f - tier * 13.0f, half = 30.0f - tier * 9.0f;
        p.box(TX - half * 0.6f, cy, TX + half * 0.6f, cy + 9.0f, rgbof(RAMP_RED, 0.3f));
        p.shape([=](float x, float y) {
                    const float dx = std::abs(x - TX) / half;
                    const float top = cy - 8.0f + 8.0f * dx - 4.0f * dx * dx * dx * dx;
                    return std::min(std::min(y - top, cy - y + 1.0f), (half - std::abs(x - TX)));
                },
                [](float, float) { return rgbof(RAMP_GREY, 0.08f); });
    }
    p.glow(TX, 140, 12, rgbof(RAMP_GOLD, 0.8f), 0.6f);
    return topal(p);
}

// A dark lacquered panel with a gold rim and a faint diamond pattern: the statistics and credits background.
Canvas lacquerpanel()
{
    Pic p(SW, SH);
    p.shape([](float, float) { return 1.0f; },
            [](float x, float y) {
                const float d = std::abs(std::fmod(x + y, 24.0f) - 12.0f) + std::abs(std::fmod(x - y + 480.0f, 24.0f) - 12.0f);
                const float glow = 1.0f - clamp01(std::hypot(x - 160.0f, y - 100.0f) / 200.0f);
                return mix(rgbof(RAMP_RED, 0.08f), rgbof(RAMP_RED, 0.22f), glow * 0.8f + (d < 3.0f ? 0.2f : 0.0f));
            });
    Canvas cv = topal(p);
    rim(cv, 4);
    biglabel(cv, 12, "KESTRAVA", 3, col(RAMP_GOLD, 0.9f), col(RAMP_BROWN, 0.05f));
    return cv;
}

// The dojo behind the bonus fighter: paper wall panels over a wooden floor whose line is at y 136.
Canvas dojo()
{
    Pic p(SW, SH);
    p.shape([](float, float y) { return 136.0f - y; },
            [](float x, float) {
                const float panel = std::fmod(x, 64.0f);
                const bool post = panel < 4.0f;
                return post ? rgbof(RAMP_BROWN, 0.25f) : mix(rgbof(RAMP_SAND, 0.85f), rgbof(RAMP_SAND, 0.7f), panel / 64.0f);
            });
    // Lattice bars on the paper.
    p.shape([](float x, float y) {
                if (y > 132.0f) return -1.0f;
                const float gx = std::abs(std::fmod(x + 16.0f, 21.3f) - 10.6f), gy = std::abs(std::fmod(y, 22.0f) - 11.0f);
                return 0.7f - std::min(10.6f - gx, 11.0f - gy);
            },
            [](float, float) { return rgbof(RAMP_BROWN, 0.35f); }, 0.8f);
    p.box(0, 128, SW, 137, rgbof(RAMP_BROWN, 0.3f));
    p.shape([](float, float y) { return y - 136.0f; },
            [](float x, float y) {
                const float board = std::fmod(x + (y - 136.0f) * (x - 160.0f) / 64.0f + 400.0f, 40.0f);
                return mix(rgbof(RAMP_BROWN, 0.55f), rgbof(RAMP_BROWN, 0.3f), board < 2.0f ? 1.0f : clamp01((y - 136.0f) / 80.0f));
            });
    // A scroll on the back wall and two lanterns.
    p.box(140, 20, 180, 90, rgbof(RAMP_SAND, 0.95f));
    p.box(136, 16, 184, 21, rgbof(RAMP_BROWN, 0.2f));
    p.box(136, 89, 184, 94, rgbof(RAMP_BROWN, 0.2f));
    for (int i = 0; i < 4; i++) p.box(155, 28.0f + i * 15.0f, 165, 37.0f + i * 15.0f, rgbof(RAMP_GREY, 0.1f));
    for (float lx : {50.0f, 270.0f}) {
        p.glow(lx, 60, 30, rgbof(RAMP_GOLD, 0.9f), 0.5f);
        p.disc(lx, 60, 10, rgbof(RAMP_RED, 0.6f));
        p.box(lx - 1, 40, lx + 1, 50, rgbof(RAMP_GREY, 0.1f));
    }
    return topal(p);
}

// ---------------------------------------------------------------------------------------------------------------
// The bonus fighter: a figure in a white jacket, black belt, drawn from limbs; each frame a pose between keys.

struct Pose {
    float hipy;          // the hip's height above the feet line is set by the legs; this shifts the body up (-)
    float torso;         // lean, degrees forward (facing right)
    float shF, elF;      // near arm: shoulder angle from hanging down (90 = straight forward), elbow bend
    float shB, elB;      // far arm
    float hipF, knF;     // near leg: thigh angle from straight down (+ forward), knee bend (- folds the shin back)
    float hipB, knB;     // far leg
};

Pose lerppose(const Pose &a, const Pose &b, float t)
{
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    return {l(a.hipy, b.hipy), l(a.torso, b.torso), l(a.shF, b.shF), l(a.elF, b.elF), l(a.shB, b.shB),
            l(a.elB, b.elB),   l(a.hipF, b.hipF),   l(a.knF, b.knF), l(a.hipB, b.hipB), l(a.knB, b.knB)};
}

constexpr int FW = 120, FH = 110;        // every frame's size
constexpr float FEETY = 104.0f, HIPX = 56.0f;
constexpr float TORSO = 30, HEAD = 7, UPPERARM = 15, FOREARM = 14, THIGH = 19, SHIN = 19;

struct Pt {
    float x, y;
};
Pt along(Pt from, float deg, float len) { return {from.x + len * std::sin(deg * PI / 180.0f), from.y + len * std::cos(deg * PI / 180.0f)}; }

Canvas fighter(const Pose &ps)
{
    Pic p(FW, FH);
    const Rgb gi = rgbof(RAMP_SAND, 0.95f), gishade = rgbof(RAMP_SAND, 0.7f), skin = rgbof(RAMP_SKIN, 0.7f),
              belt = rgbof(RAMP_GREY, 0.08f), hair = rgbof(RAMP_GREY, 0.05f);
    // The lower of the two feet rests on the floor: the hip's height follows the legs.
    auto footdrop = [](float hip, float knee) {
        const float kneey = THIGH * std::cos(hip * PI / 180.0f);
        return kneey + SHIN * std::cos((hip + knee) * PI / 180.0f);
    };
    const float drop = std::max(footdrop(ps.hipF, ps.knF), footdrop(ps.hipB, ps.knB));
    const Pt hip{HIPX, FEETY - drop + ps.hipy};
    const Pt shoulder = along(hip, 180.0f - ps.torso, TORSO);

    auto leg = [&](float h, float k, Rgb c) {
        const Pt knee = along(hip, h, THIGH), foot = along(knee, h + k, SHIN);
        capsule(p, hip.x, hip.y, knee.x, knee.y, 5.5f, c);
        capsule(p, knee.x, knee.y, foot.x, foot.y, 4.5f, c);
        const Pt toe = along(foot, h + k + 90.0f, 6.0f);
        capsule(p, foot.x, foot.y, toe.x, toe.y, 2.2f, skin * 0.85f);
    };
    auto arm = [&](float s, float e, Rgb c) {
        const float a = s;
        const Pt elbow = along(shoulder, a, UPPERARM), hand = along(elbow, a + e, FOREARM);
        capsule(p, shoulder.x, shoulder.y, elbow.x, elbow.y, 4.2f, c);
        capsule(p, elbow.x, elbow.y, hand.x, hand.y, 3.6f, c);
        p.disc(hand.x, hand.y, 3.6f, skin);
    };

    arm(ps.shB, ps.elB, gishade);
    leg(ps.hipB, ps.knB, gishade);
    capsule(p, hip.x, hip.y, shoulder.x, shoulder.y, 8.0f, gi);
    // The jacket's collar, the belt and its ends.
    capsule(p, shoulder.x, shoulder.y, along(shoulder, -ps.torso, 10).x, along(shoulder, -ps.torso, 10).y, 1.6f, gishade);
    const Pt beltc = along(hip, 180.0f - ps.torso, 4);
    capsule(p, beltc.x - 7, beltc.y, beltc.x + 7, beltc.y, 1.8f, belt);
    capsule(p, beltc.x + 2, beltc.y, beltc.x + 4, beltc.y + 7, 1.2f, belt);
    leg(ps.hipF, ps.knF, gi);
    const Pt head = along(shoulder, 180.0f - ps.torso, HEAD);
    p.disc(head.x, head.y - 1, HEAD, skin);
    p.shape([&](float x, float y) { return std::min(HEAD + 0.5f - std::hypot(x - head.x, y - head.y + 1), head.y - 2 - y); },
            [&](float, float) { return hair; });
    capsule(p, head.x - 6, head.y - 3, head.x + 6, head.y - 3, 1.4f, rgbof(RAMP_RED, 0.6f));
    p.disc(head.x + 4, head.y - 1, 1.0f, hair);
    arm(ps.shF, ps.elF, gi);
    return topal(p, true);
}

const Pose STANCE = {0, 6, 60, 95, 35, 105, 22, -18, -22, -8};
const Pose STANCE2 = {1, 4, 58, 100, 33, 110, 22, -20, -22, -10};
const Pose STANCE3 = {2, 3, 55, 105, 30, 112, 23, -24, -21, -12};

// Frames first..first+count-1 sampled evenly over a list of key poses; the last frame is the closing pose.
void chain(std::vector<std::pair<int, ArtTile>> &tiles, int first, int count, const std::vector<Pose> &keys,
           const Pose &closing, int center)
{
    for (int i = 0; i < count - 1; i++) {
        const float t = (float)i / (float)(count - 2) * (float)(keys.size() - 1);
        const int k = std::min((int)t, (int)keys.size() - 2);
        tiles.emplace_back(first + i, fighter(lerppose(keys[k], keys[k + 1], t - k)).tile(center));
    }
    tiles.emplace_back(first + count - 1, fighter(closing).tile(center));
}

void addfighter(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Drawn by its centre: the frame's centre sits above the figure's hip line.
    const int center = 0;
    tiles.emplace_back(5121, fighter(STANCE).tile(center));
    tiles.emplace_back(5122, fighter(STANCE2).tile(center));
    tiles.emplace_back(5123, fighter(STANCE3).tile(center));

    // The punch: 5124-5133 wind up, strike and come back; 5134 a breath; 5135 the fist raised.
    const Pose windup = {1, -6, 25, 125, 55, 80, 24, -20, -22, -8};
    const Pose strike = {-1, 18, 92, 0, 20, 120, 28, -12, -30, 0};
    const Pose victory = {0, 0, 175, 5, 20, 100, 10, -4, -10, -4};
    chain(tiles, 5124, 12, {windup, strike, strike, STANCE, STANCE2}, victory, center);

    // The kick: 5136-5138 chamber, 5139-5148 strike and return, 5149 a breath; 5150 a bow.
    const Pose chamber = {0, -10, 45, 100, 30, 100, 95, -110, -12, -4};
    const Pose kick = {0, -22, 30, 90, 50, 60, 98, -2, -8, -2};
    const Pose bow = {0, 32, 10, 0, 6, 0, 2, 0, -2, 0};
    chain(tiles, 5136, 15, {STANCE, chamber, kick, kick, chamber, STANCE}, bow, center);

    // The grab: 5151-5153 reach, 5154-5159 seize, lift and throw; 5160 arms folded.
    const Pose reach = {0, 22, 82, 8, 78, 14, 30, -14, -28, -4};
    const Pose seize = {0, 14, 72, 62, 68, 66, 26, -18, -26, -6};
    const Pose lift = {-2, -16, 160, 50, 150, 55, 12, -10, -16, -6};
    const Pose hurl = {0, 26, 100, 4, 95, 10, 34, -10, -30, -2};
    const Pose folded = {0, 0, 40, 110, 35, 115, 8, -2, -8, -2};
    chain(tiles, 5151, 10, {STANCE, reach, seize, lift, hurl}, folded, center);
}

// ---------------------------------------------------------------------------------------------------------------
// Cool-stuff pages

// A page: a backdrop, a title in big gold capitals, lines of small capitals, and figures on show.
Canvas page(const Canvas &backdrop, const char *title, const std::vector<const char *> &lines)
{
    Canvas cv = backdrop;
    rim(cv, 3);
    biglabel(cv, 10, title, 3, col(RAMP_GOLD, 0.95f), col(RAMP_BROWN, 0.05f));
    int y = 40;
    for (const char *l : lines) {
        Canvas probe(400, 8, 255);
        const int w = drawlabel(probe, 0, 0, l, 1, 255);
        drawlabel(cv, (SW - w) / 2, y, l, col(RAMP_SAND, 0.95f), col(RAMP_GREY, 0.02f));
        y += 9;
    }
    return cv;
}

Canvas plainbackdrop(int ramp, float a, float b)
{
    Pic p(SW, SH);
    p.shape([](float, float) { return 1.0f; }, [=](float x, float y) {
        const float t = clamp01(y / SH) * 0.8f + 0.2f * clamp01(std::abs(x - 160.0f) / 160.0f);
        return mix(rgbof(ramp, a), rgbof(ramp, b), t);
    });
    return topal(p);
}

void showfigures(Canvas &cv, const std::vector<FigureKind> &kinds, FigurePose pose, int rotation, int floor)
{
    const int n = (int)kinds.size();
    for (int i = 0; i < n; i++) {
        FigureParams fp;
        fp.texelsperunit = 60.0f;
        if (i == 1) fp.cloth = RAMP_RED;
        if (i == 2) fp.cloth = RAMP_GREEN;
        const Canvas f = figure(kinds[i], pose, rotation, fp);
        const int cx = SW * (i + 1) / (n + 1);
        paste(cv, f, cx - f.w / 2, floor - f.h);
    }
}

void addpages(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // 5262: the cover.
    Canvas cover = nightscape();
    rim(cover, 3);
    biglabel(cover, 24, "KESTRAVA", 5, col(RAMP_GOLD, 0.95f), col(RAMP_BROWN, 0.05f));
    biglabel(cover, 60, "COOL STUFF", 2, col(RAMP_SAND, 0.95f), col(RAMP_GREY, 0.02f));
    biglabel(cover, 180, "PAGE DOWN FOR MORE", 1, col(RAMP_SAND, 0.8f), col(RAMP_GREY, 0.02f));
    tiles.emplace_back(5262, cover.tile());

    // 5261: the warriors.
    Canvas warriors = page(plainbackdrop(RAMP_SLATE, 0.35f, 0.1f), "THE WARRIORS",
                           {"LO TSURIN AND THE CLAN THAT HUNTS HIM", "EVERY FIGHTER WEARS HIS OWN COLOURS"});
    showfigures(warriors, {FIG_WARRIOR, FIG_MONK, FIG_GUARD}, POSE_STAND, 1, 185);
    tiles.emplace_back(5261, warriors.tile());

    // 4979: the fight.
    Canvas fight = page(plainbackdrop(RAMP_RED, 0.3f, 0.08f), "THE FIGHT",
                        {"STRIKE FIRST AND STRIKE HARD", "THE GUARDS NEVER SLEEP"});
    showfigures(fight, {FIG_WARRIOR, FIG_GUARD}, POSE_ATTACK2, 2, 185);
    tiles.emplace_back(4979, fight.tile());

    // 5111: the world (also the first credits picture).
    Canvas world = nightscape();
    rim(world, 3);
    biglabel(world, 10, "THE WORLD", 3, col(RAMP_GOLD, 0.95f), col(RAMP_BROWN, 0.05f));
    biglabel(world, 186, "TEMPLES  VILLAGES  MOUNTAIN PASSES", 1, col(RAMP_SAND, 0.9f), col(RAMP_GREY, 0.02f));
    tiles.emplace_back(5111, world.tile());

    // 5118: the things of the world (also the second credits picture).
    Canvas things = page(plainbackdrop(RAMP_OLIVE, 0.4f, 0.12f), "THE THINGS",
                         {"LANTERNS  VASES  BARRELS  CRATES", "BREAK WHAT STANDS IN YOUR WAY"});
    showfigures(things, {FIG_STONELANTERN, FIG_VASE, FIG_BARREL, FIG_CRATE, FIG_PAPERLANTERN}, POSE_STAND, 0, 180);
    tiles.emplace_back(5118, things.tile());

    // 5113: play together.
    Canvas together = page(plainbackdrop(RAMP_BLUE, 0.45f, 0.12f), "PLAY TOGETHER",
                           {"UP TO EIGHT PLAYERS ON ONE NETWORK", "TEAMS  COOPERATION  OR EVERY ONE FOR HIMSELF"});
    showfigures(together, {FIG_WARRIOR, FIG_WARRIOR, FIG_WARRIOR}, POSE_WALK2, 1, 185);
    tiles.emplace_back(5113, together.tile());
}

// ---------------------------------------------------------------------------------------------------------------
// The load and save screens' parts

// The panel under the ten slot lines at (5, 26): 13 units a line.
Canvas slotpanel()
{
    constexpr int W = 138, H = 134;
    Canvas cv(W, H, col(RAMP_SLATE, 0.08f));
    for (int s = 1; s < 10; s++)
        for (int x = 4; x < W - 4; x++) cv.set(x, 1 + 13 * s, col(RAMP_SLATE, 0.2f));
    rim(cv, 2);
    return cv;
}

// The selection bar over one slot line, drawn at (8, 27 + 13 x slot).
Canvas slotbar()
{
    constexpr int W = 132, H = 12;
    Pic p(W, H);
    p.shape([=](float x, float y) { return std::min(std::min(x, W - x), std::min(y, H - y)); },
            [=](float, float y) { return mix(rgbof(RAMP_RED, 0.55f), rgbof(RAMP_RED, 0.25f), y / H); });
    return topal(p);
}

// The thumbnail's frame at (146, 26): a gold rim around the 160 x 100 picture at (151, 31).
Canvas thumbframe()
{
    constexpr int W = 170, H = 110;
    Canvas cv(W, H, 255);
    rim(cv, 5);
    return cv;
}

// What the frame shows for a slot without a thumbnail: a misty grey field with a faint emblem.
Canvas emptythumb()
{
    constexpr int W = 160, H = 100;
    Pic p(W, H);
    p.shape([](float, float) { return 1.0f; },
            [](float x, float y) { return mix(rgbof(RAMP_SLATE, 0.3f), rgbof(RAMP_SLATE, 0.12f), clamp01(std::hypot(x - 80.0f, y - 50.0f) / 90.0f)); });
    p.shape([](float x, float y) {
                const float dx = std::abs(x - 80.0f), dy = std::abs(y - 50.0f);
                return std::max(18.0f - dx - 3.0f * dy, 18.0f - dy - 3.0f * dx);
            },
            [](float, float) { return rgbof(RAMP_SLATE, 0.4f); }, 0.6f);
    return topal(p);
}

// The studio logo in the logo palette's own indices: a glow, a stooping kestrel and the studio's name.
Canvas logo()
{
    Canvas cv(SW, SH, 0);
    auto put = [&](int x, int y, float v) {
        const int i = std::clamp((int)(v * 254.0f), 0, 254);
        if (i > cv.get(x, y)) cv.set(x, y, (uint8_t)i);
    };
    for (int x = 0; x < SW; x++)
        for (int y = 0; y < SH; y++) {
            const float d = std::hypot((x - 160.0f) / 1.4f, y - 84.0f) / 120.0f;
            put(x, y, 0.45f * (1.0f - clamp01(d)) * (1.0f - clamp01(d)));
        }
    // The kestrel: swept wings and a fan tail around a slim body, stooping to the lower right.
    for (int x = 0; x < SW; x++)
        for (int y = 0; y < SH; y++) {
            const float u = (x - 160.0f) / 60.0f, v = (y - 80.0f) / 60.0f;
            const float wing = std::abs(u) < 1.0f ? 0.18f * (1.0f - u * u) - std::abs(v + 0.25f * u * u - 0.05f) : -1.0f;
            const float body = 0.09f - std::hypot(u * 0.5f, (v - 0.05f) * 0.25f) * 0.9f;
            const float tail = (v > 0.2f && v < 0.55f) ? (v - 0.2f) * 0.35f - std::abs(u) : -1.0f;
            const float head = 0.09f - std::hypot(u, v + 0.22f);
            const float f = std::max(std::max(wing, body), std::max(tail, head));
            if (f > 0.0f) put(x, y, 0.75f + 0.25f * clamp01(f * 20.0f));
        }
    Canvas name(SW, 40, 255);
    biglabel(name, 0, "VELLMARK", 4, 254, 60);
    paste(cv, name, 0, 140);
    Canvas sub(SW, 10, 255);
    biglabel(sub, 0, "GAMES", 1, 200, 255);
    paste(cv, sub, 0, 166);
    return cv;
}

}  // namespace

std::vector<uint8_t> vellmarkpalette()
{
    std::vector<uint8_t> pal(768);
    // Black, crimson, gold, white: each component rises over its own part of the ramp.
    for (int i = 0; i < 256; i++) {
        const float t = i / 255.0f;
        const float r = clamp01(t * 2.0f), g = clamp01((t - 0.35f) * 1.8f), b = clamp01((t - 0.75f) * 4.0f);
        pal[i * 3 + 0] = (uint8_t)std::lround(r * 63.0f);
        pal[i * 3 + 1] = (uint8_t)std::lround(g * 63.0f);
        pal[i * 3 + 2] = (uint8_t)std::lround(b * 63.0f);
    }
    return pal;
}

void addscreenfiles(GrpWriter &grp) { grp.add("vellmark.pal", vellmarkpalette()); }

void addscreenpics(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(2324, nightscape().tile());
    tiles.emplace_back(2325, logo().tile());
    tiles.emplace_back(5114, lacquerpanel().tile());
    tiles.emplace_back(5120, dojo().tile());
    addfighter(tiles);
    addpages(tiles);
    tiles.emplace_back(2918, slotbar().tile());
    tiles.emplace_back(2919, thumbframe().tile());
    tiles.emplace_back(2922, emptythumb().tile());
    tiles.emplace_back(2924, slotpanel().tile());
}

}  // namespace fixtures

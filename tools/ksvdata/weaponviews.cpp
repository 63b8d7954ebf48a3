// The weapons as the player sees them in the hands: rest, firing, recoil and reload frames and their overlays.
#include "weaponviews.h"

#include "artcore.h"
#include "handsolids.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

// ---- Finishes ----------------------------------------------------------------------------------------------------

const Finish STEEL{RAMP_SLATE, 0.08f, 0.8f, 0.85f}, GUNMETAL{RAMP_SLATE, 0.0f, 0.48f, 0.9f}, BLADE{RAMP_SLATE, 0.3f, 1.0f, 1.0f},
             BLACK{RAMP_GREY, 0.02f, 0.3f, 0.5f}, WOOD{RAMP_BROWN, 0.12f, 0.62f, 0.3f}, DARKWOOD{RAMP_BROWN, 0.05f, 0.4f, 0.3f},
             OLIVE{RAMP_OLIVE, 0.05f, 0.55f, 0.25f}, BRASS{RAMP_GOLD, 0.1f, 0.8f, 0.9f}, JADE{RAMP_TEAL, 0.08f, 0.75f, 0.6f},
             REDLACQUER{RAMP_RED, 0.12f, 0.62f, 0.6f}, CORD{RAMP_SAND, 0.3f, 0.85f, 0.1f}, FLESH{RAMP_RED, 0.1f, 0.62f, 0.8f},
             LEG{RAMP_BLUE, 0.02f, 0.38f, 0.05f}, SOLE{RAMP_GREY, 0.05f, 0.3f, 0.1f};
const Finish FLAME{RAMP_GOLD, 0.45f, 1.0f, 0, true}, FIRE{RAMP_RED, 0.45f, 0.95f, 0, true}, ARC{RAMP_BLUE, 0.55f, 1.0f, 0, true},
             EMBER{RAMP_RED, 0.3f, 0.75f, 0, true}, SMOKE{RAMP_GREY, 0.45f, 0.72f, 0.0f};

// ---- Fitting a weapon's frames to the screen -------------------------------------------------------------------

struct Shot {
    int tile;
    Solids s;
};

// Where and how big the game has a weapon's pictures: its rest position, the height below the screen's bottom edge
// at which it hides it (picture height + hidden), and the picture size its timings are built on. The game raises and
// lowers a weapon by the picture's height (and the uzi leaves by its width), so the height (and the width where
// given) is kept: the time it takes to bring a weapon up, reload or put it away stays what it was.
struct Fit {
    int restx, resty, hidden;
    int height, width = 0;
    float zoom = 1.0f;  // the frames shrunk about the rest position to fit that height
};

// The pictures of one weapon: every frame is cast as the weapon stands at rest, and all are cut to one box of the
// weapon's height (the frames are posed within it), so a part that does not move stays on the same pixels from
// frame to frame. The box ends at the screen's bottom edge, or lower when the weapon rests lower than it hides, so
// a hidden weapon is wholly out of sight; the pictures' offsets put the rest position at the drawing position.
void addshots(std::vector<std::pair<int, ArtTile>> &tiles, const Fit &fit, const std::vector<Shot> &shots)
{
    const int restx = fit.restx, resty = fit.resty;
    const int Y1 = 200 + std::max(0, resty - fit.hidden), X0 = -220, X1 = 540, Y0 = Y1 - fit.height - 2;
    std::vector<Canvas> cast;
    int bx0 = X1, bx1 = X0;
    for (const Shot &sh : shots) {
        cast.push_back(castsolids(sh.s, X0, Y0, X1, Y1, fit.zoom, (float)restx, (float)Y1));
        const Canvas &c = cast.back();
        for (int x = 0; x < c.w; x++)
            for (int y = 0; y < c.h; y++)
                if (c.get(x, y) != 255) bx0 = std::min(bx0, X0 + x), bx1 = std::max(bx1, X0 + x + 1);
    }
    if (fit.width) {
        const int mid = (bx0 + bx1) / 2;
        bx0 = mid - fit.width / 2, bx1 = bx0 + fit.width;
    }
    const int by0 = Y1 - fit.height, by1 = Y1;
    // The offsets are bytes: pad the box sideways until the rest position lies within 127 pixels of its middle (it
    // does upwards: the heights are small).
    for (;;) {
        const int xoff = (restx - bx0) - ((bx1 - bx0) >> 1);
        if (xoff > 127) bx1 += 2;
        else if (xoff < -128) bx0 -= 2;
        else break;
    }
    const int w = bx1 - bx0, h = by1 - by0;
    const int xoff = (restx - bx0) - (w >> 1), yoff = (resty - by0) - (h >> 1);
    for (size_t i = 0; i < shots.size(); i++) {
        Canvas out(w, h, 255);
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                const int cx = bx0 + x - X0, cy = by0 + y - Y0;
                if (cx >= 0 && cy >= 0 && cx < cast[i].w && cy < cast[i].h) out.set(x, y, cast[i].get(cx, cy));
            }
        tiles.emplace_back(shots[i].tile, out.tile((int32_t)(((uint32_t)(uint8_t)(int8_t)xoff << 8) | ((uint32_t)(uint8_t)(int8_t)yoff << 16))));
    }
}

// ---- Pieces ------------------------------------------------------------------------------------------------------

// A muzzle flash at `at` blowing along dir: a white core, a tongue of flame and spikes round it.
void muzzleflash(Solids &s, P3 at, P3 dir, float size, int seed)
{
    dir = unit(dir);
    const P3 side = unit(cross(dir, {0, 1, 0.3f})), up = unit(cross(side, dir));
    s.ball(at + dir * (size * 0.3f), size * 0.32f, Finish{RAMP_GOLD, 0.92f, 1.0f, 0, true});
    s.cone(at, at + dir * (size * 1.6f), size * 0.5f, size * 0.08f, FLAME);
    for (int i = 0; i < 6; i++) {
        const float a = i * PI / 3 + hashunit(i, seed, 3) * 0.5f;
        const float l = size * (0.7f + 0.5f * hashunit(i, seed, 4));
        const P3 out = (side * std::cos(a) + up * std::sin(a)) * l + dir * (size * 0.35f);
        s.cone(at + dir * (size * 0.2f), at + out, size * 0.2f, size * 0.03f, i & 1 ? FIRE : FLAME);
    }
}

// A puff of smoke after a shot.
void smokepuff(Solids &s, P3 at, float size, int seed)
{
    for (int i = 0; i < 5; i++) {
        const P3 o{(hashunit(i, seed, 1) - 0.5f) * size * 1.2f, hashunit(i, seed, 2) * size * 1.4f, (hashunit(i, seed, 3) - 0.5f) * size};
        s.ball(at + o, size * (0.35f + 0.25f * hashunit(i, seed, 5)), SMOKE);
    }
}

// Where the forearm of the hand on the right goes: down behind the screen's lower right corner.
const P3 RIGHTSHOULDER{26, -46, -14};

// ---- Fists and the kick ----------------------------------------------------------------------------------------

struct Punch {
    float kx, ky, z;   // where the knuckles show on the screen, and their depth
    P3 along;          // the hand's direction, wrist to knuckles
    P3 back;           // the way the back of the hand faces
    float curl = 1.0f;
};

Solids fistshot(const Punch &p, bool bloodied)
{
    Solids s;
    const P3 k = unproject(p.kx, p.ky, p.z);
    const Place w = orient(k - unit(p.along) * 9.5f, p.along, p.back);
    HandPose hp;
    hp.curl = p.curl;
    hp.thumb = 1.0f;
    hp.arm = 60;
    hp.toshoulder = true;
    hp.shoulder = RIGHTSHOULDER;
    hand(s, w, hp, bloodied);
    return s;
}

// The stances: 0 at rest, 1..3 the punch (drawn back, on its way, landed), 4 the other stance at rest, 5..7 a hook
// and 8..10 an uppercut.
const Punch PUNCHES[11] = {
    {244, 126, -50, {-0.25f, 0.9f, -0.3f}, {0.35f, 0.15f, -0.92f}},
    {262, 142, -46, {-0.15f, 0.9f, -0.35f}, {0.45f, 0.1f, -0.9f}},
    {215, 110, -54, {-0.2f, 0.45f, -0.85f}, {0.25f, 0.55f, -0.8f}},
    {174, 100, -72, {-0.15f, 0.1f, -1.0f}, {0.1f, 0.95f, 0.2f}},
    {250, 134, -48, {-0.35f, 0.85f, -0.35f}, {0.2f, 0.3f, -0.93f}},
    {276, 122, -36, {-0.7f, 0.3f, -0.6f}, {0.1f, 0.9f, 0.4f}},
    {226, 104, -48, {-0.9f, 0.15f, -0.4f}, {0.0f, 0.95f, 0.3f}},
    {168, 100, -60, {-0.95f, 0.05f, -0.3f}, {0.0f, 1.0f, 0.2f}},
    {244, 160, -34, {-0.1f, 0.8f, -0.5f}, {0.3f, 0.2f, 0.95f}},
    {212, 118, -44, {-0.1f, 0.9f, -0.4f}, {0.2f, 0.2f, 0.95f}},
    {186, 86, -56, {-0.05f, 0.95f, -0.3f}, {0.2f, 0.2f, 0.95f}},
};

// The kick: the leg in the player's colours coming up from below, 0 drawn up, 1 struck out.
Solids kickshot(int f)
{
    Solids s;
    const P3 knee = f == 0 ? P3{14, -30, -66} : P3{12, -22, -78};
    const P3 foot = f == 0 ? P3{6, -20, -84} : P3{-6, -8, -106};
    const P3 hip{26, -58, -40};
    s.cone(hip, knee, 9.0f, 6.5f, LEG);
    s.cone(knee, foot, 6.0f, 4.2f, LEG);
    // The foot in its split-toed boot, pointing ahead off the end of the shin, its dark sole underneath.
    const P3 heel = foot + P3{0, 1.0f, 0};
    const P3 toe = heel + P3{-10.0f, 4.0f, -9.0f};
    s.capsule(heel + P3{0, -2.6f, 0}, toe + P3{0, -2.6f, 0}, 3.6f, SOLE);
    s.capsule(heel, toe, 4.2f, LEG);
    s.ball(toe + P3{-2.2f, 0.5f, -1.5f}, 2.2f, LEG);  // the big toe's split
    return s;
}

void addfists(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    auto add = [&](int n, int stance, bool blood) { shots.push_back({n, fistshot(PUNCHES[stance], blood)}); };
    add(4070, 0, false);
    for (int i = 1; i <= 3; i++) add(4070 + i, i, false), add(4073 + i, i, true);
    add(4077, 0, true);
    add(4050, 4, false);
    add(4051, 4, true);
    // The other punches of the range: a hook and an uppercut, each clean and bloodied; the frames between repeat the
    // stances at rest.
    for (int i = 0; i < 3; i++) add(4058 + i, 5 + i, false), add(4061 + i, 8 + i, false);
    for (int i = 0; i < 3; i++) add(4064 + i, 5 + i, true), add(4067 + i, 8 + i, true);
    for (int n : {4052, 4053, 4054}) add(n, 0, false);
    for (int n : {4055, 4056, 4057}) add(n, 4, false);
    add(4078, 4, true);
    add(4079, 0, true);
    shots.push_back({4080, kickshot(0)});
    shots.push_back({4081, kickshot(1)});
    addshots(tiles, {302, 200, 200, 110, 0, 0.88f}, shots);
}

// ---- The sword ---------------------------------------------------------------------------------------------------

// The sword in the right hand: the hand's place sets where it is held; the blade runs out past the thumb.
void katana(Solids &s, const Place &w, bool blood)
{
    HandPose hp;
    hp.curl = 0.82f;
    hp.thumb = 0.75f;
    hp.arm = 60;
    hp.toshoulder = true;
    hp.shoulder = {40, -70, -34};
    hand(s, w, hp);
    // The grip runs through the closed fingers along the thumb's side.
    const Place g = w.moved({0, 9.2f, -3.6f});
    const P3 pommel = g(-8.5f, 0, 0), guard = g(6.0f, 0, 0);
    s.capsule(pommel, guard, 1.45f, BLACK);
    for (int i = 0; i < 6; i++) s.ball(g(-6.0f + i * 2.2f, 0, 1.2f), 0.55f, CORD);
    s.cone(g(-9.0f, 0, 0), g(-8.0f, 0, 0), 1.7f, 1.7f, BRASS);
    s.cone(g(6.0f, 0, 0), g(6.8f, 0, 0), 3.6f, 3.6f, BLACK);  // the guard
    s.cone(g(6.8f, 0, 0), g(8.2f, 0, 0), 1.6f, 1.5f, BRASS);  // the collar
    // The blade: a long flat box, its back towards the back of the hand, the point cut on a slant.
    const float len = 62.0f;
    s.box(g.moved({8.0f + len / 2, 0, -0.6f}), {len / 2, 0.38f, 1.5f}, BLADE);
    s.box(g.moved({8.0f + len / 2, 0, 0.75f}), {len / 2, 0.5f, 0.22f}, STEEL);  // the back of the blade
    if (blood) {
        s.box(g.moved({14.0f + len * 0.3f, 0, -1.0f}), {len * 0.22f, 0.48f, 0.9f}, FLESH);
        s.box(g.moved({12.0f + len * 0.62f, 0, -0.4f}), {len * 0.12f, 0.48f, 0.7f}, FLESH);
    }
    s.cone(g(8.0f + len - 0.5f, 0, -0.6f), g(8.0f + len + 5.0f, 0, 0.4f), 1.4f, 0.1f, BLADE);  // the point
}

// The hand's place for a grip at `at` running along `blade` (the thumb's side), the knuckles turned towards
// `knuckles` as near as the grip allows.
Place gripplace(P3 at, P3 blade, P3 knuckles)
{
    Place p;
    p.ax = unit(blade);
    p.ay = unit(knuckles - p.ax * dot(knuckles, p.ax));
    p.az = cross(p.ay, p.ax);
    p.o = at - p.ay * 9.2f + p.az * 3.6f;
    return p;
}

// The same for a left hand: the right hand's picture mirrored, its thumb still along `blade`.
Place leftgripplace(P3 at, P3 blade, P3 knuckles)
{
    Place p = gripplace(at, blade, knuckles);
    p.az = p.az * -1.0f;
    p.o = at - p.ay * 9.2f + p.az * 3.6f;
    return p;
}

// A hand closed round a grip at `at`: the grip runs along `blade` out of the thumb's side of the fist, the
// forearm goes back towards the shoulder.
void gripping(Solids &s, bool left, P3 at, P3 blade, P3 knuckles, P3 shoulder, float curl = 0.85f, float thumb = 0.7f)
{
    HandPose hp;
    hp.curl = curl;
    hp.thumb = thumb;
    hp.arm = 70;
    hp.toshoulder = true;
    hp.shoulder = shoulder;
    hand(s, left ? leftgripplace(at, blade, knuckles) : gripplace(at, blade, knuckles), hp);
}

struct Cut {
    float hx, hy, z;    // where the grip shows and its depth
    P3 blade, knuckles;
};
const Cut CUTS[4] = {
    {262, 176, -60, {-0.45f, 0.45f, -0.77f}, {-0.3f, -0.1f, -0.9f}},  // at rest, the blade up and to the left
    {284, 150, -54, {0.7f, 0.25f, 0.65f}, {-0.2f, 0.1f, -0.95f}},     // drawn back over the shoulder
    {236, 140, -64, {-0.95f, 0.12f, -0.3f}, {0.0f, 0.3f, -0.9f}},    // the cut: the blade flat across the view
    {212, 166, -62, {-0.7f, -0.45f, -0.55f}, {-0.2f, 0.8f, -0.3f}},  // the follow-through, the point low and left
};

void addsword(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int i = 0; i < 4; i++)
        for (int blood = 0; blood < 2; blood++) {
            Solids s;
            const Cut &c = CUTS[i];
            katana(s, gripplace(unproject(c.hx, c.hy, c.z), c.blade, c.knuckles), blood != 0);
            shots.push_back({blood ? 4090 + i : 2080 + i, s});
        }
    addshots(tiles, {332, 200, 200, 130, 0, 0.82f}, shots);
}

// ---- The idle hands with chopsticks ----------------------------------------------------------------------------

Solids chopshot(int f)
{
    Solids s;
    const float gap = f == 0 ? 4.0f : f == 1 ? 1.8f : 0.35f;
    for (int side = -1; side <= 1; side += 2) {
        const P3 at{9.0f, -14.5f, -56.0f};
        HandPose hp;
        hp.curl = 0.55f;
        hp.curls[0] = 0.35f;
        hp.thumb = 0.35f;
        hp.arm = 50;
        hp.toshoulder = true;
        hp.shoulder = {20.0f, -50.0f, -14.0f};
        // The left hand is the right one mirrored: flip x of every solid afterwards.
        Solids h;
        const Place w = orient(at, {-0.35f, 0.55f, -0.75f}, {0.1f, 0.75f, 0.6f});
        hand(h, w, hp);
        // One chopstick in each hand, held between the thumb and the fingers, the points meeting in the middle.
        const P3 held = w(3.0f, 10.5f, -2.0f);
        const P3 point{gap, held.y + 9.0f, held.z - 30.0f};
        const P3 d = unit(point - held);
        h.cone(held - d * 7.0f, point, 0.75f, 0.35f, REDLACQUER);
        h.cone(held - d * 7.5f, held - d * 6.0f, 0.8f, 0.8f, BRASS);
        if (side < 0)
            for (Solids::Solid &so : h.list) {
                so.a.x = -so.a.x, so.b.x = -so.b.x, so.bc.x = -so.bc.x;
                so.ax.x = -so.ax.x, so.ay.x = -so.ay.x, so.az.x = -so.az.x;
            }
        s.add(h);
    }
    return s;
}

void addchopsticks(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int f = 0; f < 3; f++) shots.push_back({2000 + f, chopshot(f)});
    addshots(tiles, {180, 200, 200, 100}, shots);
}

// ---- The riot gun -----------------------------------------------------------------------------------------------

const P3 LEFTSHOULDER{-30, -60, -18};

// Where the automatic mode's lamp (an overlay) shows, from the gun's rest position, and the gun's own depth there.
constexpr int RIOT_X = 202, RIOT_Y = 200, RIOTLAMP_DX = 28, RIOTLAMP_DY = -17;

struct Riot {
    float pump = 0;     // the fore-end drawn back, 0..1
    bool drum = false;  // the automatic mode's drum magazine
    int fire = 0;       // 1 the flash, 2 the smoke after it
    float lift = 0;     // the muzzle rising with the kick
};

Solids riotshot(const Riot &r)
{
    Solids s;
    const Place g = placeat({12.5f, -11.6f, -46.0f}, 0.24f, 0.06f + r.lift, -0.08f - 0.25f * r.pump);
    // Receiver, barrel over the magazine tube, the bead at the muzzle.
    s.box(g.moved({0, 0.4f, 0}), {2.0f, 3.0f, 8.5f}, GUNMETAL);
    s.box(g.moved({0, 3.5f, -1.0f}), {0.5f, 0.25f, 6.0f}, BLACK);
    s.cone(g(0, 1.6f, -8.0f), g(0, 1.6f, -60.0f), 1.45f, 1.4f, STEEL);
    s.cone(g(0, 1.6f, -58.0f), g(0, 1.6f, -61.0f), 1.75f, 1.75f, GUNMETAL);
    s.ball(g(0, 3.3f, -59.0f), 0.45f, BRASS);
    s.cone(g(0, -1.35f, -8.0f), g(0, -1.35f, -52.0f), 1.3f, 1.3f, GUNMETAL);
    s.cone(g(0, -1.35f, -52.0f), g(0, -1.35f, -53.5f), 1.5f, 1.5f, STEEL);
    // The fore-end, ribbed, sliding back along the tube.
    const float p = -r.pump * 9.0f;
    s.cone(g(0, -1.2f, -18.0f - p), g(0, -1.2f, -36.0f - p), 2.5f, 2.3f, WOOD);
    for (int i = 0; i < 5; i++) s.cone(g(0, -1.2f, -21.0f - p - i * 3.0f), g(0, -1.2f, -21.6f - p - i * 3.0f), 2.62f, 2.62f, DARKWOOD);
    // Trigger guard, pistol grip and stock.
    s.capsule(g(0, -3.2f, 1.0f), g(0, -5.0f, 3.5f), 0.5f, GUNMETAL);
    s.capsule(g(0, -5.0f, 3.5f), g(0, -3.2f, 7.0f), 0.5f, GUNMETAL);
    s.cone(g(0, -2.0f, 7.0f), g(0, -11.0f, 11.0f), 1.9f, 2.1f, DARKWOOD);
    s.cone(g(0, -0.5f, 8.0f), g(0, -5.5f, 32.0f), 2.4f, 3.6f, WOOD);
    if (r.drum) {
        s.cone(g(-3.8f, -6.5f, -3.0f), g(3.8f, -6.5f, -3.0f), 5.6f, 5.6f, GUNMETAL);
        for (int i = 0; i < 8; i++) {
            const float a = i * PI / 4;
            s.capsule(g(-3.9f, -6.5f + 5.4f * std::sin(a), -3.0f + 5.4f * std::cos(a)),
                      g(3.9f, -6.5f + 5.4f * std::sin(a), -3.0f + 5.4f * std::cos(a)), 0.45f, STEEL);
        }
        s.cone(g(-4.2f, -6.5f, -3.0f), g(-3.6f, -6.5f, -3.0f), 2.0f, 2.0f, BRASS);
    }
    // The lamp of the automatic mode on the receiver's side, where its overlay lights it.
    const P3 side = g(-2.0f, 0.4f, 0);
    s.box(placeat(unproject(RIOT_X + RIOTLAMP_DX, RIOT_Y + RIOTLAMP_DY, side.z), 0.2f, 0, 0), {1.3f, 1.1f, 0.6f}, BLACK);
    // The hands: the right on the grip, the left on the fore-end.
    gripping(s, false, g(0, -6.5f, 9.0f), g.dir({0, 0.9f, -0.45f}), g.dir({-1, 0, -0.2f}), RIGHTSHOULDER, 0.85f, 0.8f);
    gripping(s, true, g(-0.4f, -1.6f, -27.0f - p), g.dir({0, 0.05f, -1}), g.dir({-0.35f, 1.0f, 0}), LEFTSHOULDER, 0.62f, 0.2f);
    if (r.fire == 1) muzzleflash(s, g(0, 1.6f, -62.0f), g.dir({0, 0, -1}), 6.0f, 1);
    if (r.fire == 2) smokepuff(s, g(0, 1.2f, -62.0f), 2.0f, 2);
    return s;
}

void addriotgun(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    auto add = [&](int n, float pump, bool drum, int fire, float lift) {
        Riot r;
        r.pump = pump, r.drum = drum, r.fire = fire, r.lift = lift;
        shots.push_back({n, riotshot(r)});
    };
    add(2213, 0, false, 0, 0);
    add(2214, 0, false, 0, -0.015f);
    add(2215, 0, false, 1, 0.015f);
    add(2216, 0, false, 2, 0.03f);
    add(2211, 0.5f, false, 0, 0.02f);
    add(2212, 1.0f, false, 0, 0.03f);
    add(2227, 0, true, 0, 0);
    add(2226, 0.5f, true, 0, 0.02f);
    add(2225, 1.0f, true, 0, 0.03f);
    addshots(tiles, {RIOT_X, RIOT_Y, 200, 100}, shots);
}

// ---- The uzi -------------------------------------------------------------------------------------------------------

// The right uzi rests at (260, 208); its muzzle must show where the left uzi's flash overlay (drawn at (32, -73)
// from the mirrored picture's position) would be on this side.
constexpr int UZI_X = 260, UZI_Y = 208, UZIFLASH_DX = 32, UZIFLASH_DY = -73;
// The uzi is drawn small enough that the gun and the hand round it fit the 90 pixels of width the game's reload
// takes it off the screen by.
constexpr float UZI_ZOOM = 0.66f;

Place uziplace(float yaw, float pitch, float roll, float drop = 0)
{
    Place g = placeat({0, 0, -58.0f}, yaw, pitch, roll);
    // Shift it so the muzzle lands on its mark.
    float sx, sy;
    const P3 muzzle = g(0, 1.2f, -20.0f);
    project(muzzle, sx, sy);
    // The mark as the uncut view has it: the pictures are shrunk about the rest position afterwards.
    const P3 want = unproject(UZI_X - UZIFLASH_DX / UZI_ZOOM, UZI_Y + (UZIFLASH_DY + drop) / UZI_ZOOM, muzzle.z);
    g.o = g.o + (want - muzzle);
    return g;
}

Solids uzishot(bool clip, int fire, bool reload)
{
    Solids s;
    const Place g = reload ? uziplace(0.2f, 0.15f, -0.55f, 6) : uziplace(0.12f, 0.04f, -0.1f);
    s.box(g.moved({0, 0.6f, -4.0f}), {1.7f, 2.4f, 9.5f}, GUNMETAL);          // the body
    s.box(g.moved({0, 3.05f, -4.0f}), {1.2f, 0.35f, 8.5f}, BLACK);           // the top cover
    for (int i = 0; i < 5; i++) s.box(g.moved({-1.72f, 0.9f, -9.5f + i * 1.6f}), {0.05f, 1.2f, 0.4f}, BLACK);  // grooves
    s.cone(g(0, 1.2f, -13.0f), g(0, 1.2f, -20.0f), 0.9f, 0.9f, STEEL);        // the barrel
    s.cone(g(0, 1.2f, -13.5f), g(0, 1.2f, -14.5f), 1.35f, 1.35f, GUNMETAL);   // the barrel nut
    s.box(g.moved({0, 3.6f, -12.5f}), {0.25f, 0.7f, 0.3f}, BLACK);           // the front sight
    s.box(g.moved({0, -2.3f, -1.0f}), {1.5f, 4.2f, 1.7f}, BLACK);             // the grip
    if (clip) s.box(g.moved({0, -7.6f, -0.6f}), {1.1f, 1.6f, 1.2f}, GUNMETAL);  // the magazine's base
    s.capsule(g(0, -2.0f, -4.5f), g(0, -3.6f, -3.0f), 0.4f, GUNMETAL);     // the trigger guard
    gripping(s, false, g(0, -3.2f, -0.4f), g.dir({0, 1, -0.15f}), g.dir({-1, 0, -0.3f}), g(-1.0f, -60.0f, -4.0f), 0.85f, 0.8f);
    if (fire == 1) muzzleflash(s, g(0, 1.2f, -21.0f), g.dir({0, 0, -1}), 3.2f, 3);
    if (fire == 2) muzzleflash(s, g(0, 1.2f, -21.0f), g.dir({0, 0, -1}), 5.5f, 4);
    return s;
}

void adduzi(std::vector<std::pair<int, ArtTile>> &tiles)
{
    addshots(tiles, {UZI_X, UZI_Y, 200, 100, 90, UZI_ZOOM},
             {{2004, uzishot(true, 0, false)}, {2006, uzishot(true, 1, false)}, {2008, uzishot(true, 2, false)},
              {2009, uzishot(false, 0, true)}});
}

// ---- The rail gun --------------------------------------------------------------------------------------------------

// glow 0..1 the coils' light at rest; charge 1..3 the coils lit in turn with arcs between them; fire 1..2 the blast.
Solids railshot(float glow, int charge, int fire)
{
    Solids s;
    const Place g = placeat({9.5f, -10.5f, -44.0f}, 0.42f, 0.06f, -0.12f);
    s.box(g.moved({0, 0, 2.0f}), {3.2f, 3.4f, 11.0f}, GUNMETAL);                    // the breech
    s.box(g.moved({0, 3.6f, 1.0f}), {1.2f, 0.6f, 8.0f}, BLACK);                     // the rail on top
    s.cone(g(0, 4.4f, 4.0f), g(0, 4.4f, -4.0f), 1.5f, 1.5f, GUNMETAL);              // the sight
    s.cone(g(0, 4.4f, -4.1f), g(0, 4.4f, -4.4f), 1.1f, 1.1f, Finish{RAMP_TEAL, 0.6f, 0.9f, 0, true});
    s.box(g.moved({2.1f, 0.4f, -20.0f}), {0.8f, 1.4f, 12.0f}, GUNMETAL);            // the twin rails
    s.box(g.moved({-2.1f, 0.4f, -20.0f}), {0.8f, 1.4f, 12.0f}, GUNMETAL);
    s.cone(g(0, 0.4f, -8.0f), g(0, 0.4f, -36.0f), 1.0f, 1.0f, STEEL);
    for (int i = 0; i < 3; i++) {
        const float z = -12.0f - i * 8.0f;
        const float lit = clamp01(glow + (charge > i ? 0.6f : 0.0f) + (fire ? 1.0f : 0.0f));
        s.cone(g(0, 0.4f, z), g(0, 0.4f, z - 3.0f), 3.6f, 3.6f, Finish{RAMP_BLUE, 0.15f + 0.5f * lit, 0.45f + 0.55f * lit, 0, lit > 0.2f});
        s.cone(g(0, 0.4f, z + 0.4f), g(0, 0.4f, z - 3.4f), 3.0f, 3.0f, GUNMETAL);  // the core inside the coil
        s.cone(g(0, 0.4f, z - 3.0f), g(0, 0.4f, z - 3.6f), 4.0f, 4.0f, BLACK);     // the collar
        if (charge > i + 1 || fire)
            s.capsule(g(3.0f, 2.0f, z - 1.5f), g(2.5f, 2.6f, z - 9.5f), 0.35f, ARC);
    }
    s.cone(g(0, 0.4f, -36.0f), g(0, 0.4f, -40.0f), 1.8f, 1.2f, GUNMETAL);          // the muzzle
    s.box(g.moved({0, -5.0f, 6.0f}), {1.4f, 3.6f, 1.8f}, BLACK);                    // the grip
    s.cone(g(0, -1.0f, 12.0f), g(0, -3.0f, 30.0f), 3.2f, 3.8f, GUNMETAL);          // the stock
    gripping(s, false, g(0, -6.0f, 6.5f), g.dir({0, 1, -0.2f}), g.dir({-1, 0, -0.3f}), RIGHTSHOULDER, 0.85f, 0.8f);
    gripping(s, true, g(-0.6f, -2.2f, -24.0f), g.dir({0, 0.05f, -1}), g.dir({-0.5f, 1.0f, 0}), LEFTSHOULDER, 0.55f, 0.2f);
    if (fire) {
        const P3 m = g(0, 0.4f, -41.0f);
        s.ball(m, 2.2f + fire * 1.2f, Finish{RAMP_BLUE, 0.85f, 1.0f, 0, true});
        for (int i = 0; i < 7; i++) {
            const float a = i * 2 * PI / 7 + fire;
            s.capsule(m, m + g.dir({std::cos(a) * (4.0f + 3 * fire), std::sin(a) * (4.0f + 3 * fire), -2.0f}), 0.35f, ARC);
        }
        s.cone(m, g(0, 0.4f, -41.0f - 10.0f * fire), 1.6f, 0.4f, Finish{RAMP_TEAL, 0.8f, 1.0f, 0, true});
    }
    return s;
}

void addrailgun(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int i = 0; i < 5; i++) shots.push_back({2010 + i, railshot(0.1f + 0.12f * (i < 3 ? i : 5 - i), 0, 0)});
    for (int i = 0; i < 3; i++) shots.push_back({2015 + i, railshot(0.35f, i + 1, 0)});
    shots.push_back({2018, railshot(1.0f, 3, 1)});
    shots.push_back({2019, railshot(1.0f, 3, 2)});
    addshots(tiles, {166, 200, 200, 100, 0, 0.9f}, shots);
}

// ---- The missile launcher -------------------------------------------------------------------------------------------

// The launcher rests at (160, 205); its lamps and the heat seeker's counter are overlays drawn at these offsets, so
// the sight box carries their sockets there.
constexpr int MICRO_X = 160, MICRO_Y = 205;
const int MICROLAMP[3][2] = {{29, -58}, {78, -51}, {65, -41}};

// fire 1 the motor lighting, 2 the launch, 3 the smoke and flash dying, 4 the smoke clearing.
Solids microshot(int fire)
{
    Solids s;
    const float kick = fire == 2 ? 1.5f : fire == 3 ? 1.0f : 0.0f;
    // The sight panel faces the eye and carries the lamp sockets where the overlays light them; the tube runs under
    // it from the lower right towards the middle of the view.
    constexpr float PZ = -52.0f;
    const P3 lamp[3] = {unproject(MICRO_X + MICROLAMP[0][0], MICRO_Y + MICROLAMP[0][1], PZ),
                        unproject(MICRO_X + MICROLAMP[1][0], MICRO_Y + MICROLAMP[1][1], PZ),
                        unproject(MICRO_X + MICROLAMP[2][0], MICRO_Y + MICROLAMP[2][1], PZ)};
    const P3 lo = unproject(MICRO_X + 18, MICRO_Y - 66, PZ), hi = unproject(MICRO_X + 88, MICRO_Y - 33, PZ);
    const Place g = placeat({(lo.x + hi.x) / 2 + 1.0f, (lo.y + hi.y) / 2 - 7.5f, PZ - 4.0f + kick}, 0.22f, 0.05f, 0.0f);
    // The tube, its flared front and the rear venturi behind the shoulder.
    s.cone(g(0, 0, 30.0f), g(0, 0, -50.0f), 6.0f, 6.0f, OLIVE);
    s.cone(g(0, 0, -48.0f), g(0, 0, -54.0f), 6.4f, 6.8f, GUNMETAL);
    s.cone(g(0, 0, -53.9f), g(0, 0, -54.0f), 5.8f, 5.8f, Finish{RAMP_GREY, 0.0f, 0.08f, 0});
    for (float z : {-6.0f, -30.0f, 14.0f}) s.cone(g(0, 0, z), g(0, 0, z - 2.0f), 6.3f, 6.3f, GUNMETAL);
    s.box(g.moved({0, -7.5f, 6.0f}), {1.4f, 3.4f, 1.8f}, BLACK);  // the grip
    s.box(g.moved({0, -6.0f, -8.0f}), {1.3f, 2.4f, 1.6f}, BLACK);  // the fore grip
    // The sight panel and its sockets.
    s.box(placeat({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, PZ - 1.0f + kick}, 0, 0, 0), {(hi.x - lo.x) / 2, (lo.y - hi.y) / 2, 1.2f}, GUNMETAL);
    s.box(placeat({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2 - 0.2f, PZ + 0.25f + kick}, 0, 0, 0), {(hi.x - lo.x) / 2 - 0.6f, (lo.y - hi.y) / 2 - 0.6f, 0.1f}, BLACK);
    for (const P3 &l : lamp) s.ball(l + P3{0, 0, kick}, 0.9f, GUNMETAL);
    gripping(s, false, g(0, -8.0f, 6.5f), g.dir({0, 1, -0.1f}), g.dir({-1, 0, -0.3f}), RIGHTSHOULDER, 0.85f, 0.8f);
    gripping(s, true, g(-0.3f, -6.6f, -9.0f), g.dir({0, 1, -0.1f}), g.dir({-1, 0, -0.3f}), LEFTSHOULDER, 0.8f, 0.6f);
    const P3 mouth = g(0, 0, -55.0f);
    if (fire == 1) s.ball(mouth + g.dir({0, 0, 1.5f}), 3.6f, EMBER);
    if (fire == 2) muzzleflash(s, mouth, g.dir({0, 0, -1}), 10.0f, 5);
    if (fire == 3) {
        muzzleflash(s, mouth, g.dir({0, 0, -1}), 5.0f, 6);
        smokepuff(s, mouth + g.dir({0, 3.0f, -4.0f}), 5.0f, 7);
    }
    if (fire == 4) smokepuff(s, mouth + g.dir({0, 5.0f, -6.0f}), 5.5f, 8);
    return s;
}

void addlauncher(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int i = 0; i < 5; i++) shots.push_back({2070 + i, microshot(i)});
    addshots(tiles, {MICRO_X, MICRO_Y, 205, 110}, shots);
}

// ---- The grenade launcher ---------------------------------------------------------------------------------------

// frame 1..3 the shot (before, flash, smoke), 4..5 the drum turning to the next round.
Solids grenadeshot(int frame)
{
    Solids s;
    const float kick = frame == 2 ? 0.06f : frame == 3 ? 0.04f : 0.0f;
    const Place g = placeat({10.0f, -13.0f, -48.0f}, 0.2f, 0.08f + kick, -0.06f);
    s.cone(g(0, 2.0f, -10.0f), g(0, 2.0f, -40.0f), 2.6f, 2.6f, GUNMETAL);          // the wide barrel
    s.cone(g(0, 2.0f, -39.5f), g(0, 2.0f, -40.0f), 2.0f, 2.0f, Finish{RAMP_GREY, 0.0f, 0.08f, 0});
    s.cone(g(0, 2.0f, -36.0f), g(0, 2.0f, -40.0f), 3.0f, 3.0f, BLACK);
    s.box(g.moved({0, 4.9f, -22.0f}), {0.5f, 0.5f, 10.0f}, BLACK);                 // the ladder sight's rail
    // The drum: six chambers, turned by the frame.
    const float turn = (frame >= 4 ? frame - 3 : 0) * PI / 9;
    s.cone(g(0, -1.5f, -1.0f), g(0, -1.5f, -10.0f), 6.2f, 6.2f, OLIVE);
    for (int i = 0; i < 6; i++) {
        const float a = i * PI / 3 + turn;
        s.cone(g(6.0f * std::cos(a), -1.5f + 6.0f * std::sin(a), -1.2f), g(6.0f * std::cos(a), -1.5f + 6.0f * std::sin(a), -9.8f),
               1.6f, 1.6f, GUNMETAL);
    }
    s.cone(g(0, -1.5f, -10.0f), g(0, -1.5f, -11.0f), 2.0f, 2.0f, BRASS);           // the drum's spindle
    s.box(g.moved({0, 0, 3.0f}), {2.0f, 3.6f, 4.0f}, GUNMETAL);                    // the frame behind the drum
    s.cone(g(0, -3.0f, 6.0f), g(0, -11.0f, 9.0f), 1.9f, 2.2f, WOOD);                // the grip
    s.cone(g(0, 0, 7.0f), g(0, -4.0f, 30.0f), 2.6f, 3.4f, WOOD);                    // the stock
    s.cone(g(0, -1.0f, -12.0f), g(0, -7.5f, -18.0f), 1.6f, 1.8f, WOOD);             // the fore grip
    gripping(s, false, g(0, -7.0f, 7.6f), g.dir({0, 1, -0.35f}), g.dir({-1, 0, -0.2f}), RIGHTSHOULDER, 0.85f, 0.8f);
    gripping(s, true, g(0, -5.0f, -15.5f), g.dir({0, 1, 0.7f}), g.dir({-1, 0, -0.3f}), LEFTSHOULDER, 0.85f, 0.7f);
    if (frame == 1) s.ball(g(0, 2.0f, -38.5f), 1.8f, EMBER);
    if (frame == 2) muzzleflash(s, g(0, 2.0f, -41.0f), g.dir({0, 0, -1}), 7.0f, 9);
    if (frame == 3) smokepuff(s, g(0, 2.5f, -43.0f), 3.0f, 10);
    return s;
}

void addgrenadelauncher(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int i = 0; i <= 5; i++) shots.push_back({2121 + i, grenadeshot(i)});
    addshots(tiles, {180, 200, 200, 100, 0, 0.9f}, shots);
}

// ---- The sticky bomb ---------------------------------------------------------------------------------------------

// 0 held low, 1 raised to throw, 2 the throw (the hand empty and open).
Solids mineshot(int frame)
{
    Solids s;
    static const float hx[3] = {238, 250, 200}, hy[3] = {182, 172, 150}, hz[3] = {-46, -52, -58};
    const P3 at = unproject(hx[frame], hy[frame], hz[frame]);
    HandPose hp;
    hp.curl = frame == 2 ? 0.15f : 0.6f;
    hp.thumb = frame == 2 ? 0.1f : 0.45f;
    hp.spread = frame == 2 ? 1.0f : 0.3f;
    hp.arm = 70;
    hp.toshoulder = true;
    hp.shoulder = RIGHTSHOULDER;
    // The palm turned up under the bomb; thrown, the hand opens towards the target.
    const Place w = frame == 2 ? orient(at, {-0.3f, 0.5f, -0.8f}, {0.3f, 0.8f, 0.5f}) : orient(at, {-0.35f, 0.75f, -0.4f}, {0.6f, -0.3f, -0.7f});
    hand(s, w, hp);
    if (frame < 2) {
        const P3 c = w(0.5f, 8.5f, -7.0f);
        s.ball(c, 5.2f, Finish{RAMP_GREY, 0.02f, 0.38f, 0.7f});
        for (int i = 0; i < 8; i++) {
            const float a = i * PI / 4, b = (i & 1) ? 0.5f : -0.4f;
            const P3 d = unit({std::cos(a) * std::cos(b), std::sin(b) + 0.2f, std::sin(a) * std::cos(b)});
            s.cone(c + d * 4.8f, c + d * 7.2f, 0.9f, 0.2f, Finish{RAMP_GREEN, 0.2f, 0.8f, 0.3f});
        }
        s.ball(c + P3{0, 5.0f, 1.0f}, 1.2f, Finish{RAMP_RED, 0.7f, 1.0f, 0, true});
    }
    return s;
}

void addmines(std::vector<std::pair<int, ArtTile>> &tiles)
{
    addshots(tiles, {210, 200, 200, 100, 0, 0.8f}, {{2220, mineshot(0)}, {2221, mineshot(1)}, {2222, mineshot(2)}});
}

// ---- The guardian head -------------------------------------------------------------------------------------------

// The jade head held up on the palm; attack opens its mouth on a fire. The eyes are a picture of their own (an
// overlay in the colour of the head's mode), cut to the same box so they sit in its sockets.
Place headplace(bool attack) { return placeat({10.5f, -10.5f + (attack ? 2.0f : 0.0f), -64.0f}, 0.85f, 0.1f, 0.05f); }

Solids headshot(bool attack)
{
    Solids s;
    const Place h = headplace(attack);
    s.egg(h, {6.0f, 6.6f, 6.0f}, JADE);                                   // the skull
    s.egg(h.moved({0, 2.8f, -4.2f}), {5.4f, 1.5f, 2.4f}, JADE);          // the brow
    s.egg(h.moved({0, -3.0f, -3.6f}), {4.6f, 3.0f, 3.4f}, JADE);         // the jaw
    s.egg(h.moved({0, 0.2f, -6.2f}), {1.1f, 2.2f, 1.4f}, JADE);          // the nose
    for (int side = -1; side <= 1; side += 2) {
        s.ball(h(side * 2.3f, 1.2f, -4.9f), 1.35f, Finish{RAMP_GREY, 0.0f, 0.12f, 0});  // the sockets
        s.cone(h(side * 4.2f, 4.5f, -1.0f), h(side * 7.5f, 9.5f, 1.0f), 1.4f, 0.2f, BRASS);  // the horns
        s.egg(h.moved({side * 6.2f, 0, 0}), {1.0f, 2.2f, 1.6f}, JADE);  // the ears
    }
    if (attack) {
        s.egg(h.moved({0, -3.4f, -5.2f}), {2.8f, 1.9f, 1.2f}, Finish{RAMP_RED, 0.2f, 0.6f, 0, true});
        muzzleflash(s, h(0, -3.4f, -6.6f), h.dir({-0.1f, 0.1f, -1}), 4.5f, 14);
    } else {
        s.box(h.moved({0, -3.4f, -6.2f}), {2.6f, 0.3f, 0.4f}, Finish{RAMP_GREY, 0.0f, 0.15f, 0});
    }
    // The hand under it, palm up.
    HandPose hp;
    hp.curl = 0.45f;
    hp.thumb = 0.2f;
    hp.spread = 0.6f;
    hp.arm = 70;
    hp.toshoulder = true;
    hp.shoulder = h(2.0f, -70.0f, 10.0f);
    hand(s, orient(h(-1.0f, -10.5f, 3.0f), h.dir({-0.5f, 0.15f, -0.85f}), h.dir({0.1f, -1.0f, 0.1f})), hp);
    return s;
}

Solids headeyes(bool attack, const Finish &f)
{
    Solids s;
    const Place h = headplace(attack);
    for (int side = -1; side <= 1; side += 2) s.ball(h(side * 2.2f, 1.2f, -5.3f), 1.0f, f);
    return s;
}

void addhead(std::vector<std::pair<int, ArtTile>> &tiles)
{
    addshots(tiles, {216, 200, 200, 90, 90, 0.8f},
             {{2048, headshot(false)}, {2049, headshot(true)}, {2055, headeyes(false, Finish{RAMP_GOLD, 0.6f, 1.0f, 0, true})},
              {2056, headeyes(false, Finish{RAMP_BLUE, 0.6f, 1.0f, 0, true})},
              {2057, headeyes(false, Finish{RAMP_GREEN, 0.5f, 1.0f, 0, true})}});
}

// ---- The ripper heart ----------------------------------------------------------------------------------------------

// beat swells it; squeeze closes the hand on it and lights it.
Solids heartshot(float beat, float squeeze)
{
    Solids s;
    const P3 c = unproject(168, 146, -50);
    const float k = 1.0f + 0.1f * beat - 0.08f * squeeze;
    const Finish muscle{RAMP_RED, 0.08f, 0.55f + 0.25f * squeeze, 0.7f};
    s.egg(placeat(c, 0.3f, 0, 0.35f), {5.2f * k, 6.4f * k, 5.0f * k}, muscle);
    s.egg(placeat(c + P3{-2.6f, 2.2f, 0.5f}, 0.2f, 0, 0.6f), {3.6f * k, 4.2f * k, 3.8f * k}, muscle);
    s.cone(c + P3{-1.0f, 5.0f, 0}, c + P3{-2.0f, 10.5f, 1.0f}, 1.6f, 1.3f, Finish{RAMP_SKIN, 0.15f, 0.6f, 0.5f});  // vessels
    s.cone(c + P3{1.8f, 4.6f, 0.5f}, c + P3{3.8f, 9.0f, 0.0f}, 1.3f, 1.0f, Finish{RAMP_SKIN, 0.15f, 0.6f, 0.5f});
    s.cone(c + P3{-3.5f, 3.8f, 1.0f}, c + P3{-6.5f, 7.0f, 1.5f}, 1.0f, 0.7f, Finish{RAMP_BLUE, 0.15f, 0.5f, 0.5f});
    for (int i = 0; i < 2; i++)  // the veins on its face
        s.capsule(c + P3{-1.5f + i * 2.6f, 3.0f - i * 0.8f, 4.7f * k}, c + P3{-0.5f + i * 1.8f, -3.0f + i * 0.5f, 4.4f * k}, 0.22f,
                  Finish{RAMP_VIOLET, 0.1f, 0.4f, 0.2f});
    if (squeeze > 0.5f) s.ball(c + P3{0, 0, 3.0f}, 2.0f, EMBER);
    HandPose hp;
    hp.curl = 0.35f + 0.35f * squeeze;
    hp.thumb = 0.3f + 0.4f * squeeze;
    hp.spread = 0.5f;
    hp.arm = 70;
    hp.toshoulder = true;
    hp.shoulder = {6, -70, -20};
    hand(s, orient(c + P3{1.0f, -9.0f, 3.0f}, {-0.1f, 0.35f, -0.95f}, {0.1f, -0.95f, -0.3f}), hp);
    return s;
}

void addheart(std::vector<std::pair<int, ArtTile>> &tiles)
{
    addshots(tiles, {170, 212, 212, 110, 0, 0.8f},
             {{2050, heartshot(0.0f, 0.0f)}, {2051, heartshot(1.0f, 0.0f)}, {2052, heartshot(0.5f, 0.7f)}, {2053, heartshot(0.2f, 1.0f)}});
}

// ---- The throwing stars and darts ------------------------------------------------------------------------------

// frame 0 at rest, 1..2 drawn back, 3 the release, 4..7 the follow-through with the hand empty.
Solids starshot(int frame, bool dart, bool bloodied)
{
    Solids s;
    static const float hx[8] = {236, 254, 272, 226, 196, 176, 186, 214};
    static const float hy[8] = {190, 193, 189, 176, 152, 154, 164, 172};
    static const float hz[8] = {-48, -46, -46, -56, -64, -66, -60, -52};
    const P3 at = unproject(hx[frame], hy[frame], hz[frame]);
    const bool holding = frame < 4;
    HandPose hp;
    hp.curl = holding ? 0.55f : 0.2f;
    hp.curls[0] = holding ? 0.2f : 0.15f;
    hp.thumb = holding ? 0.75f : 0.1f;
    hp.spread = holding ? 0.0f : 0.8f;
    hp.arm = 70;
    hp.toshoulder = true;
    hp.shoulder = RIGHTSHOULDER;
    const float open = frame >= 4 ? (frame - 3) * 0.15f : 0.0f;
    const Place w = orient(at, {-0.2f - open, 0.85f - open, -0.5f}, {0.35f, 0.2f, 0.9f});
    hand(s, w, hp, bloodied);
    if (holding) {
        // Held between the thumb and the side of the index finger.
        const P3 c = w(2.6f, 11.0f, 1.6f);
        if (dart) {
            const P3 d = unit(w.dir({-0.2f, 0.7f, -0.7f}));
            s.cone(c - d * 4.0f, c + d * 7.0f, 0.45f, 0.45f, STEEL);
            s.cone(c + d * 7.0f, c + d * 10.0f, 0.45f, 0.05f, BLADE);
            s.cone(c - d * 6.5f, c - d * 3.5f, 1.4f, 0.3f, REDLACQUER);  // the flight
        } else {
            const Place st = orient(c, w.dir({0.2f, 1.0f, 0.2f}), w.dir({0, 0, 1}));
            const float spin = frame * 0.4f;
            for (int i = 0; i < 4; i++) {
                const float a = i * PI / 2 + spin;
                const Place arm = placeat(st(0, 0, 0)).turned(0, 0, 0);
                (void)arm;
                const P3 tip = st(std::cos(a) * 5.5f, std::sin(a) * 5.5f, 0);
                const P3 l = st(std::cos(a + 0.5f) * 1.6f, std::sin(a + 0.5f) * 1.6f, 0);
                s.cone(l, tip, 1.1f, 0.1f, BLADE);
            }
            s.cone(st(0, 0, -0.35f), st(0, 0, 0.35f), 1.9f, 1.9f, STEEL);
            s.cone(st(0, 0, -0.5f), st(0, 0, 0.5f), 0.6f, 0.6f, BLACK);
        }
    }
    return s;
}

void addstars(std::vector<std::pair<int, ArtTile>> &tiles)
{
    std::vector<Shot> shots;
    for (int f = 0; f < 8; f++) shots.push_back({2130 + f, starshot(f, false, false)});
    shots.push_back({2138, starshot(0, false, true)});
    for (int f = 0; f < 8; f++) shots.push_back({2510 + f, starshot(f, true, false)});
    addshots(tiles, {240, 208, 208, 90, 0, 0.8f}, shots);
}

// ---- Overlays, flashes and small pieces --------------------------------------------------------------------------

const Rgb WHITE = rgb8(255, 255, 245), YELLOW = rgb8(255, 226, 90), ORANGE = rgb8(255, 140, 30), DARKGREY = rgb8(62, 66, 78);

// A picture of solids centred on the screen point (cx, cy), w by h, shrunk about that point by zoom.
ArtTile centredsolids(const Solids &s, int cx, int cy, int w, int h, float zoom = 1.0f)
{
    return castsolids(s, cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h, zoom, (float)cx, (float)cy).tile(0);
}

// A flash seen head on: a star of flame round a white core, without an outline so it reads as light.
ArtTile flatflash(int size, float r, int seed)
{
    Pic p(size, size);
    const float c = size / 2.0f;
    p.glow(c, c, r * 1.5f, ORANGE, 0.9f);
    for (int i = 0; i < 8; i++) {
        const float a = i * PI / 4 + 0.2f + hashunit(i, seed, 1) * 0.3f;
        const float l = (i & 1) ? r * 0.6f : r;
        capsule(p, c, c, c + std::cos(a) * l, c + std::sin(a) * l, r * 0.16f, YELLOW);
    }
    p.disc(c, c, r * 0.35f, WHITE);
    return topal(p).tile(0);
}

// A small lamp or sight on a weapon; ring draws a bezel round it.
ArtTile lamp(int w, int h, Rgb col, bool ring)
{
    Pic p(w, h);
    p.glow(w / 2.0f, h / 2.0f, w / 2.0f, col, 0.9f);
    p.disc(w / 2.0f, h / 2.0f, std::min(w, h) / 4.0f, col);
    p.disc(w / 2.0f - 1, h / 2.0f - 1, std::min(w, h) / 10.0f, WHITE);
    if (ring) p.shape([=](float x, float y) { return 1.2f - std::fabs(std::hypot(x - w / 2.0f, y - h / 2.0f) - std::min(w, h) / 2.5f); },
                      [=](float, float) { return col; });
    return topal(p).tile(0);
}

// The heat seeker's charge counter: a row of bars, n of them lit.
ArtTile heatbars(int n)
{
    Pic p(22, 8);
    for (int i = 0; i < 5; i++) p.box(1 + i * 4.2f, 1, 4 + i * 4.2f, 7, i < n ? ORANGE : DARKGREY);
    return topal(p, true).tile(0);
}

// The nuke mark.
ArtTile nukemark()
{
    Pic p(16, 16);
    p.disc(8, 8, 7.5f, YELLOW);
    for (int i = 0; i < 3; i++) {
        const float a = i * 2.0944f - 1.5708f;
        poly(p, {{8, 8}, {8 + 7 * std::cos(a - 0.5f), 8 + 7 * std::sin(a - 0.5f)}, {8 + 7 * std::cos(a + 0.5f), 8 + 7 * std::sin(a + 0.5f)}}, rgb8(20, 20, 20));
    }
    p.disc(8, 8, 1.6f, rgb8(20, 20, 20));
    return topal(p, true).tile(0);
}

// A spent riot-gun shell turning: a red plastic hull on a brass head.
ArtTile shell(int f)
{
    Solids s;
    const float a = f * PI / 3;
    const P3 c = unproject(160, 100, -40);
    const P3 d{std::cos(a), std::sin(a), 0.3f};
    s.cone(c - d * 1.6f, c + d * 0.8f, 0.75f, 0.75f, REDLACQUER);
    s.cone(c + d * 0.8f, c + d * 1.6f, 0.8f, 0.8f, BRASS);
    return centredsolids(s, 160, 100, 16, 16);
}

// A drop of the heart's blood: a dark bead with a thin trail, drawn out as it flies (f 0..5), see-through round it.
ArtTile blooddrop(int f)
{
    Pic p(10, 16);
    const float tail = 1.5f + f * 1.1f, r = 2.3f - f * 0.12f;
    const Rgb dark = rgb8(74, 8, 8), mid = rgb8(128, 14, 12);
    capsule(p, 5, 11, 5, 11 - tail, r * 0.35f, dark);
    p.disc(5, 11, r, mid);
    p.disc(5.5f, 11.6f, r * 0.55f, dark);
    p.disc(4.3f, 10.2f, 0.6f, rgb8(200, 90, 80));
    return topal(p, false, 0.5f).tile(0);
}

// The uzi's magazine, falling away; the hand that brings a fresh one, its top at the picture's middle. They keep the
// sizes the game slides them off the screen by.
ArtTile uziclip()
{
    Solids s;
    const Place m = placeat(unproject(160, 100, -40), 0.2f, 0, 0.15f);
    s.box(m.moved({0, -4.0f, 0}), {0.9f, 4.2f, 1.4f}, GUNMETAL);
    s.box(m.moved({0, -8.3f, 0}), {1.1f, 0.4f, 1.6f}, BLACK);
    s.box(m.moved({0, 0.1f, 0.3f}), {0.5f, 0.2f, 0.6f}, BRASS);
    return centredsolids(s, 160, 104, 14, 24, 0.32f);
}

ArtTile reloadhand()
{
    Solids s;
    const P3 top = unproject(160, 100, -44);
    const Place m = placeat(top, 0.2f, 0, 0.15f);
    s.box(m.moved({0, -4.2f, 0}), {0.9f, 4.2f, 1.4f}, GUNMETAL);
    s.box(m.moved({0, 0.1f, 0.3f}), {0.5f, 0.2f, 0.6f}, BRASS);
    gripping(s, false, m(0, -6.0f, 0.2f), m.dir({0, -1, 0}), m.dir({-1, 0, -0.3f}), {20, -60, -20}, 0.8f, 0.6f);
    return centredsolids(s, 160, 100, 44, 48, 0.3f);
}

// The left uzi's muzzle (placed at its muzzle): 0 the barrel's glint between shots, 1 and 2 the shot, 3 the glint of
// the magazine dropping out.
ArtTile uziflash(int k)
{
    if (k == 1) return flatflash(30, 8, 11);
    if (k == 2) return flatflash(36, 13, 12);
    Pic p(16, 16);
    p.glow(8, 8, 6, k == 3 ? rgb8(220, 180, 60) : WHITE * 0.85f, 0.8f);
    p.disc(8, 8, k == 3 ? 1.6f : 1.0f, WHITE);
    return topal(p).tile(0);
}

void addoverlays(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // The missile launcher's lamps and marks; the riot gun's automatic-mode lamp and muzzle flash.
    tiles.emplace_back(2075, lamp(12, 12, rgb8(220, 40, 30), true));
    tiles.emplace_back(2076, nukemark());
    tiles.emplace_back(2077, lamp(8, 8, rgb8(90, 230, 90), false));
    tiles.emplace_back(2078, lamp(10, 10, ORANGE, false));
    tiles.emplace_back(2079, flatflash(40, 16, 13));
    tiles.emplace_back(2084, lamp(12, 12, ORANGE, true));
    for (int i = 1; i <= 5; i++) tiles.emplace_back(2089 - i, heatbars(i));
    tiles.emplace_back(2089, heatbars(0));
    for (int i = 0; i < 3; i++) tiles.emplace_back(2217 + i, shell(i));
    for (int i = 0; i < 6; i++) tiles.emplace_back(2420 + i, blooddrop(i));
    tiles.emplace_back(2005, uziclip());
    tiles.emplace_back(2007, reloadhand());
    for (int i = 0; i < 4; i++) tiles.emplace_back(2040 + i, uziflash(i));
}

}  // namespace

void addweaponviews(std::vector<std::pair<int, ArtTile>> &tiles)
{
    addfists(tiles);
    addsword(tiles);
    addchopsticks(tiles);
    addriotgun(tiles);
    adduzi(tiles);
    addrailgun(tiles);
    addlauncher(tiles);
    addgrenadelauncher(tiles);
    addmines(tiles);
    addhead(tiles);
    addheart(tiles);
    addstars(tiles);
    addoverlays(tiles);
}

}  // namespace fixtures

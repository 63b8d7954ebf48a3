// The weapons in the hands as the game places them: every frame drawn, a weapon's frames of one size and one
// pivot (so the animation does not jump) and of the size the game's timings count on, the picture reaching the screen's bottom edge at rest and wholly below
// it where the game hides the weapon, and the overlays the game draws at fixed offsets landing on their sockets.
// The coolg's editor picture and the blood sprays are checked here too; a contact sheet goes to the test output.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "contactsheet.h"
#include "gore.h"
#include "sampledata.h"
#include "weaponviews.h"

using namespace fixtures;

namespace {

const std::map<int, const ArtTile *> &tilemap()
{
    static const std::map<int, const ArtTile *> m = [] {
        std::map<int, const ArtTile *> out;
        for (const auto &[n, t] : sampletiles()) out[n] = &t;
        return out;
    }();
    return m;
}

const ArtTile *tileof(int n)
{
    auto it = tilemap().find(n);
    return it == tilemap().end() ? nullptr : it->second;
}

// The point of the picture the game puts at the drawing position: the middle plus the signed byte offsets.
int pivotx(const ArtTile &t) { return (t.w >> 1) + (int8_t)((t.picanm >> 8) & 0xFF); }
int pivoty(const ArtTile &t) { return (t.h >> 1) + (int8_t)((t.picanm >> 16) & 0xFF); }

bool solid(const ArtTile &t, int x, int y)
{
    return x >= 0 && y >= 0 && x < t.w && y < t.h && t.pixels[(size_t)x * t.h + y] != 255;
}

// Whether anything is drawn within r pixels of (x, y) of the picture.
bool solidnear(const ArtTile &t, int x, int y, int r)
{
    for (int dx = -r; dx <= r; dx++)
        for (int dy = -r; dy <= r; dy++)
            if (solid(t, x + dx, y + dy)) return true;
    return false;
}

struct Weapon {
    const char *name;
    std::vector<int> frames;  // every picture the weapon's sprite shows
    int restx, resty;         // where the game rests it
    int hidden;               // the game hides it at y = picture height + this
    // The game raises, lowers and reloads a weapon by its picture's height (the uzi leaves the screen by its width,
    // the guardian head by its width too): these sizes set how many tics those take, which the pilot's runs and
    // the recorded demos were made with.
    int height, width;        // 0: any width
};

std::vector<int> range(int a, int b, std::vector<int> more = {})
{
    for (int n = a; n <= b; n++) more.push_back(n);
    return more;
}

const std::vector<Weapon> &weapons()
{
    static const std::vector<Weapon> w = {
        {"fists", range(4050, 4081), 302, 200, 200, 110, 0},
        {"sword", range(2080, 2083, {4090, 4091, 4092, 4093}), 332, 200, 200, 130, 0},
        {"idle hands", range(2000, 2002), 180, 200, 200, 100, 0},
        {"stars and darts", range(2130, 2138, range(2510, 2517)), 240, 208, 208, 90, 0},
        {"riot gun", range(2211, 2216, {2225, 2226, 2227}), 202, 200, 200, 100, 0},
        {"uzi", {2004, 2006, 2008, 2009}, 260, 208, 200, 100, 90},
        {"rail gun", range(2010, 2019), 166, 200, 200, 100, 0},
        {"guardian head", {2048, 2049, 2055, 2056, 2057}, 216, 200, 200, 90, 90},
        {"missile launcher", range(2070, 2074), 160, 205, 205, 110, 0},
        {"grenade launcher", range(2121, 2126), 180, 200, 200, 100, 0},
        {"sticky bombs", range(2220, 2222), 210, 200, 200, 100, 0},
        {"ripper heart", range(2050, 2053), 170, 212, 212, 110, 0},
    };
    return w;
}

}  // namespace

TEST(WeaponArt, FramesAreDrawnAndStandStillOnTheBottomEdge)
{
    for (const Weapon &w : weapons()) {
        SCOPED_TRACE(w.name);
        const ArtTile *first = nullptr;
        for (int n : w.frames) {
            SCOPED_TRACE(n);
            const ArtTile *t = tileof(n);
            ASSERT_NE(t, nullptr) << "not drawn";
            ASSERT_TRUE(weaponviewtile(n));
            size_t drawn = 0;
            for (uint8_t c : t->pixels) drawn += c != 255;
            EXPECT_GT(drawn, 40u) << "nothing shows";
            if (!first) first = t;
            // One size and one pivot for every frame: a part that does not move stays on its pixels.
            EXPECT_EQ(t->w, first->w);
            EXPECT_EQ(t->h, w.height);
            if (w.width) {
                EXPECT_EQ(t->w, w.width);
            }
            EXPECT_EQ(pivotx(*t), pivotx(*first));
            EXPECT_EQ(pivoty(*t), pivoty(*first));
            // At rest its lowest row is on or below the screen's bottom edge; hidden, its top row is below it.
            const int bottom = w.resty + (t->h - pivoty(*t));
            const int tophidden = t->h + w.hidden - pivoty(*t);
            EXPECT_GE(bottom, 200);
            EXPECT_GE(tophidden, 200) << "still showing when hidden";
        }
        // The rest picture stands on the bottom edge: its row at the screen's last line has something drawn.
        const ArtTile &rest = *tileof(w.frames[0]);
        const int row = 199 - w.resty + pivoty(rest);
        int onedge = 0;
        for (int x = 0; x < rest.w; x++) {
            const int sx = w.restx + x - pivotx(rest);
            if (sx >= 0 && sx < 320) onedge += solid(rest, x, row);
        }
        EXPECT_GT(onedge, 4) << "floats above the bottom edge";
    }
}

// The game draws overlays at fixed offsets from the weapon's position: the left uzi's flash at its muzzle, the
// launcher's lamps and counter on its sight, the riot gun's mode lamp on its receiver. Each must fall on the
// weapon's picture.
TEST(WeaponArt, OverlaysLandOnTheWeapon)
{
    struct Mark {
        int tile, dx, dy;
        bool mirrored;
    };
    const Mark marks[] = {
        {2004, 32, -73, true},   // the left uzi's flash (its picture mirrored about the drawing position)
        {2070, 29, -58, false},  // the launcher's lamps and heat counter
        {2070, 78, -51, false},
        {2070, 65, -41, false},
        {2213, 28, -17, false},  // the riot gun's automatic-mode lamp
    };
    for (const Mark &m : marks) {
        SCOPED_TRACE(m.tile);
        const ArtTile *t = tileof(m.tile);
        ASSERT_NE(t, nullptr);
        const int x = m.mirrored ? pivotx(*t) - m.dx - 1 : pivotx(*t) + m.dx;
        EXPECT_TRUE(solidnear(*t, x, pivoty(*t) + m.dy, 2)) << m.dx << ", " << m.dy;
    }
    // The guardian head's eyes (2055-2057) are drawn at the head's own position: they lie on the head.
    const ArtTile *head = tileof(2048);
    ASSERT_NE(head, nullptr);
    for (int n = 2055; n <= 2057; n++) {
        const ArtTile *eyes = tileof(n);
        ASSERT_NE(eyes, nullptr);
        int off = 0, on = 0;
        for (int x = 0; x < eyes->w; x++)
            for (int y = 0; y < eyes->h; y++)
                if (solid(*eyes, x, y)) (solid(*head, x - pivotx(*eyes) + pivotx(*head), y - pivoty(*eyes) + pivoty(*head)) ? on : off)++;
        EXPECT_GT(on, 4) << n;
        EXPECT_EQ(off, 0) << n;
    }
    std::vector<std::pair<int, ArtTile>> mine;
    addweaponviews(mine);
    ASSERT_TRUE(writefile(testoutputdir() + "/weaponviews.png", contactsheet(mine, samplepalette())));
}

// A coolg placed in a map carries picture 1441 or 4277 (the game spawns the ghost from either); the editor shows
// that picture, so both are drawn.
TEST(WeaponArt, TheCoolgsEditorPicturesAreDrawn)
{
    for (int n : {1441, 4277}) {
        const ArtTile *t = tileof(n);
        ASSERT_NE(t, nullptr) << n;
        size_t drawn = 0;
        for (uint8_t c : t->pixels) drawn += c != 255;
        EXPECT_GT(drawn, (size_t)t->w * t->h / 4) << n;
    }
}

// The blood a hit throws (the spray chunks, their trail of drops and the drips) is drawn at large repeats close to
// the eye: the pictures hold drops with clear space round them, not a filled field.
TEST(WeaponArt, BloodSpraysAreDropsWithSpaceRoundThem)
{
    for (int n : {1685, 1686, 1687, 1688, 1562, 1563, 1564, 1565, 1566, 1567, 1568, 2415}) {
        const ArtTile *t = tileof(n);
        ASSERT_NE(t, nullptr) << n;
        size_t drawn = 0;
        for (uint8_t c : t->pixels) drawn += c != 255;
        EXPECT_GT(drawn, 0u) << n;
        EXPECT_LT(drawn * 100, (size_t)t->w * t->h * 30) << n << ": more than 30% of the picture is filled";
    }
}

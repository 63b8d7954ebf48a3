// The levels' themes: every level of the table has one that fits its name, its tiles are drawn in the set (solid
// surfaces, props as sprites, liquids animated), its light runs from lit halls to dark places, and the themes'
// own tiles come out the same each time they are drawn.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "sampledata.h"
#include "themes.h"

using namespace fixtures;

namespace {

const std::map<int, const ArtTile *> &drawn()
{
    static const std::map<int, const ArtTile *> byn = [] {
        std::map<int, const ArtTile *> m;
        for (auto &[n, t] : sampletiles()) m[n] = &t;
        return m;
    }();
    return byn;
}

int seethrough(const ArtTile &t)
{
    int n = 0;
    for (uint8_t c : t.pixels) n += c == 255;
    return n;
}

}  // namespace

TEST(Themes, EveryLevelsThemeIsDrawnInTheSet)
{
    for (int level = 1; level <= 28; level++) {
        const Theme &th = leveltheme(level);
        SCOPED_TRACE("level " + std::to_string(level) + " " + (th.name ? th.name : "(none)"));
        ASSERT_NE(th.name, nullptr);
        EXPECT_FALSE(std::string(th.name).empty());
        // Walls, trims, floors and ceilings are solid pictures: a see-through texel would show the hall of mirrors.
        std::vector<int16_t> surfaces(std::begin(th.wall), std::end(th.wall));
        surfaces.push_back(th.trim);
        surfaces.insert(surfaces.end(), std::begin(th.floor), std::end(th.floor));
        surfaces.insert(surfaces.end(), std::begin(th.ceil), std::end(th.ceil));
        for (int16_t t : surfaces) {
            auto it = drawn().find(t);
            ASSERT_NE(it, drawn().end()) << "tile " << t << " is not drawn";
            EXPECT_GT(it->second->w, 0) << t;
            EXPECT_GT(it->second->h, 0) << t;
            EXPECT_EQ(seethrough(*it->second), 0) << "tile " << t;
        }
        // A liquid is the first frame of an animation.
        if (th.liquid >= 0) {
            auto it = drawn().find(th.liquid);
            ASSERT_NE(it, drawn().end()) << "liquid " << th.liquid;
            EXPECT_GE(it->second->picanm & 63, 1) << "liquid " << th.liquid << " does not move";
        }
        // Props are sprites: a picture with the colour 255 round it; at least three say what the rooms are for.
        int props = 0;
        for (int16_t p : th.props) {
            if (p < 0) continue;
            props++;
            auto it = drawn().find(p);
            ASSERT_NE(it, drawn().end()) << "prop " << p << " is not drawn";
            const ArtTile &t = *it->second;
            EXPECT_GT(seethrough(t), 0) << "prop " << p;
            EXPECT_LT(seethrough(t), t.w * t.h) << "prop " << p << " is empty";
        }
        EXPECT_GE(props, 3);
        // Light: halls brightest, corridors darker, dark places darkest, all within the shade tables.
        EXPECT_GE(th.hallshade, 0);
        EXPECT_LT(th.hallshade, th.corridorshade);
        EXPECT_LT(th.corridorshade, th.darkshade);
        EXPECT_LT(th.darkshade, SAMPLE_NUMSHADES);
        EXPECT_EQ(th.sky, TILE_SKY);
    }
}

TEST(Themes, LevelsGetThePlaceTheirNameSays)
{
    const std::pair<int, const char *> cases[] = {
        {3, "temple"},  {4, "woods"},      {7, "harbour"}, {8, "villa"},     {9, "monastery"}, {12, "bath house"},
        {15, "mines"},  {16, "sub pen"},   {18, "fortress"}, {20, "volcano"}, {21, "shipwreck"}, {24, "woods"},
    };
    for (auto &[level, name] : cases) EXPECT_EQ(std::string(leveltheme(level).name), name) << "level " << level;
    // A number outside the table gets the first level's theme rather than reading past the end.
    for (int level : {0, -3, 29, 1000}) EXPECT_EQ(&leveltheme(level), &leveltheme(1)) << level;
}

TEST(Themes, ThePlacesOfTheIssueEachHaveTheirOwnMaterials)
{
    // The harbour, villa, monastery, bath house, mines, sub pen, fortress and woods are painted with materials of
    // their own: each main wall is its own, and each theme uses at least two of the themes' new tiles.
    std::set<int16_t> mainwalls;
    for (int level : {4, 7, 8, 9, 12, 15, 16, 18}) {
        const Theme &th = leveltheme(level);
        EXPECT_TRUE(mainwalls.insert(th.wall[0]).second) << th.name << " shares its main wall";
        int own = 0;
        auto count = [&](int16_t t) { own += t >= TILE_TH_TARPLANKS && t < TILE_TH_END; };
        for (int16_t t : th.wall) count(t);
        for (int16_t t : th.floor) count(t);
        for (int16_t t : th.ceil) count(t);
        count(th.trim);
        EXPECT_GE(own, 2) << th.name;
    }
}

TEST(Themes, TheThemesTilesComeOutTheSameEachTime)
{
    std::vector<std::pair<int, ArtTile>> a, b;
    addthemetiles(a);
    addthemetiles(b);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t k = 0; k < a.size(); k++) {
        EXPECT_EQ(a[k].first, b[k].first);
        EXPECT_GE(a[k].first, TILE_TH_TARPLANKS);
        EXPECT_LT(a[k].first, TILE_TH_END);
        EXPECT_EQ(a[k].second.w, b[k].second.w);
        EXPECT_EQ(a[k].second.h, b[k].second.h);
        EXPECT_EQ(a[k].second.picanm, b[k].second.picanm);
        EXPECT_TRUE(a[k].second.pixels == b[k].second.pixels) << "tile " << a[k].first;
    }
}

// The editor program, headless and driven by scripts, through its 2D menu: a showcase map of the group file
// loaded through the map browser, a room marked, duplicated and dragged, the map saved; a second run loads the
// saved map and saves it again under another name, record for record the same.
#include <gtest/gtest.h>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "mapbuilder.h"
#include "compat.h"
#include "mapfile.h"
#include "sectorgeom.h"
#include "worldcheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct world {
    std::vector<sectorrec> sectors;
    std::vector<wallrec> walls;
    std::vector<spriterec> sprites;
    int32_t x = 0, y = 0;
};

world snapshot(int32_t x, int32_t y)
{
    world w;
    w.sectors.assign(sector, sector + numsectors);
    w.walls.assign(wall, wall + numwalls);
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) w.sprites.push_back(sprite[i]);
    w.x = x;
    w.y = y;
    return w;
}

// Loads a map (from the group files with group set, else the file as named) into the world.
bool loadmap(const std::string &name, bool group, world *out)
{
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    int32_t x, y, z;
    int16_t a, s;
    const int32_t keep = pathsearchmode;
    pathsearchmode = group ? 0 : 1;
    const int32_t r = loadboard(buf.data(), group ? 2 : 0, &x, &y, &z, &a, &s);
    pathsearchmode = keep;
    if (r != 0) return false;
    *out = snapshot(x, y);
    return true;
}

// The 2D view of a fresh run: the camera at the map's start, zoom 768, the view's centre at (320, 200): a map
// offset d is d * 768 / 16384 pixels.
int32_t toscreenx(const world &w, int32_t x) { return 320 + (int32_t)(((int64_t)x - w.x) * 768 / 16384); }
int32_t toscreeny(const world &w, int32_t y) { return 200 + (int32_t)(((int64_t)y - w.y) * 768 / 16384); }
int32_t tomapx(const world &w, int32_t sx) { return w.x + (int32_t)((int64_t)(sx - 320) * 16384 / 768); }
int32_t tomapy(const world &w, int32_t sy) { return w.y + (int32_t)((int64_t)(sy - 200) * 16384 / 768); }

struct room {
    int16_t sect = -1;
    int32_t x1, y1, x2, y2; // the box on screen
    int32_t px = 0, py = 0; // a point inside the room on screen
};

// A room whose box, on screen around the camera, holds no other whole sector and a point inside the room.
room pickroom(const world &w)
{
    for (int32_t s = 0; s < (int32_t)w.sectors.size(); s++) {
        const sectorrec &sec = w.sectors[(size_t)s];
        int32_t lx = INT32_MAX, ly = INT32_MAX, hx = INT32_MIN, hy = INT32_MIN;
        for (int32_t k = sec.wallptr; k < sec.wallptr + sec.wallnum; k++) {
            lx = std::min(lx, w.walls[(size_t)k].x);
            hx = std::max(hx, w.walls[(size_t)k].x);
            ly = std::min(ly, w.walls[(size_t)k].y);
            hy = std::max(hy, w.walls[(size_t)k].y);
        }
        room r;
        r.sect = (int16_t)s;
        r.x1 = toscreenx(w, lx) - 3;
        r.y1 = toscreeny(w, ly) - 3;
        r.x2 = toscreenx(w, hx) + 3;
        r.y2 = toscreeny(w, hy) + 3;
        if (r.x1 < 12 || r.y1 < 12 || r.x2 > 520 || r.y2 > 320 || r.x2 - r.x1 < 12 || r.y2 - r.y1 < 12) continue;
        // No other sector lies wholly inside the box, even a few pixels larger.
        const int32_t bx1 = tomapx(w, r.x1 - 3), by1 = tomapy(w, r.y1 - 3);
        const int32_t bx2 = tomapx(w, r.x2 + 3), by2 = tomapy(w, r.y2 + 3);
        bool alone = true;
        for (int32_t t = 0; t < (int32_t)w.sectors.size() && alone; t++) {
            if (t == s) continue;
            bool all = true;
            const sectorrec &o = w.sectors[(size_t)t];
            for (int32_t k = o.wallptr; k < o.wallptr + o.wallnum && all; k++)
                all = w.walls[(size_t)k].x >= bx1 && w.walls[(size_t)k].x <= bx2 && w.walls[(size_t)k].y >= by1 &&
                      w.walls[(size_t)k].y <= by2;
            alone = !all;
        }
        if (!alone) continue;
        // A pointer position whose map point is inside the room (the world holds this map now).
        for (int32_t sy = r.y1 + 6; sy < r.y2 - 6 && r.px == 0; sy += 2)
            for (int32_t sx = r.x1 + 6; sx < r.x2 - 6; sx += 2)
                if (inside(tomapx(w, sx), tomapy(w, sy), (int16_t)s) == 1) {
                    r.px = sx;
                    r.py = sy;
                    break;
                }
        if (r.px) return r;
    }
    return room{};
}

struct pointer {
    int32_t x = 8, y = 8;
    std::string text = "mouse -2000 -2000\nwait\n";
    pointer &to(int32_t tx, int32_t ty)
    {
        text += "mouse " + std::to_string(tx - x) + " " + std::to_string(ty - y) + "\nwait\n";
        x = tx;
        y = ty;
        return *this;
    }
    pointer &raw(const std::string &t)
    {
        text += t;
        return *this;
    }
};

int runeditor(const fixtures::TempDir &home, const fixtures::TempDir &work, const std::string &script,
              const std::string &map)
{
    const std::string sf = work.file("script.txt");
    if (!fixtures::writefile(sf, std::vector<uint8_t>(script.begin(), script.end()))) return -1;
    const std::string cmd = "cd '" + work.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= " +
                            "XDG_DATA_HOME='" + home.path() + "' KSVGRP=" + KSV_BINARY_DIR + "/ksv.grp " +
                            KSV_BINARY_DIR + "/vorlen-editor -script '" + sf + "' " + map +
                            " >'" + work.file("out.txt") + "' 2>&1 </dev/null";
    const int st = system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(EditorMenuRun, ShowcaseMapLoadedThroughTheBrowserEditedSavedAndLoadedAgain)
{
    fixtures::TempDir home, work;
    ASSERT_EQ(system(("mkdir -p '" + home.file("zvkestrava") + "' && printf 'forcesetup = 0\\n' > '" +
                      home.file("zvkestrava/vorlen.cfg") + "'")
                         .c_str()),
              0);

    // What the browser lists in its group-only mode, in its order, and the map to load.
    const std::string grp = std::string(KSV_BINARY_DIR) + "/ksv.grp";
    const int32_t keep = pathsearchmode;
    pathsearchmode = 1; // the group file is named by its absolute path
    const int32_t opened = initgroupfile(grp.c_str());
    pathsearchmode = 0;
    klistentry *list = klistpath("/", "*.map", KLIST_FILES | KLIST_NODISK);
    pathsearchmode = keep;
    ASSERT_GE(opened, 0);
    int32_t steps = 0;
    klistentry *e = list;
    for (; e && Bstrcasecmp(e->name, "portals.map"); e = e->next) steps++;
    ASSERT_NE(e, nullptr) << "portals.map is in the group file";
    klistfree(list);
    world original;
    ASSERT_TRUE(loadmap("portals.map", true, &original));
    uninitgroupfile();
    const room r = pickroom(original);
    ASSERT_GE(r.sect, 0) << "a room to mark";
    int32_t roomsprites = 0;
    for (const spriterec &s : original.sprites) roomsprites += s.sectnum == r.sect;

    // Run 1: an empty map, the menu's Load, F and G for the group file's maps, down to portals.map; the room
    // boxed with right Alt, Insert, the copy dragged two grid steps right and one down; Save; Quit.
    pointer p;
    p.raw("wait\nexpect 2D mode\npress 1\nwait\nexpect 2D menu\ntype l\nwait\nexpect map browser\n"
          "type f\nwait\ntype g\nwait\n");
    for (int32_t i = 0; i < steps; i++) p.raw("type P\nwait\n");
    p.raw("char 13\nwait\nexpect 2D mode\n" + std::string("shot ") + work.file("loaded.ppm") + "\n");
    p.text += "mouse -2000 -2000\nwait\n";
    p.to(r.x1, r.y1).raw("down b8\nwait\n").to(r.x2, r.y2).raw("up b8\nwait\npress d2\nwait\n");
    p.to(r.px, r.py).raw("buttons 1\nwait\n").to(r.px + 48, r.py + 24).raw("buttons 0\nwait\n");
    p.raw("shot " + work.file("dragged.ppm") + "\npress 1\nwait\nexpect 2D menu\ntype s\nwait\nexpect 2D mode\n"
          "press 1\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\ntype n\n");
    ASSERT_EQ(runeditor(home, work, p.text, "nothere"), 0) << fixtures::readfile(work.file("out.txt")).size();

    world saved;
    // Saved from the game file system: into the working folder, which the editor makes its user folder.
    const std::string savedfile = home.file("zvkestrava/portals.map");
    ASSERT_TRUE(loadmap(savedfile, false, &saved));
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    ASSERT_EQ(saved.sectors.size(), original.sectors.size() + 1);
    ASSERT_EQ(saved.sprites.size(), original.sprites.size() + (size_t)roomsprites);
    for (size_t k = 0; k < original.walls.size(); k++) {
        EXPECT_EQ(saved.walls[k].x, original.walls[k].x) << k;
        EXPECT_EQ(saved.walls[k].y, original.walls[k].y) << k;
        EXPECT_EQ(saved.walls[k].point2, original.walls[k].point2) << k;
    }
    // The copy is the last sector: the marked room's walls moved by one offset, its sprites with them.
    const sectorrec &src = original.sectors[(size_t)r.sect], &copy = saved.sectors.back();
    ASSERT_EQ(copy.wallnum, src.wallnum);
    const int32_t dx = saved.walls[(size_t)copy.wallptr].x - original.walls[(size_t)src.wallptr].x;
    const int32_t dy = saved.walls[(size_t)copy.wallptr].y - original.walls[(size_t)src.wallptr].y;
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    for (int32_t k = 0; k < src.wallnum; k++) {
        EXPECT_EQ(saved.walls[(size_t)(copy.wallptr + k)].x, original.walls[(size_t)(src.wallptr + k)].x + dx);
        EXPECT_EQ(saved.walls[(size_t)(copy.wallptr + k)].y, original.walls[(size_t)(src.wallptr + k)].y + dy);
    }
    EXPECT_EQ(copy.floorz, src.floorz);
    EXPECT_EQ(copy.ceilingpicnum, src.ceilingpicnum);
    int32_t moved = 0;
    for (const spriterec &s : saved.sprites)
        if (s.sectnum == (int16_t)(saved.sectors.size() - 1))
            for (const spriterec &o : original.sprites)
                moved += o.sectnum == r.sect && o.x + dx == s.x && o.y + dy == s.y && o.picnum == s.picnum;
    EXPECT_EQ(moved, roomsprites);

    // Run 2: the saved map named on the command line, into 2D, Save as "portals2", Quit.
    const std::string again = "wait 2\nexpect 3D mode\npress 9c\nwait 3\nexpect 2D mode\npress 1\nwait\n"
                              "expect 2D menu\ntype a\nwait\ntype 2\nwait\nchar 13\nwait\nexpect 2D mode\n"
                              "press 1\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\ntype n\n";
    ASSERT_EQ(runeditor(home, work, again, savedfile), 0);
    const auto a = fixtures::readfile(savedfile), b = fixtures::readfile(home.file("zvkestrava/portals2.map"));
    ASSERT_GT(a.size(), 0u);
    // The same records: everything up to the sprites byte for byte, the sprites as a set (each save writes a
    // status list from its head, and a load files the sprites at the heads in turn, so their order flips).
    ASSERT_EQ(a.size(), b.size());
    const size_t at = fixtures::mapspritecountoffset(7, (int)saved.sectors.size(), (int)saved.walls.size()) + 2;
    const size_t size = (size_t)fixtures::mapspritesize(7);
    ASSERT_LE(at, a.size());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + (long)at, b.begin()));
    std::vector<std::vector<uint8_t>> sa, sb;
    for (size_t k = at; k + size <= a.size(); k += size) {
        sa.emplace_back(a.begin() + (long)k, a.begin() + (long)(k + size));
        sb.emplace_back(b.begin() + (long)k, b.begin() + (long)(k + size));
    }
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    EXPECT_EQ(sa.size(), saved.sprites.size());
    EXPECT_EQ(sa, sb);
}

} // namespace

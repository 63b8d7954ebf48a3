// Scripted visits of the 2D editor for tests: a fixture that loads a small map, a script builder that points at
// map points, and the checks each run ends with (the world check and a save and load of the map).
#pragma once

#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "mapfile.h"
#include "render.h"
#include "sectorgeom.h"
#include "worldcheck.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace edit2d {

// The camera stays at the origin and the zoom at 1024, so one pixel is 16 map units: a map point (x, y) is under
// the pointer at (320 + x / 16, 200 + y / 16).
struct Script {
    int32_t px = 320, py = 168; // where the 2D mode puts a pointer that was at (320, 240) of the 3D screen
    std::string text;
    Script &at(int32_t x, int32_t y)
    {
        const int32_t tx = 320 + x / 16, ty = 200 + y / 16;
        // One pass with the pointer there before the next key, as a hand would take: the wall point or sprite
        // under it is picked after the keys that use it.
        text += "mouse " + std::to_string(tx - px) + " " + std::to_string(ty - py) + "\nwait\n";
        px = tx;
        py = ty;
        return *this;
    }
    Script &key(int32_t scan)
    {
        char b[32];
        std::snprintf(b, sizeof(b), "press %x\nwait\n", (unsigned)scan);
        text += b;
        return *this;
    }
    // A key pressed with a modifier held.
    Script &with(int32_t mod, int32_t scan)
    {
        char b[64];
        std::snprintf(b, sizeof(b), "down %x\npress %x\nwait\nup %x\n", (unsigned)mod, (unsigned)scan, (unsigned)mod);
        text += b;
        return *this;
    }
    Script &space(int32_t x, int32_t y) { return at(x, y).key(0x39); }
    // A number typed at the prompt the last key opened, then Enter.
    Script &type(const std::string &digits)
    {
        // The prompt reads one character a pass.
        text += "type " + digits + "\nchar 13\nwait " + std::to_string(digits.size() + 3) + "\n";
        return *this;
    }
    Script &raw(const std::string &t)
    {
        text += t;
        return *this;
    }
    // F11, which the editor leaves alone: the test's snapshot callback runs when it goes down.
    Script &snapshot() { return key(0x57); }
};

// Escape, Quit, yes, and no to saving: the 2D menu ends the 2D mode (and the editor).
inline const char QUIT2D[] = "press 1\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\ntype n\nwait\n";

inline std::function<void()> snapshotfn;
// The message line when Escape last went down: the run's closing Escape opens the menu, whose questions then
// take the line, and the run puts this back.
inline char escapemessage[sizeof(message16)];
inline void snapshotkey(int32_t scancode, int32_t pressed)
{
    if (scancode == 0x57 && pressed && snapshotfn) snapshotfn();
    if (scancode == 0x01 && pressed) std::memcpy(escapemessage, message16, sizeof(message16));
}
inline std::string scriptfailure;

// The message line's text without its padding.
inline std::string message(void)
{
    std::string s(message16, strnlen(message16, sizeof(message16)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class Edit2D : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        initmouse();
        qsetmode = 200;
        for (int32_t i = 0; i < NUMEDITORKEYS; i++) vorlenkeys[i] = keytable[i].start;
        std::memset(keystatus, 0, sizeof(keystatus));
        for (int32_t i = 0; i < 8; i++) {
            tilesizx[i] = 64;
            tilesizy[i] = 64;
        }
        tilesizy[0] = 16;
        highlightsectorcnt = -1;
        highlightcnt = -1;
        somethingintab = 255;
        vel = svel = angvel = hvel = 0;
        msens = 1.0;
        grid = 3;
        gridlock = 1;
        zoom = 1024;
        showtags = 1;
        asksave = 0;
        xdim2d = 640;
        ydim2d = 480;
        xdimgame = 640;
        ydimgame = 480;
        bppgame = 8;
        fullscreen = 0;
        defaultspritecstat = 0;
        posx = posy = posz = 0;
        ang = 0;
        std::memset(message16, ' ', 54);
        message16[54] = 0;
        scriptfailure.clear();
        snapshotfn = nullptr;
        setkeypresscallback(snapshotkey);
        edscript_setfail([](const char *msg) {
            scriptfailure = msg;
            keystatus[1] = 1; // Escape ends every loop of the editor, the 2D mode too
            quitfrom2d = 1;
        });
    }
    void TearDown() override
    {
        edscript_stop();
        setkeypresscallback(nullptr);
        snapshotfn = nullptr;
        quitfrom2d = 0;
    }
    void load(const fixtures::MapBuilder &b, int version = 7)
    {
        auto r = fixtures::loadintoworld(b, version);
        ASSERT_EQ(r.result, 0);
        posx = posy = posz = 0;
        ang = 0;
        cursectnum = 0;
        updatenumsprites();
    }
    void emptymap(void)
    {
        numsectors = 0;
        numwalls = 0;
        initspritelists();
        updatenumsprites();
        cursectnum = -1;
    }
    // The 2D mode with the script, left through the Escape menu's Quit (without saving) at its end.
    void run(Script s)
    {
        s.text += QUIT2D;
        ASSERT_EQ(edscript_load(s.text.c_str(), "2D run"), 0);
        searchx = 320;
        searchy = 240;
        overheadeditor();
        quitfrom2d = 0;
        edscript_stop();
        std::memcpy(message16, escapemessage, sizeof(message16));
        EXPECT_EQ(scriptfailure, "");
    }
    // The world check, then the map saved and loaded again, the same and still sound.
    void roundtrip(void)
    {
        ASSERT_EQ(fixtures::checkloadedworld(), "");
        const std::string path = dir.file("edit2d.map");
        int32_t x = 0, y = 0, z = 0;
        int16_t a = 0, s = 0;
        ASSERT_EQ(saveboard(path.c_str(), &x, &y, &z, &a, &s), 0);
        const int16_t ns = numsectors, nw = numwalls;
        const int32_t nsp = numsprites;
        std::vector<wallrec> walls(wall, wall + nw);
        std::vector<sectorrec> sectors(sector, sector + ns);
        std::vector<char> name(path.begin(), path.end());
        name.push_back(0);
        const int32_t keep = pathsearchmode;
        pathsearchmode = 1; // the name as written
        const int32_t loaded = loadboard(name.data(), 0, &x, &y, &z, &a, &s);
        pathsearchmode = keep;
        ASSERT_EQ(loaded, 0);
        updatenumsprites();
        EXPECT_EQ(numsectors, ns);
        EXPECT_EQ(numwalls, nw);
        EXPECT_EQ(numsprites, nsp);
        for (int32_t i = 0; i < nw && i < numwalls; i++) {
            EXPECT_EQ(wall[i].x, walls[i].x) << i;
            EXPECT_EQ(wall[i].y, walls[i].y) << i;
            EXPECT_EQ(wall[i].point2, walls[i].point2) << i;
            EXPECT_EQ(wall[i].nextwall, walls[i].nextwall) << i;
            EXPECT_EQ(wall[i].nextsector, walls[i].nextsector) << i;
        }
        for (int32_t i = 0; i < ns && i < numsectors; i++) EXPECT_EQ(sector[i].wallnum, sectors[i].wallnum) << i;
        EXPECT_EQ(fixtures::checkloadedworld(), "");
    }
    // The wall of sector s starting at (x, y), -1 for none.
    static int16_t wallat(int16_t s, int32_t x, int32_t y)
    {
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++)
            if (wall[w].x == x && wall[w].y == y) return (int16_t)w;
        return -1;
    }
    static int16_t spritewithlotag(int16_t lotag)
    {
        for (int32_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].lotag == lotag) return (int16_t)i;
        return -1;
    }
};

} // namespace edit2d

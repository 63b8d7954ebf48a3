// The editor program on the sample data set, headless, driven by scripts: start-up, the 3D and 2D modes, the quit
// question, the configuration file it writes, the command line and the watchdog.
#include <gtest/gtest.h>

#include "build.h"
#include "bytes.h"
#include "mapbuilder.h"

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct result {
    int status = -1; // the exit status, or -1 when it did not exit
    std::string out;
};

std::string slurp(const std::string &path)
{
    auto b = fixtures::readfile(path);
    return std::string(b.begin(), b.end());
}

// Runs the editor in a fresh folder with a fresh user folder and the given script.
class EditorRun : public ::testing::Test {
protected:
    fixtures::TempDir home, work;
    std::string cfg() const { return home.file("zvkestrava/vorlen.cfg"); }
    result run(const std::string &script, const std::string &args, const std::string &env = "")
    {
        const std::string sf = work.file("script.txt");
        fixtures::writefile(sf, std::vector<uint8_t>(script.begin(), script.end()));
        const std::string cmd = "cd '" + work.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= " +
                                "XDG_DATA_HOME='" + home.path() + "' KSVGRP=" + KSV_BINARY_DIR + "/ksv.grp " + env +
                                " " + KSV_BINARY_DIR + "/vorlen-editor -script '" + sf + "' " + args +
                                " 2>&1 </dev/null";
        result r;
        FILE *p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
};

// A binary PPM's pixels as RGB triples.
struct picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const
    {
        const uint8_t *p = &rgb[((size_t)y * w + x) * 3];
        return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
    }
};
picture readppm(const std::string &path)
{
    picture pic;
    const std::string s = slurp(path);
    int maxv = 0, used = 0;
    if (std::sscanf(s.c_str(), "P6 %d %d %d%n", &pic.w, &pic.h, &maxv, &used) != 3) return pic;
    pic.rgb.assign(s.begin() + used + 1, s.end());
    if (pic.rgb.size() != (size_t)pic.w * pic.h * 3) pic.w = pic.h = 0;
    return pic;
}

TEST_F(EditorRun, VisitsThe2DModeAndQuits)
{
    const std::string out = std::string(KSV_BINARY_DIR) + "/test-output/";
    const result r = run("wait 3\nexpect 3D mode\nshot " + out + "editor_portals_3d.ppm\n"
                         "press 9c\nwait 3\nexpect 2D mode\nshot " + out + "editor_portals_2d.ppm\n"
                         "press 9c\nwait 3\nexpect 3D mode\npress 01\nwait\nexpect quit prompt\npress 15\n",
                         "portals.map");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Memory status: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nVORLEN\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Configuration file not found, using defaults.\n"), std::string::npos) << r.out;

    // The 3D frame shows the textured world; the 2D frame the 16-colour overhead view above its status bar.
    const picture d3 = readppm(out + "editor_portals_3d.ppm"), d2 = readppm(out + "editor_portals_2d.ppm");
    ASSERT_EQ(d3.w, 640);
    ASSERT_EQ(d2.w, 640);
    std::set<uint32_t> c3, c2, bar;
    for (int y = 0; y < d3.h; y++)
        for (int x = 0; x < d3.w; x++) {
            c3.insert(d3.at(x, y));
            (y >= 480 - 144 ? bar : c2).insert(d2.at(x, y));
        }
    EXPECT_GT(c3.size(), 40u) << "the textured 3D view";
    EXPECT_GE(bar.size(), 5u) << "the status bar: frame, title, message line, coordinates and counts";
    EXPECT_LE(bar.size(), 16u);
    EXPECT_GE(c2.size(), 3u) << "grid, walls and background";
    EXPECT_LE(c2.size(), 16u) << "the 2D view's 16 colours";

    // The configuration file, written at the end from its template with the start values.
    const std::string text = slurp(cfg());
    EXPECT_NE(text.find("forcesetup = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keyforward = C8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keyconsole = 45\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mousesensitivity = 1\n"), std::string::npos) << text;
}

TEST_F(EditorRun, GameTagKeysPickerAndCaptions)
{
    // On the aimed object: ' + 1 sets tag 1, ' + 2 tag 2 (each prompt starts on the field's value, so backspaces
    // clear it first); V opens the picker (photographed, left with Escape); in 2D the captions in two modes.
    const std::string out = std::string(KSV_BINARY_DIR) + "/test-output/";
    const std::string clear = "char 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\n";
    const std::string save = "wait 1\npress 01\nwait 2\npress 15\nwait 2\npress 15\nwait 3\n";
    const result r = run("wait 3\nexpect 3D mode\n"
                         "down 28\npress 02\nwait\nexpect number prompt\n" + clear + "type 21\nchar 13\nwait 14\nup 28\nwait 2\n"
                         "down 28\npress 03\nwait\nexpect number prompt\n" + clear + "type 22\nchar 13\nwait 14\nup 28\nwait 2\n"
                         "press 2f\nwait 2\nexpect tile picker\nshot " + out + "editor_run_picker.ppm\npress 01\nwait 2\n"
                         "expect 3D mode\npress 9c\nwait 3\nexpect 2D mode\nshot " + out + "editor_run_captions2.ppm\n"
                         "down 28\npress 2f\nwait 2\nup 28\nwait 2\nshot " + out + "editor_run_captions3.ppm\n"
                         "press 9c\nwait 3\nexpect 3D mode\n" + save,
                         "portals.map");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Loading NAMES.H\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("loaded "), std::string::npos) << r.out;
    // The sample data's tile names are all accepted.
    EXPECT_EQ(r.out.find("Error: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Warning: Name"), std::string::npos) << r.out;

    // The aimed wall or sector carries both tags in the saved map.
    const fixtures::LoadedMap m = fixtures::loadbytesintoworld(fixtures::readfile(work.file("portals.map")));
    ASSERT_GE(m.result, 0);
    int tagged = 0;
    for (int w = 0; w < numwalls; w++) tagged += wall[w].hitag == 21 && wall[w].lotag == 22;
    for (int s = 0; s < numsectors; s++) tagged += sector[s].hitag == 21 && sector[s].lotag == 22;
    EXPECT_EQ(tagged, 1);

    // The picker and both caption frames were drawn at the mode's size; the two caption modes differ.
    const picture pk = readppm(out + "editor_run_picker.ppm"), c2 = readppm(out + "editor_run_captions2.ppm"),
                  c3 = readppm(out + "editor_run_captions3.ppm");
    ASSERT_EQ(pk.w, 640);
    ASSERT_EQ(c2.w, 640);
    ASSERT_EQ(c3.w, 640);
    EXPECT_NE(c2.rgb, c3.rgb);
}

TEST_F(EditorRun, QuitQuestionAnsweredNoGoesOnEditing)
{
    // N returns to editing; Escape again asks again, and closing the window at the question quits.
    const result r = run("wait 2\npress 01\nwait\nexpect quit prompt\npress 31\nwait 3\nexpect 3D mode\n"
                         "up 31\npress 01\nwait\nexpect quit prompt\nquit\n",
                         "portals.map");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(EditorRun, CommandLineArguments)
{
    const std::string quit = "wait 2\nexpect 3D mode\npress 01\nwait\npress 15\n";
    // The usage box (on standard error without a display) ends at once, before the configuration is read.
    result r = run("", "-?");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Syntax: vorlen-editor [options] mapname\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fixtures::readfile(cfg()).empty()) << "nothing written";

    // An unknown option is ignored, the first map name counts, an extra group file is opened after start-up.
    r = run(quit, "-x -g missing.zip portals.map flat.map");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Adding missing.zip\n"), std::string::npos) << r.out;

    // "-g" with nothing after it is reported and ignored.
    r = run(quit, "portals.map -g");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("-g names no group file: ignored\n"), std::string::npos) << r.out;

    // A map that is nowhere: an empty map, straight into the 2D editor.
    r = run("wait\nexpect 2D mode\npress 9c\nwait 2\nexpect 2D mode\npress 01\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\ntype n\n", "nothere");
    EXPECT_EQ(r.status, 0) << r.out;

}

TEST_F(EditorRun, ConfigurationReadAndRewritten)
{
    const std::string dir = home.file("zvkestrava");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string old = "; mine\nforcesetup = 0\nxdim3d = 800\nydim3d = 600\nbrightness = 4\nkey2dmode = 1c\n";
    fixtures::writefile(cfg(), std::vector<uint8_t>(old.begin(), old.end()));
    const std::string out = std::string(KSV_BINARY_DIR) + "/test-output/";
    // The 2D-mode key is Enter now.
    const result r = run("wait 2\nexpect 3D mode\nshot " + out + "editor_800x600.ppm\npress 1c\nwait 2\n"
                         "expect 2D mode\npress 1c\nwait 2\nexpect 3D mode\npress 01\nwait\npress 15\n",
                         "flat.map");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Configuration file not found"), std::string::npos) << r.out;
    EXPECT_EQ(readppm(out + "editor_800x600.ppm").w, 800);
    const std::string text = slurp(cfg());
    EXPECT_EQ(text.find("; mine"), std::string::npos) << "the file is rewritten whole";
    EXPECT_NE(text.find("forcesetup = 0\n"), std::string::npos);
    EXPECT_NE(text.find("xdim3d = 800\nydim3d = 600\n"), std::string::npos);
    EXPECT_NE(text.find("brightness = 4\n"), std::string::npos);
    EXPECT_NE(text.find("key2dmode = 1C\n"), std::string::npos);
}

TEST_F(EditorRun, RefusedDepthFallsBackTo8BitAndSaysSo)
{
    const std::string dir = home.file("zvkestrava");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    // A depth the headless display cannot give (32 bits needs OpenGL).
    const std::string old = "forcesetup = 0\nbpp = 32\n";
    fixtures::writefile(cfg(), std::vector<uint8_t>(old.begin(), old.end()));
    const result r = run("wait 2\nexpect 3D mode\npress 01\nwait\npress 15\nwait\n", "portals.map");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("32-bit mode 640 * 480 not available; using the 8-bit mode\n"), std::string::npos) << r.out;
    EXPECT_NE(slurp(cfg()).find("bpp = 8\n"), std::string::npos) << "the next start uses the 8-bit mode";
}

TEST_F(EditorRun, WatchdogFailsAPromptLeftOpen)
{
    const result r = run("wait 2\npress 01\n", "portals.map");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("the quit prompt (\"Really want to quit?\") is still waiting for input after the script "
                         "ended"),
              std::string::npos)
        << r.out;
}

TEST_F(EditorRun, TwoDimensionalViewOfEachShowcaseMap)
{
    const std::string dir = home.file("zvkestrava");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string out = std::string(KSV_BINARY_DIR) + "/test-output/";
    for (const char *size : {"640 480", "1280 1024"}) {
        int w = 0, h = 0;
        std::sscanf(size, "%d %d", &w, &h);
        const std::string cfgtext = "forcesetup = 0\nxdim2d = " + std::to_string(w) + "\nydim2d = " + std::to_string(h) + "\n";
        for (const char *map : {"flat", "portals", "slopes", "sky", "sprites", "masked", "mirror", "voxels", "big"}) {
            SCOPED_TRACE(std::string(map) + " " + size);
            fixtures::writefile(cfg(), std::vector<uint8_t>(cfgtext.begin(), cfgtext.end()));
            const std::string shot = out + "editor_2d_" + map + "_" + std::to_string(w) + ".ppm";
            const result r = run("wait 2\npress 9c\nwait 3\nexpect 2D mode\nshot " + shot +
                                 "\npress 9c\nwait 2\nexpect 3D mode\npress 01\nwait\npress 15\n",
                                 std::string(map) + ".map");
            EXPECT_EQ(r.status, 0) << r.out;
            const picture p = readppm(shot);
            EXPECT_EQ(p.w, w);
            EXPECT_EQ(p.h, h);
        }
    }
}

// The map's records after loading a map file into the engine, for comparing two saves field by field.
struct mapsnapshot {
    std::vector<sectorrec> sectors;
    std::vector<wallrec> walls;
    std::vector<spriterec> sprites;
    int16_t startsect = -1;
};
mapsnapshot snapshot(const std::string &path)
{
    mapsnapshot m;
    const fixtures::LoadedMap r = fixtures::loadbytesintoworld(fixtures::readfile(path));
    if (r.result < 0) return m;
    m.sectors.assign(sector, sector + numsectors);
    m.walls.assign(wall, wall + numwalls);
    for (int i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) m.sprites.push_back(sprite[i]);
    m.startsect = r.sect;
    return m;
}

TEST_F(EditorRun, ThreeDimensionalEditsSavedAtTheQuitPrompt)
{
    // The same map saved with a change taken back: the map as this editor writes it untouched.
    const std::string save = "wait 1\npress 01\nwait 2\npress 15\nwait 2\npress 15\nwait 3\n";
    result r = run("wait 3\nexpect 3D mode\npress 4a\nwait 2\npress 4e\nwait 2\n" + save, "portals.map");
    ASSERT_EQ(r.status, 0) << r.out;
    const mapsnapshot base = snapshot(work.file("portals.map"));
    ASSERT_FALSE(base.sectors.empty());
    // Fly north through the portals into the middle of the tall far room and let the camera settle at its eye
    // height, aim at the far wall: shade, repeat, align; a sprite in (its foot sits on the aimed point, so the
    // pointer goes up into it) and out again; the floor copied onto the ceiling (the pointer at the top of the
    // screen, above the far wall, which reaches high in this room).
    r = run("wait 3\nexpect 3D mode\ndown c8\nwait 80\nup c8\nwait 40\n"
            "press 4a\nwait 2\npress 4d\nwait 2\npress 34\nwait 2\n"
            "press 1f\nwait 3\nmouse 0 -20\nwait 3\npress d3\nwait 3\n"
            "mouse 0 170\nwait 3\npress 0f\nwait 2\nmouse 0 -400\nwait 3\npress 1c\nwait 3\n" + save,
            "portals.map");
    ASSERT_EQ(r.status, 0) << r.out;
    const mapsnapshot edited = snapshot(work.file("portals.map"));
    ASSERT_EQ(edited.sectors.size(), base.sectors.size());
    ASSERT_EQ(edited.walls.size(), base.walls.size());

    // Walls: one got darker by one with its repeat one up; the others changed only where alignment puts them.
    int shaded = -1;
    for (size_t w = 0; w < base.walls.size(); w++) {
        const wallrec &a = base.walls[w], &b = edited.walls[w];
        if (a.shade != b.shade) {
            EXPECT_EQ(shaded, -1) << "a second wall changed shade: " << w;
            shaded = (int)w;
            EXPECT_EQ(b.shade, a.shade + 1);
            EXPECT_EQ(b.xrepeat, a.xrepeat + 1);
        } else {
            EXPECT_EQ(b.xrepeat, a.xrepeat) << w;
        }
        EXPECT_EQ(std::make_tuple(a.x, a.y, a.point2, a.nextwall, a.nextsector, a.picnum, a.overpicnum, a.pal, a.lotag,
                                  a.hitag, a.extra),
                  std::make_tuple(b.x, b.y, b.point2, b.nextwall, b.nextsector, b.picnum, b.overpicnum, b.pal, b.lotag,
                                  b.hitag, b.extra))
            << "wall " << w;
        EXPECT_EQ(a.cstat & ~0x108, b.cstat & ~0x108) << "alignment clears only the flips: wall " << w;
    }
    ASSERT_GE(shaded, 0) << "no wall was edited";
    int aligned = 0;
    for (size_t w = 0; w < base.walls.size(); w++)
        aligned += base.walls[w].xpanning != edited.walls[w].xpanning || base.walls[w].ypanning != edited.walls[w].ypanning;
    EXPECT_GT(aligned, 0) << "the full stop aligned the walls after the edited one";

    // Sectors: one ceiling now carries its floor's look; nothing else changed.
    int pasted = 0;
    for (size_t s = 0; s < base.sectors.size(); s++) {
        const sectorrec &a = base.sectors[s], &b = edited.sectors[s];
        const bool ceil = a.ceilingpicnum != b.ceilingpicnum;
        if (ceil) {
            pasted++;
            EXPECT_NE((int)s, base.startsect) << "the camera flew out of the start room to the ceiling it pasted";
            EXPECT_EQ(b.ceilingpicnum, a.floorpicnum);
            EXPECT_EQ(b.ceilingshade, a.floorshade);
            EXPECT_EQ(b.ceilingxpanning, a.floorxpanning);
            EXPECT_EQ(b.ceilingstat, a.floorstat);
        } else {
            EXPECT_EQ(std::make_tuple(a.ceilingshade, a.ceilingstat, a.ceilingxpanning, a.ceilingypanning),
                      std::make_tuple(b.ceilingshade, b.ceilingstat, b.ceilingxpanning, b.ceilingypanning))
                << "sector " << s;
        }
        EXPECT_EQ(std::make_tuple(a.wallptr, a.wallnum, a.ceilingz, a.floorz, a.floorpicnum, a.floorshade, a.floorstat,
                                  a.floorheinum, a.ceilingheinum, a.visibility),
                  std::make_tuple(b.wallptr, b.wallnum, b.ceilingz, b.floorz, b.floorpicnum, b.floorshade, b.floorstat,
                                  b.floorheinum, b.ceilingheinum, b.visibility))
            << "sector " << s;
    }
    EXPECT_EQ(pasted, 1);

    // The sprite put in was taken out again.
    ASSERT_EQ(edited.sprites.size(), base.sprites.size());
    for (size_t i = 0; i < base.sprites.size(); i++) {
        EXPECT_EQ(edited.sprites[i].x, base.sprites[i].x);
        EXPECT_EQ(edited.sprites[i].picnum, base.sprites[i].picnum);
    }
}

} // namespace

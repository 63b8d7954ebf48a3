// The game's first frame on a map against the engine's own render of the same view.
#include "viewcheck.h"

#include "sectorgeom.h"

#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "bytes.h"
#include "cache1d.h"
#include "compat.h"
#include "mapfile.h"
#include "engine.h"
#include "engine2d.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "tiles.h"

#include "scrip2.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <algorithm>

namespace viewcheck {

void fullviewsettings(const std::string &home)
{
    const std::string dir = home + "/data/zvkestrava", cfg = dir + "/ksv.cfg";
    struct stat st;
    if (stat(cfg.c_str(), &st) == 0) return;
    mkdir((home + "/data").c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    const std::string text = "[Setup]\nForceSetup = 0\n[Options]\nBorderNum = 0\nCrosshair = 0\n";
    fixtures::writefile(cfg, std::vector<uint8_t>(text.begin(), text.end()));
}

GameRun rungame(const std::string &home, const std::string &map, int32_t tics, bool window)
{
    fullviewsettings(home);
    // A script of standing still puts the game on its stepped clock: the first frame is the level as loaded,
    // before any tic, however slowly the machine runs the game. On the real clock a loaded machine would let a
    // tic or two pass before that frame, and the weapon's first step in would show.
    const std::string script = home + "/still.txt";
    const std::string still = std::to_string(tics + 60) + " 0 0 0 0\n";
    fixtures::writefile(script, std::vector<uint8_t>(still.begin(), still.end()));
    const std::string env = window ? "SDL_VIDEODRIVER=x11" : "-u DISPLAY SDL_VIDEODRIVER=dummy";
    const std::string cmd = "cd " + home + " && env " + env + " SDL_AUDIODRIVER=dummy HOME=" + home +
                            " XDG_DATA_HOME=" + home + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp LD_PRELOAD=" KSV_KEYSHIM
                            // a sanitizer build may run the game with the key library loaded before its runtime
                            " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\""
                            " KSV_SHIM_F12_AT=1 " KSV_BINARY_DIR "/zvkestrava -map " + map + " -endtics" +
                            std::to_string(tics) + " -script" + script + " 2>&1 </dev/null";
    GameRun r;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    const std::string dir = home + "/data/zvkestrava";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind("ksvcp", 0) == 0) r.shots.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(r.shots.begin(), r.shots.end());
    return r;
}

bool readtga(const std::string &path, Shot &s)
{
    const std::vector<uint8_t> b = fixtures::readfile(path);
    if (b.size() < 18) return false;
    const size_t idlen = b[0];
    if (b[1] != 1 || b[2] != 1 || rdu16(&b[3]) != 0 || rdu16(&b[5]) != 256 || b[7] != 24 || b[16] != 8) return false;
    s.w = rdu16(&b[12]);
    s.h = rdu16(&b[14]);
    const bool topfirst = (b[17] & 0x20) != 0;
    const size_t palat = 18 + idlen, pixat = palat + 768;
    if (b.size() != pixat + (size_t)s.w * s.h) return false;
    s.pal.resize(768);
    for (int i = 0; i < 256; i++) {
        s.pal[i * 3] = b[palat + i * 3 + 2];
        s.pal[i * 3 + 1] = b[palat + i * 3 + 1];
        s.pal[i * 3 + 2] = b[palat + i * 3];
    }
    s.pix.resize((size_t)s.w * s.h);
    for (int32_t y = 0; y < s.h; y++) {
        const int32_t row = topfirst ? y : s.h - 1 - y;
        std::copy_n(b.begin() + (std::ptrdiff_t)(pixat + (size_t)row * s.w), s.w, s.pix.begin() + (std::ptrdiff_t)y * s.w);
    }
    return true;
}

bool startengine()
{
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    if (preinitengine()) {
        std::fprintf(stderr, "engine start failed\n");
        return false;
    }
    pathsearchmode = 1; // the group file by its absolute name
    const int32_t grp = initgroupfile(KSV_BINARY_DIR "/ksv.grp");
    pathsearchmode = 0;
    if (grp < 0 || initengine() || loadpics("tiles000.art", 32 * 1048576) < 0) {
        std::fprintf(stderr, "cannot start the engine on the sample data set\n");
        return false;
    }
    // The voxels as the game sets them up: its voxel list, then the definitions file.
    LoadKVXFromScript("ksvvoxfil.txt");
    loaddefinitionsfile("ksv.def");
    if (setgamemode(0, 640, 480, 8) < 0) {
        std::fprintf(stderr, "no 640x480 8-bit mode\n");
        return false;
    }
    setbrightness(0, palette, 0);
    started = 1;
    return true;
}

// The frame as it is on the screen now.
static void grab(Shot &s)
{
    s.w = xdim;
    s.h = ydim;
    s.pix.resize((size_t)xdim * ydim);
    begindrawing();
    for (int32_t row = 0; row < ydim; row++)
        std::copy_n((const uint8_t *)frameplace + (intptr_t)row * bytesperline, xdim, s.pix.begin() + (std::ptrdiff_t)row * xdim);
    enddrawing();
    s.pal.resize(768);
    for (int i = 0; i < 256; i++) {
        s.pal[i * 3] = curpalettefaded[i].r;
        s.pal[i * 3 + 1] = curpalettefaded[i].g;
        s.pal[i * 3 + 2] = curpalettefaded[i].b;
    }
}

int64_t bestmatch(const std::string &map, const Shot &game, Shot &engine,
                  const std::function<void(int32_t, int32_t, int32_t)> &spritepass)
{
    char name[BMAX_PATH];
    std::snprintf(name, sizeof(name), "%s", map.c_str());
    int32_t x, y, z;
    int16_t ang, sect;
    if (loadboard(name, 0, &x, &y, &z, &ang, &sect) < 0) return -2;
    // The game puts the eye at least 58 pixels (14848) above the floor under the start, and each tick keeps it a
    // pixel (256) inside its sector's ceiling and floor.
    if (sect >= 0 && sect < numsectors) {
        int32_t cz, fz;
        getzsofslope(sect, x, y, &cz, &fz);
        if (z > fz - 14848) z = fz - 14848;
        if (z > fz - 256) z = fz - 256;
        if (z < cz + 256) z = cz + 256;
    }
    // What the game's start does to the view: the first sector's extra field is the visibility, and the sky
    // takes the game's settings.
    if (numsectors > 0 && sector[0].extra != -1) {
        visibility = sector[0].extra;
        sector[0].extra = 0;
    }
    parallaxyoffs = 0;
    parallaxtype = 1;
    pskyoff[0] = 0;
    pskybits = 0;
    parallaxyscale = 8192;

    // The animated tiles show the frame of the clock at which the game drew; the animations step every 8
    // counts or more slowly, so the clocks 0, 8, 16 ... cover every phase they can be in.
    int64_t best = -1;
    for (int32_t clock = 0; clock < 512; clock += 8) {
        totalclock = clock;
        clearview(0);
        drawrooms(x, y, z, ang, 100, sect);
        if (spritepass) spritepass(x, y, z);
        drawmasks();
        Shot s;
        grab(s);
        const int64_t d = differing(s, game);
        if (best < 0 || (d >= 0 && d < best)) {
            best = d;
            engine = s;
        }
        if (best == 0) break;
    }
    return best;
}

int64_t differing(const Shot &a, const Shot &b)
{
    if (a.w != b.w || a.h != b.h || a.pix.size() != b.pix.size()) return -1;
    int64_t n = 0;
    for (size_t i = 0; i < a.pix.size(); i++) n += a.pix[i] != b.pix[i];
    return n;
}

int32_t colours(const Shot &s)
{
    bool seen[256] = {};
    int32_t n = 0;
    for (uint8_t c : s.pix)
        if (!seen[c]) seen[c] = true, n++;
    return n;
}

void save(const Shot &s, const std::string &name)
{
    std::vector<uint8_t> out;
    const std::string head = "P6\n" + std::to_string(s.w) + " " + std::to_string(s.h) + "\n255\n";
    out.assign(head.begin(), head.end());
    for (uint8_t c : s.pix) {
        out.push_back(s.pal[c * 3]);
        out.push_back(s.pal[c * 3 + 1]);
        out.push_back(s.pal[c * 3 + 2]);
    }
    fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".ppm", out);
}

Shot grabframe()
{
    Shot s;
    s.w = xdim;
    s.h = ydim;
    s.pix.resize((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&s.pix[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    for (int i = 0; i < 256; i++) {
        s.pal.push_back(curpalettefaded[i].r);
        s.pal.push_back(curpalettefaded[i].g);
        s.pal.push_back(curpalettefaded[i].b);
    }
    return s;
}

} // namespace viewcheck

// Fuzzes the map loaders: any bytes either load into a world that keeps every invariant or are
// refused, leaving the world as it was; an accepted map also survives a save and reload.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "mapfile.h"
#include "worldcheck.h"

namespace {

fixtures::TempDir &scratchdir()
{
    static fixtures::TempDir dir;
    return dir;
}

void fail(const char *what, const std::string &why)
{
    std::fprintf(stderr, "loadboard fuzz: %s: %s\n", what, why.c_str());
    std::abort();
}

int32_t loadfile(const std::string &path, bool old, int32_t *x, int32_t *y, int32_t *z, int16_t *a, int16_t *s)
{
    std::vector<char> name(path.begin(), path.end());
    name.push_back(0);
    pathsearchmode = 1;  // the scratch file's name as written
    return (old ? loadoldboard : loadboard)(name.data(), 0, x, y, z, a, s);
}

// A copy of what a refused map must not change, into a buffer kept across runs.
void snapshot(std::vector<uint8_t> &v)
{
    v.clear();
    auto add = [&v](const void *p, size_t n) {
        auto *b = static_cast<const uint8_t *>(p);
        v.insert(v.end(), b, b + n);
    };
    add(&numsectors, sizeof numsectors);
    add(&numwalls, sizeof numwalls);
    add(&mapversion, sizeof mapversion);
    add(sector, sizeof(sectorrec) * (size_t)numsectors);
    add(wall, sizeof(wallrec) * (size_t)numwalls);
    add(headspritesect, sizeof headspritesect);
    add(headspritestat, sizeof headspritestat);
    add(nextspritesect, sizeof nextspritesect);
    add(nextspritestat, sizeof nextspritestat);
    add(sprite, sizeof sprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = scratchdir().file("fuzz.map");
    if (!fixtures::writefile(path, std::vector<uint8_t>(data, data + size))) return 0;
    // The version field picks the loader, so both see their own kind of file.
    const bool old = size >= 4 && (data[0] == 5 || data[0] == 6) && !data[1] && !data[2] && !data[3];

    static std::vector<uint8_t> before, after;
    snapshot(before);
    int32_t x, y, z;
    int16_t a, s;
    const int32_t r = loadfile(path, old, &x, &y, &z, &a, &s);
    if (r != 0) {
        snapshot(after);
        if (after != before) fail("refused map changed the world", std::to_string(r));
        return 0;
    }
    std::string why = fixtures::checkloadedworld();
    if (!why.empty()) fail("accepted map breaks the world", why);
    if (s < -1 || s >= numsectors) fail("start sector", std::to_string(s));

    // What was accepted is saved and read back the same way.
    const std::string saved = scratchdir().file("saved.map");
    const int16_t nsect = numsectors, nwall = numwalls;
    if (saveboard(saved.c_str(), &x, &y, &z, &a, &s) != 0) fail("save", "saveboard failed");
    if (loadfile(saved, false, &x, &y, &z, &a, &s) != 0) fail("reload", "saved map refused");
    if (numsectors != nsect || numwalls != nwall) fail("reload", "counts changed");
    why = fixtures::checkloadedworld();
    if (!why.empty()) fail("reloaded map breaks the world", why);
    return 0;
}

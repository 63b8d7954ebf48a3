// Fuzzes the custom game script: any text is read without fault, and what it writes into the game's tables stays
// inside what the game's menus and messages expect: level names, songs and titles cut to their widths, the menus'
// fixed names ending inside their arrays with their colour marker kept, amounts and weapon figures not negative.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "damage.h"
#include "gamebase.h"
#include "menus.h"
#include "scrip2.h"
#include "sprite.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "custom script fuzz: %s\n", what);
    std::abort();
}

void bounded(const char *s, size_t max, const char *what)
{
    if (!s) fail(what);
    if (strnlen(s, max + 1) > max) fail(what);
}

template <size_t N> void fixedname(const char (&s)[N], bool marker, char first, const char *what)
{
    if (!std::memchr(s, 0, N)) fail(what);
    if (marker && s[0] != first) fail(what);
}

// The scratch folder is emptied and removed at the end (a failing input libFuzzer writes there keeps it).
std::string scratch;
void leavescratch(const char *file)
{
    static const char *name = file;
    std::atexit([] {
        std::remove(name);
        rmdir(scratch.c_str());
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The game reads the script by its plain name from where it runs: so does the harness, in a scratch folder.
    static const std::string path = [] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string dir = std::string(base) + "/ksvfuzz-custom-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        if (chdir(dir.c_str()) != 0) fail("no scratch folder");
        scratch = dir;
        leavescratch("ksvcustom.txt");
        return std::string("ksvcustom.txt");
    }();
    static const char firstep[2] = {EpisodeNames[0][0], EpisodeNames[1][0]};
    static const char firstskill[4] = {SkillNames[0][0], SkillNames[1][0], SkillNames[2][0], SkillNames[3][0]};
    static bool quiet = false;
    if (!quiet) {
        quiet = true;
        std::fflush(stdout);
        stdout = std::fopen("/dev/null", "w");  // bad lines are reported: not of interest here
    }
    if (size > 1 << 16) return 0;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    LoadCustomInfoFromScript(path.c_str());

    for (int m = 1; m < 30; m++) {
        const LEVEL_INFO &l = LevelInfo[m];
        if (custommaps[m].LevelName) bounded(l.LevelName, 79, "a level's file name is longer than 79");
        if (custommaps[m].SongName) bounded(l.SongName, 15, "a level's song is longer than 15");
        if (custommaps[m].Description) bounded(l.Description, 79, "a level's title is longer than 79");
        if (custommaps[m].BestTime) bounded(l.BestTime, 12, "a level's best time is too long");
        if (custommaps[m].ParTime) bounded(l.ParTime, 12, "a level's par time is too long");
    }
    for (int e = 0; e < 2; e++) {
        fixedname(EpisodeNames[e], true, firstep[e], "an episode name lost its end or its marker");
        fixedname(EpisodeSubtitles[e], false, 0, "an episode subtitle lost its end");
    }
    for (int s = 0; s < 4; s++) fixedname(SkillNames[s], true, firstskill[s], "a skill name lost its end or marker");
    size_t walk = 0;  // every message is read whole, as the game shows it
    for (const char *m : ReadFortune) walk += m ? std::strlen(m) : 0;
    for (const char *m : KeyMsg) walk += m ? std::strlen(m) : 0;
    for (const char *m : KeyDoorMessage) walk += m ? std::strlen(m) : 0;
    static const std::vector<InventoryDeclRec> items(InventoryDecls, InventoryDecls + 11);
    for (const InventoryDeclRec &d : InventoryDecls) {
        if (d.amount < 0 && d.amount != items[&d - InventoryDecls].amount) fail("an inventory amount is negative");
        if (custominventoryname[&d - InventoryDecls]) bounded(d.name, 63, "an inventory name is longer than 63");
    }
    // A figure the script may set is the game's own or a value not below 0.
    static const std::vector<DamageDataRec> initial(DamageData, DamageData + DMG_MAX);
    auto sound = [](int16_t now, int16_t was) { return now == was || now >= 0; };
    for (int w = 0; w < 14; w++) {
        const DamageDataRec &d = DamageData[weaponmap[w].dmgid], &o = initial[weaponmap[w].dmgid];
        if (!sound(d.damage_lo, o.damage_lo) || !sound(d.damage_hi, o.damage_hi) || !sound(d.max_ammo, o.max_ammo) ||
            !sound(d.weapon_pickup, o.weapon_pickup) || !sound(d.ammo_pickup, o.ammo_pickup))
            fail("a weapon figure is negative");
        if (customweaponname[w][0]) bounded(d.weapon_name, 63, "a weapon name is longer than 63");
        if (customweaponname[w][1]) bounded(d.ammo_name, 63, "an ammo name is longer than 63");
    }
    if (walk == (size_t)-1) fail("unreachable");
    return 0;
}

// ksvsheet: writes the level sheet of a freshly written sample data set beside it, every level of the game's level
// table as its plan and its start view, for a person to review the whole set at once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "bytes.h"
#include "gamebase.h"
#include "levelsheet.h"

using namespace fixtures;

// Writes bytes beside the target and renames, so a failed run never leaves a half-written file.
static bool writereplacing(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::string tmp = path + ".tmp";
    if (!writefile(tmp, bytes) || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "ksvsheet: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The sheet's name beside the group file: "ksv.grp" gives "ksv-levels.png".
static std::string sheetname(const std::string &grp)
{
    size_t slash = grp.find_last_of('/');
    size_t dot = grp.find_last_of('.');
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? grp.substr(0, dot) : grp;
    return stem + "-levels.png";
}

// The levels of the game's table that the data set builds, each under the name the table gives its map.
static std::vector<SheetLevel> tablelevels()
{
    std::vector<SheetLevel> levels;
    for (int n = 1; n <= LEVELPLAN_LAST && n < MAX_LEVELS; n++) {
        LevelPlan plan = levelplan(n);
        if (plan.mapname.empty()) continue;
        SheetLevel lv;
        lv.number = n;
        lv.name = plan.mapname;
        for (int i = 1; i < MAX_LEVELS; i++)
            if (LevelInfo[i].LevelName && strcasecmp(LevelInfo[i].LevelName, plan.mapname.c_str()) == 0) {
                lv.name = LevelInfo[i].Description;
                break;
            }
        lv.plan = std::move(plan);
        levels.push_back(std::move(lv));
    }
    return levels;
}

int main(int argc, char **argv)
{
    static const char usage[] =
        "usage: ksvsheet <data.grp> [<small.png>]\n"
        "  writes the level sheet of the data set beside it (<data>-levels.png): every level of the table as its\n"
        "  plan and its start view; with a second name, also a copy a third of the size there\n";
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "-h" || first == "--help" || first == "-?") {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option is never taken for a file (a path that starts with '-' can be given as ./-name).
    if (argc < 2 || argc > 3 || first.empty() || first[0] == '-' || (argc == 3 && (!argv[2][0] || argv[2][0] == '-'))) {
        std::fputs(usage, stderr);
        return 2;
    }
    // The engine starts its system layer even to draw into memory: the dummy video driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string why;
    if (!levelsheetopen(first, why)) {
        std::fprintf(stderr, "ksvsheet: %s\n", why.c_str());
        return 1;
    }
    const LevelSheet sheet = levelsheet(tablelevels());
    int missing = 0;
    for (const SheetCell &c : sheet.cells)
        if (!c.loaded) {
            std::fprintf(stderr, "ksvsheet: level %d has no map in %s\n", c.number, first.c_str());
            missing++;
        }
    if (!writereplacing(sheetname(first), levelsheetpng(sheet))) return 1;
    if (argc == 3 && !writereplacing(argv[2], levelsheetpng(shrunk(sheet, 3)))) return 1;
    return missing ? 1 : 0;
}

// ksvpilot: plays a level with the pilot inside the game itself (headless, in a scratch home folder) and writes the
// input records it played as a demo file; the build makes the title demo with it.
#include "pilot.h"

#include "baselayer.h"

#include "game.h"
#include "inputscript.h"

#include "levelplan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace {

const char USAGE[] =
    "usage: ksvpilot -grp ksv.grp (-level N | -map file.map -route file.txt) -out demo.dmo [-title] [-run demos.run]\n"
    "  -level N     plays level N of the level table along the route its plan gives\n"
    "  -map, -route plays a map file along a route text (\"walk x y\", \"use x y\", \"fight x y\", \"wait x y tics\")\n"
    "  -title       plays the route up to its last step, the exit's, and stops there (a title demo must not\n"
    "               reach the exit); otherwise the level must end through its exit\n"
    "  -run         also writes a demo list naming the demo\n";

bool readfile(const std::string &path, std::string *out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

// Written beside the target and renamed into place, so a failed run never leaves a half file.
bool writefile(const std::string &path, const void *data, size_t n)
{
    const std::string part = path + ".part";
    FILE *f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, n, f) == n;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(part.c_str());
    return ok;
}

std::string absolute(const std::string &path)
{
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    if (!getcwd(here, sizeof(here))) return path;
    return std::string(here) + "/" + path;
}

void removetree(const std::string &dir)
{
    if (dir.size() > 5 && dir.compare(0, 5, "/tmp/") == 0) std::system(("rm -rf '" + dir + "'").c_str());
}

int fail(const std::string &msg)
{
    std::fprintf(stderr, "ksvpilot: %s\n", msg.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::string grp, map, routefile, out, run;
    int level = -1;
    bool title = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-grp" && more)
            grp = argv[++i];
        else if (a == "-level" && more)
            level = std::atoi(argv[++i]);
        else if (a == "-map" && more)
            map = argv[++i];
        else if (a == "-route" && more)
            routefile = argv[++i];
        else if (a == "-out" && more)
            out = argv[++i];
        else if (a == "-run" && more)
            run = argv[++i];
        else if (a == "-title")
            title = true;
        else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (grp.empty() || out.empty() || (level < 0) == map.empty() || map.empty() != routefile.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    std::vector<PilotStep> route;
    std::string why;
    if (!map.empty()) {
        std::string text;
        if (!readfile(routefile, &text)) return fail("cannot read the route " + routefile + ": " + std::strerror(errno));
        if (!PilotParseRoute(text, &route, &why)) return fail(routefile + ": " + why);
    } else {
        const fixtures::LevelPlan plan = fixtures::levelplan(level);
        if (plan.mapname.empty()) return fail("level " + std::to_string(level) + " has no plan");
        for (const fixtures::RouteStep &s : plan.route)
            route.push_back(PilotStep{s.x, s.y, (PilotStep::Act)s.act, s.arg});
    }
    if (route.empty()) return fail("the route has no steps");
    // A route ends with the step that takes the level's exit; the title demo stops short of it.
    if (title) route.pop_back();
    if (route.empty()) return fail("a title run needs a route of more than the exit's step");

    grp = absolute(grp);
    out = absolute(out);
    if (!run.empty()) run = absolute(run);

    // A scratch home: the game's settings and log go there, never into the user's own folder.
    char home[] = "/tmp/ksvpilot.XXXXXX";
    if (!mkdtemp(home)) return fail(std::string("cannot make a scratch folder: ") + std::strerror(errno));
    const std::string data = std::string(home) + "/data", user = data + "/zvkestrava";
    mkdir(data.c_str(), 0700);
    mkdir(user.c_str(), 0700);
    const char cfg[] = "[Setup]\nForceSetup = 0\n";
    if (!writefile(user + "/ksv.cfg", cfg, sizeof(cfg) - 1)) {
        removetree(home);
        return fail("cannot write the settings in the scratch folder");
    }
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KSVGRP", grp.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // A map file is started by its plain name from its own folder, so the demo names it as a playback finds it.
    std::vector<std::string> args{"zvkestrava"};
    if (!map.empty()) {
        const std::string full = absolute(map);
        const size_t slash = full.rfind('/');
        if (chdir(full.substr(0, slash).c_str()) != 0) {
            removetree(home);
            return fail("cannot change to the folder of " + map);
        }
        args.push_back("-map");
        args.push_back(full.substr(slash + 1));
    } else {
        args.push_back("-level" + std::to_string(level));
    }
    std::vector<char *> argp;
    for (std::string &s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    // A tic limit past any run's: the game then ends after an episode's end sequence once the pilot quits, instead
    // of going back to the menu.
    args.push_back("-endtics" + std::to_string(PILOT_MAX_TICS + 400));
    argp.clear();
    for (std::string &s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    PilotBegin(route, title);
    InputScriptGenerator(PilotNext);
    LevelEndHook = PilotLevelEnded;

    // The program's own start-up order, without a start-up window.
    app_sethooks();
    buildkeytranslationtable();
    vorlenargc = (int32_t)args.size();
    vorlenargv = argp.data();
    baselayer_init();
    const int32_t status = app_main((int32_t)args.size(), argp.data());
    InputScriptGenerator(nullptr);
    PilotGameOver();
    removetree(home);

    const PilotOutcome &o = PilotResult();
    std::printf("Pilot: %s after %d tics, %d of %d steps done, kills %d, secrets %d.\n", o.why.c_str(), o.tics,
                o.stepsdone, (int)route.size(), o.kills, o.secrets);
    if (status != 0) return fail("the game ended with status " + std::to_string(status));
    if (title ? !o.routedone || o.exited || o.died : !o.exited)
        return fail(title ? "the title route was not played to its end before the exit" : "the level was not played through its exit");

    const std::vector<uint8_t> bytes = PilotDemoBytes();
    if (!writefile(out, bytes.data(), bytes.size())) return fail("cannot write " + out + ": " + std::strerror(errno));
    if (!run.empty()) {
        const std::string base = out.substr(out.rfind('/') + 1) + "\n";
        if (base.size() > 16) return fail("the demo list holds names of at most 15 characters: " + base);
        if (!writefile(run, base.data(), base.size())) return fail("cannot write " + run + ": " + std::strerror(errno));
    }
    std::printf("Pilot: wrote %s (%d tics).\n", out.c_str(), o.tics);
    return 0;
}

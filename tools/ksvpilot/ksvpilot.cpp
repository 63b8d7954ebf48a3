// ksvpilot: plays a level with the pilot inside the game itself (headless, in a scratch home folder) and writes the
// input records it played as a demo file; the build makes the title demo with it.
#include "pilot.h"

#include "baselayer.h"
#include "build.h"
#include "engine2d.h"
#include "mmulti.h"
#include "keyboard.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "levelcycle.h"
#include "inputscript.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"
#include "anim.h"
#include "menus.h"
#include "screens.h"

#include "levelplan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    "                [-startwait TICS]\n"
    "       ksvpilot -grp ksv.grp -level N -episode [-upto M] [-out episode.dmo] [-window] [-shots folder]\n"
    "  -level N     plays level N of the level table along the route its plan gives\n"
    "  -map, -route plays a map file along a route text (\"walk x y\", \"use x y\", \"fight x y\", \"wait x y tics\")\n"
    "  -title       plays the route up to its last step, the exit's, and stops there (a title demo must not\n"
    "               reach the exit); otherwise the level must end through its exit\n"
    "  -run         also writes a demo list naming the demo\n"
    "  -startwait   stands still for TICS tics before setting out: the run meets other random draws (a fight's\n"
    "               odds are measured over many such runs)\n"
    "  -episode     plays from level N on, each level along its plan's route, to the episode's end, through its end\n"
    "               sequence and back to the title screen, which it leaves after a while with the main menu up\n"
    "  -upto M      ends the episode run as the level after level M begins\n"
    "  -out         (with -episode) the game records the run as one demo, every level's records after the one\n"
    "               before's, and the sync bytes of every tic beside it (episode.dms); a -dp playback goes on\n"
    "               through each exit into the next level as the run did\n"
    "  -window      runs in a window (the video driver SDL_VIDEODRIVER names, x11 by default) instead of headless;\n"
    "               the pilot presses Space on the screens that wait for it\n"
    "  -shots       keeps screenshots (TGA) in the folder: each level's start, the end sequence, the title's menu\n"
    "       ksvpilot -grp ksv.grp -level N -watch TICS [-skill S]\n"
    "  -watch       stands still at the level's start for TICS tics (at skill S, 1-4, 3 as the menu offers) and\n"
    "               tells which enemies wake, from where, and what is near each time the player is hurt\n";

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

// A scratch home for the game's settings and log, never the user's own folder: made with settings that skip the
// set-up window, and named in HOME and XDG_DATA_HOME. False, with the reason, when it cannot be made.
bool scratchhome(std::string *home, std::string *why)
{
    char name[] = "/tmp/ksvpilot.XXXXXX";
    if (!mkdtemp(name)) {
        *why = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return false;
    }
    *home = name;
    const std::string data = *home + "/data", user = data + "/zvkestrava";
    mkdir(data.c_str(), 0700);
    mkdir(user.c_str(), 0700);
    const char cfg[] = "[Setup]\nForceSetup = 0\n";
    if (!writefile(user + "/ksv.cfg", cfg, sizeof(cfg) - 1)) {
        removetree(*home);
        *why = "cannot write the settings in the scratch folder";
        return false;
    }
    setenv("HOME", home->c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    return true;
}

// Runs the game program in this process with the arguments and the input generator given, in the program's own
// start-up order without a start-up window; returns the program's status.
int32_t playgame(std::vector<std::string> args, void (*generator)(InputPacketRec *rec))
{
    std::vector<char *> argp;
    for (std::string &s : args) argp.push_back(s.data());
    argp.push_back(nullptr);
    InputScriptGenerator(generator);
    app_sethooks();
    buildkeytranslationtable();
    vorlenargc = (int32_t)args.size();
    vorlenargv = argp.data();
    baselayer_init();
    const int32_t status = app_main((int32_t)args.size(), argp.data());
    InputScriptGenerator(nullptr);
    return status;
}

// The episode run: the pilot takes up each level's route as the level begins, and the title screen after the
// episode's end is watched until the main menu has stood for a while.
struct Episode {
    int32_t level = -1;       // the level whose route is flown, -1 before the first
    int32_t leveltics = 0;    // tics sampled in it
    bool shotstart = false;   // its start was photographed
    bool ended = false;       // the last level of the episode ended (its boss fell)
    int32_t endedlevel = -1;
    bool shotend = false;
    bool failed = false;
    uint64_t lastpress = 0;   // when Space was last pressed on a waiting screen
    int32_t menupasses = 0;   // title passes with the main menu up
    bool atmenu = false;
    int32_t menulevel = -1;   // Level as the title's main menu stood
    std::vector<std::string> shots;
} Ep;
bool ShotsWanted = false;
int32_t UpTo = 0;        // with -upto: the run ends as the level after this one begins
bool StoppedAfter = false;

void shot(const char *what)
{
    if (!ShotsWanted) return;
    // The game's own capture, into its data folder as ksvcpNNNN.tga; named by what it shows after the run.
    if (screencapture("ksvcpxxxx.tga", 0) == 0) Ep.shots.push_back(what);
    else std::printf("Pilot: the screenshot of %s was not written.\n", what);
}

void episodenext(InputPacketRec *rec)
{
    const PlayerRec *pp = &Player[myconnectindex];
    if (!Ep.ended && Level != Ep.level && pp->MoveFifoEnd == 0) {
        if (Ep.level >= 0) {
            const PilotOutcome &o = PilotResult();
            std::printf("Pilot: level %d ended through its exit after %d tics, kills %d, secrets %d, health %d.\n",
                        Ep.level, PilotResult().tics, o.kills, o.secrets, o.health);
        }
        const fixtures::LevelPlan plan = fixtures::levelplan(Level);
        std::vector<PilotStep> route;
        for (const fixtures::RouteStep &s : plan.route) route.push_back(PilotStep{s.x, s.y, (PilotStep::Act)s.act, s.arg});
        if (UpTo > 0 && Ep.level >= UpTo) {
            StoppedAfter = true;
            QuitFlag = 1;
            std::memset(rec, 0, sizeof(*rec));
            return;
        }
        // Space pressed on the last level's bonus screen is let go.
        keystatus[sc_Space] = 0;
        Ep.level = Level;
        Ep.leveltics = 0;
        Ep.shotstart = false;
        if (route.empty()) {
            std::printf("Pilot: level %d has no route.\n", (int)Level);
            Ep.failed = true;
            QuitFlag = 1;
            std::memset(rec, 0, sizeof(*rec));
            return;
        }
        PilotBegin(route, false);
    }
    // A few tics in, the level's first views are on the screen.
    if (++Ep.leveltics == 8 && !Ep.shotstart) {
        Ep.shotstart = true;
        const std::string what = "the start of level " + std::to_string(Ep.level);
        shot(what.c_str());
    }
    PilotNext(rec);
    if (PilotResult().died || PilotResult().stuck) Ep.failed = true;
}

// The end of a level: only an episode's end matters here; the game goes on into its end sequence. (The sumo's fall
// has an end sequence too, but the game goes on from it into the next level: that level's start is seen as it
// begins.)
void episodelevelended(void)
{
    if (!AnimEndsEpisode(FinishAnim)) return;
    PilotGameOver();
    Ep.ended = true;
    Ep.endedlevel = Ep.level;
    const PilotOutcome &o = PilotResult();
    std::printf("Pilot: level %d, the episode's last, ended through its exit after %d tics, kills %d, secrets %d, "
                "health %d; the end sequence follows.\n", Ep.level, o.tics, o.kills, o.secrets, o.health);
}

// A screen waiting for a key: a person would look at it and press Space after a moment.
void episodewait(void)
{
    const uint64_t now = getticks();
    if (Ep.lastpress == 0 || now < Ep.lastpress) Ep.lastpress = now;
    if (now - Ep.lastpress < 1500) return;
    if (Ep.ended && !Ep.shotend) {
        Ep.shotend = true;
        shot("the end sequence");
    }
    Ep.lastpress = now;
    keystatus[sc_Space] = 1;
}

// The title screen after the episode: once the main menu has stood for 300 passes of the title's loop (the game
// kept running there), the run is over.
void episodemenu(void)
{
    if (!Ep.ended || !InMenuLevel || !UsingMenus || currentmenu != &maingroup) {
        Ep.menupasses = 0;
        return;
    }
    if (++Ep.menupasses == 100) shot("the title's main menu after the episode");
    if (Ep.menupasses < 300) return;
    Ep.atmenu = true;
    Ep.menulevel = Level;
    QuitFlag = 1;
}

// How the episode run went: 0 when it got through (to the episode's end and back to the title, or to where -upto
// stopped it), else the failure told.
int episodeoutcome(int32_t status)
{
    if (status != 0) return fail("the game ended with status " + std::to_string(status));
    if (Ep.failed) return fail("the pilot did not get through level " + std::to_string(Ep.level) + ": " + PilotResult().why);
    if (StoppedAfter) {
        std::printf("Pilot: stopped as the level after level %d began.\n", UpTo);
        return 0;
    }
    if (!Ep.ended)
        return fail("the episode did not end (the last level played was " + std::to_string(Ep.level) + ": " +
                    (PilotResult().why.empty() ? "the game ended" : PilotResult().why) + ")");
    if (!Ep.atmenu) return fail("the game did not come back to the title's main menu after the episode's end");
    std::printf("Pilot: back at the title screen after the episode's end sequence: Level %d, the main menu up for %d "
                "passes.\n", Ep.menulevel, Ep.menupasses);
    return 0;
}

int playepisode(std::string grp, int32_t level, bool window, std::string shots, std::string out)
{
    grp = absolute(grp);
    if (!out.empty()) out = absolute(out);
    if (!shots.empty()) {
        shots = absolute(shots);
        mkdir(shots.c_str(), 0755);
        ShotsWanted = true;
    }
    std::string home, why;
    if (!scratchhome(&home, &why)) return fail(why);
    setenv("KSVGRP", grp.c_str(), 1);
    if (window) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
    } else {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    // Each level's tic limit is a safety net past any route's; the run itself goes on through the episode's end. The
    // game's limit counts the tics of the whole run: one level's for each level to the episode's end (the first
    // episode ends with level 4, the second with level 20).
    const int32_t levels = std::max<int32_t>(1, level <= 4 ? 5 - level : 21 - level);
    std::vector<std::string> args{"zvkestrava", "-level" + std::to_string(level), "-nodemo",
                                  "-endtics" + std::to_string(levels * PILOT_MAX_TICS + 400)};
    // The game's own recording, with the sync bytes of the live run: a playback is checked against the game played.
    if (!out.empty()) {
        args.push_back("-dr" + out);
        args.push_back("-demosyncrecord");
    }
    LevelEndHook = episodelevelended;
    ScreenWaitHook = episodewait;
    MenuLevelHook = episodemenu;
    const int32_t status = playgame(args, episodenext);
    LevelEndHook = nullptr;
    ScreenWaitHook = nullptr;
    MenuLevelHook = nullptr;

    if (!shots.empty()) {
        // The captures in the order they were taken, renamed by what they show.
        for (size_t i = 0; i < Ep.shots.size(); i++) {
            char name[32];
            std::snprintf(name, sizeof(name), "/ksvcp%04d.tga", (int)i);
            std::string what = Ep.shots[i];
            for (char &c : what) if (c == ' ' || c == '\'') c = '_';
            const std::string to = shots + "/" + std::to_string(i) + "_" + what + ".tga";
            const std::string user = home + "/data/zvkestrava";
            if (std::rename((user + name).c_str(), to.c_str()) == 0) std::printf("Pilot: shot %s\n", to.c_str());
            else std::printf("Pilot: the shot of %s is missing (%s)\n", Ep.shots[i].c_str(), (user + name).c_str());
        }
    }
    removetree(home);

    const int result = episodeoutcome(status);
    // A run that did not get through leaves no demo of itself.
    if (result != 0 && !out.empty()) {
        std::remove(out.c_str());
        std::remove(DemoSyncFileName(out.c_str()).c_str());
    }
    if (result == 0 && !out.empty()) std::printf("Pilot: wrote %s and its sync file.\n", out.c_str());
    return result;
}

// ---- Watching a level's start -------------------------------------------------------------------------------

// What the watch remembers of each actor: where the level placed it and whether it was awake at the last tic.
struct Watched {
    bool known = false, awake = false;
    int32_t x = 0, y = 0;
};
std::vector<Watched> WatchActors;
int32_t WatchTic = 0, WatchHealth = -1;

int32_t distancetoplayer(const spriterec *sp, const PlayerRec *pp)
{
    return (int32_t)std::lround(std::hypot((double)sp->x - pp->PosX, (double)sp->y - pp->PosY));
}

bool seesplayer(const spriterec *sp, const PlayerRec *pp)
{
    return FAFcansee(sp->x, sp->y, sp->z - (32 << 8), sp->sectnum, pp->PosX, pp->PosY, pp->PosZ, pp->Sector) != 0;
}

// The input of a player who stands still: nothing pressed; on the way, the actors' waking and the player's hurts.
void watchnext(InputPacketRec *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    const PlayerRec *pp = &Player[myconnectindex];
    if (pp->PlayerSprite < 0 || !User[pp->PlayerSprite]) return;
    WatchTic++;
    WatchActors.resize(MAXSPRITES);
    for (int16_t i = 0; i < MAXSPRITES; i++) {
        const spriterec *sp = &sprite[i];
        Watched &w = WatchActors[i];
        if (sp->statnum >= MAXSTATUS || !User[i] || i == pp->PlayerSprite || !ActorKindPicture(User[i]->ID)) {
            w = Watched{};
            continue;
        }
        if (!w.known) w.known = true, w.x = sp->x, w.y = sp->y;
        const bool awake = (User[i]->Flags & U_ACTIVE) != 0;
        if (awake && !w.awake)
            std::printf("Watch: tic %d: actor %d (picture %d) placed at %d,%d wakes at %d,%d, %d from the player%s\n",
                        WatchTic, i, User[i]->ID, w.x, w.y, sp->x, sp->y, distancetoplayer(sp, pp),
                        seesplayer(sp, pp) ? ", in sight" : "");
        w.awake = awake;
    }
    const int32_t health = User[pp->PlayerSprite]->Health;
    if (WatchHealth >= 0 && health < WatchHealth) {
        std::printf("Watch: tic %d: the player is hurt, %d -> %d; actors near:", WatchTic, WatchHealth, health);
        for (int16_t i = 0; i < MAXSPRITES; i++) {
            const Watched &w = WatchActors[i];
            if (!w.known || User[i]->Health <= 0 || distancetoplayer(&sprite[i], pp) >= 10000) continue;
            std::printf(" [%d placed %d,%d now %d away%s%s]", User[i]->ID, w.x, w.y, distancetoplayer(&sprite[i], pp),
                        w.awake ? ", awake" : "", seesplayer(&sprite[i], pp) ? ", in sight" : "");
        }
        std::printf("\n");
    }
    WatchHealth = health;
}

int watchstart(const std::string &grp, int level, int tics, int skill)
{
    std::string home, why;
    if (!scratchhome(&home, &why)) return fail(why);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KSVGRP", absolute(grp).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> args{"zvkestrava", "-level" + std::to_string(level), "-nodemo",
                                  "-s" + std::to_string(skill), "-endtics" + std::to_string(tics)};
    const int32_t status = playgame(args, watchnext);
    removetree(home);
    if (status != 0) return fail("the game ended with status " + std::to_string(status));
    std::printf("Watch: level %d, %d tics at skill %d: the player's health is %d.\n", level, WatchTic, skill, WatchHealth);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string grp, map, routefile, out, run;
    int level = -1;
    bool title = false, episode = false, window = false;
    std::string shots;
    int watch = 0, skill = 3, startwait = 0;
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
        else if (a == "-episode")
            episode = true;
        else if (a == "-upto" && more)
            UpTo = std::atoi(argv[++i]);
        else if (a == "-window")
            window = true;
        else if (a == "-shots" && more)
            shots = argv[++i];
        else if (a == "-watch" && more)
            watch = std::atoi(argv[++i]);
        else if (a == "-skill" && more)
            skill = std::atoi(argv[++i]);
        else if (a == "-startwait" && more)
            startwait = std::atoi(argv[++i]);
        else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (watch > 0) {
        if (grp.empty() || level < 1 || episode || !map.empty() || !out.empty() || skill < 1 || skill > 4) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        if (fixtures::levelplan(level).mapname.empty()) return fail("level " + std::to_string(level) + " has no plan");
        return watchstart(grp, level, watch, skill);
    }
    if (episode ? grp.empty() || level < 1 || !map.empty() || title || !run.empty() || startwait
                : grp.empty() || out.empty() || (level < 0) == map.empty() || map.empty() != routefile.empty() ||
                      window || !shots.empty() || startwait < 0 || startwait > PILOT_MAX_TICS / 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (episode) return playepisode(grp, level, window, shots, out);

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

    std::string home;
    if (!scratchhome(&home, &why)) return fail(why);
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
    // A tic limit past any run's: the game then ends after an episode's end sequence once the pilot quits, instead
    // of going back to the menu.
    args.push_back("-endtics" + std::to_string(PILOT_MAX_TICS + 400));

    PilotBegin(route, title, startwait);
    LevelEndHook = PilotLevelEnded;
    const int32_t status = playgame(args, PilotNext);
    PilotGameOver();
    removetree(home);

    const PilotOutcome &o = PilotResult();
    std::printf("Pilot: %s after %d tics, %d of %d steps done, kills %d, secrets %d, health %d.\n", o.why.c_str(),
                o.tics, o.stepsdone, (int)route.size(), o.kills, o.secrets, o.health);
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

// What the front end costs while nobody plays: the game program started without a level sits on the logo, plays
// the intro cutscene and waits on the title menu; the share of a core it used is its CPU time over the wall time
// (the dummy video and audio drivers, so no display is needed). Each phase waits on the clock by sleeping, so the
// share should stay a few percent at most.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The logo lasts 5 seconds and the intro about 5 more; the rest of the run is the title menu.
constexpr int RUN_SECONDS = 16;

struct Share {
    double cpu = -1, wall = 0;
    bool ok = false;
};

// Starts the game in a scratch home folder, lets it run, asks it to quit (SIGTERM) and collects its CPU time.
Share runfrontend()
{
    Share r;
    char home[] = "/tmp/ksvscreensXXXXXX";
    if (!mkdtemp(home)) return r;
    const std::string data = std::string(home) + "/data", grp = KSV_BINARY_DIR "/ksv.grp",
                      game = KSV_BINARY_DIR "/zvkestrava";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (chdir(home) != 0) _exit(127);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", home, 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("KSVGRP", grp.c_str(), 1);
        execl(game.c_str(), game.c_str(), "-nodemo", (char *)nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(RUN_SECONDS));
    kill(pid, SIGTERM);
    int status = 0;
    struct rusage ru {};
    // A program that does not end on the request within a while is ended, and the run counts as failed.
    bool ended = false;
    for (int i = 0; i < 200 && !ended; i++) {
        if (wait4(pid, &status, WNOHANG, &ru) == pid) ended = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &ru);
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + (double)ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    r.ok = ended && WIFEXITED(status);
    const std::string cleanup = std::string("rm -rf '") + home + "'";
    if (std::system(cleanup.c_str()) != 0) r.ok = false;
    return r;
}

void BM_FrontEndCpuShare(benchmark::State &state)
{
    Share s;
    for (auto _ : state) s = runfrontend();
    if (!s.ok) return state.SkipWithError("the game did not run or did not end on SIGTERM");
    state.counters["cpu_s"] = s.cpu;
    state.counters["wall_s"] = s.wall;
    state.counters["core_share_pct"] = 100.0 * s.cpu / s.wall;
}
BENCHMARK(BM_FrontEndCpuShare)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

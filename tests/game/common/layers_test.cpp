// The game's folders keep their layers: the program's header is the start-up module's alone, the shell's command
// line, level-cycle and key-handler headers stay above the simulation, the simulation reaches the shell from at
// most five files (each named with its reason in its folder's README.md), and the weapon modules' internal header
// stays inside the weapons folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The source files of a folder of the game that include the header (an #include line naming it).
std::vector<std::string> includers(const std::string &folder, const std::string &header)
{
    std::vector<std::string> found;
    const fs::path dir = fs::path(KSV_SOURCE_DIR) / "source" / folder;
    for (const auto &e : fs::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream f(e.path());
        std::string line;
        while (std::getline(f, line))
            if (line.rfind("#include \"" + header + "\"", 0) == 0) {
                found.push_back(fs::relative(e.path(), KSV_SOURCE_DIR).string());
                break;
            }
    }
    return found;
}

std::string join(const std::vector<std::string> &v)
{
    std::ostringstream s;
    for (const std::string &x : v) s << x << ' ';
    return s.str();
}

// The headers of a folder of the game (file names, as the flat include path names them).
std::set<std::string> headers(const std::string &folder)
{
    std::set<std::string> found;
    for (const auto &e : fs::directory_iterator(fs::path(KSV_SOURCE_DIR) / "source" / folder))
        if (e.is_regular_file() && e.path().extension() == ".h") found.insert(e.path().filename().string());
    return found;
}

std::string readfile(const fs::path &path)
{
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Per source file of the simulation folders that includes a shell header: the shell headers it includes.
std::map<std::string, std::set<std::string>> simulationFilesIncludingTheShell()
{
    std::map<std::string, std::set<std::string>> found;
    for (const std::string &h : headers("shell"))
        for (const char *folder : {"actors", "player", "weapons", "world"})
            for (const std::string &f : includers(folder, h)) found[f].insert(h);
    return found;
}

TEST(GameLayers, OnlyTheStartUpModuleIncludesTheProgramsHeader)
{
    for (const char *folder : {"common", "shell", "actors", "player", "weapons", "world", "editor", "main"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> found = includers(folder, "game.h");
        std::erase(found, "source/shell/game.cpp");
        EXPECT_TRUE(found.empty()) << "take the command line from cmdline.h, the calls into the level cycle from "
                                      "levelcycle.h and the running game's state from gamebase.h instead: "
                                   << join(found);
    }
}

TEST(GameLayers, TheShellsHeadersStayInTheShell)
{
    for (const char *header : {"cmdline.h", "levelcycle.h", "keyhandlers.h"}) {
        SCOPED_TRACE(header);
        for (const char *folder : {"common", "actors", "player", "weapons", "world", "editor"}) {
            SCOPED_TRACE(folder);
            EXPECT_TRUE(includers(folder, header).empty()) << join(includers(folder, header));
        }
    }
}

// The simulation calls down into common and services; a file that still reaches up into the program on top is one of
// at most five, and its folder's README.md names it with its reason.
TEST(GameLayers, AtMostFiveSimulationFilesIncludeAShellHeaderEachNamedInItsReadme)
{
    const auto found = simulationFilesIncludingTheShell();
    std::string list;
    for (const auto &[file, hs] : found) list += file + " (" + join({hs.begin(), hs.end()}) + ") ";
    EXPECT_LE(found.size(), 5u) << "move what they need into services or common: " << list;
    for (const auto &[file, hs] : found) {
        SCOPED_TRACE(file);
        const fs::path path = fs::path(KSV_SOURCE_DIR) / file;
        const std::string readme = readfile(path.parent_path() / "README.md");
        EXPECT_NE(readme.find("`" + path.filename().string() + "`"), std::string::npos)
            << "name it, with why it reaches the shell, in its folder's README.md";
    }
}

TEST(GameLayers, TheWeaponModulesInternalHeaderStaysInTheirFolder)
{
    EXPECT_FALSE(includers("weapons", "weaponint.h").empty()) << "the weapon modules no longer share it";
    for (const char *folder : {"common", "shell", "actors", "player", "world", "editor", "main"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(includers(folder, "weaponint.h").empty()) << join(includers(folder, "weaponint.h"));
    }
}

} // namespace

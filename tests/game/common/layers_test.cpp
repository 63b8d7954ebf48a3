// The game's folders keep their layers: the program's header is the start-up module's alone, the shell's command
// line, level-cycle and key-handler headers stay above the simulation, and the weapon modules' internal header
// stays inside the weapons folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(GameLayers, TheWeaponModulesInternalHeaderStaysInTheirFolder)
{
    EXPECT_FALSE(includers("weapons", "weaponint.h").empty()) << "the weapon modules no longer share it";
    for (const char *folder : {"common", "shell", "actors", "player", "world", "editor", "main"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(includers(folder, "weaponint.h").empty()) << join(includers(folder, "weaponint.h"));
    }
}

} // namespace

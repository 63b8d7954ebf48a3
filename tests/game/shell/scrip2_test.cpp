// The voxel and parental-lock lists, their line tokenizer, and the custom game script.
#include <gtest/gtest.h>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "menus.h"
#include "scriptfile.h"
#include "scrip2.h"
#include "sprite.h"
#include "tiles.h"
#include "damage.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The game's tables as compiled in, put back after every test: the script writes into them.
struct Tables {
    // Each member must have the size of the game table it mirrors, since save() and restore() both
    // take the byte count from the member and not from the table.
    LEVEL_INFO levels[MAX_LEVELS];
    char episodes[2][26], subtitles[2][41], skills[4][26];
    // These are arrays of pointers, so the snapshot keeps which strings the game pointed at and
    // not their text. A restore brings back the old messages as long as nothing wrote into the
    // strings themselves.
    const char *fortunes[16], *keys[8], *doors[8];
    InventoryDeclRec inventory[11];
    DamageDataRec damage[DMG_MAX];
    void save()
    {
        std::memcpy(levels, LevelInfo, sizeof(levels));
        std::memcpy(episodes, EpisodeNames, sizeof(episodes));
        std::memcpy(subtitles, EpisodeSubtitles, sizeof(subtitles));
        std::memcpy(skills, SkillNames, sizeof(skills));
        std::memcpy(fortunes, ReadFortune, sizeof(fortunes));
        std::memcpy(keys, KeyMsg, sizeof(keys));
        std::memcpy(doors, KeyDoorMessage, sizeof(doors));
        std::memcpy(inventory, InventoryDecls, sizeof(inventory));
        std::memcpy(damage, DamageData, sizeof(damage));
    }
    // The mirror image of save(); const, so that it can run on the shared constant snapshot after
    // each test.
    void restore() const
    {
        std::memcpy(LevelInfo, levels, sizeof(levels));
        std::memcpy(EpisodeNames, episodes, sizeof(episodes));
        std::memcpy(EpisodeSubtitles, subtitles, sizeof(subtitles));
        std::memcpy(SkillNames, skills, sizeof(skills));
        std::memcpy(ReadFortune, fortunes, sizeof(fortunes));
        std::memcpy(KeyMsg, keys, sizeof(keys));
        std::memcpy(KeyDoorMessage, doors, sizeof(doors));
        std::memcpy(InventoryDecls, inventory, sizeof(inventory));
        std::memcpy(DamageData, damage, sizeof(damage));
    }
};
// Filled while the program starts, before a test body can run a script. A snapshot taken inside a
// test could already hold what an earlier test's script wrote.
const Tables initial = [] {
    Tables t;
    t.save();
    return t;
}();

// Each test gets its own directory, makes it a search path and runs the loaders on files written
// there. The loaders write into global tables, so both ends of a test clean up: SetUp blanks the
// voxel table, TearDown puts the script's tables back.
class Scrip2 : public testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        // Both fields start at -1, which the tests below read as "no entry".
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
        // The voxel list test expects an exact final value, so the count must not carry over from
        // an earlier test.
        nextvoxid = 0;
    }
    // googletest calls this after a failed ASSERT as well, so a test that stops half way does not
    // leave its script's values to the next. The search path goes while the directory object still
    // exists.
    void TearDown() override
    {
        removesearchpaths();
        initial.restore();
    }
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before a loader opens it. No newline is added: some tests rely on a text that stops in the
    // middle of a line.
    void put(const std::string &name, const std::string &text) { std::ofstream(dir.file(name)) << text; }
    // Runs a loader on a text and returns what it printed.
    template <class F> std::string run(const std::string &name, const std::string &text, F loader)
    {
        put(name, text);
        // Only standard output is captured, and only around the loader. The loader's own return
        // value, if it has one, is dropped.
        testing::internal::CaptureStdout();
        loader(name.c_str());
        return testing::internal::GetCapturedStdout();
    }
};

// The pivot is the middle of the cube in 1/256 of a voxel: for n = 4 it is 512, that is 2 * 256.
// The cast makes the cell count a size_t product from the first factor on.
fixtures::VoxelModel cube(int n)
{
    fixtures::VoxelModel m;
    m.xsiz = m.ysiz = m.zsiz = n;
    m.xpivot = m.ypivot = m.zpivot = n * 128;
    m.cells.assign((size_t)n * n * n, 7);
    return m;
}

}  // namespace

TEST_F(Scrip2, TokenizerLinesCommentsAndPushBack)
{
    // Five lines, the second empty and the last without a newline, so that the end of the text
    // also has to end a token.
    put("t.txt", "  one two # note\n\n#whole line\nthree\tfour\nfive");
    ASSERT_EQ(LoadScriptFile("t.txt"), 1);
    // With 1 the tokenizer may go on to a later line to find a token; with 0 the token is expected
    // on the current line.
    GetToken(1);
    EXPECT_STREQ(token, "one");
    EXPECT_EQ(TokenAvailable(), 1);
    GetToken(0);
    EXPECT_STREQ(token, "two");
    EXPECT_EQ(TokenAvailable(), 0);  // only a comment follows
    // The token is handed out once more by the next GetToken, which is how a caller can look ahead
    // by one.
    UnGetToken();
    GetToken(0);
    EXPECT_STREQ(token, "two");
    GetToken(1);
    EXPECT_STREQ(token, "three");
    EXPECT_EQ(scriptline, 4);  // comment lines count too
    GetToken(0);
    EXPECT_STREQ(token, "four");
    GetToken(1);
    EXPECT_STREQ(token, "five");
    EXPECT_EQ(TokenAvailable(), 0);
    // Running out of text where a new line is allowed is no error: it sets endofscript, which a
    // reading loop can test.
    GetToken(1);
    EXPECT_EQ(endofscript, 1);
    EXPECT_EQ(LoadScriptFile("absent.txt"), 0);
}

TEST_F(Scrip2, LongTokenIsCut)
{
    put("t.txt", std::string(400, 'x') + " y");
    ASSERT_EQ(LoadScriptFile("t.txt"), 1);
    testing::internal::CaptureStdout();
    GetToken(1);
    testing::internal::GetCapturedStdout();
    // Of the 400 characters 254 are kept. The other 146 are consumed with them, which is why the
    // next token is "y" and not the tail of the long one.
    EXPECT_EQ(std::strlen(token), 254u);
    GetToken(0);
    EXPECT_STREQ(token, "y");
}

TEST_F(Scrip2, VoxelList)
{
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    std::array<uint8_t, 768> pal{};
    ASSERT_TRUE(fixtures::writefile(dir.file("box.kvx"), fixtures::buildkvx({cube(4)}, pal)));
    // Tile 5 is not in the list and still loses its value. A parental-lock list therefore has to
    // be loaded after the voxel list, or its entries are wiped.
    aVoxelArray[5].Parental = 9;  // reset by the voxel list
    const std::string out = run("vox.txt",
                                "# voxels\n"
                                "100 3 box.kvx\n"
                                "101 12 missing.kvx\n"
                                "9216 4 box.kvx\n"  // tile outside the table
                                "-1 4 box.kvx\n"
                                "102 4096 box.kvx\n"  // voxel outside the table
                                "103 5\n"             // incomplete: reported, the rest still loads
                                "104 6 box.kvx\n"
                                "105 2",  // incomplete at the end
                                LoadKVXFromScript);
    EXPECT_EQ(aVoxelArray[100].Voxel, 3);
    EXPECT_EQ(aVoxelArray[101].Voxel, -1);  // the file cannot be loaded
    EXPECT_EQ(aVoxelArray[103].Voxel, -1);
    EXPECT_EQ(aVoxelArray[104].Voxel, 6);
    EXPECT_EQ(aVoxelArray[105].Voxel, -1);
    EXPECT_EQ(aVoxelArray[5].Parental, -1);
    // One more than the highest voxel number accepted, 12 + 1. The number counts although its file
    // could not be loaded, and the later, lower 6 does not bring it down.
    EXPECT_EQ(nextvoxid, 13);
    EXPECT_NE(out.find("vox.txt: line 4: tile 9216 not in range 0-9215"), std::string::npos) << out;
    EXPECT_NE(out.find("vox.txt: line 5: tile -1"), std::string::npos) << out;
    EXPECT_NE(out.find("vox.txt: line 6: voxel 4096 not in range"), std::string::npos) << out;
    EXPECT_NE(out.find("vox.txt: Line 7 is incomplete"), std::string::npos) << out;
    EXPECT_NE(out.find("vox.txt: Line 9 is incomplete"), std::string::npos) << out;
    // The first and last tiles stay empty, so -1 and 9216 were refused and not clamped into the
    // table.
    for (int t : {0, 9215}) EXPECT_EQ(aVoxelArray[t].Voxel, -1);
}

TEST_F(Scrip2, ParentalLockList)
{
    // Set by hand to show that this loader, unlike the voxel list's, leaves the other field alone.
    aVoxelArray[7].Voxel = 2;
    const std::string out = run("plock.txt",
                                "7 6145\n"
                                "8 20 # comment\n"
                                "9216 1\n"
                                "10 9216\n"
                                "11\n"
                                "12 13\n",
                                LoadPLockFromScript);
    EXPECT_EQ(aVoxelArray[7].Parental, 6145);
    EXPECT_EQ(aVoxelArray[7].Voxel, 2);  // a tile may carry both
    EXPECT_EQ(aVoxelArray[8].Parental, 20);
    // The second number is a tile too and has the same limit, so 9216 is refused and the entry
    // stays unset.
    EXPECT_EQ(aVoxelArray[10].Parental, -1);
    EXPECT_EQ(aVoxelArray[11].Parental, -1);
    EXPECT_EQ(aVoxelArray[12].Parental, 13);
    EXPECT_NE(out.find("plock.txt: line 3:"), std::string::npos) << out;
    EXPECT_NE(out.find("plock.txt: line 4:"), std::string::npos) << out;
    EXPECT_NE(out.find("plock.txt: Line 5 is incomplete"), std::string::npos) << out;
}

// Each case: a script, what a level/episode field or a weapon row must hold afterwards, and a message.
TEST_F(Scrip2, CustomScriptLevelsAndRanges)
{
    const std::string out = run("c.txt",
                                "map 1 {\n"
                                "  title \"New Start\"\n"
                                "  filename \"start.map\" song \"s.mid\" cdatrack 3\n"
                                "  besttime 125 partime -5\n"
                                "  bogus\n"
                                "}\n"
                                "level 30 { title \"never\" }\n"
                                "map 2 { partime 600 title \"A\" title \"B\" }\n"
                                "episode 1 { title \"" +
                                    std::string(40, 'E') + "\" subtitle \"" + std::string(60, 's') +
                                    "\" }\n"
                                    "episode 3 { title \"x\" }\n"
                                    "skill 4 { name \"Hard\" }\n"
                                    "skill 0 { name \"x\" }\n"
                                    "secret\n",
                                LoadCustomInfoFromScript);
    EXPECT_STREQ(LevelInfo[1].Description, "New Start");
    EXPECT_STREQ(LevelInfo[1].LevelName, "start.map");
    EXPECT_STREQ(LevelInfo[1].SongName, "s.mid");
    // Times are given in seconds: 125 is 2 * 60 + 5, with the seconds padded to two digits.
    EXPECT_STREQ(LevelInfo[1].BestTime, "2 : 05");
    // A negative time counts as zero.
    EXPECT_STREQ(LevelInfo[1].ParTime, "0 : 00");
    EXPECT_STREQ(LevelInfo[2].ParTime, "10 : 00");
    // When a field is given twice, the last one wins.
    EXPECT_STREQ(LevelInfo[2].Description, "B");
    EXPECT_STREQ(LevelInfo[2].LevelName, initial.levels[2].LevelName);
    // This compares addresses and not text: the level table points at the string held in
    // custommaps.
    EXPECT_EQ(custommaps[2].Description, LevelInfo[2].Description);  // the script's own copy
    // the colour marker stays, the name is cut to 24 characters
    EXPECT_EQ(std::string(EpisodeNames[0]), "^" + std::string(24, 'E'));
    // A subtitle row has 41 bytes, 40 characters and the terminator; unlike the names it has no
    // marker in front.
    EXPECT_EQ(std::string(EpisodeSubtitles[0]), std::string(40, 's'));
    EXPECT_STREQ(EpisodeNames[1], "^Code of Honor");
    // Skills and episodes count from 1 in the script and from 0 in the tables, so skill 4 is row
    // 3. Map numbers index LevelInfo directly.
    EXPECT_STREQ(SkillNames[3], "^Hard");
    EXPECT_STREQ(SkillNames[0], "^Tiny grasshopper");
    // The whole output is compared, so the refused blocks must be skipped without a further
    // message about their contents.
    EXPECT_EQ(out, "Error on line c.txt:5\n"
                   "Error: map number 30 not in range 1-29 on line c.txt:7\n"
                   "Error: episode number 3 not in range 1-2 on line c.txt:10\n"
                   "Error: skill number 0 not in range 1-4 on line c.txt:12\n"
                   "Error on line c.txt:13\n");
}

TEST_F(Scrip2, CustomScriptMessagesItemsAndWeapons)
{
    std::string fortunes = "fortune {";
    for (int i = 1; i <= 20; i++) fortunes += " \"f" + std::to_string(i) + "\"";
    fortunes += " }\n";
    const std::string out =
        run("c.txt",
            fortunes + "gotkey { \"k1\" \"k2\" }\n"
                       "needkey { \"d1\" }\n"
                       "inventory INV_MEDKIT { name \"Big kit\" amount 40 }\n"
                       "inventory 12 { amount 1 }\n"
                       "inventory 2 { amount -3 }\n"
                       "weapon WPN_UZI { maxammo 300 name \"Uzi\" ammoname \"Clips\" pickup 70000 "
                       "weaponpickup 10 mindamage 1 maxdamage 2 }\n"
                       "weapon WPN_FIST { maxammo 300 name \"Fist\" ammoname \"none\" mindamage 4 maxdamage 9 }\n"
                       "weapon 15 { maxammo 1 }\n"
                       "weapon WPN_NUKE { name \"Big one\" maxdamage 900 }\n"
                       "weapon WPN_SWORD { mindamage 7 }\n",
            LoadCustomInfoFromScript);
    EXPECT_STREQ(ReadFortune[0], "f1");
    EXPECT_STREQ(ReadFortune[15], "f16");  // the last four are read and ignored
    // The same address, not just the same text: the table points into the script's own array.
    EXPECT_EQ(ReadFortune[15], customfortune[15]);
    EXPECT_STREQ(KeyMsg[1], "k2");
    // A list fills the table from its first entry on, and the entries it does not reach keep their
    // built-in text.
    EXPECT_STREQ(KeyMsg[2], "Got the GREEN key!");
    EXPECT_STREQ(KeyDoorMessage[0], "d1");
    EXPECT_STREQ(KeyDoorMessage[1], "You need a BLUE key for this door.");
    EXPECT_STREQ(InventoryDecls[4].name, "Big kit");
    EXPECT_EQ(InventoryDecls[4].amount, 40);
    // Item 2 of the script is row 1 here, since items count from 1.
    EXPECT_EQ(InventoryDecls[1].amount, 100);  // a negative amount changes nothing

    const DamageDataRec &uzi = DamageData[WPN_UZI];
    EXPECT_EQ(uzi.max_ammo, 300);
    EXPECT_EQ(uzi.ammo_pickup, 32767);  // clamped to its 16-bit field
    EXPECT_EQ(uzi.weapon_pickup, 10);
    EXPECT_EQ(uzi.damage_lo, 1);
    EXPECT_EQ(uzi.damage_hi, 2);
    EXPECT_STREQ(uzi.weapon_name, "Uzi");
    EXPECT_STREQ(uzi.ammo_name, "Clips");

    const DamageDataRec &fist = DamageData[WPN_FIST];
    // The ammo and name fields given for the fist are read and dropped without a message, as the
    // output check below shows.
    EXPECT_EQ(fist.max_ammo, -1);  // only the damage range is editable
    EXPECT_EQ(fist.damage_lo, 4);
    EXPECT_EQ(fist.damage_hi, 9);
    EXPECT_EQ(fist.weapon_name, nullptr);
    EXPECT_EQ(fist.ammo_name, nullptr);

    // weapon numbers reach their rows through the weapon map: the nuke is row 29, the sword row 13
    EXPECT_STREQ(DamageData[DMG_NUCLEAR_EXP].weapon_name, "Big one");
    EXPECT_EQ(DamageData[DMG_NUCLEAR_EXP].damage_hi, 900);
    EXPECT_EQ(DamageData[WPN_SWORD].damage_lo, 7);
    EXPECT_EQ(DamageData[WPN_ROCKET].damage_hi, initial.damage[WPN_ROCKET].damage_hi);

    // rows the script did not name keep their values
    EXPECT_EQ(std::memcmp(&DamageData[WPN_STAR], &initial.damage[WPN_STAR], sizeof(DamageDataRec)), 0);

    EXPECT_EQ(out, "Error: inventory item number not in range 1-11 on line c.txt:5\n"
                   "Error: weapon number not in range 1-14 on line c.txt:9\n");
    // Needed only as a place for the result; a return of 0 means the name is unknown, and the
    // value is not looked at.
    int32_t v;
    EXPECT_EQ(scriptfile_getsymbolvalue("WPN_UZI", &v), 0);  // the symbols are removed afterwards
}

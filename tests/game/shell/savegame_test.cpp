// Savegames: the pointer registry, a level saved and loaded back whole, the same play after a load, refused files
// and failed writes, and a walk over everything a record can point to.
#include "gamesim.h"
#include "cd.h"
#include "config.h"

#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"
#include "enginedata.h"
#include "machineslevel.h"
#include "patrollevel.h"
#include "trainlevel.h"
#include "vehiclelevel.h"

#include "actor.h"
#include "ai.h"
#include "border.h"
#include "cheats.h"
#include "damage.h"
#include "decals.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "interp.h"
#include "jsector.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "playerdeath.h"
#include "predict.h"
#include "savegame.h"
#include "saveable.h"
#include "sector.h"
#include "sounds.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "text.h"
#include "track.h"
#include "vehicle.h"
#include "waterlevel.h"
#include "stackedlevel.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The player's message list: the last line the game showed.
std::string lastmessage;
extern "C" {
void __real__Z12adduserquotePKc(const char *daquote);
void __wrap__Z12adduserquotePKc(const char *daquote)
{
    lastmessage = daquote ? daquote : "";
    __real__Z12adduserquotePKc(daquote);
}
}

namespace {

std::vector<uint8_t> readfile(const std::string &name)
{
    std::ifstream f(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writefile(const std::string &name, const std::vector<uint8_t> &b)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(b.data()), (std::streamsize)b.size());
}

// Each test works in a folder of its own: the slots are files of the working folder.
struct SaveFolder : ::testing::Test {
    std::string old, dir;
    void SetUp() override
    {
        // The thumbnail tile lives in the resource cache, as in the game.
        static std::vector<uint8_t> arena(4 << 20);
        static bool cached = false;
        if (!cached) initcache(reinterpret_cast<intptr_t>(arena.data()), (int32_t)arena.size()), cached = true;
        char buf[4096];
        old = getcwd(buf, sizeof(buf)) ? buf : ".";
        char tmpl[] = "/tmp/ksvsaveXXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        if (chdir(old.c_str()) != 0) ADD_FAILURE() << "cannot go back";
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot clean " << dir;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The registry

TEST(SaveRegistry, RecordsFitTheirFileSizes)
{
    struct Case {
        const char *name;
        size_t fields, file;
    } const cases[] = {
        {"PlayerRec and the idle-hands clock", SaveFieldBytes<PlayerRec>() + 4, 21020},
        {"UserRec", SaveFieldBytes<UserRec>(), 288},
        {"SECTOR_OBJECT", SaveFieldBytes<SECTOR_OBJECT>() * MAX_SECTOR_OBJECTS, 120560},
        {"TrackRec", SaveFieldBytes<TrackRec>() * MAX_TRACKS, 1200},
        {"PanelSpriteRec", SaveFieldBytes<PanelSpriteRec>(), 252},
        {"AnimRec", SaveFieldBytes<AnimRec>(), 24},
        {"mover block", SaveFieldBytes<MoverDataRec>(), 36},
        {"SectUserRec", SaveFieldBytes<SectUserRec>(), 28},
    };
    for (const Case &c : cases) EXPECT_LE(c.fields, c.file) << c.name;
    // The fixed-layout ones fill their records exactly.
    EXPECT_EQ(SaveFieldBytes<TrackRec>(), 12u);
    EXPECT_EQ(SaveFieldBytes<AnimRec>(), 24u);
    EXPECT_EQ(SaveFieldBytes<MoverDataRec>(), 36u);
}

TEST(SaveRegistry, FindAndRestore)
{
    Saveable_Init();
    Saveable_Init();  // a second call changes nothing
    EXPECT_EQ(saveable_modules[2], &saveable_vorlen);
    EXPECT_EQ(saveable_modules[SAVEABLE_MODULES], nullptr);

    savedcodesym c{7, 7};
    ASSERT_EQ(Saveable_FindCodeSym(nullptr, &c), 0);
    EXPECT_EQ(c.module, 0u);
    const void *cp = &c;
    ASSERT_EQ(Saveable_RestoreCodeSym(&c, &cp), 0);
    EXPECT_EQ(cp, nullptr);

    // A function comes back as itself; the first module listing it names it.
    ASSERT_EQ(Saveable_FindCodeSym(SAVE_CODE(pSuicide), &c), 0);
    EXPECT_EQ(c.module, 16u) << "the panel is the sixteenth module";
    ASSERT_EQ(Saveable_RestoreCodeSym(&c, &cp), 0);
    EXPECT_EQ(cp, SAVE_CODE(pSuicide));

    // An address in the middle of a block comes back at the same offset.
    saveddatasym d;
    ASSERT_EQ(Saveable_FindDataSym(&sector[17].floorz, &d), 0);
    EXPECT_EQ(d.module, 3u);
    EXPECT_EQ(d.index, 0u);
    EXPECT_EQ(d.offset,
              (uint32_t)(reinterpret_cast<uint8_t *>(&sector[17].floorz) - reinterpret_cast<uint8_t *>(sector)));
    void *dp = nullptr;
    ASSERT_EQ(Saveable_RestoreDataSym(&d, &dp), 0);
    EXPECT_EQ(dp, &sector[17].floorz);
    ASSERT_EQ(Saveable_FindDataSym(&wall[MAXWALLS - 1].extra, &d), 0);
    EXPECT_EQ(d.index, 2u);

    // Not registered, and references outside the registry.
    int local = 0;
    EXPECT_EQ(Saveable_FindDataSym(&local, &d), -1);
    EXPECT_EQ(Saveable_FindCodeSym(&local, &c), -1);
    struct Bad {
        saveddatasym d;
    } const bad[] = {{{SAVEABLE_MODULES + 1, 0, 0}}, {{3, 3, 0}}, {{3, 0, (uint32_t)sizeof(sector)}}};
    for (const Bad &b : bad) EXPECT_EQ(Saveable_RestoreDataSym(&b.d, &dp), -1) << b.d.module << " " << b.d.index;
    const savedcodesym badcode[] = {{SAVEABLE_MODULES + 1, 0}, {16, 1000}, {3, 0}};
    for (const savedcodesym &b : badcode) EXPECT_EQ(Saveable_RestoreCodeSym(&b, &cp), -1) << b.module;
}

// Each function carries the kind of slot it may fill; a slot of another kind refuses it, a null fits every slot.
TEST(SaveRegistry, FunctionsRestoreOnlyIntoSlotsOfTheirKind)
{
    Saveable_Init();
    struct Case {
        const void *fn;
        saveable_code_kind kind;
    } const cases[] = {
        {SAVE_CODE(pSuicide), SAVE_FN_PANEL},
        {SAVE_CODE(DoPlayerRun), SAVE_FN_PLAYER},
        {SAVE_CODE(DoPlayerDeathDrown), SAVE_FN_PLAYER},
        {SAVE_CODE(DoActorDeathMove), SAVE_FN_ANIMATOR},
        {SAVE_CODE(CallbackSOsink), SAVE_FN_ANIM},
    };
    const saveable_code_kind slots[] = {SAVE_FN_ANIMATOR, SAVE_FN_PANEL, SAVE_FN_PLAYER, SAVE_FN_SO, SAVE_FN_ANIM};
    for (const Case &c : cases) {
        savedcodesym sym;
        ASSERT_EQ(Saveable_FindCodeSym(c.fn, &sym), 0);
        for (saveable_code_kind slot : slots) {
            const void *p = nullptr;
            EXPECT_EQ(Saveable_RestoreCodeSym(&sym, &p, slot), slot == c.kind ? 0 : -1)
                << sym.module << "/" << sym.index;
            if (slot == c.kind) { EXPECT_EQ(p, c.fn); }
        }
        const savedcodesym none{0, 0};
        const void *p = c.fn;
        EXPECT_EQ(Saveable_RestoreCodeSym(&none, &p, c.kind), 0);
        EXPECT_EQ(p, nullptr);
    }
    // Only the player module lists what a player's action slot takes, and only the panel what a panel sprite's.
    for (uint32_t m = 0; m < SAVEABLE_MODULES; m++)
        for (size_t i = 0; i < saveable_modules[m]->numcode; i++) {
            const saveable_code_kind k = saveable_modules[m]->code[i].kind;
            if (k == SAVE_FN_PLAYER) {
                EXPECT_EQ(saveable_modules[m], &saveable_player) << "module " << m + 1 << " entry " << i;
            }
            if (k == SAVE_FN_PANEL) {
                EXPECT_EQ(saveable_modules[m], &saveable_panel) << "module " << m + 1 << " entry " << i;
            }
        }
    // The fingerprint follows the registry: the same registry, the same number.
    EXPECT_EQ(Saveable_Fingerprint(), Saveable_Fingerprint());
}

// ---------------------------------------------------------------------------------------------------------------
// A level with many kinds of records in play

int16_t ninja = -1, lightsector = -1;

void buildlevel()
{
    fixtures::MapBuilder b = fixtures::patrolmap();
    gNet = NetRulesRec{};
    JS_UnInitLockouts();  // the last level's replaced pictures go, as at a level end
    AnimClear();
    ClearInterpolations();
    ASSERT_TRUE(gamesim::loadlevel(b));
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);  // no object of the last level stays
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    PlaceActorsOnTracks();
    ninja = -1;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) ninja = i;
    ASSERT_GE(ninja, 0);
    User[ninja]->ActiveRange = 100000;
    Player[0].MaxHealth = 100;
    GodMode = 1;
    gamesim::runticks(40);  // the ninja walks its patrol, mid-state

    // An animation into the actor record, one into a sector record, one into the world arrays with a callback.
    UserRec *u = User[ninja];
    u->KindValue = 0;
    AnimSet(&u->KindValue, 1 << 20, 64);
    lightsector = (int16_t)(numsectors - 1);
    SectUserRec *su = GetSectUser(lightsector);
    su->Flags = 0;
    AnimSet(reinterpret_cast<int32_t *>(&su->Flags), 0, 1);
    AnimSet(&sector[fixtures::PATROL_DOOR].floorz, sector[fixtures::PATROL_DOOR].floorz + 2048, 256);
    setinterpolation(&sector[fixtures::PATROL_DOOR].floorz);
    short_setinterpolation(&sector[0].ceilingheinum);
    StarQueue[0] = ninja;
    StarQueueHead = 1;
    HoleQueue[5] = ninja;
    HoleQueueHead = 6;
    if (ORG_TILE *o = InitOrgTile(&orgwalllist)) o->index = 3, o->orgpicnum = 77;
    if (ORG_TILE *o = InitOrgTile(&orgsectorfloorlist)) o->index = 1, o->orgpicnum = 78;
    PutStringTimer(&Player[0], 10, 10, "hello", 5);
    mirrorcnt = 1;
    mirror[0].mirrorwall = 2;
    mirror[0].camera = -1;
    SetRedrawScreen(&Player[0]);  // the border row follows the screen size setting
    // The voice state a load resets.
    Player[0].PlayerTalking = 0;
    Player[0].TalkVocnum = Player[0].TalkVocHandle = -1;
    // The running game's clocks as a real run keeps them: the frame clock with the tic count.
    totalclock = ototalclock = totalsynctics;
    InitNetVars();
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
}

// Everything in the game the file holds, pointers as their references: a second save of the same state.
std::vector<uint8_t> image(int slot)
{
    const int32_t saved = SaveGame((int16_t)slot);
    const std::vector<uint8_t> noted = readfile("savegame symbols missing.txt");
    EXPECT_EQ(saved, 0) << "unregistered: " << std::string(noted.begin(), noted.end());
    char name[32];
    std::snprintf(name, sizeof(name), "game%d.sav", slot);
    return readfile(name);
}

// Where two files of the stream differ: the block numbers and the first unequal bytes of each expanded block.
std::string firstdifferences(const std::vector<uint8_t> &x, const std::vector<uint8_t> &y)
{
    std::string out;
    static uint8_t ex[20000], ey[20000];
    int shown = 0;
    for (size_t a = 0, b = 0, i = 0; a + 2 <= x.size() && b + 2 <= y.size() && shown < 20; i++) {
        const size_t na = x[a] | x[a + 1] << 8, nb = y[b] | y[b + 1] << 8;
        if (a + 2 + na > x.size() || b + 2 + nb > y.size()) break;
        const int la = lzwuncompress(&x[a + 2], (int)na, ex), lb = lzwuncompress(&y[b + 2], (int)nb, ey);
        if (la != lb || std::memcmp(ex, ey, (size_t)std::max(0, std::min(la, lb))) != 0) {
            out += "block " + std::to_string(i) + ":";
            for (int k = 0; k < la && k < lb && shown < 20; k++)
                if (ex[k] != ey[k])
                    out += " @" + std::to_string(k) + " " + std::to_string(ex[k]) + "/" + std::to_string(ey[k]),
                        shown++;
            out += "\n";
            shown++;
        }
        a += 2 + na, b += 2 + nb;
    }
    return out;
}

using SaveLoad = SaveFolder;

TEST_F(SaveLoad, SaveLoadSaveGivesTheSameFileAndTheSameGame)
{
    buildlevel();
    std::snprintf(SaveGameDescr[0], 80, "patrol");
    std::snprintf(SaveGameDescr[1], 80, "patrol");
    const std::vector<uint8_t> first = image(0);
    ASSERT_GT(first.size(), 1000u);
    const uint32_t digest = gamesim::worlddigest();
    const int32_t krand0 = krandcount;
    ASSERT_GT(AnimCnt, 2);
    const int32_t anims = AnimCnt;
    PanelSpriteRec *const curwpn = Player[0].CurWpn;
    int32_t panels = 0;
    for (PANEL_SPRITE_LIST *n = Player[0].PanelSpriteList.Next; n != &Player[0].PanelSpriteList; n = n->Next) panels++;
    ASSERT_GT(panels, 1);
    ASSERT_NE(curwpn, nullptr);
    const UserRec ninjabefore = *User[ninja];

    // The game as it goes on without a load.
    gamesim::runticks(150);
    const uint32_t after = gamesim::worlddigest();
    const int32_t ninjax = sprite[ninja].x, ninjay = sprite[ninja].y;

    ASSERT_EQ(LoadGame(0), 0);
    krandcount = krand0;  // a count of draws kept for tests, not game state
    EXPECT_EQ(gamesim::worlddigest(), digest);
    EXPECT_EQ(AnimCnt, anims);
    // Links into the panel list come back to the same places.
    int32_t panels2 = 0, curpos = -1;
    for (PANEL_SPRITE_LIST *n = Player[0].PanelSpriteList.Next; n != &Player[0].PanelSpriteList; n = n->Next, panels2++)
        if (reinterpret_cast<PanelSpriteRec *>(n) == Player[0].CurWpn) curpos = panels2;
    EXPECT_EQ(panels2, panels);
    EXPECT_GE(curpos, 0);
    // The actor record field by field where its pointers point at fixed tables and arrays.
    const UserRec &u = *User[ninja];
    EXPECT_EQ(u.State, ninjabefore.State);
    EXPECT_EQ(u.Rot, ninjabefore.Rot);
    EXPECT_EQ(u.ActorActionFunc, ninjabefore.ActorActionFunc);
    EXPECT_EQ(u.ActorActionSet, ninjabefore.ActorActionSet);
    EXPECT_EQ(u.Personality, ninjabefore.Personality);
    EXPECT_EQ(u.Attrib, ninjabefore.Attrib);
    EXPECT_EQ(u.SpriteP, &sprite[ninja]);
    EXPECT_EQ(u.Target, ninjabefore.Target);
    EXPECT_EQ(u.Track, ninjabefore.Track);
    EXPECT_EQ(u.Point, ninjabefore.Point);
    EXPECT_EQ(std::memcmp(&u.OldX, &ninjabefore.OldX, sizeof(int32_t) * 3), 0);
    bool actoranim = false, sectanim = false;
    for (int i = 0; i < AnimCnt; i++) {
        actoranim |= Anim[i].ptr == &User[ninja]->KindValue;
        sectanim |= Anim[i].ptr == reinterpret_cast<int32_t *>(&SectUser[lightsector]->Flags);
    }
    EXPECT_TRUE(actoranim);
    EXPECT_TRUE(sectanim);
    ASSERT_NE(Track[0].TrackPoint, nullptr);
    EXPECT_EQ(FindOrgTile(3, &orgwalllist) ? FindOrgTile(3, &orgwalllist)->orgpicnum : -1, 77);

    const std::vector<uint8_t> second = image(1);
    EXPECT_EQ(first.size(), second.size());
    if (first != second) ADD_FAILURE() << firstdifferences(first, second);

    // The same input from the loaded game ends where the unbroken game did.
    gamesim::runticks(150);
    EXPECT_EQ(gamesim::worlddigest(), after);
    EXPECT_EQ(sprite[ninja].x, ninjax);
    EXPECT_EQ(sprite[ninja].y, ninjay);
}

// A player's link to its list head travels as the head; a link to a sprite of no list of its own comes back null.
TEST_F(SaveLoad, PanelLinksToTheHeadAndToForeignSprites)
{
    buildlevel();
    static PanelSpriteRec stranger;
    PanelSpriteRec *const head = reinterpret_cast<PanelSpriteRec *>(&Player[0].PanelSpriteList);
    PanelSpriteRec *const keepchops = Player[0].Chops, *const keepbox = Player[0].InventorySelectionBox;
    Player[0].Chops = head;
    Player[0].InventorySelectionBox = &stranger;
    ASSERT_EQ(SaveGame(0), 0);
    Player[0].Chops = keepchops, Player[0].InventorySelectionBox = keepbox;
    ASSERT_EQ(LoadGame(0), 0);
    EXPECT_EQ(Player[0].Chops, reinterpret_cast<PanelSpriteRec *>(&Player[0].PanelSpriteList));
    EXPECT_EQ(Player[0].InventorySelectionBox, nullptr);
    // The list itself is whole: every sprite's neighbours point back at it.
    for (PANEL_SPRITE_LIST *n = Player[0].PanelSpriteList.Next; n != &Player[0].PanelSpriteList; n = n->Next)
        EXPECT_EQ(n->Next->Prev, n);
}

// The header functions read the description and level; another version reads as an empty slot.
TEST_F(SaveLoad, HeadersAndVersions)
{
    buildlevel();
    Level = 3;
    Skill = 2;
    std::snprintf(SaveGameDescr[4], 80, "slot four");
    ASSERT_EQ(SaveGame(4), 0);
    char descr[80] = "untouched";
    LoadGameDescr(4, descr);
    EXPECT_STREQ(descr, "slot four");
    int16_t level = 0, skill = 0;
    char full[80] = {};
    EXPECT_GE(LoadGameFullHeader(4, full, &level, &skill), 0);
    EXPECT_STREQ(full, "slot four");
    EXPECT_EQ(level, 3);
    EXPECT_EQ(skill, 2);

    char none[80] = "untouched";
    LoadGameDescr(5, none);
    EXPECT_STREQ(none, "untouched");
    EXPECT_EQ(LoadGameFullHeader(5, full, &level, &skill), -1);
    EXPECT_EQ(LoadGame(5), -1);

    const int32_t version = GameVersion;
    GameVersion = version + 1;
    LoadGameDescr(4, none);
    EXPECT_STREQ(none, "untouched");
    EXPECT_EQ(LoadGameFullHeader(4, full, &level, &skill), -1);
    const uint32_t digest = gamesim::worlddigest();
    EXPECT_EQ(LoadGame(4), -1);
    EXPECT_EQ(gamesim::worlddigest(), digest);
    GameVersion = version;
}

// The music goes on after a load: the level's own track (the silent drive plays any track asked for).
TEST_F(SaveLoad, ALoadPlaysTheLevelsTrack)
{
    buildlevel();
    Level = 5;
    ASSERT_EQ(SaveGame(4), 0);
    const int32_t music = gs.MusicOn, nocd = NoCDAudio;
    gs.MusicOn = 1, NoCDAudio = 0;
    ASSERT_EQ(CD_Init(4), CD_Ok);
    StopSong();
    Level = 1;
    ASSERT_EQ(LoadGame(4), 0) << lastmessage;
    EXPECT_EQ(SongType, SongTypeCD);
    EXPECT_EQ(SongTrack, RedBookSong[5]);
    StopSong();
    CD_Shutdown();
    gs.MusicOn = music, NoCDAudio = nocd;
}

// ---------------------------------------------------------------------------------------------------------------
// Refused files

// The stream's blocks: each is a 2-byte length and that many bytes; every item starts a block of its own.
std::vector<size_t> blockstarts(const std::vector<uint8_t> &f)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at + 2 <= f.size();) {
        starts.push_back(at);
        at += 2 + (size_t)(f[at] | f[at + 1] << 8);
    }
    return starts;
}

TEST_F(SaveLoad, TruncatedFilesAreRefusedAndTheGameGoesOn)
{
    buildlevel();
    const std::vector<uint8_t> good = image(0);
    const std::vector<size_t> starts = blockstarts(good);
    ASSERT_GT(starts.size(), 50u);
    const uint32_t digest = gamesim::worlddigest();
    const size_t step = starts.size() / 120 + 1;
    for (size_t k = 1; k < starts.size(); k += step) {
        for (size_t cut : {starts[k], starts[k] + 3}) {
            writefile("game2.sav", std::vector<uint8_t>(good.begin(), good.begin() + (long)cut));
            EXPECT_EQ(LoadGame(2), -1) << "cut at " << cut << " of " << good.size();
        }
    }
    // Bytes after the last item are damage too.
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end(), {1, 0, 0});
    writefile("game2.sav", longer);
    EXPECT_EQ(LoadGame(2), -1);
    EXPECT_EQ(gamesim::worlddigest(), digest);
}

// A state that cannot be right, saved and put back: its file must be refused with the game left as it was.
TEST_F(SaveLoad, DamagedValuesAreRefused)
{
    buildlevel();
    struct Case {
        const char *name;
        std::function<void()> damage, undo;
    };
    int16_t savedi16 = 0;
    int32_t savedi32 = 0;
    const StateRec *savedstate = nullptr;
    const std::vector<Case> cases = {
        {"a wall's next wall", [&] { savedi16 = wall[1].nextwall, wall[1].nextwall = (int16_t)numwalls; },
         [&] { wall[1].nextwall = savedi16; }},
        {"a sector's walls", [&] { savedi16 = sector[0].wallnum, sector[0].wallnum = (int16_t)(numwalls + 1); },
         [&] { sector[0].wallnum = savedi16; }},
        {"a sprite's sector", [&] { savedi16 = sprite[ninja].sectnum, sprite[ninja].sectnum = (int16_t)numsectors; },
         [&] { sprite[ninja].sectnum = savedi16; }},
        {"a status list link", [&] { savedi16 = nextspritestat[ninja], nextspritestat[ninja] = (int16_t)ninja; },
         [&] { nextspritestat[ninja] = savedi16; }},
        {"a queue slot", [&] { savedi16 = GenericQueue[3], GenericQueue[3] = (int16_t)MAXSPRITES; },
         [&] { GenericQueue[3] = savedi16; }},
        {"a queue head", [&] { savedi16 = HoleQueueHead, HoleQueueHead = MAX_HOLE_QUEUE; },
         [&] { HoleQueueHead = savedi16; }},
        {"the mirror count", [&] { savedi16 = mirrorcnt, mirrorcnt = MAXMIRRORS + 1; }, [&] { mirrorcnt = savedi16; }},
        {"the viewed player", [&] { savedi16 = screenpeek, screenpeek = 5; }, [&] { screenpeek = savedi16; }},
        {"a boss sprite", [&] { savedi16 = BossSpriteNum[1], BossSpriteNum[1] = (int16_t)MAXSPRITES; },
         [&] { BossSpriteNum[1] = savedi16; }},
        {"a track's point count", [&] { savedi16 = Track[0].NumPoints, Track[0].NumPoints = -5; },
         [&] { Track[0].NumPoints = savedi16; }},
        {"a replaced wall", [&] { FindOrgTile(3, &orgwalllist)->index = (int16_t)numwalls; },
         [&] { FindOrgTile((int16_t)numwalls, &orgwalllist)->index = 3; }},
        {"a sector object's sector",
         [&] { savedi16 = SectorObject[4].sector[0], SectorObject[4].sector[0] = (int16_t)numsectors; },
         [&] { SectorObject[4].sector[0] = savedi16; }},
        {"the interpolation count",
         [&] { savedi32 = startofdynamicinterpolations, startofdynamicinterpolations = numinterpolations + 1; },
         [&] { startofdynamicinterpolations = savedi32; }},
        // A state pointer that names a plain data block: a bad reference.
        {"a state reference",
         [&] {
             savedstate = User[ninja]->State, User[ninja]->State = reinterpret_cast<const StateRec *>(&x_min_bound);
         },
         [&] { User[ninja]->State = savedstate; }},
        {"a mover block length",
         [&] {
             UserRec *u = User[ninja];
             u->MoverData = static_cast<MoverDataRec *>(std::calloc(1, sizeof(MoverDataRec)));
             u->MoverData->w[6] = MAXWALLS + 1;
         },
         [&] {
             std::free(User[ninja]->MoverData);
             User[ninja]->MoverData = nullptr;
         }},
    };
    for (const Case &c : cases) {
        c.damage();
        const int saved = SaveGame(6);
        c.undo();
        ASSERT_EQ(saved, 0) << c.name;
        const uint32_t digest = gamesim::worlddigest();
        const std::vector<uint8_t> state = image(7);
        EXPECT_EQ(LoadGame(6), -1) << c.name;
        EXPECT_EQ(gamesim::worlddigest(), digest) << c.name;
        EXPECT_TRUE(image(7) == state) << c.name << ": the refused load changed the game";
    }
    // And the undamaged state still loads.
    EXPECT_EQ(LoadGame(7), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Failed saves

TEST_F(SaveLoad, AFailedWriteKeepsTheOldSlot)
{
    buildlevel();
    const std::vector<uint8_t> old = image(3);
    gamesim::runticks(10);
    // A folder that takes no more bytes: every write past the first few fails.
    struct rlimit keep;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &keep), 0);
    void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = keep;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t r = SaveGame(3);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &keep), 0);
    std::signal(SIGXFSZ, was);
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(readfile("game3.sav") == old);
    // No temporary file is left beside it.
    EXPECT_EQ(std::system("test $(ls -A | wc -l) -eq 1"), 0);
}

TEST_F(SaveLoad, AnUnregisteredPointerIsNotedAndTheSaveFails)
{
    buildlevel();
    static int32_t stray;
    const int16_t sp = ninja;
    AnimSet(&stray, 100, 1);
    const int32_t r = SaveGame(8);
    AnimDelete(&stray);
    EXPECT_EQ(r, -1);
    const std::vector<uint8_t> noted = readfile("savegame symbols missing.txt");
    EXPECT_NE(std::string(noted.begin(), noted.end()).find("data 0x"), std::string::npos);
    // No file that would not load takes the slot.
    EXPECT_NE(access("game8.sav", F_OK), 0);
    EXPECT_GE(sp, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Everything a record can point to is registered

std::string missingcode(const void *p, const char *what)
{
    savedcodesym c;
    return Saveable_FindCodeSym(p, &c) == 0 ? "" : what;
}
std::string missingdata(const void *p, const char *what)
{
    saveddatasym d;
    return Saveable_FindDataSym(p, &d) == 0 ? "" : what;
}

// One big room with every actor kind the map set-up knows, a light and the player among them.
void buildzoo()
{
    static const int16_t kinds[] = {4096, 4162, 1400, 820,  817,  800,  1441, 4277, 623,  1300, 1367,
                                    1210, 2355, 3780, 2540, 1469, 1580, 4320, 4550, 4768, 4792, 4816,
                                    4840, 5023, 5032, 4594, 4590, 4600, 4604, 5162, 5426};
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 32768, 32768, 0, -65536);
    b.setstart(16384, 16384, -8192, 0, room);
    int k = 0;
    for (int16_t pic : kinds) {
        const double a = 2 * M_PI * k++ / (double)(sizeof(kinds) / sizeof(kinds[0]));
        b.addsprite(room, 16384 + (int32_t)(6000 * std::cos(a)), 16384 + (int32_t)(6000 * std::sin(a)), 0, pic);
    }
    gNet = NetRulesRec{};
    Skill = 3;
    JS_UnInitLockouts();  // the last level's replaced pictures go, as at a level end
    AnimClear();
    ClearInterpolations();
    ASSERT_TRUE(gamesim::loadlevel(b));
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);  // no object of the last level stays
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    GodMode = 1;
    SetRedrawScreen(&Player[0]);
    Player[0].PlayerTalking = 0;
    Player[0].TalkVocnum = Player[0].TalkVocHandle = -1;
    InitNetVars();
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
}

// A crowded level saved mid-fight loads back to the same file.
TEST_F(SaveLoad, ACrowdedLevelLoadsBackWhole)
{
    buildzoo();
    int32_t actors = 0;
    for (int16_t i = 0; i < MAXSPRITES; i++) actors += User[i] != nullptr;
    ASSERT_GT(actors, 25);
    gamesim::runticks(120);
    totalclock = ototalclock = totalsynctics;
    std::snprintf(SaveGameDescr[0], 80, "zoo");
    std::snprintf(SaveGameDescr[1], 80, "zoo");
    const std::vector<uint8_t> first = image(0);
    const uint32_t digest = gamesim::worlddigest();
    const int32_t krand0 = krandcount;
    ASSERT_EQ(LoadGame(0), 0);
    krandcount = krand0;
    EXPECT_EQ(gamesim::worlddigest(), digest);
    const std::vector<uint8_t> second = image(1);
    EXPECT_EQ(first.size(), second.size());
    if (first != second) ADD_FAILURE() << firstdifferences(first, second);
}

// Everything a running level's records point to, checked once: the actors, the players with their panel sprites,
// the animations and the sector objects' animators. What is missing goes into faults with where it was found.
void walkrecords(std::set<std::string> &faults)
{
    auto check = [&](const std::string &f, const std::string &where) {
        if (!f.empty()) faults.insert(where + ": " + f);
    };
    for (int16_t i = 0; i < MAXSPRITES; i++) {
        const UserRec *u = User[i];
        if (!u) continue;
        const std::string where = "sprite picture " + std::to_string(sprite[i].picnum);
        check(missingdata(u->State, "state"), where), check(missingdata(u->Rot, "group"), where);
        check(missingdata(u->StateStart, "first state"), where), check(missingdata(u->StateEnd, "last state"), where);
        check(missingdata(u->StateFallOverride, "fall group"), where);
        check(missingcode(reinterpret_cast<const void *>(u->ActorActionFunc), "action"), where);
        check(missingdata(u->ActorActionSet, "action set"), where);
        check(missingdata(u->Personality, "personality"), where), check(missingdata(u->Attrib, "attributes"), where);
        // The drawing steps each rotation's chain by the state's place after the first state: both in one table.
        saveddatasym a, b;
        if (u->State && u->StateStart &&
            (Saveable_FindDataSym(u->State, &a) != 0 || Saveable_FindDataSym(u->StateStart, &b) != 0 ||
             a.module != b.module || a.index != b.index || u->State < u->StateStart))
            faults.insert(where + ": state outside its first state's table");
    }
    for (int32_t p = 0; p < numplayers; p++) {
        PlayerRec *pp = &Player[p];
        check(missingcode(reinterpret_cast<const void *>(pp->DoPlayerAction), "player action"), "player");
        for (PANEL_SPRITE_LIST *n = pp->PanelSpriteList.Next; n != &pp->PanelSpriteList; n = n->Next) {
            const PanelSpriteRec *psp = reinterpret_cast<const PanelSpriteRec *>(n);
            check(missingcode(reinterpret_cast<const void *>(psp->TickFunc), "tick function"), "panel sprite");
            check(missingdata(psp->CurState, "state"), "panel sprite");
        }
    }
    for (int i = 0; i < AnimCnt; i++)
        check(missingcode(reinterpret_cast<const void *>(Anim[i].callback), "animation callback"), "animation");
    for (int n = 0; n < MAX_SECTOR_OBJECTS; n++) {
        const SECTOR_OBJECT &so = SectorObject[n];
        if (so.xmid == 0x7FFFFFFF) continue;
        const std::string where = "sector object " + std::to_string(n);
        check(missingcode(reinterpret_cast<const void *>(so.PreMoveAnimator), "pre-move animator"), where);
        check(missingcode(reinterpret_cast<const void *>(so.PostMoveAnimator), "post-move animator"), where);
        check(missingcode(reinterpret_cast<const void *>(so.Animator), "animator"), where);
    }
}

// A sample level as the game's level start builds it, with its sector objects on their tracks.
void buildsamplelevel(const fixtures::MapBuilder &b)
{
    gNet = NetRulesRec{};
    JS_UnInitLockouts();
    // What the game's level start clears besides the map: the last level's animations and interpolations.
    AnimClear();
    ClearInterpolations();
    ASSERT_TRUE(gamesim::loadlevel(b));
    const std::vector<uint8_t> tables = fixtures::buildtablesdat();  // the arctangents that turn the objects
    settablesdat(tables.data(), (int32_t)tables.size());
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    Player[0].MaxHealth = 100;
    User[Player[0].PlayerSprite]->Health = 100;
    GodMode = 1;
    Prediction = 0;
}

// One tick with the given input for the player, taken as the game takes it, from the input queue.
void tickwith(uint32_t bits, int16_t vel = 0)
{
    PlayerRec *pp = &Player[0];
    InputPacketRec in{};
    in.bits = bits;
    in.vel = vel;
    pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = in;
    if (!(bits & SK_OPERATE)) pp->KeyLatch |= SK_OPERATE;  // the key let go: the next press counts
    gamesim::tick();
}

// Levels in play: every pointer their records hold at every tick has a name.
TEST(SaveRegistryWalk, EveryPointerOfARunningLevelIsRegistered)
{
    Saveable_Init();
    std::set<std::string> faults;
    for (int level = 0; level < 2; level++) {
        if (level == 0) buildlevel();
        else buildzoo();
        for (int t = 0; t < 400; t++) {
            gamesim::tick();
            walkrecords(faults);
        }
    }
    for (const std::string &f : faults) ADD_FAILURE() << f;
}

// The sector-object levels: the train, the machines and the vehicles, one of them driven by the player.
TEST(SaveRegistryWalk, EveryPointerOfTheSectorObjectLevelsIsRegistered)
{
    Saveable_Init();
    std::set<std::string> faults;
    struct Sample {
        const char *name;
        fixtures::MapBuilder (*map)();
    } const samples[] = {{"train.map", fixtures::trainmap},
                         {"machines.map", fixtures::machinesmap},
                         {"vehicles.map", fixtures::vehiclesmap}};
    for (const Sample &s : samples) {
        SCOPED_TRACE(s.name);
        std::set<std::string> found;
        buildsamplelevel(s.map());
        for (int t = 0; t < 400; t++) {
            tickwith(0);
            walkrecords(found);
        }
        for (const std::string &f : found) faults.insert(std::string(s.name) + ": " + f);
    }

    // The player takes the tank and drives it: the operating actions and the vehicle's motion are walked too.
    buildsamplelevel(fixtures::vehiclesmap());
    PlayerRec *pp = &Player[0];
    pp->PosX = fixtures::VEH_TANK_X, pp->PosY = fixtures::VEH_TANK_Y;
    pp->Sector = pp->LastSector = fixtures::VEH_TANK_HULL;
    pp->PosZ = sector[fixtures::VEH_TANK_HULL].floorz - 14848;
    pp->DoPlayerAction = DoPlayerRun;
    pp->KeyLatch = 0xFFFFFFFFu;
    std::set<std::string> found;
    tickwith(SK_OPERATE);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    for (int t = 0; t < 200; t++) {
        tickwith(0, t < 100 ? 1200 : -1200);
        walkrecords(found);
    }
    EXPECT_EQ(pp->SectObj, &SectorObject[fixtures::VEH_TANK_OBJECT]);
    for (const std::string &f : found) faults.insert("vehicles.map, driving: " + f);
    gamesim::leavevehicles();
    for (const std::string &f : faults) ADD_FAILURE() << f;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Sector objects on the move

// The running game's clocks and voice state as a real run keeps them at a save.
void asinagame()
{
    SetRedrawScreen(&Player[0]);
    Player[0].PlayerTalking = 0;
    Player[0].TalkVocnum = Player[0].TalkVocHandle = -1;
    totalclock = ototalclock = totalsynctics;
    InitNetVars();
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
}

// The sample levels whose sector objects follow tracks: saved with everything moving, loaded, saved again; and the
// same ticks after the save and after the load end in the same game (the whole file the same, not only a digest).
TEST_F(SaveLoad, MovingSectorObjectsLoadBackWholeAndGoOnTheSame)
{
    struct Sample {
        const char *name;
        fixtures::MapBuilder (*map)();
        int before;  // ticks run before the save: the objects under way
    } const samples[] = {{"train.map", fixtures::trainmap, 200},
                         // the idle hands come up 1200 quiet ticks after the start: within the ticks after the load
                         {"train.map", fixtures::trainmap, 1100},
                         {"machines.map", fixtures::machinesmap, 150},
                         {"vehicles.map", fixtures::vehiclesmap, 150}};
    for (const Sample &s : samples) {
        SCOPED_TRACE(std::string(s.name) + " after " + std::to_string(s.before) + " ticks");
        buildsamplelevel(s.map());
        for (int t = 0; t < s.before; t++) tickwith(0);
        asinagame();
        std::snprintf(SaveGameDescr[0], 80, "moving");
        std::snprintf(SaveGameDescr[1], 80, "moving");
        std::snprintf(SaveGameDescr[2], 80, "moving");
        std::snprintf(SaveGameDescr[3], 80, "moving");
        const std::vector<uint8_t> first = image(0);
        const uint32_t digest = gamesim::worlddigest();
        const int32_t krand0 = krandcount;

        for (int t = 0; t < 60; t++) tickwith(0);
        const uint32_t after = gamesim::worlddigest();
        const int32_t krandlater = krandcount;
        const std::vector<uint8_t> later = image(2);

        ASSERT_EQ(LoadGame(0), 0);
        krandcount = krand0;  // a count of draws kept for tests, not game state
        EXPECT_EQ(gamesim::worlddigest(), digest);
        const std::vector<uint8_t> second = image(1);
        EXPECT_EQ(first.size(), second.size());
        if (first != second) ADD_FAILURE() << "save, load, save:\n" << firstdifferences(first, second);

        for (int t = 0; t < 60; t++) tickwith(0);
        EXPECT_EQ(gamesim::worlddigest(), after);
        EXPECT_EQ(krandcount, krandlater);
        const std::vector<uint8_t> later2 = image(3);
        EXPECT_EQ(later.size(), later2.size());
        if (later != later2) ADD_FAILURE() << "60 ticks on:\n" << firstdifferences(later, later2);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Crafted files: a real save of a game in a state no game reaches. Each is refused with a message, and the running
// game is left exactly as it was.

// The file of the slot, when the game holds what damage made of it (undone at once, before any tick).
struct Crafted {
    const char *name;
    bool objects;  // on the train level (sector objects) rather than the patrol level
    std::function<void()> damage, undo;
};

void expectrefused(int slot, const char *name)
{
    const uint32_t digest = gamesim::worlddigest();
    const std::vector<uint8_t> state = image(7);
    lastmessage.clear();
    EXPECT_EQ(LoadGame((int16_t)slot), -1) << name;
    EXPECT_FALSE(lastmessage.empty()) << name << ": refused without a message";
    EXPECT_EQ(gamesim::worlddigest(), digest) << name;
    EXPECT_TRUE(image(7) == state) << name << ": the refused load changed the game";
}

int16_t freesectorobject()
{
    for (int16_t i = 0; i < MAX_SECTOR_OBJECTS; i++)
        if (SectorObject[i].xmid == 0x7FFFFFFF) return i;
    return -1;
}

int16_t lastfreesprite()
{
    for (int16_t i = MAXSPRITES - 1; i >= 0; i--)
        if (sprite[i].statnum == MAXSTATUS) return i;
    return -1;
}

TEST_F(SaveLoad, CraftedSavesAreRefusedAndTheGameGoesOn)
{
    int16_t i16 = 0;
    int32_t i32 = 0;
    const void *ptr = nullptr;
    SECTOR_OBJECT so{};
    wallrec w{};
    sectorrec sec{};
    int16_t other = -1;
    UserRec *u = nullptr;
    PanelSpriteRec *psp = nullptr;
    auto actor = [&]() -> UserRec * { return User[ninja]; };
    auto keepso = [&](int n) { so = SectorObject[n]; };
    const std::vector<Crafted> cases = {
        // Functions of another kind in a function slot.
        {"an actor's action is a panel function", false,
         [&] {
             u = actor(), ptr = reinterpret_cast<const void *>(u->ActorActionFunc),
             u->ActorActionFunc = reinterpret_cast<ANIMATOR>(const_cast<void *>(SAVE_CODE(pSuicide).fn));
         },
         [&] { u->ActorActionFunc = reinterpret_cast<ANIMATOR>(const_cast<void *>(ptr)); }},
        {"a player's action is an actor's animator", false,
         [&] {
             ptr = reinterpret_cast<const void *>(Player[0].DoPlayerAction),
             Player[0].DoPlayerAction =
                 reinterpret_cast<PLAYER_ACTION>(const_cast<void *>(SAVE_CODE(DoActorDeathMove).fn));
         },
         [&] { Player[0].DoPlayerAction = reinterpret_cast<PLAYER_ACTION>(const_cast<void *>(ptr)); }},
        {"a panel sprite's tick function is a player action", false,
         [&] {
             psp = reinterpret_cast<PanelSpriteRec *>(Player[0].PanelSpriteList.Next),
             ptr = reinterpret_cast<const void *>(psp->TickFunc),
             psp->TickFunc = reinterpret_cast<PANEL_SPRITE_FUNC>(const_cast<void *>(SAVE_CODE(DoPlayerRun).fn));
         },
         [&] { psp->TickFunc = reinterpret_cast<PANEL_SPRITE_FUNC>(const_cast<void *>(ptr)); }},
        // Data references that land on the wrong kind of thing.
        {"an actor's state points into a rotation group", false,
         [&] { u = actor(), ptr = u->State, u->State = reinterpret_cast<const StateRec *>(u->Rot); },
         [&] { u->State = static_cast<const StateRec *>(ptr); }},
        {"an actor's state points between two states", false,
         [&] {
             u = actor(), ptr = u->State,
             u->State = reinterpret_cast<const StateRec *>(reinterpret_cast<const char *>(u->State) + 4);
         },
         [&] { u->State = static_cast<const StateRec *>(ptr); }},
        {"an animation writes into a state table", false,
         [&] { AnimSet(reinterpret_cast<int32_t *>(const_cast<StateRec *>(actor()->StateStart)), 5, 1); },
         [&] { AnimDelete(reinterpret_cast<int32_t *>(const_cast<StateRec *>(actor()->StateStart))); }},
        {"an interpolation moves a state's picture", false,
         [&] { short_setinterpolation(const_cast<int16_t *>(&actor()->StateStart->Pic)); },
         [&] { short_stopinterpolation(const_cast<int16_t *>(&actor()->StateStart->Pic)); }},
        {"an actor's personality is a sprite", false,
         [&] {
             u = actor(), ptr = u->Personality, u->Personality = reinterpret_cast<const PersonalityRec *>(&sprite[0]);
         },
         [&] { u->Personality = static_cast<const PersonalityRec *>(ptr); }},
        {"an actor's action set is a player", false,
         [&] {
             u = actor(), ptr = u->ActorActionSet,
             u->ActorActionSet = reinterpret_cast<const ActionSetRec *>(&Player[0]);
         },
         [&] { u->ActorActionSet = static_cast<const ActionSetRec *>(ptr); }},
        {"an actor's attributes are a sprite", false,
         [&] { u = actor(), ptr = u->Attrib, u->Attrib = reinterpret_cast<const AttribRec *>(&sprite[0]); },
         [&] { u->Attrib = static_cast<const AttribRec *>(ptr); }},
        // The player list.
        {"the player list runs in a circle", false, [&] { connectpoint2[0] = 0; }, [&] { connectpoint2[0] = -1; }},
        // Numbers that index arrays.
        {"the player's sprite", false, [&] { i16 = Player[0].PlayerSprite, Player[0].PlayerSprite = 30000; },
         [&] { Player[0].PlayerSprite = i16; }},
        {"the player's sector", false, [&] { i16 = Player[0].Sector, Player[0].Sector = (int16_t)numsectors; },
         [&] { Player[0].Sector = i16; }},
        {"an actor's rotation count", false, [&] { i16 = actor()->RotNum, actor()->RotNum = 9; },
         [&] { actor()->RotNum = i16; }},
        {"an actor's state in another sequence", false,
         [&] { u = actor(), ptr = u->StateStart, u->StateStart = s_DebrisNinja; },
         [&] { u->StateStart = static_cast<const StateRec *>(ptr); }},
        {"an actor's track", false, [&] { i16 = actor()->Track, actor()->Track = 500; }, [&] { actor()->Track = i16; }},
        {"a sprite's picture", false, [&] { i16 = sprite[ninja].picnum, sprite[ninja].picnum = MAXTILES; },
         [&] { sprite[ninja].picnum = i16; }},
        {"a sprite's owner", false, [&] { i16 = sprite[ninja].owner, sprite[ninja].owner = 30000; },
         [&] { sprite[ninja].owner = i16; }},
        {"the level", false, [&] { i16 = Level, Level = 99; }, [&] { Level = i16; }},
        {"the skill", false, [&] { i16 = Skill, Skill = 9; }, [&] { Skill = i16; }},
        {"a mirror's wall", false, [&] { i16 = mirror[0].mirrorwall, mirror[0].mirrorwall = (int16_t)(numwalls + 3); },
         [&] { mirror[0].mirrorwall = i16; }},
        {"the inventory number", false, [&] { i16 = Player[0].InventoryNum, Player[0].InventoryNum = 40; },
         [&] { Player[0].InventoryNum = i16; }},
        {"the shade table count", false, [&] { i32 = numpalookups, numpalookups = 200; }, [&] { numpalookups = i32; }},
        // The free sprite chains.
        {"the free status chain's head", false,
         [&] { i16 = headspritestat[MAXSTATUS], headspritestat[MAXSTATUS] = 30000; },
         [&] { headspritestat[MAXSTATUS] = i16; }},
        {"the free sector chain's head", false,
         [&] { i16 = headspritesect[MAXSECTORS], headspritesect[MAXSECTORS] = 30000; },
         [&] { headspritesect[MAXSECTORS] = i16; }},
        {"a free sprite's link runs back", false,
         [&] { other = lastfreesprite(), nextspritestat[other] = headspritestat[MAXSTATUS]; },
         [&] { nextspritestat[other] = -1; }},
        // Positions far outside the map.
        {"the player at the lowest x", false, [&] { i32 = Player[0].PosX, Player[0].PosX = INT_MIN; },
         [&] { Player[0].PosX = i32; }},
        // The world's geometry, as the map loader checks it.
        {"a wall loop that does not close", false,
         [&] {
             w = wall[sector[0].wallptr + sector[0].wallnum - 1],
             wall[sector[0].wallptr + sector[0].wallnum - 1].point2 = (int16_t)(sector[0].wallptr + 1);
         },
         [&] { wall[sector[0].wallptr + sector[0].wallnum - 1] = w; }},
        {"a one-way portal", false,
         [&] {
             for (other = 0; other < numwalls && wall[other].nextwall < 0; other++) {}
             w = wall[wall[other].nextwall], wall[wall[other].nextwall].nextwall = -1,
             wall[wall[other].nextwall].nextsector = -1;
         },
         [&] { wall[wall[other].nextwall] = w; }},
        {"a sector without walls", false, [&] { sec = sector[numsectors - 1], sector[numsectors - 1].wallnum = 0; },
         [&] { sector[numsectors - 1] = sec; }},
        {"a wall's picture", false, [&] { w = wall[0], wall[0].overpicnum = MAXTILES + 4; }, [&] { wall[0] = w; }},
        // Sector objects.
        {"a free sector object made to look used", true,
         [&] { other = freesectorobject(), keepso(other), SectorObject[other].xmid = 4096; },
         [&] { SectorObject[other] = so; }},
        {"a sector object of 32767 sectors", true, [&] { keepso(0), SectorObject[0].num_sectors = 32767; },
         [&] { SectorObject[0] = so; }},
        {"a sector object's control sprite 32767", true, [&] { keepso(0), SectorObject[0].sp_child = 32767; },
         [&] { SectorObject[0] = so; }},
        {"a sector object's middle sector", true, [&] { keepso(0), SectorObject[0].mid_sector = (int16_t)numsectors; },
         [&] { SectorObject[0] = so; }},
        {"a sinking floor's animation without its object", true,
         [&] { AnimSetCallback(AnimSet(&sector[0].floorz, sector[0].floorz + 4096, 64), CallbackSOsink, nullptr); },
         [&] { AnimDelete(&sector[0].floorz); }},
        {"a sector object's track point", true,
         [&] {
             keepso(0);
             ASSERT_GE(SectorObject[0].track, 0);
             SectorObject[0].point = (int16_t)(Track[SectorObject[0].track].NumPoints + 5);
         },
         [&] { SectorObject[0] = so; }},
        {"a sector object's animator is a player action", true,
         [&] {
             keepso(0), SectorObject[0].PreMoveAnimator =
                            reinterpret_cast<SOANIMATOR>(const_cast<void *>(SAVE_CODE(DoPlayerRun).fn));
         },
         [&] { SectorObject[0] = so; }},
    };
    bool objects = true;
    for (const Crafted &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.objects != objects || c.objects) {
            if (c.objects) buildsamplelevel(fixtures::trainmap());
            else buildlevel();
            objects = c.objects;
        }
        c.damage();
        const int saved = SaveGame(6);
        c.undo();
        ASSERT_EQ(saved, 0);
        expectrefused(6, c.name);
    }
    // And the undamaged game still loads.
    EXPECT_EQ(LoadGame(7), 0);
}

// A save of another build of the game: the registry's fingerprint in the header differs.
TEST_F(SaveLoad, ASaveOfAnotherBuildIsRefusedByName)
{
    buildlevel();
    std::snprintf(SaveGameDescr[2], 80, "elsewhere");
    std::vector<uint8_t> f = image(2);
    // The fifth block of the stream holds the fingerprint (after the version, description, level and skill).
    const std::vector<size_t> starts = blockstarts(f);
    ASSERT_GT(starts.size(), 5u);
    uint8_t plain[64], packed[128];
    const size_t at = starts[4];
    const int n = lzwuncompress(&f[at + 2], f[at] | f[at + 1] << 8, plain);
    ASSERT_EQ(n, 4);
    plain[0] ^= 0x5A;
    const int m = lzwcompress(plain, n, packed);
    std::vector<uint8_t> g(f.begin(), f.begin() + (long)at);
    g.push_back((uint8_t)m), g.push_back((uint8_t)(m >> 8));
    g.insert(g.end(), packed, packed + m);
    g.insert(g.end(), f.begin() + (long)starts[5], f.end());
    writefile("game2.sav", g);
    expectrefused(2, "another build");
    EXPECT_EQ(lastmessage, "This save was made by another version of the game");
    // The list still shows what the slot holds, without its picture.
    char descr[80] = {};
    int16_t level = -1, skill = -1;
    EXPECT_EQ(LoadGameFullHeader(2, descr, &level, &skill), -1);
    EXPECT_STREQ(descr, "elsewhere");
    LoadGameDescr(2, descr);
    EXPECT_STREQ(descr, "elsewhere");
}

// A huge file in a slot (sparse, 2 GB past a real save's header): the list reads its header only, and loading
// refuses it unread.
TEST_F(SaveLoad, AHugeFileInASlotIsNotRead)
{
    buildlevel();
    std::snprintf(SaveGameDescr[5], 80, "huge");
    std::vector<uint8_t> f = image(5);
    writefile("game5.sav", f);
    ASSERT_EQ(truncate("game5.sav", (off_t)2 << 30), 0);
    // In a child with little memory to spare: a reader that took the file whole would fail there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit lim = {(rlim_t)1 << 30, (rlim_t)1 << 30};
        setrlimit(RLIMIT_DATA, &lim);
        char descr[80] = {};
        LoadGameDescr(5, descr);
        _exit(std::strcmp(descr, "huge") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the header of a huge file is not read";
    expectrefused(5, "a huge file");
    EXPECT_NE(lastmessage.find("larger than any save"), std::string::npos) << lastmessage;
}

// A save that meets an unregistered pointer leaves the slot's old file as it was and says why.
TEST_F(SaveLoad, AFailedSaveLeavesTheOldFile)
{
    buildlevel();
    const std::vector<uint8_t> old = image(8);
    static int32_t stray;
    AnimSet(&stray, 100, 1);
    const int32_t r = SaveGame(8);
    AnimDelete(&stray);
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(readfile("game8.sav") == old);
    EXPECT_STRNE(SaveGameFailure(), "");
    EXPECT_EQ(LoadGame(8), 0) << lastmessage;
}

// ---------------------------------------------------------------------------------------------------------------
// A loaded game plays on as the game played straight on

// Whether a sinking floor is on its way down (its liquid depth is being animated).
bool sinking()
{
    const int32_t *d = SinkDepths();
    for (int i = 0; i < AnimCnt; i++)
        if (Anim[i].ptr >= d && Anim[i].ptr < d + MAXSECTORS) return true;
    return false;
}

// The middle of a sector, by its walls.
void placeplayer(int16_t sect, int32_t above)
{
    PlayerRec *pp = &Player[0];
    int64_t x = 0, y = 0;
    for (int w = sector[sect].wallptr; w < sector[sect].wallptr + sector[sect].wallnum; w++)
        x += wall[w].x, y += wall[w].y;
    pp->PosX = (int32_t)(x / sector[sect].wallnum), pp->PosY = (int32_t)(y / sector[sect].wallnum);
    pp->PosZ = sector[sect].floorz - above;
    pp->Sector = pp->LastSector = sect;
    pp->DoPlayerAction = DoPlayerRun;
    sprite[pp->PlayerSprite].x = pp->PosX, sprite[pp->PlayerSprite].y = pp->PosY;
    changespritesect(pp->PlayerSprite, sect);
}

// What a fresh program holds where the saved game held its own: another level played a while, and the counters
// that are no level's moved on.
void anothergame()
{
    buildlevel();
    gamesim::runticks(40);
    FootMode ^= 1, left_foot ^= 1, wait_active_check_offset = (wait_active_check_offset + 90) % 360;
    totalclock += 12345;
    int32_t *sink = SinkDepths();
    for (int i = 0; i < MAXSECTORS; i++) sink[i] = 0x10000 * (i % 7);
}

TEST_F(SaveLoad, ALoadedGamePlaysOnAsTheGamePlayedStraight)
{
    struct Moment {
        const char *name;
        fixtures::MapBuilder (*map)();
        std::function<void()> setup;     // after the level start
        std::function<bool(int)> ready;  // the moment to save at, by the tick count
        uint32_t bits;                   // the input held throughout
        int16_t vel;
    };
    PlayerRec *pp = &Player[0];
    const std::vector<Moment> moments = {
        {"a train under way", fixtures::trainmap, [] {}, [](int t) { return t >= 200; }, 0, 0},
        {"a floor sinking", fixtures::trainmap, [] {}, [](int) { return sinking(); }, 0, 0},
        {"sector objects at their work", fixtures::machinesmap, [] {}, [](int t) { return t >= 150; }, 0, 0},
        {"a tank driven", fixtures::vehiclesmap,
         [&] {
             pp->PosX = fixtures::VEH_TANK_X, pp->PosY = fixtures::VEH_TANK_Y;
             pp->Sector = pp->LastSector = fixtures::VEH_TANK_HULL;
             pp->PosZ = sector[fixtures::VEH_TANK_HULL].floorz - 14848;
             pp->DoPlayerAction = DoPlayerRun;
             pp->KeyLatch = 0xFFFFFFFFu;
             tickwith(SK_OPERATE);
         },
         [&](int t) { return t >= 30 && pp->DoPlayerAction == DoPlayerOperateTank; }, 0, 900},
        {"wading", fixtures::watermap, [] { placeplayer(fixtures::WTR_WADE, 14848); }, [](int t) { return t >= 20; }, 0,
         300},
        {"diving", fixtures::watermap, [] { placeplayer(fixtures::WTR_DIVE, 14848); },
         [&](int t) { return t >= 10 && (pp->Flags & P_DIVING); }, SK_CRAWL, 0},
        {"a drowning player", fixtures::watermap,
         [&] {
             placeplayer(fixtures::WTR_DIVE, 14848);
             GodMode = 0;
             pp->Flags |= P_DIVING;
             User[pp->PlayerSprite]->Health = 0;
             User[pp->PlayerSprite]->LastDamage = 80;
             PlayerCheckDeath(pp, -1);
         },
         [&](int t) { return t >= 5 && pp->DoPlayerAction == DoPlayerDeathDrown; }, 0, 0},
        {"rooms over rooms", fixtures::stackedmap, [] {}, [](int t) { return t >= 60; }, 0, 600},
    };
    for (const Moment &m : moments) {
        SCOPED_TRACE(m.name);
        buildsamplelevel(m.map());
        m.setup();
        int t = 0;
        while (!m.ready(t) && t < 3000) tickwith(m.bits, m.vel), t++;
        ASSERT_TRUE(m.ready(t)) << "the moment never came";
        asinagame();
        for (int slot : {0, 2, 3}) std::snprintf(SaveGameDescr[slot], 80, "%s", m.name);
        ASSERT_EQ(SaveGame(0), 0) << SaveGameFailure();
        const int32_t krand0 = krandcount;
        for (int k = 0; k < 90; k++) tickwith(m.bits, m.vel);
        const uint32_t straight = gamesim::worlddigest();
        const std::vector<uint8_t> straightfile = image(2);

        anothergame();
        ASSERT_EQ(LoadGame(0), 0) << lastmessage;
        krandcount = krand0;  // a count of draws kept for tests, not game state
        for (int k = 0; k < 90; k++) tickwith(m.bits, m.vel);
        EXPECT_EQ(gamesim::worlddigest(), straight);
        const std::vector<uint8_t> loadedfile = image(3);
        if (loadedfile != straightfile) ADD_FAILURE() << "90 ticks on:\n" << firstdifferences(straightfile, loadedfile);
        if (m.map == fixtures::vehiclesmap) gamesim::leavevehicles();
    }
}

// Every counter the game goes on from comes back from the file, whatever the program held before the load.
TEST_F(SaveLoad, WhatTheGameGoesOnFromComesBack)
{
    buildsamplelevel(fixtures::trainmap());
    int t = 0;
    while (!sinking() && t++ < 3000) tickwith(0);
    ASSERT_TRUE(sinking());
    asinagame();
    FootMode = 1, left_foot = 1, wait_active_check_offset = 126, totalclock = 98765;
    const std::vector<int32_t> sink(SinkDepths(), SinkDepths() + MAXSECTORS);
    // A user map's path, longer than any level name.
    char longname[80];
    std::snprintf(longname, sizeof(longname), "%s",
                  "maps/of/my/own/far/down/in/a/folder/of/folders/the-last-level.map");
    std::snprintf(LevelName, sizeof(LevelName), "%s", longname);
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
    ASSERT_EQ(SaveGame(0), 0);
    anothergame();
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", longname);
    ASSERT_EQ(LoadGame(0), 0) << lastmessage;
    EXPECT_EQ(FootMode, 1);
    EXPECT_EQ(left_foot, 1);
    EXPECT_EQ(wait_active_check_offset, 126);
    EXPECT_EQ(totalclock, 98765);
    EXPECT_EQ(ototalclock, 98765);
    EXPECT_STREQ(LevelName, longname);
    EXPECT_TRUE(std::equal(sink.begin(), sink.begin() + numsectors, SinkDepths())) << "the sinking depths";
}

}  // namespace

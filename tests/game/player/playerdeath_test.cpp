// Player death and the body's resets: death types, frags and messages, the head's kicks and escapes, the respawn,
// the equipment resets, the under-water body, and a scripted fall to death that restarts the level.
#include "gamesim.h"

#include "build.h"
#include "bytes.h"
#include "enginemath.h"
#include "mmulti.h"

#include "enemyninja.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "playerdeath.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The centre of the 8192 by 8192 room below: the player start, and the base from which sprites are
// spawned.
constexpr int32_t X = 4096, Y = 4096;

// Chains players 0 to n-1 through connectpoint2, starting at connecthead and ending with -1. For n
// = 2, connectpoint2[0] is 1 and connectpoint2[1] is -1. Entries past n are left as they were,
// since a walk along the chain stops before reaching them.
void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A room with the players standing in it; its ceiling height is the test's choice.
struct Room {
    // Builds the level and the players from scratch, because everything here lives in globals that
    // the previous case has changed. The rules go in before the level is loaded, and the player
    // chain before the players are initialised. Tests change positions, flags and health only
    // after this has run.
    explicit Room(int players = 1, int gametype = MULTI_GAME_NONE, int32_t ceiling = -32768)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 8192, 8192, 0, ceiling);
        b.setstart(X, Y, -14848, 0, room);
        // The whole record is cleared first, so a rule set by an earlier case, such as TeamPlay,
        // does not carry over.
        gNet = NetRulesRec{};
        gNet.GameType = gametype;
        EXPECT_TRUE(gamesim::loadlevel(b));
        for (int pic = 1134; pic <= 1151; pic++) gamesim::settile(pic, 32, 32);  // the head's pictures
        setplayers(players);
        myconnectindex = 0;
        NewGame = 1;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        ExitLevel = 0;
        // Scores, bloodied weapons and kill tables outlast a level load, so they are zeroed for
        // every player slot. The names become P0, P1 and so on, which the message tests search
        // for.
        for (int p = 0; p < MAX_SW_PLAYERS; p++) {
            Player[p].Kills = 0;
            Player[p].WpnBloodied = 0;
            std::memset(Player[p].KilledPlayer, 0, sizeof(Player[p].KilledPlayer));
            std::snprintf(Player[p].PlayerName, sizeof(Player[p].PlayerName), "P%d", p);
        }
        // Emptied so that an empty text after a kill means this machine announced nothing.
        LastDeathMessage[0] = 0;
    }
    // Puts the globals back to one player seen from machine 0, so a test that builds no room does
    // not inherit a two-player chain.
    ~Room()
    {
        setplayers(1);
        myconnectindex = 0;
    }
    // Places a sprite 300 units along x from the start and returns its index. The owner is written
    // after the spawn; it decides who is credited when the sprite is a missile, and -1 means
    // nobody.
    int16_t spawn(int16_t stat, int16_t id, int16_t owner = -1)
    {
        const int16_t s = SpawnSprite(stat, id, nullptr, room, X + 300, Y, 0, 0, 0);
        sprite[s].owner = owner;
        return s;
    }
    int16_t room;
};

// Kills the player with the weapon after a last hit of that size.
void kill(PlayerRec *pp, int16_t weapon, int16_t lastdamage)
{
    // Health is written directly rather than through PlayerUpdateHealth, so the size of the last
    // hit can be chosen freely. Both fields must be set before PlayerCheckDeath, which is expected
    // to find the player dead and start the death.
    UserRec *u = User[pp->PlayerSprite];
    u->Health = 0;
    u->LastDamage = lastdamage;
    // A failed ASSERT leaves only this helper; the calling test runs on and reports its own
    // mismatches too.
    ASSERT_TRUE(PlayerCheckDeath(pp, weapon));
}

// With no weapon sprite, hits of 20, 40 and 80 give types 0, 1 and 2. The weapon can override the
// size: a ripper at 40 gives 3 instead of 1, and another player's body at 80 gives 0 instead of 2.
// Diving overrides both, so even a ripper under water gives 5.
TEST(PlayerDeath, DeathTypeBodyKindGroupAndStateByHowThePlayerDied)
{
    // What is passed as the weapon: no sprite (-1), an enemy sprite, or the other player's own
    // body sprite.
    enum How { NOTHING, RIPPER, OTHER_BODY };
    struct Case {
        int16_t damage;
        How how;
        bool diving;
        int type;
        int16_t kind;
        const StateGroup *group;
        PLAYER_ACTION state;
    } cases[] = {
        {20, NOTHING, false, 0, 4227, &sg_PlayerDeath, DoPlayerDeathFlip},
        {40, NOTHING, false, 1, 1142, &sg_PlayerHeadFly, DoPlayerDeathCrumble},
        {80, NOTHING, false, 2, 1142, &sg_PlayerHeadFly, DoPlayerDeathExplode},
        {40, RIPPER, false, 3, 4227, &sg_PlayerDeath, DoPlayerDeathFlip},
        {80, OTHER_BODY, false, 0, 4227, &sg_PlayerDeath, DoPlayerDeathFlip},
        {80, NOTHING, true, 5, 4227, &sg_PlayerDeath, DoPlayerDeathDrown},
        {20, RIPPER, true, 5, 4227, &sg_PlayerDeath, DoPlayerDeathDrown},
    };
    for (const Case &c : cases) {
        Room r(2, MULTI_GAME_COMMBAT);
        PlayerRec *pp = &Player[0];
        // Must be set before the kill, because the death picks its type from it and then clears
        // it, as checked below.
        if (c.diving) pp->Flags |= P_DIVING;
        int16_t w = -1;
        if (c.how == RIPPER) w = r.spawn(STAT_ENEMY, 1580);
        if (c.how == OTHER_BODY) w = Player[1].PlayerSprite;
        kill(pp, w, c.damage);
        const UserRec *u = User[pp->PlayerSprite];
        SCOPED_TRACE(testing::Message() << "damage " << c.damage << " how " << c.how << " diving " << c.diving);
        EXPECT_EQ(pp->DeathType, c.type);
        EXPECT_EQ(u->ID, c.kind);
        EXPECT_EQ(u->Rot, c.group);
        EXPECT_EQ(pp->DoPlayerAction, c.state);
        EXPECT_TRUE(pp->Flags & P_DEAD);
        EXPECT_FALSE(pp->Flags & P_DIVING);
        // Only a kill by the other player's own body bloodies that player's weapon.
        EXPECT_EQ(Player[1].WpnBloodied, c.how == OTHER_BODY ? 1 : 0);
        // A fallen body no longer blocks; a head does until it lands, and a sinking body until it is gone.
        EXPECT_EQ((sprite[pp->PlayerSprite].cstat & 0x101) != 0, c.kind == 1142 || c.type == 5);
    }
}

// Each kill is played twice, once seen from each machine. The frag counts must come out the same
// on both, since every machine keeps its own copy, while the text may appear on one only.
TEST(PlayerDeath, FragsAndMessages)
{
    enum Killer { SUICIDE, OTHER, TEAMMATE, MONSTER };
    struct Case {
        Killer killer;
        bool team;
        // A suicide or a team kill costs the victim's count a frag, and a monster's kill changes
        // neither count. For a team kill the -1 shows on both players, as the check below spells
        // out.
        int victimfrags, killerfrags;
        // The victim's machine announces a suicide and the killer's machine any other player kill.
        // The monster's -1 matches neither machine, so both must stay silent.
        int announcer;  // the machine that announces: its text appears there
    } cases[] = {
        {SUICIDE, false, -1, 0, 0}, {OTHER, false, 0, 1, 1},    {TEAMMATE, true, -1, 0, 1},
        {OTHER, true, 0, 1, 1},     {MONSTER, false, 0, 0, -1},
    };
    for (const Case &c : cases) {
        for (int machine = 0; machine < 2; machine++) {
            Room r(2, MULTI_GAME_COMMBAT);
            myconnectindex = machine;
            gNet.TeamPlay = c.team;
            PlayerRec *pp = &Player[0], *other = &Player[1];
            UserRec *ou = User[other->PlayerSprite];
            // The palette number stands for the team. Equal values make the two players teammates;
            // adding one makes them opponents, also in the cases without team play.
            ou->spal =
                c.killer == TEAMMATE ? User[pp->PlayerSprite]->spal : (uint8_t)(User[pp->PlayerSprite]->spal + 1);
            int16_t w = -1;
            // The kill is credited through the missile's owner, not through the missile itself.
            // Here the owner is the other player's body; in the next line it is an enemy, so no
            // player gets the frag.
            if (c.killer == OTHER || c.killer == TEAMMATE) w = r.spawn(STAT_MISSILE, 2018, other->PlayerSprite);
            if (c.killer == MONSTER) w = r.spawn(STAT_MISSILE, 2018, r.spawn(STAT_ENEMY, 1400));
            kill(pp, w, 30);
            SCOPED_TRACE(testing::Message() << "killer " << c.killer << " team " << c.team << " machine " << machine);
            EXPECT_EQ(pp->Kills, c.victimfrags);
            EXPECT_EQ(other->Kills, c.killer == TEAMMATE ? -1 : c.killerfrags);  // team frags are shared by the team
            const std::string msg = LastDeathMessage;
            if (machine != c.announcer) {
                EXPECT_EQ(msg, "");
                continue;
            }
            ASSERT_FALSE(msg.empty());
            // The victim's name must open the text or follow a space, because some messages name
            // the killer first.
            EXPECT_EQ(msg.rfind("P0", 0) == 0 || msg.find(" P0") != std::string::npos, true) << msg;
            if (c.killer == SUICIDE) {
                EXPECT_EQ(pp->KilledPlayer[0], 1);
                EXPECT_EQ(msg.rfind("P0 ", 0), 0u) << msg;
            } else {
                // The table belongs to the killer and is indexed by the victim, so a kill of
                // player 0 lands in entry 0. A suicide counts in the victim's own table in the
                // same way.
                EXPECT_EQ(other->KilledPlayer[0], 1);
                EXPECT_NE(msg.find("P1"), std::string::npos) << msg;
                EXPECT_EQ(msg.back(), '.') << msg;
            }
        }
    }
}

// The message is picked at random on each call, so it is drawn 400 times and compared with every
// format filled in by hand. By the end each format must have turned up at least once.
TEST(PlayerDeath, KillMessagesFillEveryFormatWithBoundedNames)
{
    Room r(2, MULTI_GAME_COMMBAT);
    PlayerRec *victim = &Player[0], *killer = &Player[1];
    // A name from another machine may arrive without its end.
    std::memset(victim->PlayerName, 'V', sizeof(victim->PlayerName));
    std::strcpy(killer->PlayerName, "Kay");
    victim->LastWeaponSprite = r.spawn(STAT_MISSILE, 2018, killer->PlayerSprite);
    bool seen[MAX_KILL_MESSAGES] = {};
    for (int i = 0; i < 400; i++) {
        const std::string m = KilledPlayerMessage(victim, killer);
        // The name array is filled to its last byte with no terminator. Finding 31 letters but
        // never 32 shows that the name is cut at its bound and that the bytes after it are not
        // read.
        EXPECT_NE(m.find(std::string(31, 'V')), std::string::npos) << m;
        EXPECT_EQ(m.find(std::string(32, 'V')), std::string::npos) << m;
        // A percent sign left in the text would mean a format field that was never filled in.
        EXPECT_EQ(m.find('%'), std::string::npos) << m;
        for (int k = 0; k < MAX_KILL_MESSAGES; k++) {
            char want[256];
            const KillMessageRec &f = KillMessages[k];
            const std::string v31(31, 'V');
            // Some formats name the killer first and others the victim, so the two names swap
            // places. The weapon's text is the last argument either way, and snprintf ignores it
            // where a format has no field for it.
            const char *a = f.killer_first ? "Kay" : v31.c_str();
            const char *b = f.killer_first ? v31.c_str() : "Kay";
            std::snprintf(want, sizeof(want), f.format, a, b, DeathString(victim->LastWeaponSprite));
            if (m == want) seen[k] = true;
        }
    }
    for (int k = 0; k < MAX_KILL_MESSAGES; k++) EXPECT_TRUE(seen[k]) << k;
    // Killed by the killer's own body: always the plain message.
    victim->LastWeaponSprite = killer->PlayerSprite;
    EXPECT_EQ(std::string(KilledPlayerMessage(victim, killer)), std::string(31, 'V') + " was killed by Kay.");
    for (const char *note : SuicideNote) EXPECT_GT(std::strlen(note), 5u);
}

// Sprite slots are used again, so an index kept after the removal could point at an unrelated new
// sprite. Removing the killer must therefore set the link to -1.
TEST(PlayerDeath, KillerLinkEndsWhenTheKillerSpriteIsRemoved)
{
    Room r(1);
    PlayerRec *pp = &Player[0];
    const int16_t enemy = r.spawn(STAT_ENEMY, 1400);
    pp->Killer = enemy;
    KillSprite(enemy);
    EXPECT_EQ(pp->Killer, -1);
}

// A head lying still (type 1), with another player near.
struct RestingHead : Room {
    // The room is built first, then player 0 dies from a hit of 40 with no weapon, which gives the
    // flying head of type 1. The ceiling is passed on so a test can make the room too low for the
    // head.
    RestingHead(int32_t ceiling = -32768) : Room(2, MULTI_GAME_COMMBAT, ceiling)
    {
        pp = &Player[0];
        kill(pp, -1, 40);
        // The death sends the head into the air. Clearing the flight flags makes it lie still, so
        // a later P_JUMPING can only come from the call under test.
        pp->Flags &= ~(P_JUMPING | P_FALLING);
        // Set so that the kick test can see the flag being cleared.
        User[pp->PlayerSprite]->Flags |= U_BOUNCING;
        head = &sprite[pp->PlayerSprite];
        head->picnum = 1142;  // as its animation shows it
    }
    PlayerRec *pp;
    spriterec *head;
};

TEST(PlayerDeath, HeadKickedByAWalkerFliesWithinItsPushDirection)
{
    // The four main directions in engine angles, where 2048 is a full circle.
    for (int32_t side : {0, 512, 1024, 1536}) {
        RestingHead h;
        spriterec *kicker = &sprite[Player[1].PlayerSprite];
        // The kicker stands 300 from the head on the given side, walking at it.
        kicker->x = h.head->x - (300 * sintable[(side + 512) & 2047] >> 14);
        kicker->y = h.head->y - (300 * sintable[side & 2047] >> 14);
        kicker->xvel = 150;
        DoPlayerDeathCheckKick(h.pp);
        const UserRec *u = User[h.pp->PlayerSprite];
        EXPECT_EQ(h.pp->Killer, Player[1].PlayerSprite);
        // Wraps the difference into -1024 to 1023, so angles either side of zero compare properly.
        // With side 0 and a slide angle of 2040, (2040 + 1024) & 2047 is 1016, and less 1024 gives
        // -8. The kick may stray from the push direction by -64 to 63.
        const int d = ((u->SlideAng - side + 1024) & 2047) - 1024;
        EXPECT_GE(d, -64) << side;
        EXPECT_LE(d, 63) << side;
        EXPECT_EQ(u->SlideVel, 300);
        EXPECT_EQ(h.pp->JumpSpeed, -500);
        EXPECT_TRUE(h.pp->Flags & P_JUMPING);
        EXPECT_FALSE(u->Flags & U_BOUNCING);
        EXPECT_EQ(u->Rot, &sg_PlayerHeadFly);
    }
}

TEST(PlayerDeath, HeadSqueezedBetweenFloorAndCeilingShootsOut)
{
    // The head is 32 x 48 x 4 = 6144 high: a gap under 4096 squeezes it; a wider one does not.
    for (int32_t ceiling : {-3000, -8000}) {
        RestingHead h(ceiling);
        // With the other player out of reach no kick can happen, so a jump here comes from the
        // squeeze alone.
        sprite[Player[1].PlayerSprite].x = 100;  // far away
        DoPlayerDeathCheckKick(h.pp);
        const bool squeezed = ceiling == -3000;
        EXPECT_EQ((h.pp->Flags & P_JUMPING) != 0, squeezed) << ceiling;
        if (squeezed) {
            // The squeezed head leaves faster and flatter than a kicked one: 1000 along the floor
            // and 100 upwards, against 300 and 500.
            EXPECT_EQ(User[h.pp->PlayerSprite]->SlideVel, 1000);
            EXPECT_EQ(h.pp->JumpSpeed, -100);
        }
    }
}

TEST(PlayerDeath, HeadOutsideEverySectorComesBack)
{
    RestingHead h;
    // The last good place is written by hand, with values that differ from the start, so the
    // return cannot be mistaken for a reset to the start.
    h.pp->HeadLastSector = h.room;
    h.pp->HeadLastX = 2000;
    h.pp->HeadLastY = 3000;
    h.head->x = 20000;  // beyond the map's walls
    h.head->y = 20000;
    // Without any slide speed, a change of position can only come from the recovery.
    User[h.pp->PlayerSprite]->SlideVel = 0;
    DoPlayerDeathMoveHead(h.pp);
    // The head sprite and the player's own position are stored apart, and both must return
    // together with the sector.
    EXPECT_EQ(h.head->x, 2000);
    EXPECT_EQ(h.head->y, 3000);
    EXPECT_EQ(h.pp->PosX, 2000);
    EXPECT_EQ(h.pp->PosY, 3000);
    EXPECT_EQ(h.pp->Sector, h.room);
}

TEST(PlayerDeath, RespawnInANetworkGameAndRestartAlone)
{
    for (int players : {1, 2}) {
        Room r(players, players > 1 ? MULTI_GAME_COMMBAT : MULTI_GAME_NONE);
        PlayerRec *pp = &Player[0];
        // Fetched once and still read after the respawn, so the test also relies on the player
        // keeping the same body record.
        UserRec *u = User[pp->PlayerSprite];
        // Every field is given a value the respawn must change, except the key, which the player
        // keeps.
        pp->WpnFlags = 0xFFFF;
        for (int16_t &a : pp->WpnAmmo) a = 77;
        pp->Armor = 50;
        pp->HasKey[2] = 1;
        u->WeaponNum = WPN_UZI;
        if (players > 1) sprite[Player[1].PlayerSprite].x = 500;  // away from the only start
        kill(pp, -1, 20);
        // Without the key the death state must leave the player dead; only the second call, with
        // the space bar, brings it back.
        pp->Input.bits = 0;
        pp->DoPlayerAction(pp);
        EXPECT_TRUE(pp->Flags & P_DEAD);
        pp->Input.bits = SK_SPACE_BAR;
        pp->DoPlayerAction(pp);
        SCOPED_TRACE(players);
        EXPECT_FALSE(pp->Flags & P_DEAD);
        EXPECT_EQ(u->ID, 4096);
        EXPECT_EQ(u->Health, 100);
        EXPECT_EQ(u->WeaponNum, WPN_SWORD);
        EXPECT_EQ(pp->WpnFlags, 0x2003u);
        EXPECT_EQ(pp->WpnAmmo[WPN_STAR], 30);
        EXPECT_EQ(pp->WpnAmmo[WPN_UZI], 0);
        EXPECT_EQ(pp->Armor, 0);
        EXPECT_EQ(pp->HasKey[2], 1);
        EXPECT_EQ(sprite[pp->PlayerSprite].cstat & 0x101, 0x101);
        // A lone player's respawn also asks for the level to end so that it restarts. With others
        // in the game the level goes on.
        EXPECT_EQ(ExitLevel, players == 1 ? 1 : 0);
        if (players > 1) { EXPECT_STREQ(PlayerActionName(pp->DoPlayerAction), "DoPlayerRun"); }
    }
}

// Back on a start in a game of several players, the player cannot be hurt for two seconds, shown see-through and by
// a line on its screen; firing ends that at once, except on the respawn tick itself. Alone, the level restarts
// instead and nothing is shielded.
TEST(PlayerDeath, ARespawnShieldsThePlayerForAMomentOrUntilItFires)
{
    struct Case {
        const char *what;
        int players;
        int firesat;        // the tick after the respawn on which fire is pressed, -1 never
        int shieldedticks;  // after the respawn tick
    };
    const Case cases[] = {
        {"alone, the level restarts: no shield", 1, -1, 0},
        // The respawn tick is the first of the two seconds.
        {"two seconds when it does not fire", 2, -1, RESPAWN_SHIELD_TICS - 1},
        {"firing ends it", 2, 20, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r(c.players, c.players > 1 ? MULTI_GAME_AI_BOTS : MULTI_GAME_NONE);
        PlayerRec *pp = &Player[0];
        UserRec *u = User[pp->PlayerSprite];
        if (c.players > 1) sprite[Player[1].PlayerSprite].x = 500;
        // The shield belongs to a respawn, not to the first appearance in a level.
        EXPECT_FALSE(PlayerShielded(pp)) << "nobody is shielded at the level start";
        kill(pp, -1, 20);
        // The respawn tick: the player's own action, then the shield's count, with the respawn key and fire held
        // (fire on that tick does not end the shield).
        pp->Input.bits = SK_SPACE_BAR | SK_SHOOT;
        // The action runs before the shield's count, so the shield is raised by the respawn and
        // then counted once within the same tick.
        pp->DoPlayerAction(pp);
        PlayerShieldTick(pp);
        int shielded = 0;
        // Runs a few ticks past the full time, so a shield that lasts too long shows up as a wrong
        // count instead of stopping unnoticed at the limit.
        for (int t = 1; t <= RESPAWN_SHIELD_TICS + 5; t++) {
            if (!PlayerShielded(pp)) break;
            shielded++;
            EXPECT_TRUE(sprite[pp->PlayerSprite].cstat & SPRSTAT_TRANS) << "tick " << t;
            // A blow that would leave 10 health does nothing.
            PlayerUpdateHealth(pp, -90);
            ASSERT_EQ(u->Health, 100) << "tick " << t;
            pp->Input.bits = t == c.firesat ? SK_SHOOT : 0;
            PlayerShieldTick(pp);
        }
        EXPECT_EQ(shielded, c.shieldedticks);
        EXPECT_FALSE(PlayerShielded(pp));
        EXPECT_FALSE(sprite[pp->PlayerSprite].cstat & SPRSTAT_TRANS) << "seen again";
        PlayerUpdateHealth(pp, -30);
        EXPECT_EQ(u->Health, 70) << "hurt again";
    }
    // A new level ends every shield.
    {
        Room r(2, MULTI_GAME_AI_BOTS);
        sprite[Player[1].PlayerSprite].x = 500;
        kill(&Player[0], -1, 20);
        Player[0].Input.bits = SK_SPACE_BAR;
        Player[0].DoPlayerAction(&Player[0]);
        // Makes sure a shield is up first; otherwise the check after the reset would pass without
        // proving anything.
        ASSERT_TRUE(PlayerShielded(&Player[0]));
        InitMultiPlayerInfo();
        EXPECT_FALSE(PlayerShielded(&Player[0]));
    }
}

// The level reset takes away weapons, ammunition and lost health only in the commbat game.
// Cooperative and single play carry them into the next level, including a health of 60.
TEST(PlayerBody, LevelAndGameResets)
{
    struct Case {
        int gametype;
        bool newgame;
        bool keepsweapons;
    } cases[] = {
        {MULTI_GAME_COOPERATIVE, false, true},
        {MULTI_GAME_COMMBAT, false, false},
        {MULTI_GAME_NONE, false, true},
    };
    for (const Case &c : cases) {
        Room r(1, c.gametype);
        PlayerRec *pp = &Player[0];
        UserRec *u = User[pp->PlayerSprite];
        pp->WpnFlags = 0x3FFF;
        pp->WpnAmmo[WPN_UZI] = 120;
        pp->Kills = 5;
        u->Health = 60;
        PlayerLevelReset(pp);
        SCOPED_TRACE(c.gametype);
        EXPECT_EQ(pp->WpnFlags, c.keepsweapons ? 0x3FFFu : 0x2003u);
        EXPECT_EQ(pp->WpnAmmo[WPN_UZI], c.keepsweapons ? 120 : 0);
        EXPECT_EQ(u->Health, c.keepsweapons ? 60 : 100);
    }
    // A new game gives the start weapons and full health and leaves the other counts alone.
    Room r(1);
    PlayerRec *pp = &Player[0];
    UserRec *u = User[pp->PlayerSprite];
    pp->WpnAmmo[WPN_UZI] = 120;
    pp->WpnFlags = 0x3FFF;
    u->Health = 10;
    u->WeaponNum = 99;  // a loaded game's nonsense arms the sword
    PlayerGameReset(pp);
    // The game reset leaves this count at 120, where the commbat level reset above sets it to 0.
    EXPECT_EQ(pp->WpnAmmo[WPN_UZI], 120);
    EXPECT_EQ(pp->WpnAmmo[WPN_STAR], 30);
    EXPECT_EQ(pp->WpnFlags, 0x2003u);
    EXPECT_EQ(u->Health, 100);
    EXPECT_EQ(u->WeaponNum, WPN_SWORD);
    // Repeats the reset on a dead player, since the call must not bring anyone back to life by
    // itself.
    pp->Flags |= P_DEAD;
    PlayerGameReset(pp);
    EXPECT_TRUE(pp->Flags & P_DEAD);  // the dead flag is not the game reset's
}

TEST(PlayerBody, CreationAndTheUnderWaterBody)
{
    Room r(2, MULTI_GAME_COMMBAT);
    for (int p = 0; p < 2; p++) {
        const PlayerRec *pp = &Player[p];
        const spriterec *sp = &sprite[pp->PlayerSprite];
        const UserRec *u = User[pp->PlayerSprite];
        EXPECT_EQ(sp->statnum, 21 + p);
        EXPECT_EQ(sp->pal, 16 + p);
        // The mask also covers bit 2, translucency, so the body must block movement and shots and
        // be drawn solid.
        EXPECT_EQ(sp->cstat & 0x103, 0x101);
        EXPECT_EQ(u->ActorActionSet, &PlayerNinjaActionSet);
        EXPECT_EQ(u->Rot, &sg_PlayerNinjaRun);
        EXPECT_EQ(u->Health, 100);
        EXPECT_EQ(u->WeaponNum, WPN_SWORD);
    }
    PlayerRec *pp = &Player[0];
    // The maximum of 150 and the current 40 differ from each other and from the usual 100, so the
    // check shows that the under-water body starts from the maximum.
    pp->MaxHealth = 150;
    User[pp->PlayerSprite]->Health = 40;
    SpawnPlayerUnderSprite(pp);
    // The index is used on the arrays right below, so a failed spawn must stop the test here.
    ASSERT_GE(pp->UnderSprite, 0);
    EXPECT_EQ(sprite[pp->UnderSprite].statnum, 29);
    EXPECT_EQ(User[pp->UnderSprite]->Health, 150);
    EXPECT_EQ(User[pp->UnderSprite]->ActorActionSet, &PlayerNinjaActionSet);
}

// ---------------------------------------------------------------------------------------------------------------
// The whole game: a fall to death, then the respawn key restarts the level

TEST(PlayerDeathRun, FallToDeathAndTheRespawnKeyRestartsTheLevel)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -65536);
    // Heights grow downwards, so a floor at 500000 is a deep pit beside the start room, whose
    // floor is at 0. The start at x 3000 faces angle 0, straight towards the edge at 4096.
    b.addrect(4096, 0, 16384, 4096, 500000, -65536);
    b.joinportals();
    b.setstart(3000, 2048, -14848, 0, 0);
    fixtures::TempDir home;
    const std::string map = home.file("pit.map"), scr = home.file("input.txt"), trace = home.file("trace.txt");
    ASSERT_TRUE(b.write(map, 7));
    {
        // The inner block closes the file and so writes it out before the game opens it.
        std::ofstream f(scr);
        // The steps in order: a push forward over the edge, a wait without input for the fall and
        // the death, the respawn key, and a release.
        f << "20 2000 0 0 0\n150 0 0 0 0\n5 0 0 0 0 SPACE_BAR\n30 0 0 0 0\n";
    }
    // Runs the real program as its own process without a screen or sound. Home and data folders
    // point into the temporary directory, so the user's own settings neither affect the run nor
    // get changed. Error output joins the normal output, to be shown if a check fails.
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map " + map + " -endtics230 -script" + scr + " -trace" +
                            trace + " 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    // Waits for the game to exit, so the trace is complete before it is read.
    pclose(p);

    std::ifstream in(trace);
    std::string line;
    bool died = false, restarted = false;
    int deadtics = 0;
    while (std::getline(in, line)) {
        int tic, player, x, y, z, ang, horiz, sect, health;
        unsigned flags;
        char state[64];
        // Only lines that yield all 11 values are used; anything else in the trace is skipped. The
        // width 63 leaves room for the terminator in the 64-byte state name.
        if (std::sscanf(line.c_str(),
                        "tic %d player %d pos %d %d %d ang %d horiz %d sect %d state %63s flags %x health %d", &tic,
                        &player, &x, &y, &z, &ang, &horiz, &sect, state, &flags, &health) != 11)
            continue;
        // Health and state are checked once, on the first dead tick.
        if (!died && (flags & P_DEAD)) {
            died = true;
            EXPECT_EQ(health, 0) << line;
            EXPECT_EQ(std::string(state).rfind("DoPlayerDeath", 0), 0u) << line;
        }
        if (died && (flags & P_DEAD)) deadtics++;
        // Back at the start, alive and whole: the level began again.
        if (died && !(flags & P_DEAD) && health == 100 && x == 3000 && y == 2048) restarted = true;
    }
    EXPECT_TRUE(died) << out;
    // The player must stay dead for a while, which shows that the key ended the death and not the
    // game on its own.
    EXPECT_GT(deadtics, 20);
    EXPECT_TRUE(restarted) << out;
}

}  // namespace

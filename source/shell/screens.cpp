// Front-end and level-end screens: logo, intro, title screen, loading screen, statistics, bonus screen, credits.
//
// Each screen runs its own loop on the main thread: events on every pass, one tic whenever the 120 Hz clock has
// moved 3 counts past ototalclock, a frame presented with nextpage. Every wait for the player ends at once when
// the game is quitting, and a run without a window (nobody to press a key) passes the waits after a while, so
// that a run which ends or finishes a level never hangs here.
#include "screens.h"

#include "anim.h"
#include "border.h"
#include "cmdline.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "menus.h"
#include "net.h"
#include "palette.h"
#include "player.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mmulti.h"
#include "osd.h"
#include "tiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------------------
// Pictures, sounds and waits

#define TITLE_SCREEN_PIC 2324
#define LOGO_PIC         2325
#define STAT_SCREEN_PIC  5114
#define BONUS_SCREEN_PIC 5120
#define CREDITS_PIC_1    5111
#define CREDITS_PIC_2    5118

#define SND_BONUS_PUNCH   263
#define SND_BONUS_KICK    262
#define SND_BONUS_GRAB    478
#define SND_END_SONG      433  // its name is the end-of-level song
#define SND_CREDITS_START 614
#define SND_NO_CREDITS    366

// Whole screen from the top-left corner, scaled from 320 x 200, opaque.
#define FULLSCREEN_ORIENT (2 | 8 | 16 | 64)
// Lacks the corner and opaque bits of FULLSCREEN_ORIENT, so a picture is placed about its own
// centre and its transparent texels let the background show through.
#define SCREEN_ORIENT     (2 | 8)

// Milliseconds that waitends allows in a run without a window. Each wait takes its own start time,
// so a screen with two waits, as StatScreen has, can last about twice this long.
int32_t ScreenWaitLimitMs = 3000;
// Called on every pass of waitends when set, between the events and the quit test, so a hook that
// sets QuitFlag ends the wait in that same pass.
void (*ScreenWaitHook)(void) = nullptr;
// Called at the end of each pass of MenuLevel's loop when set, also on passes that drew nothing.
void (*MenuLevelHook)(void) = nullptr;

static void fullscreenpic(int32_t pic, int32_t shade)
{
    rotatesprite(0, 0, 65536, 0, (int16_t)pic, (int8_t)shade, 0, FULLSCREEN_ORIENT, 0, 0, xdim - 1, ydim - 1);
}

// Centres in the 320-wide coordinate space, whatever the real resolution: a text 100 wide starts
// at x = 110. A text wider than 320 gets a negative x and runs off both sides.
static void centredtext(int32_t y, const char *text, int16_t shade, int16_t pal)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(text, &w, &h);
    MNU_DrawString((int16_t)((320 - w) / 2), (int16_t)y, text, shade, pal);
}

// Events of one pass; true when the wait must end: the game is quitting, or nobody can answer it.
static bool waitends(uint64_t started)
{
    // Events come first so that a quit request arriving in this pass is already seen by the test
    // below and copied into QuitFlag, which outer loops and callers look at.
    handleevents();
    if (ScreenWaitHook) ScreenWaitHook();
    if (quitevent) QuitFlag = 1;
    if (QuitFlag) return true;
    // With a window the time never ends a wait. Without one, a wait started at 10000 ms under a
    // limit of 3000 ends at 13000.
    return videowindowless() && getticks() - started >= (uint64_t)ScreenWaitLimitMs;
}

static bool spaceorenter(void) { return KB_KeyPressed(sc_Space) || KB_KeyPressed(sc_Return); }

static bool anykeydown(void)
{
    // Only the first 128 entries are looked at, so a key reported at 128 or above does not count
    // as a key press here.
    for (int32_t i = 0; i < 128; i++)
        if (keystatus[i]) return true;
    return false;
}

// A sound without position; its voice, or 0.
static int32_t flatsound(int32_t num)
{
    int32_t x = 0, y = 0, z = 0;
    return PlaySound(num, &x, &y, &z, 0);
}

// Waits until the voice has ended, at most as long as its sample lasts.
static void waitforvoice(int32_t voice, int32_t num)
{
    if (voice <= 0) return;
    // The deadline keeps the wait finite even if the voice goes on being reported as active.
    // ScreenWaitLimitMs plays no part here, so a run without a window waits for the sample too.
    const uint64_t end = getticks() + VoiceMilliseconds(num);
    while (FX_SoundActive(voice) && getticks() < end) {
        handleevents();
        if (quitevent) QuitFlag = 1;
        if (QuitFlag) return;
        usleep(1000);
    }
}

// The title of the level that was played: the user map's name, else the table's.
static const char *leveltitle(int32_t level)
{
    if (UserMapName[0]) return UserMapName;
    // Keeps the index inside LevelInfo for any level number; together with the fallback to an
    // empty text, callers can print the result without testing it.
    level = std::clamp<int32_t>(level, 0, MAX_LEVELS - 1);
    return LevelInfo[level].Description ? LevelInfo[level].Description : "";
}

static void endsong(void)
{
    if (!gs.MusicOn) return;
    const char *name = voc[SND_END_SONG].name;
    PlaySong(name, 3, 1, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Backgrounds

void DrawMenuLevelScreen(void)
{
    // Drops the permanent sprites queued earlier, which the engine would otherwise go on drawing
    // over the new background.
    flushperms();
    fullscreenpic(TITLE_SCREEN_PIC, 20);
}

void DrawLoadLevelScreen(void)
{
    flushperms();
    fullscreenpic(TITLE_SCREEN_PIC, 20);
}

void DrawStatScreen(void)
{
    flushperms();
    fullscreenpic(STAT_SCREEN_PIC, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Logo, intro and the title screen

void GameIntro(void)
{
    // While a demo is playing, neither the opening screens nor the title screen is run.
    if (DemoPlaying) return;
    // A user map starts at once outside a network game; in one it starts at once too when there is no window,
    // since nobody could start the game from the title screen.
    if (UserMapName[0] && (!CommEnabled || videowindowless())) return;
    // Set before any screen runs, so every way through the title screen starts from level 1; the
    // early returns above leave Level as it was.
    Level = 1;
    // An automatic network game skips logo and intro and goes straight to MenuLevel, which starts
    // the game by itself. QuitFlag is tested after each screen because quitting only ends that
    // screen's own loop.
    if (!AutoNet) {
        LogoLevel();
        if (QuitFlag) return;
        IntroAnimLevel();
        if (QuitFlag) return;
    }
    MenuLevel();
}

void LogoLevel(void)
{
    // A lookup of 32 shades by 256 colours in which each colour maps to itself: the cast wraps, so
    // entry 300 holds 44, colour 44 of the second shade row. The logo's colours thus reach its own
    // palette unchanged.
    static uint8_t identity[256 * 32];
    for (size_t i = 0; i < sizeof(identity); i++) identity[i] = (uint8_t)i;
    // The game's table is kept here and put back after the loop. Every way out of the loop must
    // therefore be a break: a return in between would leave the whole game drawing with the
    // identity table.
    uint8_t *const lookup = palookup[0];
    palookup[0] = identity;

    std::snprintf(LevelSong, sizeof(LevelSong), "theme.mid");
    PlaySong(LevelSong, RedBookSong[0], 1, 1);
    LoadAnm(0);

    const int32_t fil = kopen4load("vellmark.pal", 0);
    if (fil >= 0) {
        uint8_t pal[768];
        // Only a complete palette, 256 colours of three bytes, is applied; with a missing or short
        // file the current palette stays in use.
        if (kread(fil, pal, sizeof(pal)) == (int32_t)sizeof(pal)) setbrightness((uint8_t)gs.Brightness, pal, 2);
        kclose(fil);
    }

    // A still picture: drawn when the logo comes up and again four times a second (the console may have been
    // drawn over it), sleeping in between.
    int32_t drawnat = totalclock - 30;
    for (;;) {
        handleevents();
        if (quitevent) {
            QuitFlag = 1;
            break;
        }
        // Thirty counts of the 120 Hz clock are a quarter of a second. Since drawnat starts 30
        // counts in the past, the first pass draws at once.
        if (totalclock - drawnat >= 30) {
            drawnat = totalclock;
            fullscreenpic(LOGO_PIC, 0);
            nextpage();
        }
        // 600 counts are five seconds on the clock, which is not set to zero in this function. The
        // test follows the drawing, so even a key already held on entry lets one frame through.
        if (totalclock > 600 || anykeydown()) break;
        sleepuntilclock(totalclock + 3, 25); // a tic: keys are looked at forty times a second
    }

    // The logo is cleared from the screen before the game's palette returns; the other order would
    // show it for a moment in the wrong colours.
    palookup[0] = lookup;
    clearview(0);
    nextpage();
    setbrightness((uint8_t)gs.Brightness, palette_data, 2);
}

void IntroAnimLevel(void) { playanm(ANIM_INTRO); }

// The screen behind the network start: the background and, in a network game, the waiting lines.
static void menulevelbackground(void)
{
    DrawMenuLevelScreen();
    if (CommEnabled) {
        centredtext(170, "Lo Tsurin is waiting for other players...", 1, 16);
        centredtext(180, "They are afraid!", 1, 16);
    }
}

void MenuLevel(void)
{
    if (gs.MusicOn) PlaySong(nullptr, RedBookSong[0], 1, 0);

    // The automatic start shows one frame, meets the other players, starts the game and meets them
    // again, without entering the menu loop. FirstTimeIntoGame is set only for the duration of
    // MNU_StartNetGame.
    if (AutoNet) {
        DrawMenuLevelScreen();
        if (CommEnabled) {
            centredtext(170, "Lo Tsurin is waiting for other players...", 1, 16);
            centredtext(180, "They are afraid!", 1, 16);
        }
        nextpage();
        waitforeverybody();
        FirstTimeIntoGame = 1;
        MNU_StartNetGame();
        FirstTimeIntoGame = 0;
        waitforeverybody();
        ExitLevel = FinishedLevel = UsingMenus = InMenuLevel = 0;
        BorderAdjust = 1;
        return;
    }

    // Demos run instead of the title screen only outside a network game and when at least one demo
    // is named. FinishAnim holds them back after an episode's end; it is cleared further down, so
    // a later visit can start them again.
    if (!CommEnabled && !FinishAnim && !NoDemoStartup && DemoName[0][0]) {
        DemoMode = 1;
        DemoPlaying = 1;
        return;
    }

    DemoMode = DemoPlaying = 0;
    clearview(0);
    ExitLevel = 0;
    InMenuLevel = 1;
    ready2send = 0;
    // Both clocks go to zero together, so the first tic of the loop falls due at count 3 and no
    // time from before the screen is caught up.
    totalclock = ototalclock = 0;
    menulevelbackground();
    // The frame is presented before waiting for the others, so that the waiting lines are visible
    // during the wait.
    nextpage();
    waitforeverybody();
    // The title screen has no view to resize: the screen-size keys and slider change the setting only.
    BorderAdjust = 0;
    KB_ClearKeysDown();
    FinishAnim = 0;

    while (!ExitLevel && !QuitFlag) {
        handleevents();
        OSD_DispatchQueued();
        if (quitevent) QuitFlag = 1;

        // The screen changes only with a tic (the menus take their keys on the tic): passes in between sleep.
        bool tic = false;
        if (totalclock >= ototalclock + 3) {
            // Advances by one tic instead of jumping to totalclock, so a late pass is made up one
            // tic per pass: with the clock at 12 and ototalclock at 0, four passes in a row run a
            // tic.
            ototalclock += 3;
            MNU_CheckForMenusAnyKey();
            if (CommEnabled) getpackets();
            tic = true;
        }
        if (CommEnabled) {
            // Leaving is told to the other players before the loop ends, so they need not wait for
            // a player who has gone.
            if (MultiPlayQuitFlag) {
                QuitFlag = 1;
                const uint8_t packet = PACKET_TYPE_MENU_LEVEL_QUIT;
                netbroadcastpacket(&packet, 1);
                break;
            }
            // Holds a player's number or -1; resetting it after the call makes each departure
            // handled once.
            if (PlayerQuitMenuLevel >= 0) {
                MenuCommPlayerQuit(PlayerQuitMenuLevel);
                PlayerQuitMenuLevel = -1;
            }
        }
        // With neither a menu nor the console open, an Escape press is simulated and the menus
        // look at it at once, so the title screen does not stay without a menu. The key is cleared
        // again after the loop.
        if (!UsingMenus && !ConPanel) {
            keystatus[sc_Escape] = 1;
            MNU_CheckForMenusAnyKey();
        }

        if (tic) {
            totalclocklock = totalclock;
            menulevelbackground();
            MNU_DrawMenu();
            nextpage();
        } else {
            sleepuntilclock(ototalclock + 3, 25);
        }
        if (MenuLevelHook) MenuLevelHook();
    }
    // ExitLevel was the signal to leave the loop; it is cleared so that it is not taken for a
    // request to leave the level that follows.
    ExitLevel = 0;

    BorderAdjust = 1;
    KB_ClearKeyDown(sc_Escape);
    KB_ClearKeysDown();
    UsingMenus = InMenuLevel = 0;
    clearview(0);
}

void LoadingLevelScreen(void)
{
    DrawLoadLevelScreen();
    centredtext(170, DemoMode ? "DEMO" : "ENTERING", 1, 16);
    centredtext(180, leveltitle(Level), 1, 16);
    nextpage();
}

// ---------------------------------------------------------------------------------------------------------------
// Deathmatch totals

static bool teammates(int32_t a, int32_t b)
{
    // A player counts as his own teammate even without team play; this is what makes StatKills
    // subtract suicides.
    if (a == b) return true;
    if (!gNet.TeamPlay) return false;
    const int16_t sa = Player[a].PlayerSprite, sb = Player[b].PlayerSprite;
    // Teams are told apart by the palette of the players' sprites. A player without a sprite
    // belongs to no team, and the test on the indices must come before sprite[] is read.
    return sa >= 0 && sb >= 0 && sprite[sa].pal == sprite[sb].pal;
}

// Adds up the player's row of KilledPlayer, with suicides and killed teammates counting against
// him. With one suicide, four kills of an opponent and two of a teammate the result is -1 + 4 - 2
// = 1, so it can also be negative.
int32_t StatKills(int32_t p)
{
    int32_t kills = 0;
    for (int32_t n = 0; n < OrigCommPlayers && n < MAX_SW_PLAYERS; n++) {
        const int32_t k = Player[p].KilledPlayer[n];
        kills += teammates(p, n) ? -k : k;
    }
    return kills;
}

// Adds up a column instead of a row: the first index is the killer, the second the victim.
// Suicides and deaths by teammates count like all others, so the deaths need not match the totals
// of StatKills.
int32_t StatDeaths(int32_t n)
{
    int32_t deaths = 0;
    for (int32_t p = 0; p < OrigCommPlayers && p < MAX_SW_PLAYERS; p++) deaths += Player[p].KilledPlayer[n];
    return deaths;
}

static void drawtotals(PlayerRec *pp)
{
    char text[64];
    DrawStatScreen();
    centredtext(68, "MULTIPLAYER TOTALS", 0, 0);
    centredtext(189, "PRESS SPACE BAR TO CONTINUE", 0, 0);
    DisplayMiniBarSmString(pp, 20, 85, 0, "  NAME         1     2     3     4     5     6     7    8     KILLS");

    const int32_t players = std::clamp<int32_t>(OrigCommPlayers, 0, MAX_SW_PLAYERS);
    int32_t y = 99;
    // y is left one row below the last player for the DEATHS line: four players take rows 99 to
    // 126 and the deaths go to 135.
    for (int32_t p = 0; p < players; p++, y += 9) {
        const int16_t s = Player[p].PlayerSprite;
        const int16_t pal = s >= 0 ? sprite[s].pal : 0;
        std::snprintf(text, sizeof(text), "%d", p + 1);
        DisplayMiniBarSmString(pp, 20, (int16_t)y, 0, text);
        // Drawn from the same x as the number above; the two leading spaces leave room for it, so
        // that number and name can have different palettes.
        std::snprintf(text, sizeof(text), "  %-13s", Player[p].PlayerName);
        DisplayMiniBarSmString(pp, 20, (int16_t)y, pal, text);
        for (int32_t n = 0; n < players; n++) {
            std::snprintf(text, sizeof(text), "%d", Player[p].KilledPlayer[n]);
            // The columns must keep the spacing of the heading: the third player's stands at 80 +
            // 24 * 2 = 128. Palette 20 marks the cells that StatKills subtracts.
            DisplayMiniBarSmString(pp, (int16_t)(80 + 24 * n), (int16_t)y, teammates(p, n) ? 20 : 0, text);
        }
        std::snprintf(text, sizeof(text), "%d", StatKills(p));
        DisplayMiniBarSmString(pp, 280, (int16_t)y, 0, text);
    }
    DisplayMiniBarSmString(pp, 20, (int16_t)y, 0, "   DEATHS");
    for (int32_t n = 0; n < players; n++) {
        std::snprintf(text, sizeof(text), "%d", StatDeaths(n));
        DisplayMiniBarSmString(pp, (int16_t)(80 + 24 * n), (int16_t)y, 0, text);
    }
}

// Chooses the screen that follows a level: the episode's end when FinishAnim is set, the bonus
// screen for a finished level outside deathmatch, nothing for an unfinished one, and the totals
// for deathmatch.
void StatScreen(PlayerRec *pp)
{
    ResetPalette(pp);
    COVER_SetReverb(0);
    StopSound();

    if (FinishAnim) {
        EndGameSequence();
        return;
    }
    if (gNet.GameType != MULTI_GAME_COMMBAT) {
        if (FinishedLevel) BonusScreen(pp);
        return;
    }

    drawtotals(pp);
    nextpage();

    // Keys still held from play must be released first, or they would dismiss the totals at once.
    // The start time is taken anew for the second wait, which gets the full limit again.
    uint64_t started = getticks();
    while (anykeydown() && !waitends(started)) usleep(1000);
    KB_ClearKeyDown(sc_Space);
    KB_ClearKeyDown(sc_Return);
    endsong();
    started = getticks();
    while (!QuitFlag && !spaceorenter()) {
        if (waitends(started)) break;
        ScreenCaptureKeys();
        usleep(1000);
    }
    StopSound();
    Terminate3DSounds();
}

// ---------------------------------------------------------------------------------------------------------------
// The bonus screen and its fighter

// The fighter's blows are heard where the local player stands.
static void bonussound(int32_t num)
{
    PlayerRec *pp = &Player[myconnectindex];
    PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
}
// The parameter is there only to fit the Animator signature; gStateControl passes 0, since no
// sprite is behind these states.
static int BonusPunchSound(int16_t)
{
    bonussound(SND_BONUS_PUNCH);
    return 0;
}
static int BonusKickSound(int16_t)
{
    bonussound(SND_BONUS_KICK);
    return 0;
}
static int BonusGrabSound(int16_t)
{
    bonussound(SND_BONUS_GRAB);
    return 0;
}

// Lengths in counts of the 120 Hz clock, not in tics of three counts: the hold of 90 lasts three
// quarters of a second.
#define BONUS_REST_TICS  50
#define BONUS_PUNCH_TICS 8
#define BONUS_KICK_TICS  8
#define BONUS_GRAB_TICS  20
#define BONUS_HOLD_TICS  90

// The idle loop runs 5121, 5122, 5123, 5122 and starts over. No entry leads to itself, which is
// what tells it from a finished blow; resting() depends on the array having four entries.
const StateRec s_BonusRest[4] = {
    {5121, BONUS_REST_TICS, nullptr, &s_BonusRest[1]},
    {5122, BONUS_REST_TICS, nullptr, &s_BonusRest[2]},
    {5123, BONUS_REST_TICS, nullptr, &s_BonusRest[3]},
    {5122, BONUS_REST_TICS, nullptr, &s_BonusRest[0]},
};

// A chain's steps: pictures first..last at the given tics, each leading to the next entry.
#define STEP(pic, tics, chain, next)                                                                                   \
    {                                                                                                                  \
        pic, tics, nullptr, &chain[next]                                                                               \
    }
// Takes no time and its picture 0 is never meant to be shown: gStateControl calls the function and
// moves on in the same step. It passes only one such entry per change, so a picture step must
// follow.
#define SOUNDSTEP(fn, chain, next)                                                                                     \
    {                                                                                                                  \
        0, SF_QUICK_CALL, fn, &chain[next]                                                                             \
    }

// The last entry leads to itself, which BonusScreen takes as the end of the blow. It is reached
// after 13 pictures of 8 counts and the hold of 90, at 194 counts or about 1.6 seconds.
const StateRec s_BonusPunch[16] = {
    STEP(5121, BONUS_PUNCH_TICS, s_BonusPunch, 1),  STEP(5122, BONUS_PUNCH_TICS, s_BonusPunch, 2),
    STEP(5123, BONUS_PUNCH_TICS, s_BonusPunch, 3),  SOUNDSTEP(BonusPunchSound, s_BonusPunch, 4),
    STEP(5124, BONUS_PUNCH_TICS, s_BonusPunch, 5),  STEP(5125, BONUS_PUNCH_TICS, s_BonusPunch, 6),
    STEP(5126, BONUS_PUNCH_TICS, s_BonusPunch, 7),  STEP(5127, BONUS_PUNCH_TICS, s_BonusPunch, 8),
    STEP(5128, BONUS_PUNCH_TICS, s_BonusPunch, 9),  STEP(5129, BONUS_PUNCH_TICS, s_BonusPunch, 10),
    STEP(5130, BONUS_PUNCH_TICS, s_BonusPunch, 11), STEP(5131, BONUS_PUNCH_TICS, s_BonusPunch, 12),
    STEP(5132, BONUS_PUNCH_TICS, s_BonusPunch, 13), STEP(5133, BONUS_PUNCH_TICS, s_BonusPunch, 14),
    STEP(5135, BONUS_HOLD_TICS, s_BonusPunch, 15),  STEP(5135, BONUS_PUNCH_TICS, s_BonusPunch, 15),
};

const StateRec s_BonusKick[16] = {
    STEP(5136, BONUS_KICK_TICS, s_BonusKick, 1),  STEP(5137, BONUS_KICK_TICS, s_BonusKick, 2),
    STEP(5138, BONUS_KICK_TICS, s_BonusKick, 3),  SOUNDSTEP(BonusKickSound, s_BonusKick, 4),
    STEP(5139, BONUS_KICK_TICS, s_BonusKick, 5),  STEP(5140, BONUS_KICK_TICS, s_BonusKick, 6),
    STEP(5141, BONUS_KICK_TICS, s_BonusKick, 7),  STEP(5142, BONUS_KICK_TICS, s_BonusKick, 8),
    STEP(5143, BONUS_KICK_TICS, s_BonusKick, 9),  STEP(5144, BONUS_KICK_TICS, s_BonusKick, 10),
    STEP(5145, BONUS_KICK_TICS, s_BonusKick, 11), STEP(5146, BONUS_KICK_TICS, s_BonusKick, 12),
    STEP(5147, BONUS_KICK_TICS, s_BonusKick, 13), STEP(5148, BONUS_KICK_TICS, s_BonusKick, 14),
    STEP(5150, BONUS_HOLD_TICS, s_BonusKick, 15), STEP(5150, BONUS_KICK_TICS, s_BonusKick, 15),
};

const StateRec s_BonusGrab[12] = {
    STEP(5151, BONUS_GRAB_TICS, s_BonusGrab, 1),  STEP(5152, BONUS_GRAB_TICS, s_BonusGrab, 2),
    STEP(5153, BONUS_GRAB_TICS, s_BonusGrab, 3),  SOUNDSTEP(BonusGrabSound, s_BonusGrab, 4),
    STEP(5154, BONUS_GRAB_TICS, s_BonusGrab, 5),  STEP(5155, BONUS_GRAB_TICS, s_BonusGrab, 6),
    STEP(5156, BONUS_GRAB_TICS, s_BonusGrab, 7),  STEP(5157, BONUS_GRAB_TICS, s_BonusGrab, 8),
    STEP(5158, BONUS_GRAB_TICS, s_BonusGrab, 9),  STEP(5159, BONUS_GRAB_TICS, s_BonusGrab, 10),
    STEP(5160, BONUS_HOLD_TICS, s_BonusGrab, 11), STEP(5160, BONUS_GRAB_TICS, s_BonusGrab, 11),
};

#undef STEP
#undef SOUNDSTEP

// Advances a chain by one tic of three counts and carries over what is left, so lengths that are
// not multiples of three hold on average: pictures of 8 counts last 3, 3 and 2 tics, 24 counts in
// all. Called once per tic, with tics kept by the caller between calls.
void gStateControl(const StateRec **State, int32_t *tics)
{
    *tics += 3;
    for (;;) {
        const int32_t length = (int32_t)((*State)->Tics & 0xFFFF);
        // A state without time of its own would hold the chain for ever.
        if (length <= 0 || *tics < length) break;
        *tics -= length;
        *State = (*State)->Next;
        // A quick call is run once on the way through, and the loop then compares the remaining
        // counts with the length of the state behind it.
        if ((*State)->Tics & SF_QUICK_CALL) {
            if ((*State)->Animator) (*State)->Animator(0);
            *State = (*State)->Next;
        }
    }
    if ((*State)->Animator) (*State)->Animator(0);
}

static bool resting(const StateRec *s) { return s >= s_BonusRest && s < s_BonusRest + 4; }

static void drawbonus(PlayerRec *pp, const StateRec *state)
{
    (void)pp;
    char text[96];
    fullscreenpic(BONUS_SCREEN_PIC, 0);
    const int32_t level = std::max<int32_t>(PlayingLevel, 1);
    centredtext(20, leveltitle(level), 1, 19);
    centredtext(30, "Completed", 1, 19);
    rotatesprite(158 << 16, 86 << 16, 65536, 0, state->Pic, 0, 0, SCREEN_ORIENT, 0, 0, xdim - 1, ydim - 1);

    // PlayClock counts at 120 a second: 9000 gives 75 seconds, printed as 1 : 15.
    const int32_t seconds = PlayClock / 120;
    std::snprintf(text, sizeof(text), "Your Time:  %2d : %02d", seconds / 60, seconds % 60);
    MNU_DrawString(60, 50, text, 1, 16);

    // Best and par times exist only for levels of the table. For a user map both lines are left
    // out and secrets and kills move up from 110 and 130 to 70 and 90.
    const bool tablelevel = !UserMapName[0] && level < MAX_LEVELS;
    int32_t y = 70;
    if (tablelevel) {
        std::snprintf(text, sizeof(text), "Tevoria Best Time:  %s",
                      LevelInfo[level].BestTime ? LevelInfo[level].BestTime : "");
        MNU_DrawString(40, 70, text, 1, 16);
        std::snprintf(text, sizeof(text), "Par Time:  %s", LevelInfo[level].ParTime ? LevelInfo[level].ParTime : "");
        MNU_DrawString(40, 90, text, 1, 16);
        y = 110;
    }
    std::snprintf(text, sizeof(text), "Secrets:  %d / %d", Player[0].SecretsFound, LevelSecrets);
    MNU_DrawString(60, (int16_t)y, text, 1, 16);
    std::snprintf(text, sizeof(text), "Kills:  %d / %d", Player[0].Kills, TotalKillable);
    MNU_DrawString(60, (int16_t)(y + 20), text, 1, 16);
    centredtext(185, "Press SPACE to continue", 1, 19);
}

// The fighter idles until Space or Enter starts a random blow, and the screen closes when that
// blow has run out, not at the key press itself. Quitting, or the time limit without a window,
// closes it at any point.
void BonusScreen(PlayerRec *pp)
{
    if (Level < 0) Level = 0;
    clearview(0);
    nextpage();
    KB_ClearKeysDown();
    totalclock = ototalclock = 0;
    endsong();

    const StateRec *state = s_BonusRest;
    int32_t tics = 0;
    // EndGameSequence has faded the screen out, so a first frame is put up before fading in; after
    // an ordinary level this is skipped.
    if (FinishAnim) {
        drawbonus(pp, state);
        nextpage();
        FadeIn(0, 0);
    }

    const uint64_t started = getticks();
    bool chose = false;
    while (!waitends(started)) {
        if (totalclock < ototalclock + 3) {
            usleep(1000);
            continue;
        }
        ototalclock += 3;
        // Keys count only while the fighter is idle; a blow under way cannot be restarted by
        // holding the key.
        if (spaceorenter() && resting(state)) {
            static const StateRec *const actions[3] = {s_BonusPunch, s_BonusKick, s_BonusGrab};
            state = actions[StdRandomRange(3)];
            // The counts left from the idle picture are dropped, so that the blow's first picture
            // does not start with part of its time used up.
            tics = 0;
            chose = true;
        }
        gStateControl(&state, &tics);
        drawbonus(pp, state);
        nextpage();
        ScreenCaptureKeys();
        // Tested after the frame is presented, so the last picture is on the screen when the loop
        // ends.
        if (chose && state->Next == state) break;
    }
    StopSound();
    Terminate3DSounds();
}

// ---------------------------------------------------------------------------------------------------------------
// The end of an episode

void EndGameSequence(void)
{
    // A run asked to end after so many tics ends, even when its last level was an episode's end.
    const bool ending = QuitFlag && EndTics > 0;
    FadeOut(0, 5);
    // Under either lock the sumo animation is passed over; the bonus screen and the rest still
    // follow.
    const bool locked = gs.ParentalLock || Global_PLock;
    if (!(FinishAnim == ANIM_SUMO && locked)) playanm(FinishAnim);

    BonusScreen(&Player[myconnectindex]);
    ExitLevel = 0;
    // Sets QuitFlag afresh: a value set during the animation or the bonus screen survives only if
    // the run was to end by its tic limit, noted before the fade, or a real quit request is
    // pending.
    QuitFlag = ending || quitevent ? 1 : 0;
    // Otherwise the next MenuLevel would start another network game by itself instead of showing
    // the title screen.
    AutoNet = 0;
    if (FinishAnim == ANIM_MURGON && !QuitFlag) CreditsLevel();

    // Levels 4 and 20 lead to 0 instead of a next level; any other moves on by one, as 5 to 6.
    Level = (Level == 4 || Level == 20) ? 0 : (int16_t)(Level + 1);
}

void CreditsLevel(void)
{
    clearview(0);
    nextpage();
    // The opening sound is heard to its end before any music is tried.
    waitforvoice(flatsound(SND_CREDITS_START), SND_CREDITS_START);

    // Track 2 is tried only when track 14 does not start. If neither does, a sound takes the place
    // of the credits, since the loop below runs only as long as a song plays.
    if (!PlaySong(nullptr, 14, 0, 1) && !PlaySong(nullptr, 2, 0, 1)) {
        waitforvoice(flatsound(SND_NO_CREDITS), SND_NO_CREDITS);
        return;
    }

    KB_ClearKeysDown();
    totalclock = ototalclock = 0;
    int32_t count = 0, pic = CREDITS_PIC_1;
    const uint64_t started = getticks();
    while (!waitends(started)) {
        if (!SongIsPlaying() || KB_KeyPressed(sc_Escape)) break;
        if (totalclock < ototalclock + 3) {
            usleep(1000);
            continue;
        }
        ototalclock += 3;
        count += 3;
        // The two pictures alternate every 960 counts, eight seconds each, and at 1920 the cycle
        // starts over with the first.
        if (count >= 1920) {
            count = 0;
            pic = CREDITS_PIC_1;
        } else if (count >= 960) {
            pic = CREDITS_PIC_2;
        }
        fullscreenpic(pic, 0);
        nextpage();
    }
    KB_ClearKeysDown();
    StopSong();
}

// Screen text on the sample data set's fonts, headless: measuring, drawing against the tiles placed by hand, the
// info lines and painters as panel sprites, the quote queues and an inspection frame of every font, both queues and
// a tint, written to the test output folder as "text_fonts.png" for a person to look at.
#include <gtest/gtest.h>

#include "border.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "menus.h"
#include "panel.h"
#include "palette.h"
#include "player.h"
#include "predict.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "mmulti.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each base is chosen so that base plus character code gives the tile. The first printable
// character, '!' (33), lands on 2930 in the small font and 4608 in the menu font, and '0' (48)
// lands on 3636 in the digit font.
constexpr int MENU = 4575, SMALL = 2897, DIGIT = 3588;

std::vector<uint8_t> frame()
{
    // The copy holds palette indices, not colours, so a tint alone does not change it. Rows are
    // copied one by one because a row of the frame buffer takes bytesperline bytes, which need not
    // equal xdim, and the buffer is read only between begindrawing and enddrawing.
    std::vector<uint8_t> v((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&v[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    return v;
}

// Colour 0 is the background that lit() does not count, so a blank frame has a count of 0.
void blank() { clearview(0); }

void savepng(const std::vector<uint8_t> &pix, const std::string &name)
{
    fixtures::PngImage png;
    png.w = xdim;
    png.h = ydim;
    png.ctype = 3;
    png.samples.assign(pix.begin(), pix.end());
    // The palette is read when the file is written, so the same pixels saved before and after a
    // tint give two different pictures.
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// Comparing two frames proves nothing if both are empty, so tests use this count to show that the
// expected frame has something in it.
int lit(const std::vector<uint8_t> &f)
{
    int n = 0;
    for (uint8_t c : f) n += c != 0;
    return n;
}

// One tile placed by hand as the fonts are drawn: top-left at (x, y) of the 320 x 200 screen.
void place(int x, int y, int pic, int shade, int pal, int orientation)
{
    // Positions are 16.16 fixed point and 65536 is a scale of 1. Bit 16 makes (x, y) the top-left
    // corner instead of the tile's centre, so callers may pass 10 or 26 with the same result.
    rotatesprite(x << 16, y << 16, 65536, 0, (int16_t)pic, (int8_t)shade, (uint8_t)pal, (uint8_t)(orientation | 16), 0,
                 0, xdim - 1, ydim - 1);
}

std::vector<PanelSpriteRec *> listof(PlayerRec *pp)
{
    std::vector<PanelSpriteRec *> v;
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    // The list is circular with its head inside the player record, so the walk ends on coming back
    // to the head. A null Next is a head still zeroed by SetUp's memset, and it counts as an empty
    // list.
    if (!head->Next) return v;
    for (PanelSpriteRec *p = reinterpret_cast<PanelSpriteRec *>(head->Next);
         p != reinterpret_cast<const PanelSpriteRec *>(head); p = p->NextSprite)
        v.push_back(p);
    return v;
}

// The pictures and positions of a player's panel sprites, in list order.
struct Piece {
    int pic, x, y;
    // The equality and the stream operator below let the test macros compare whole vectors of
    // pieces and print the ones that differ.
    bool operator==(const Piece &o) const { return pic == o.pic && x == o.x && y == o.y; }
};
std::ostream &operator<<(std::ostream &o, const Piece &p)
{
    return o << "{" << p.pic << " at " << p.x << "," << p.y << "}";
}
// Among equal priorities the newest sprite comes first, so a string reads backwards here: its
// first character is the last piece. Tests either index from the end or reverse the result before
// comparing.
std::vector<Piece> pieces(PlayerRec *pp)
{
    std::vector<Piece> v;
    for (PanelSpriteRec *p : listof(pp)) v.push_back({p->FixedPic, PanelX(p), PanelY(p)});
    return v;
}

// The tests work on the engine's and the game's global state, so SetUp puts back what they share
// before each one. State that SetUp does not touch, such as UsingMenus, CommEnabled or a sprite's
// palette, must be restored by the test that changes it.
class Text : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];

    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        // The lists are emptied before the memset, which wipes the list heads; done the other way
        // round, the sprites still linked there could no longer be reached.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        // Zero would be a valid sprite index, so -1 marks a player without a sprite.
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        // The player chain is a single entry: player 0 is local, viewed and first, and the -1 in
        // connectpoint2 ends the walk.
        myconnectindex = screenpeek = 0;
        connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        dimensionmode = 3;
        PanelUpdateMode = 1;
        gs.Messages = 1;
        gs.BorderNum = 2;
        gs.Brightness = 0;
        ConPanel = 0;
        MessageInputMode = ConInputMode = 0;
        MenuTextShade = 0;
        std::memset(user_quote, 0, sizeof(user_quote));
        std::memset(user_quote_time, 0, sizeof(user_quote_time));
        std::memset(con_quote, 0, sizeof(con_quote));
        setbrightness(0, palette, 0);
        // The tint tests take palette_data as the untinted reference, so it must hold the same
        // bytes that were just handed to setbrightness.
        std::memcpy(palette_data, palette, sizeof(palette_data));
        // The test framework makes a new fixture object for each test, so the flag is static to
        // have the remaps built once per process.
        static bool remaps = false;
        if (!remaps) InitPalette();  // the text palettes 16..30
        remaps = true;
    }
    void TearDown() override
    {
        for (PlayerRec &p : Player) pClearSpriteList(&p);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Fonts of the sample data set

TEST_F(Text, EveryFontTileIsThereAndAFontHasOneHeight)
{
    // The ranges follow from the character codes: large letters start at 3641 + 'A' = 3706, and
    // the menu font runs from 4575 + 33 = 4608 to 4575 + 126 = 4701.
    struct Font {
        const char *name;
        int first, last;
    } fonts[] = {{"small", 2930, 3023},         {"summary", 3600, 3635},      {"digit", 3636, 3645},
                 {"large letters", 3706, 3731}, {"large digits", 3732, 3741}, {"menu", 4608, 4701}};
    for (const Font &f : fonts)
        for (int t = f.first; t <= f.last; t++) {
            EXPECT_GT(tilesizx[t], 0) << f.name << " " << t;
            EXPECT_EQ(tilesizy[t], tilesizy[f.first]) << f.name << " " << t;
        }
    // Status-bar use advances the small font by 4: its plain capitals and digits fit.
    for (const char *c = "ABCDEFGHIJKLOPQRSTUVXYZ0123456789"; *c; c++) EXPECT_LE(tilesizx[SMALL + *c], 4) << *c;
    // Tile 5119 is the console panel's background and has to span the 320 units of the screen's
    // width.
    EXPECT_GE(tilesizx[5119], 320);
}

// ---------------------------------------------------------------------------------------------------------------
// Measuring and drawing

// Width by the advances the fonts give, height the larger of the passed and the tallest.
TEST_F(Text, Measuring)
{
    // The large font has separate runs for letters and digits: 'A' is 3641 + 65 = 3706, while '0'
    // is 3732, which makes '1' 3733.
    const int lA = tilesizx[3641 + 'A'], l1 = tilesizx[3733], mA = tilesizx[MENU + 'A'], mb = tilesizx[MENU + 'b'];
    const int sA = tilesizx[SMALL + 'A'];
    // Menu and small text advance by the tile's width, with 4 for a space; large text adds 1 after
    // each character and takes 10 for a space. In "a-!1" the small letter is measured as a
    // capital, and the two signs add nothing, leaving lA + 1 + l1 + 1.
    struct Case {
        const char *what;
        void (*measure)(const char *, int16_t *, int16_t *);
        const char *text;
        int16_t hin;
        int w, h;
    } cases[] = {
        {"empty", MNU_MeasureString, "", 7, 0, 7},
        {"empty large", MNU_MeasureStringLarge, "", 3, 0, 3},
        {"menu", MNU_MeasureString, "Ab", 0, mA + mb, tilesizy[MENU + 'A']},
        {"menu space", MNU_MeasureString, "A A", 0, mA + 4 + mA, tilesizy[MENU + 'A']},
        {"a taller height passed in stays", MNU_MeasureString, "A", 40, mA, 40},
        {"character above 126 ends it", MNU_MeasureString, "A\x80Z", 0, mA, tilesizy[MENU + 'A']},
        {"control character ends it", MNU_MeasureString, "A\tZ", 0, mA, tilesizy[MENU + 'A']},
        {"^ text in the large font", MNU_MeasureString, "^A1", 0, lA + 1 + l1 + 1, tilesizy[3706]},
        {"large skips what it lacks", MNU_MeasureStringLarge, "a-!1", 0, lA + 1 + l1 + 1, tilesizy[3706]},
        {"large space", MNU_MeasureStringLarge, "A A", 0, 2 * (lA + 1) + 10, tilesizy[3706]},
        {"small", MNU_MeasureSmallString, "A A", 0, 2 * sA + 4, tilesizy[SMALL + 'A']},
    };
    for (const Case &c : cases) {
        // The width starts at -1 so that a function that never sets it is caught, even for the
        // empty string, where 0 is expected. The height goes in as well as out: 40 stays 40 over a
        // shorter font.
        int16_t w = -1, h = c.hin;
        c.measure(c.text, &w, &h);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

// Each drawing function against its characters' tiles placed by hand.
TEST_F(Text, DrawingPlacesTheCharacterTiles)
{
    // Both halves draw through the engine onto a blank screen, one with the text function and one
    // with place(), so the frames agree only if tile, position, shade, palette and flags do.
    struct Case {
        const char *what;
        std::function<void()> draw, expect;
    };
    // Tile sizes are known only after SetUp has started the engine, so the widths are read here
    // and copied into the expectations that use them.
    const int wA = tilesizx[MENU + 'A'], wB = tilesizx[MENU + 'B'];
    const int lH = tilesizx[3641 + 'H'];
    const std::vector<Case> cases = {
        {"menu font, shade and palette", [] { MNU_DrawString(20, 30, "AB C", 4, 16); },
         [=] {
             // The space puts down no tile and moves on by 4, which is why C stands at 20 + wA +
             // wB + 4.
             place(20, 30, MENU + 'A', 4, 16, 10);
             place(20 + wA, 30, MENU + 'B', 4, 16, 10);
             place(20 + wA + wB + 4, 30, MENU + 'C', 4, 16, 10);
         }},
        {"menu font stops above 126",
         [] {
             // The literal is in two pieces because a hex escape takes in every hex digit that
             // follows it, and the B would otherwise become part of the character code.
             MNU_DrawString(20, 30,
                            "A\xC9"
                            "B",
                            0, 16);
         },
         [] { place(20, 30, MENU + 'A', 0, 16, 10); }},
        {"^ in the large font, palette 0", [] { MNU_DrawString(40, 60, "^h-2", 9, 16); },
         [=] {
             // The leading ^ is not drawn. It switches to the large font, which drops the shade 9
             // and palette 16 passed in, draws h as H and passes over the minus without advancing,
             // so the 2 follows directly at lH + 1.
             place(40, 60, 3641 + 'H', 0, 0, 26);
             place(40 + lH + 1, 60, 3734, 0, 0, 26);
         }},
        {"large", [] { MNU_DrawStringLarge(40, 60, "H 2"); },
         [=] {
             place(40, 60, 3641 + 'H', 0, 0, 26);
             place(40 + lH + 1 + 10, 60, 3734, 0, 0, 26);
         }},
        {"small", [] { MNU_DrawSmallString(10, 10, "HI", 0, 17); },
         [] {
             place(10, 10, SMALL + 'H', 0, 17, 10);
             place(10 + tilesizx[SMALL + 'H'], 10, SMALL + 'I', 0, 17, 10);
         }},
        {"mini-bar number 5", [] { DisplayMiniBarNumber(&Player[0], 100, 100, 5); },
         [] {
             // Numbers are padded to three places, so 5 shows as 005, each digit advancing by its
             // tile's width plus 1.
             const int w0 = tilesizx[DIGIT + '0'] + 1;
             place(100, 100, DIGIT + '0', 0, 0, 26);
             place(100 + w0, 100, DIGIT + '0', 0, 0, 26);
             place(100 + 2 * w0, 100, DIGIT + '5', 0, 0, 26);
         }},
        {"mini-bar number -5 passes the minus over", [] { DisplayMiniBarNumber(&Player[0], 100, 100, -5); },
         [] {
             // The minus takes one of the three places but neither draws nor advances, so -5 shows
             // as 05 with its first digit at the starting x.
             place(100, 100, DIGIT + '0', 0, 0, 26);
             place(100 + tilesizx[DIGIT + '0'] + 1, 100, DIGIT + '5', 0, 0, 26);
         }},
        {"mini-bar string advances 4", [] { DisplayMiniBarSmString(&Player[0], 50, 50, 19, "M A"); },
         [] {
             // The advance is 4 whatever the tile's width, for a space too: M at 50, the space at
             // 54, A at 58.
             place(50, 50, SMALL + 'M', 0, 19, 26);
             place(58, 50, SMALL + 'A', 0, 19, 26);
         }},
        {"mini text centred on 160", [] { minigametext(160, 80, "HI\x01XX", 0, 10); },
         [] {
             // The control character ends the text, so the two X count neither in the drawing nor
             // in the width used for centring. The text comes out at shade -128 in palette 17,
             // although shade 0 was passed.
             const int w = tilesizx[SMALL + 'H'] + tilesizx[SMALL + 'I'];
             place(160 - w / 2, 80, SMALL + 'H', -128, 17, 10);
             place(160 - w / 2 + tilesizx[SMALL + 'H'], 80, SMALL + 'I', -128, 17, 10);
         }},
    };
    for (const Case &c : cases) {
        blank();
        c.draw();
        const std::vector<uint8_t> got = frame();
        blank();
        c.expect();
        const std::vector<uint8_t> want = frame();
        EXPECT_GT(lit(want), 0) << c.what;
        EXPECT_TRUE(got == want) << c.what;
    }
    // Any x other than the special 160 is a left edge. The return value is the x after the last
    // character drawn, so it also shows where the text was cut.
    EXPECT_EQ(minigametext(7, 0, "HI", 0, 10), 7 + tilesizx[SMALL + 'H'] + tilesizx[SMALL + 'I']);
    EXPECT_EQ(minigametext(7, 0,
                           "H\x7F"
                           "I",
                           0, 10),
              7 + tilesizx[SMALL + 'H']);
}

// ---------------------------------------------------------------------------------------------------------------
// Info lines

TEST_F(Text, InfoLineIsCentredAndGoesAfterItsTime)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString("Hi there", &w, &h);
    PutStringInfoLine(pp, "Hi there");
    // The same measurement that sizes the line centres it: what remains of 320 is split in two,
    // rounded down.
    const int x0 = (320 - w) / 2;
    const int wH = tilesizx[MENU + 'H'], wi = tilesizx[MENU + 'i'];
    std::vector<Piece> want = {{MENU + 'H', x0, 40}, {MENU + 'i', x0 + wH, 40}};
    std::vector<Piece> got = pieces(pp);
    // Eight characters give seven sprites, since the space only moves the position on.
    ASSERT_EQ(got.size(), 7u);
    // Newest first among equal priorities: the list holds them last character first.
    EXPECT_EQ(got.back(), want[0]);
    EXPECT_EQ(got[got.size() - 2], want[1]);
    // The front piece is the last letter, so its right edge must equal the measured end of the
    // line; this ties the drawing advances to MNU_MeasureString.
    EXPECT_EQ(got.front().x + tilesizx[got.front().pic], x0 + w);
    for (PanelSpriteRec *p : listof(pp)) {
        EXPECT_EQ(p->Tag, ID_TEXT);
        EXPECT_EQ(p->Priority, PRI_TEXT);
    }
    (void)wi;

    // Three seconds: 360 clock counts, 3 a tick.
    for (int t = 0; t < 119; t++) pSpriteControl(pp);
    // After 119 ticks 357 of the 360 counts are used up, so the line is still whole; the next tick
    // reaches 360 and removes it.
    EXPECT_EQ(listof(pp).size(), 7u);
    pSpriteControl(pp);
    EXPECT_TRUE(listof(pp).empty());
}

// The steps run on one list without a reset, so the counts in later steps depend on what earlier
// ones left behind. Keep the order when adding a case.
TEST_F(Text, InfoLineCases)
{
    // A second line at the same y replaces the first: the old characters go on the next tick.
    PutStringTimer(pp, 10, 60, "AAAAAA", 999);
    PutStringTimer(pp, 10, 60, "BB", 999);
    pSpriteControl(pp);
    std::vector<Piece> got = pieces(pp);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (Piece{MENU + 'B', 10, 60}));
    EXPECT_EQ(got[0], (Piece{MENU + 'B', 10 + tilesizx[MENU + 'B'], 60}));

    // 999 never expires; a line at another y is left alone by the removal.
    PutStringTimer(pp, 10, 70, "C", 1);
    // At 120 counts a second and 3 a tick, the C lives for 40 ticks. After 2000 ticks only the two
    // B with time 999 are left.
    for (int t = 0; t < 2000; t++) pSpriteControl(pp);
    EXPECT_EQ(pieces(pp).size(), 2u);
    KillString(pp, 60);
    EXPECT_EQ(pieces(pp).size(), 2u) << "marked, still there until the next tick";
    pSpriteControl(pp);
    EXPECT_TRUE(pieces(pp).empty());

    // Cut at a character above 126.
    PutStringTimer(pp, 10, 60,
                   "AB\xE9"
                   "CD",
                   999);
    EXPECT_EQ(pieces(pp).size(), 2u);
    pMenuClearTextLineID(pp, ID_TEXT, 60, PRI_TEXT);
    EXPECT_TRUE(pieces(pp).empty()) << "removed at once";

    // A remote player gets nothing.
    numplayers = 2;
    // Player 1 joins the chain while myconnectindex stays 0, which makes that player a remote one.
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    PutStringInfoLine(&Player[1], "remote");
    PutStringTimer(&Player[1], 0, 0, "remote", 999);
    EXPECT_TRUE(listof(&Player[1]).empty());

    // Messages off: PutStringInfo and PutStringPlayerInfo show nothing and copy nothing; the plain line shows.
    gs.Messages = 0;
    PutStringInfo(pp, "quiet");
    PutStringPlayerInfo(pp, "quiet");
    EXPECT_TRUE(pieces(pp).empty());
    // SetUp cleared the queue, so an empty newest entry shows that the quiet messages did not
    // reach the console either.
    EXPECT_STREQ(con_quote[0], "");
    PutStringInfoLine(pp, "X");
    EXPECT_EQ(pieces(pp).size(), 1u);
    gs.Messages = 1;
    PutStringInfo(pp, "Got it");
    EXPECT_STREQ(con_quote[0], "Got it");
    PutStringPlayerInfo(pp, "Y");
    PutStringInfoLine2(pp, "Z");
    int at40 = 0, at50 = 0, at160 = 0;
    // Rows tell the functions apart: PutStringInfo writes at 40, PutStringPlayerInfo at 50 and
    // PutStringInfoLine2 at 160.
    for (const Piece &p : pieces(pp)) at40 += p.y == 40, at50 += p.y == 50, at160 += p.y == 160;
    EXPECT_EQ(at50, 1);
    EXPECT_EQ(at160, 1);
    // "Got it" gives five pieces. The X it replaces is only marked until the next tick, and no
    // tick has run, so it may still be counted; hence at least 5 rather than exactly 5.
    EXPECT_GE(at40, 5);
    pMenuClearTextLine(pp);
    EXPECT_EQ(pieces(pp).size(), 1u) << "40 and 50 removed at once, 160 stays";

    // Behind open menus a message is kept for the console but not drawn over the menu's text.
    pMenuClearTextLine(pp);
    const size_t before = pieces(pp).size();
    UsingMenus = 1;
    PutStringInfo(pp, "Clip");
    PutStringPlayerInfo(pp, "Captured");
    // UsingMenus is not part of SetUp's reset, so it has to be cleared here or later tests would
    // draw no messages.
    UsingMenus = 0;
    EXPECT_EQ(pieces(pp).size(), before);
    // PutStringPlayerInfo ran last, yet the newest console entry is still "Clip": the player line
    // is not copied to the console.
    EXPECT_STREQ(con_quote[0], "Clip");

    // A line far longer than a line is cut: 255 characters at most.
    std::string longline(400, 'I');
    PutStringTimer(pp, -2000, 120, longline.c_str(), 999);
    int n = 0;
    // The count is taken from the list, not the screen, so characters that start far to the left
    // of it are included.
    for (const Piece &p : pieces(pp)) n += p.y == 120;
    EXPECT_EQ(n, 255);
}

TEST_F(Text, ClearingByPositionAndID)
{
    PutStringTimer(pp, 10, 60, "AB", 999);
    // This piece shares the position of the A but is not text, which shows that clearing by
    // position ignores what kind of piece it finds. The B stands further right and stays until the
    // clearing by ID.
    PanelSpriteRec *other = pSpawnFullViewSprite(pp, 100, 100, 10, 60);
    other->Tag = 9;
    pClearSpriteXY(pp, 10, 60);
    pSpriteControl(pp);
    EXPECT_EQ(pieces(pp).size(), 1u) << "the A and the other piece at (10, 60) went";
    pClearSpriteID(pp, ID_TEXT);
    pSpriteControl(pp);
    EXPECT_TRUE(pieces(pp).empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Painters

TEST_F(Text, PanelNumbersAndStrings)
{
    struct Case {
        int16_t number;
        std::vector<int> digits;
    } cases[] = {{5, {0, 0, 5}}, {-5, {0, 5}}, {1234, {1, 2, 3, 4}}, {0, {0, 0, 0}}};
    for (const Case &c : cases) {
        // Nothing removes the earlier pieces between cases, as no tick runs, so the list is
        // emptied by hand.
        pClearSpriteList(pp);
        DisplayPanelNumber(pp, 200, 150, c.number);
        std::vector<Piece> want;
        int x = 200;
        for (int d : c.digits) {
            want.push_back({DIGIT + '0' + d, x, 150});
            x += tilesizx[DIGIT + '0' + d] + 1;
        }
        std::vector<Piece> got = pieces(pp);
        std::reverse(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.number;
        for (PanelSpriteRec *p : listof(pp)) EXPECT_TRUE(p->Flags & PANF_KILL_AFTER_SHOW);
    }

    pClearSpriteList(pp);
    DisplaySmString(pp, 20, 20, 21, "K Z");
    std::vector<Piece> got = pieces(pp);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (Piece{SMALL + 'K', 20, 20}));
    // The step is 4 for the K and 4 for the space, which puts the Z at 20 + 8 = 28.
    EXPECT_EQ(got[0], (Piece{SMALL + 'Z', 28, 20}));
    for (PanelSpriteRec *p : listof(pp)) EXPECT_EQ(p->Palette, 21);

    // Summary: a backslash is a slash, space 4, colour 2 is the third font, the shade is set.
    pClearSpriteList(pp);
    DisplaySummaryString(pp, 30, 40, 2, 5, "1\\2 :");
    got = pieces(pp);
    std::reverse(got.begin(), got.end());
    // A summary font is twelve tiles in character order: slash, ten digits, colon. The third
    // starts at 3600 + 2 * 12 = 3624, which is the slash; '1' is then 3626, '2' is 3627 and the
    // colon 3635. Characters advance by their width plus 1.
    const int w1 = tilesizx[3626] + 1, ws = tilesizx[3624] + 1;
    EXPECT_EQ(got, (std::vector<Piece>{{3626, 30, 40},
                                       {3624, 30 + w1, 40},
                                       {3627, 30 + w1 + ws, 40},
                                       {3635, 30 + w1 + ws + tilesizx[3627] + 1 + 4, 40}}));
    for (PanelSpriteRec *p : listof(pp)) EXPECT_EQ(p->Shade, 5);
}

// Frag-bar cells of player 5 (row 1, column 1) land on the local player's list with that player's colour.
TEST_F(Text, FragCells)
{
    numplayers = 6;
    // Links players 0 to 5 in order, with -1 after the last.
    for (int i = 0; i < 6; i++) connectpoint2[i] = i + 1 < 6 ? i + 1 : -1;
    PlayerRec *p5 = &Player[5];
    std::strcpy(p5->PlayerName, "Ko");
    p5->Kills = 7;
    p5->PlayerSprite = 10;
    // The text colour is taken from the palette of the player's sprite, so a sprite number and its
    // palette are all the setup needed.
    sprite[10].pal = 22;
    DisplayFragNames(p5);
    DisplayFragNumbers(p5);
    EXPECT_TRUE(listof(p5).empty());
    // With four cells to a row, player 5 is in row 1, column 1. One row is the height of tile 2920
    // less 2, and the text stands 2 below the top of its row.
    const int y = (tilesizy[2920] - 2) + 2;
    std::vector<Piece> got = pieces(pp);
    // The two background pieces come first. After them the newest text leads: the kills, padded to
    // 007 and read backwards from x 155 to 147, then the name, with o at 89 before K at 85.
    std::vector<Piece> want = {{2376, 146, y},        {2375, 84, y},         {SMALL + '7', 155, y},
                               {SMALL + '0', 151, y}, {SMALL + '0', 147, y}, {SMALL + 'o', 89, y},
                               {SMALL + 'K', 85, y}};
    EXPECT_EQ(got, want);
    for (PanelSpriteRec *p : listof(pp))
        if (p->Priority == PRI_TEXT) {
            EXPECT_EQ(p->Tag, ID_TEXT + 1);
            EXPECT_EQ(p->Palette, 22);
        }
    sprite[10].pal = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Quote queues

// With one sync byte, a mismatch shows two centred lines in the menu font, shade 0, palette 19.
TEST_F(Text, GameOutOfSyncIsInTheMenuFontInPalette19)
{
    CommEnabled = 1;
    numplayers = 2;
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    NumSyncBytes = 1;
    SyncPrintMode = 1;
    ResetSyncState();
    // The mismatch is staged by writing its text by hand, as no second machine takes part. That
    // text is not among the two lines expected on the screen.
    std::snprintf(sync_first[0], sizeof(sync_first[0]), "OUT OF SYNC - RandomSync");
    blank();
    SyncStatMessage();
    const std::vector<uint8_t> shown = frame();
    ResetSyncState();
    // The sync and network state is put back before the comparison, so a failed check cannot leave
    // it on for later tests.
    CommEnabled = 0;
    numplayers = 1;
    connectpoint2[0] = -1;

    blank();
    for (const auto &[y, line] : {std::pair<int, const char *>{20, "GAME OUT OF SYNC!"}, {30, "Restart the game."}}) {
        int16_t w = 0, h = 0;
        MNU_MeasureString(line, &w, &h);
        MNU_DrawString((int16_t)(160 - w / 2), (int16_t)y, line, 0, 19);
    }
    const std::vector<uint8_t> expected = frame();
    EXPECT_GT(lit(expected), 100);
    EXPECT_TRUE(shown == expected);
}

TEST_F(Text, QuoteQueues)
{
    // Index 0 is the newest entry. Seven quotes go into six places, so index 5 holds the second
    // one added.
    for (int i = 1; i <= 7; i++) adduserquote(("user " + std::to_string(i)).c_str());
    EXPECT_STREQ(user_quote[0], "user 7");
    EXPECT_STREQ(user_quote[5], "user 2") << "the seventh pushed the first out";
    EXPECT_EQ(user_quote_time[0], 180);
    for (int i = 1; i <= 14; i++) addconquote(("con " + std::to_string(i)).c_str());
    EXPECT_STREQ(con_quote[0], "con 14");
    // Entry i holds "con" 14 - i, so index 12 is the second line added and the first has been
    // pushed out.
    EXPECT_STREQ(con_quote[12], "con 2");

    const std::string longline(300, 'x');
    adduserquote(longline.c_str());
    addconquote(longline.c_str());
    EXPECT_EQ(std::strlen(user_quote[0]), 255u);
    EXPECT_EQ(std::strlen(con_quote[0]), 255u);
    // The formatted text is 301 characters long and is cut to 255 as well. CON_Message goes to the
    // user queue, CON_ConMessage to the console queue.
    CON_Message("%s%s", longline.c_str(), "y");
    EXPECT_EQ(std::strlen(user_quote[0]), 255u);
    CON_ConMessage("n=%d", 42);
    EXPECT_STREQ(con_quote[0], "n=42");
}

// operatefta draws lines upward from quotebot until a line whose time is 0; the last ticks fade translucent
// while no status bar frames the view.
TEST_F(Text, UserQuotesDrawnUntilATimeOfZero)
{
    // The queue is filled by hand to put a time of 0 between two live lines. OLDER still has time
    // left but must not show, because drawing stops at HIDDEN.
    std::strcpy(user_quote[0], "NEWEST");
    std::strcpy(user_quote[1], "HIDDEN");
    std::strcpy(user_quote[2], "OLDER");
    user_quote_time[0] = 100;
    user_quote_time[1] = 0;
    user_quote_time[2] = 100;
    quotebot = quotebotgoal = 150;

    struct Case {
        int32_t time0;
        int border;
        int orientation;
    } cases[] = {{100, 2, 10}, {4, 2, 11}, {3, 2, 11}, {2, 2, 43}, {1, 2, 43}, {2, 6, 10}};
    // Orientation 10 is solid. Times 4 and 3 add bit 1 for translucent, giving 11; times 2 and 1
    // also add bit 32 for the reversed blend, giving 43. With border 6 the line stays solid even
    // at time 2.
    for (const Case &c : cases) {
        user_quote_time[0] = c.time0;
        gs.BorderNum = (int8_t)c.border;
        // Each call leaves quotebot moved up, so it is put back to 150 to have every case draw its
        // line at 142.
        quotebot = 150;
        blank();
        operatefta();
        const std::vector<uint8_t> got = frame();
        blank();
        minigametext(160, 142, "NEWEST", 0, c.orientation);
        EXPECT_TRUE(got == frame()) << "time " << c.time0 << " border " << c.border;
    }
    EXPECT_EQ(quotebot, 142);
    EXPECT_EQ(quotebotgoal, 142);
    MessageInputMode = 1;
    operatefta();
    // An open message input raises the goal by 6, from 142 to 136.
    EXPECT_EQ(quotebotgoal, 136);

    // The console panel: the background and the lines upward from conbot in the small font.
    addconquote("first");
    addconquote("second");
    ConPanel = 0;
    blank();
    operateconfta();
    // With the panel off nothing is drawn, although two lines are queued.
    EXPECT_EQ(lit(frame()), 0);
    ConPanel = 1;
    conbot = conbotgoal = 120;
    blank();
    operateconfta();
    const std::vector<uint8_t> got = frame();
    blank();
    // Orientation 90 is 2 + 8 + 16 + 64, where 64 turns masking off so that the background is
    // drawn solid. The lines go up from 99 in steps of 6, newest lowest.
    rotatesprite(0, 0, 65536, 0, 5119, 0, 0, 90, 0, 0, xdim - 1, ydim - 1);
    MNU_DrawSmallString(27, 99, "second", 0, 17);
    MNU_DrawSmallString(27, 93, "first", 0, 17);
    EXPECT_TRUE(got == frame());
    EXPECT_EQ(conbot, 99);
}

// ---------------------------------------------------------------------------------------------------------------
// Tints (the 8-bit mode)

std::vector<uint8_t> display()
{
    // 256 colours of three bytes each, as the display holds them now.
    std::vector<uint8_t> v(768);
    GetPaletteFromVESA(v.data());
    return v;
}

// Moves v by at most s and never past t, so bytes already close to the target stop on it. Both the
// start of a tint and its decay are checked with this.
int towards(int v, int t, int s) { return v < t ? std::min(v + s, t) : v > t ? std::max(v - s, t) : v; }

TEST_F(Text, TintAmountsAndColours)
{
    // The rows follow one pattern: the fade amount is a third of the strength and the step is
    // twice that plus 4. For -60 that gives 20 and 44; for -200, limited to 150, it gives 50 and
    // 104. Below -1000 the excess is the strength and the amount is held at 1000, so -1100 acts as
    // strength 100 with a step of 70.
    struct Case {
        int16_t amount;
        uint8_t colour;
        int fadeamt;  // right after the call
        int step;     // how far each working-palette byte moved towards the colour (0: the call did nothing)
    } cases[] = {
        {50, 112, 3, 10},  // any positive amount is the same short flash
        {1, 112, 3, 10},         {30000, 144, 3, 10},    {-1005, 148, 1000, 6},  // strength 5, fade amount 1, then held
        {-400, 128, 33, 70},                                                     // 150, capped at 100 for colour 128
        {-100, 128, 33, 70},     {-3, 112, 4, 12},                               // -5..-1 add 10
        {-1, 112, 3, 10},        {-200, 112, 50, 104},   {-150, 112, 50, 104},  {-1000, 112, 333, 670},
        {-2000, 112, 1000, 670}, {-1100, 112, 1000, 70}, {0, 112, 0, 0},
    };
    for (const Case &c : cases) {
        // A tint of the same colour still running would make the next call do nothing, so each
        // case starts from the plain palette.
        ResetPalette(pp);
        const std::vector<uint8_t> before = display();
        SetFadeAmt(pp, c.amount, c.colour);
        EXPECT_EQ(pp->FadeAmt, c.fadeamt) << c.amount;
        if (!c.step) {
            EXPECT_EQ(pp->StartColor, 0) << c.amount;
            EXPECT_EQ(display(), before) << c.amount;
            continue;
        }
        EXPECT_EQ(pp->StartColor, c.colour) << c.amount;
        EXPECT_EQ(pp->FadeTics, 0);
        bool same = true;
        // Bytes come in threes, so i % 3 picks the matching component of the tint colour for every
        // palette entry.
        for (int i = 0; i < 768; i++)
            same &= pp->TempPal[i] == towards(before[i], palette_data[c.colour * 3 + i % 3], c.step);
        EXPECT_TRUE(same) << c.amount;
        EXPECT_EQ(display(), std::vector<uint8_t>(pp->TempPal, pp->TempPal + 768)) << "loaded for the viewed player";
        EXPECT_EQ(std::vector<uint8_t>(ppalette[0], ppalette[0] + 768), before) << "the saved palette";
    }

    // The same colour while one runs does nothing; another colour replaces it; a white flash is never replaced.
    ResetPalette(pp);
    SetFadeAmt(pp, -60, 112);
    SetFadeAmt(pp, -200, 112);
    // Strength 60 gave 20, and the stronger call in the same colour left it there instead of
    // raising it to 50.
    EXPECT_EQ(pp->FadeAmt, 20);
    SetFadeAmt(pp, -200, 144);
    EXPECT_EQ(pp->FadeAmt, 50);
    EXPECT_EQ(pp->StartColor, 144);
    ResetPalette(pp);
    // Colour 1 is the white flash, and here the later tint of another colour is refused.
    SetFadeAmt(pp, -60, 1);
    SetFadeAmt(pp, -200, 144);
    EXPECT_EQ(pp->StartColor, 1);
    EXPECT_EQ(pp->FadeAmt, 20);

    // Another player's tint leaves the screen alone.
    ResetPalette(pp);
    const std::vector<uint8_t> plain = display();
    // The fields of player 1 change as usual, but screenpeek is 0, so neither the start nor the
    // decay reaches the display.
    SetFadeAmt(&Player[1], -200, 112);
    EXPECT_EQ(Player[1].FadeAmt, 50);
    EXPECT_EQ(display(), plain);
    DoPaletteFlash(&Player[1]);
    EXPECT_EQ(display(), plain);
}

TEST_F(Text, TintDecay)
{
    ResetPalette(pp);
    SetFadeAmt(pp, -150, 112);
    ASSERT_EQ(pp->FadeAmt, 50);
    std::vector<uint8_t> last(pp->TempPal, pp->TempPal + 768);
    const std::vector<uint8_t> saved(ppalette[0], ppalette[0] + 768);
    int steps = 0, drops = 0;
    // The limit of 200 only keeps a tint that never ends from hanging the test; the real length is
    // checked below.
    while (pp->FadeAmt > 0 && steps < 200) {
        const int amt = pp->FadeAmt;
        DoPaletteFlash(pp);
        steps++;
        const std::vector<uint8_t> now(pp->TempPal, pp->TempPal + 768);
        if (steps <= 5) drops += amt - pp->FadeAmt;
        // The last drop restores the plain palette in one go instead of moving by 2, so the
        // comparison below does not apply to it. The 32 small moves cover 64 of the up to 104 a
        // byte was shifted, which leaves up to 40 for this jump.
        if (pp->FadeAmt == 0) break;
        EXPECT_LE(amt - pp->FadeAmt, 1);
        if (pp->FadeAmt > 32 || pp->FadeAmt == amt) {
            EXPECT_EQ(now, last) << "held at full strength above 32, and between drops";
        } else {
            bool moved = true;
            for (int i = 0; i < 768; i++) moved &= now[i] == towards(last[i], saved[i], 2);
            EXPECT_TRUE(moved) << "2 towards the saved palette at " << pp->FadeAmt;
            EXPECT_EQ(display(), now);
        }
        last = now;
    }
    EXPECT_EQ(drops, 3) << "3 drops every 5 steps";
    EXPECT_EQ(pp->FadeAmt, 0);
    EXPECT_EQ(pp->StartColor, 0);
    EXPECT_EQ(std::vector<uint8_t>(pp->TempPal, pp->TempPal + 768),
              std::vector<uint8_t>(palette_data, palette_data + 768));
    EXPECT_EQ(pp->NightVision, 0);
    // 50 drops at 3 every 5 steps take about 83 steps.
    EXPECT_GT(steps, 70);
    EXPECT_LT(steps, 90);

    // A held tint keeps its palette while its amount falls from 1000.
    SetFadeAmt(pp, -1005, 148);
    last.assign(pp->TempPal, pp->TempPal + 768);
    for (int i = 0; i < 5; i++) DoPaletteFlash(pp);
    // Five steps make three drops, and 997 is far above 32, so the palette has not begun to move
    // back.
    EXPECT_EQ(pp->FadeAmt, 997);
    EXPECT_EQ(std::vector<uint8_t>(pp->TempPal, pp->TempPal + 768), last);

    // Night vision on: the end of a tint starts its held tint again.
    ResetPalette(pp);
    pp->InventoryActive[3] = 1;
    SetFadeAmt(pp, 20, 112);
    // A positive amount fades from 3 and is over within a few steps. The loop stops as soon as the
    // colour changes, before the new tint loses any of its 1000.
    for (int i = 0; i < 10 && pp->StartColor == 112; i++) DoPaletteFlash(pp);
    EXPECT_EQ(pp->StartColor, 148);
    EXPECT_EQ(pp->FadeAmt, 1000);
    EXPECT_EQ(pp->NightVision, 1);
    pp->InventoryActive[3] = 0;
    ResetPalette(pp);
}

// A tint is display state: it draws nothing from the game's generator and changes no other field of the player,
// whichever player is viewed.
TEST_F(Text, TintsStayOutOfTheGameState)
{
    for (int viewed : {0, 1}) {
        screenpeek = (int16_t)viewed;
        PlayerRec copy[2];
        // The snapshot copies raw bytes, padding included, so that memcmp can compare whole
        // records later.
        std::memcpy(copy, Player, sizeof(copy));
        const int32_t seed = randomseed;
        Player[0].InventoryActive[3] = 1;
        // The switch is set after the snapshot was taken, so the copy must get it too or it would
        // count as a change.
        copy[0].InventoryActive[3] = 1;
        for (PlayerRec *p : {&Player[0], &Player[1]}) {
            SetFadeAmt(p, 10, 112);
            // Twelve steps outlast the short flash, so for player 0 the restart of the
            // night-vision tint is covered as well.
            for (int i = 0; i < 12; i++) DoPaletteFlash(p);
            SetFadeAmt(p, -1500, 210);
            DoPaletteFlash(p);
            ResetPalette(p);
        }
        EXPECT_EQ(randomseed, seed);
        for (int i = 0; i < 2; i++) {
            PlayerRec now;
            std::memcpy(&now, &Player[i], sizeof(now));
            // The fields a tint may change are overwritten with their old values, and whatever
            // still differs is a change outside of them. A new field for tints has to be added
            // here.
            now.FadeAmt = copy[i].FadeAmt, now.FadeTics = copy[i].FadeTics, now.StartColor = copy[i].StartColor;
            now.NightVision = copy[i].NightVision;
            std::memcpy(now.TempPal, copy[i].TempPal, sizeof(now.TempPal));
            EXPECT_EQ(std::memcmp(&now, &copy[i], sizeof(now)), 0) << "player " << i << " viewed " << viewed;
        }
        Player[0].InventoryActive[3] = 0;
    }
    screenpeek = 0;
}

TEST_F(Text, ScreenFades)
{
    FadeOut(0, 0);
    const std::vector<uint8_t> out = display();
    bool black = true;
    // Black is palette entry 0, so every entry on the display must equal the first three bytes of
    // palette_data.
    for (int i = 0; i < 768; i++) black &= out[i] == palette_data[i % 3];
    EXPECT_TRUE(black);
    FadeIn(0, 0);
    EXPECT_EQ(display(), std::vector<uint8_t>(palette_data, palette_data + 768));
}

// ---------------------------------------------------------------------------------------------------------------
// Inspection frame: every font at its tiles, both queues and a tint

TEST_F(Text, InspectionFrame)
{
    clearview(0);
    // A light plaster wall on the right of the lower half, so that the texts show on light and dark.
    for (int y = 110; y < 200; y += 32)
        for (int x = 160; x < 320; x += 32)
            rotatesprite(x << 16, y << 16, 65536, 0, 9, 0, 0, 2 | 8 | 16, 0, 0, xdim - 1, ydim - 1);
    ConPanel = 1;
    conbot = conbotgoal = 99;
    for (const char *l : {"Console panel (small font, palette 17), newest at the bottom:", "ksv.grp loaded, 14 maps",
                          "Messages ON", "The quick brown fox jumps over the lazy dog 0123456789 !?.,:;()[]<>/+-=_"})
        addconquote(l);
    operateconfta();

    MNU_DrawString(4, 2, "Menu font, palette 16: Hello, World! 0123456789 {}[]()<>?/@#$%&*+-=_~", 0, 16);
    MNU_DrawString(4, 14, "Menu font, palette 17: The quick brown fox jumps over the lazy dog.", 0, 17);
    MNU_DrawString(4, 26, "Menu font, palette 19: Highlighted menu item", 0, 19);
    MNU_DrawString(4, 38, "Menu font, palette 0: gjpqy descenders, MW widths, il1 narrow", 0, 0);

    MNU_DrawStringLarge(4, 148, "LARGE ABCDEFGHIJKLM");
    MNU_DrawStringLarge(4, 166, "NOPQRSTUVWXYZ 0123456789");
    DisplayMiniBarNumber(pp, 4, 186, 100);
    DisplayMiniBarNumber(pp, 34, 186, 42);
    DisplayMiniBarSmString(pp, 64, 188, 0, "SMALL FONT PAL 0");
    DisplayMiniBarSmString(pp, 140, 188, 19, "PAL 19");
    DisplaySummaryString(pp, 180, 188, 0, 0, "1:12/30");
    DisplaySummaryString(pp, 220, 188, 1, 0, "2:12/30");
    DisplaySummaryString(pp, 260, 188, 2, 0, "03:45");
    // The summary strings are panel sprites and appear only when the list is drawn, unlike the
    // menu and mini-bar text above, which goes straight to the screen.
    UpdatePanel();

    quotebot = quotebotgoal = 142;
    adduserquote("User quotes, mini font, palette 17");
    adduserquote("Picked up the Uzi Submachine Gun");
    adduserquote("Kai: meet at the gate, then left");
    operatefta();
    pClearSpriteList(pp);

    // Taken before the tint, for a picture in plain colours. The tint changes the palette and not
    // the pixels, so the two files differ through the palette that savepng reads.
    const std::vector<uint8_t> plain = frame();
    savepng(plain, "text_fonts_untinted.png");
    // A red damage tint over the whole frame's palette.
    SetFadeAmt(pp, -60, 112);
    const std::vector<uint8_t> pix = frame();
    savepng(pix, "text_fonts.png");
    ResetPalette(pp);
    // The picture is for a person to judge; this only makes sure that it is not largely empty.
    EXPECT_GT(lit(pix), 20000);
}

}  // namespace

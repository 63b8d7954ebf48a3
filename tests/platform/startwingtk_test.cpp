// The shared start-up window core under an X server: its table of text rows and its video-mode pop-ups, over a
// mode list the test makes up. Skipped without a display (the gl tests run under Xvfb).
#include "baselayer.h"
#include "startwingtk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

enum { MODES, TABLE, CHECK, COUNT };
const char *const columns[] = {"Name", "File", nullptr};
const swgcontrol controls[COUNT] = {
    {SWG_POPUP, "Mode:"},
    {SWG_TABLE, "List:", columns},
    {SWG_CHECK, "Check"},
};

// Full-screen sizes by depth: 8-bit 320 x 200, 640 x 480 and 800 x 600; 32-bit 800 x 600 and 1024 x 768; none
// at 16 and 24 bits.
int32_t lister(int32_t depth, int32_t (*sizes)[2], int32_t maxsizes)
{
    static const int32_t eight[3][2] = {{320, 200}, {640, 480}, {800, 600}};
    static const int32_t full[2][2] = {{800, 600}, {1024, 768}};
    const int32_t(*list)[2] = depth == 8 ? eight : depth == 32 ? full : nullptr;
    const int32_t n = depth == 8 ? 3 : depth == 32 ? 2 : 0;
    if (!list) return VMODES_NONE;
    for (int32_t i = 0; i < n && i < maxsizes; i++) sizes[i][0] = list[i][0], sizes[i][1] = list[i][1];
    return n < maxsizes ? n : maxsizes;
}

int32_t changes = 0;
void onchange(int32_t) { changes++; }

class CoreWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *d = std::getenv("DISPLAY");
        if (!d || !d[0]) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_EQ(swg_open("core", controls, COUNT), 0);
        changes = 0;
        swg_onchange(onchange);
    }
    void TearDown() override
    {
        swg_onchange(nullptr);
        swg_close();
        modeschecked = 0;
        nogl = 1;
    }
    static int32_t find(int32_t w, int32_t h, int32_t bpp, int32_t fs)
    {
        for (int32_t i = 0; i < validmodecnt; i++)
            if (validmode[i].xdim == w && validmode[i].ydim == h && validmode[i].bpp == bpp && validmode[i].fs == fs)
                return i;
        return -1;
    }
};

}  // namespace

TEST_F(CoreWindow, TableRowsCellsAndSelection)
{
    EXPECT_EQ(swg_tablecount(TABLE), 0);
    EXPECT_EQ(swg_tableselected(TABLE), -1);
    const char *const a[2] = {"First", "first.grp"};
    const char *const b[2] = {"Second", nullptr};
    swg_tableadd(TABLE, a);
    swg_tableadd(TABLE, b);
    EXPECT_EQ(swg_tablecount(TABLE), 2);

    char cell[8];
    EXPECT_EQ(swg_tablecell(TABLE, 0, 1, cell, sizeof(cell)), 0);
    EXPECT_STREQ(cell, "first.g");  // cut to the buffer
    EXPECT_EQ(swg_tablecell(TABLE, 1, 0, cell, sizeof(cell)), 0);
    EXPECT_STREQ(cell, "Second");
    EXPECT_EQ(swg_tablecell(TABLE, 1, 1, cell, sizeof(cell)), 0);
    EXPECT_STREQ(cell, "");  // a missing cell shows nothing
    // no such row, column or table
    for (auto [id, row, col] : {std::tuple{TABLE, 2, 0}, {TABLE, -1, 0}, {TABLE, 0, 2}, {MODES, 0, 0}, {COUNT, 0, 0}})
        EXPECT_EQ(swg_tablecell(id, row, col, cell, sizeof(cell)), -1) << id << " " << row << " " << col;

    swg_tableselect(TABLE, 1);
    EXPECT_EQ(swg_tableselected(TABLE), 1);
    swg_tableselect(TABLE, 5);  // outside the rows: nothing selected
    EXPECT_EQ(swg_tableselected(TABLE), -1);
    swg_tableselect(TABLE, 0);
    swg_tableselect(TABLE, -1);
    EXPECT_EQ(swg_tableselected(TABLE), -1);
    EXPECT_EQ(changes, 0);  // the program's own changes are not the user's

    // pop-up and table calls on the other kind are ignored
    swg_popupadd(TABLE, "x");
    EXPECT_EQ(swg_popupcount(TABLE), -1);
    swg_tableadd(MODES, a);
    EXPECT_EQ(swg_tablecount(MODES), -1);
    EXPECT_EQ(swg_popupcount(MODES), 0);

    swg_messagesmode(-1);
    EXPECT_EQ(swg_enabled(TABLE), 0);
    swg_runmode();
    EXPECT_EQ(swg_enabled(TABLE), 1);
    swg_tableclear(TABLE);
    EXPECT_EQ(swg_tablecount(TABLE), 0);
}

TEST_F(CoreWindow, VideoModeLookupAndPopups)
{
    nogl = 0;  // the made-up platform has the deeper modes
    buildvalidmodes(lister);
    ASSERT_GE(find(640, 480, 8, 1), 0);

    EXPECT_EQ(swg_findvideomode(1024, 768, 32, 1), find(1024, 768, 32, 1));
    EXPECT_EQ(swg_findvideomode(640, 480, 8, 1), find(640, 480, 8, 1));
    // no full-screen mode at 24 or 16 bits: the same size at the next depth below that has one
    EXPECT_EQ(swg_findvideomode(640, 480, 24, 1), find(640, 480, 8, 1));

    std::vector<int32_t> modes;
    swg_popupvideomodes(MODES, SWG_MODES_2D, 1, find(800, 600, 8, 1), modes);
    // 8-bit modes of at least 640 x 480 only, in mode-list order
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], find(640, 480, 8, 1));
    EXPECT_EQ(modes[1], find(800, 600, 8, 1));
    EXPECT_EQ(swg_popupcount(MODES), 2);
    EXPECT_EQ(swg_popupselected(MODES), 1);

    swg_popupvideomodes(MODES, SWG_MODES_ALL, 1, find(1024, 768, 32, 1), modes);
    int32_t full = 0;
    for (int32_t i = 0; i < validmodecnt; i++) full += validmode[i].fs == 1;
    EXPECT_EQ(int32_t(modes.size()), full);
    EXPECT_EQ(swg_popupcount(MODES), full);
    ASSERT_GE(swg_popupselected(MODES), 0);
    EXPECT_EQ(modes[size_t(swg_popupselected(MODES))], find(1024, 768, 32, 1));
    for (int32_t m : modes) EXPECT_EQ(validmode[m].fs, 1);

    // a wanted mode that is not offered leaves nothing selected
    swg_popupvideomodes(MODES, SWG_MODES_2D, 1, find(1024, 768, 32, 1), modes);
    EXPECT_EQ(swg_popupselected(MODES), -1);
    EXPECT_EQ(changes, 0);
}

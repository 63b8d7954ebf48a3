// The replacement-texture table: entries per tile and palette, the palette-0 fallback, skyboxes and tints.
#include "hightile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Hightile : public ::testing::Test {
protected:
    void SetUp() override { hicinit(); }
    void TearDown() override { hicinit(); }
    static int count(int picnum)
    {
        int n = 0;
        for (hicreplctyp *hr = hicreplc[picnum]; hr; hr = hr->next) n++;
        return n;
    }
};

TEST_F(Hightile, InitResetsTintsAndLists)
{
    hicsetpalettetint(3, 10, 20, 30, 1);
    ASSERT_EQ(hicsetsubsttex(7, 0, "a.png", -1.0f, 0), 0);
    hicinit();
    EXPECT_EQ(hicreplc[7], nullptr);
    EXPECT_EQ(hictinting[3].r, 255);
    EXPECT_EQ(hictinting[3].g, 255);
    EXPECT_EQ(hictinting[3].b, 255);
    EXPECT_EQ(hictinting[3].f, 0);
    EXPECT_EQ(hicfirstinit, 1);
}

TEST_F(Hightile, TintsTruncateAndMask)
{
    hicsetpalettetint(4, 0x1ff, 0x120, 7, 7);
    EXPECT_EQ(hictinting[4].r, 0xff);
    EXPECT_EQ(hictinting[4].g, 0x20);
    EXPECT_EQ(hictinting[4].b, 7);
    EXPECT_EQ(hictinting[4].f, 3);
    // Palettes outside 0..255 change nothing (nor the neighbouring records).
    for (int pal : {256, -1, 1000}) hicsetpalettetint(pal, 1, 2, 3, 1);
    EXPECT_EQ(hictinting[255].r, 255);
    EXPECT_EQ(hictinting[0].r, 255);
    EXPECT_EQ(hictinting[0].f, 0);
}

TEST_F(Hightile, SubstitutesStoreCutoffFlagsAndReplaceInPlace)
{
    ASSERT_EQ(hicsetsubsttex(10, 0, "first.png", 1.5f, 0x101), 0);
    hicreplctyp *hr = hicfindsubst(10, 0, 0);
    ASSERT_NE(hr, nullptr);
    EXPECT_STREQ(hr->filename, "first.png");
    EXPECT_EQ(hr->alphacut, 1.0f);
    EXPECT_EQ(hr->flags, 1);
    ASSERT_EQ(hicsetsubsttex(10, 2, "pal2.png", -1.0f, 0), 0);
    ASSERT_EQ(hicsetsubsttex(10, 0, "second.png", -1.0f, 0), 0);
    EXPECT_EQ(count(10), 2);
    EXPECT_EQ(hicreplc[10]->palnum, 2); // newest first; the update kept its place
    EXPECT_EQ(hicfindsubst(10, 0, 0), hr);
    EXPECT_STREQ(hr->filename, "second.png");
    EXPECT_EQ(hr->alphacut, -1.0f);
}

TEST_F(Hightile, LookupFallsBackToPaletteZero)
{
    EXPECT_EQ(hicfindsubst(20, 0, 0), nullptr);
    ASSERT_EQ(hicsetsubsttex(20, 0, "zero.png", -1.0f, 0), 0);
    hicreplctyp *zero = hicfindsubst(20, 0, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(hicfindsubst(20, 5, 0), zero);
    EXPECT_EQ(hicfindsubst(20, 5, 0)->palnum, 0);
    ASSERT_EQ(hicsetsubsttex(20, 5, "five.png", -1.0f, 0), 0);
    EXPECT_STREQ(hicfindsubst(20, 5, 0)->filename, "five.png");
    // An entry marked ignore is passed over: palette 5 falls back again.
    hicfindsubst(20, 5, 0)->ignore = 1;
    EXPECT_EQ(hicfindsubst(20, 5, 0), zero);
}

TEST_F(Hightile, SkyboxesAndPlainEntriesAreTold)
{
    char f0[] = "ft.png", f1[] = "rt.png", f2[] = "bk.png", f3[] = "lf.png", f4[] = "up.png", f5[] = "dn.png";
    char *faces[6] = {f0, f1, f2, f3, f4, f5};
    ASSERT_EQ(hicsetskybox(30, 0, faces), 0);
    hicreplctyp *sky = hicfindsubst(30, 0, 1);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->filename, nullptr);
    EXPECT_STREQ(sky->skybox->face[5], "dn.png");
    // Without the skybox bit an entry carrying only a skybox is still returned.
    EXPECT_EQ(hicfindsubst(30, 0, 0), sky);

    ASSERT_EQ(hicsetsubsttex(31, 0, "plain.png", -1.0f, 0), 0);
    EXPECT_EQ(hicfindsubst(31, 0, 1), nullptr);
    sky->skybox->ignore = 1;
    EXPECT_EQ(hicfindsubst(30, 0, 1), nullptr);

    // Setting the faces again replaces them on the same record.
    char g0[] = "new.png";
    char *faces2[6] = {g0, f1, f2, f3, f4, f5};
    ASSERT_EQ(hicsetskybox(30, 0, faces2), 0);
    EXPECT_EQ(count(30), 1);
    EXPECT_STREQ(hicfindsubst(30, 0, 1)->skybox->face[0], "new.png");

    // One missing face: nothing is created.
    char *missing[6] = {f0, f1, nullptr, f3, f4, f5};
    EXPECT_EQ(hicsetskybox(32, 0, missing), -1);
    EXPECT_EQ(hicreplc[32], nullptr);
}

TEST_F(Hightile, ClearingRemovesOneEntry)
{
    ASSERT_EQ(hicsetsubsttex(40, 0, "a.png", -1.0f, 0), 0);
    ASSERT_EQ(hicsetsubsttex(40, 1, "b.png", -1.0f, 0), 0);
    ASSERT_EQ(hicsetsubsttex(40, 2, "c.png", -1.0f, 0), 0);
    EXPECT_EQ(hicclearsubst(40, 1), 0);
    EXPECT_EQ(count(40), 2);
    EXPECT_EQ(hicfindsubst(40, 1, 0)->palnum, 0); // falls back now
    EXPECT_EQ(hicclearsubst(40, 7), 0);           // none there: nothing changes
    EXPECT_EQ(count(40), 2);
    EXPECT_EQ(hicclearsubst(41, 0), 0);
}

// Tile and palette numbers outside 0..9215 and 0..255, negative ones too, are refused everywhere.
TEST_F(Hightile, OutOfRangeNumbersAreRefused)
{
    char f[] = "f.png";
    char *faces[6] = {f, f, f, f, f, f};
    const struct {
        int pic, pal;
    } bad[] = {{MAXTILES, 0}, {-1, 0}, {0, 256}, {0, -1}, {-100000, -5}};
    for (auto b : bad) {
        EXPECT_EQ(hicsetsubsttex(b.pic, b.pal, "x.png", -1.0f, 0), -1) << b.pic << " " << b.pal;
        EXPECT_EQ(hicsetskybox(b.pic, b.pal, faces), -1) << b.pic << " " << b.pal;
        EXPECT_EQ(hicclearsubst(b.pic, b.pal), -1) << b.pic << " " << b.pal;
        EXPECT_EQ(hicfindsubst(b.pic, b.pal, 0), nullptr) << b.pic << " " << b.pal;
    }
    // A tile whose number aliases a valid one (low bits equal) is not reached either.
    ASSERT_EQ(hicsetsubsttex(5, 0, "five.png", -1.0f, 0), 0);
    EXPECT_EQ(hicfindsubst(5 + 65536, 0, 0), nullptr);
    EXPECT_EQ(hicfindsubst(5, 256, 0), nullptr);
}

TEST_F(Hightile, SettersInitialiseTheTableFirst)
{
    // Simulate a program that set a texture before the engine started.
    hicinit();
    hicfirstinit = 0;
    for (auto &h : hicreplc) EXPECT_EQ(h, nullptr);
    ASSERT_EQ(hicsetsubsttex(1, 0, "a.png", -1.0f, 0), 0);
    EXPECT_EQ(hicfirstinit, 1);
    EXPECT_NE(hicfindsubst(1, 0, 0), nullptr);
}

} // namespace

// The map hack file: per-sprite model settings read with the script tokenizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "mapfile.h"

namespace {

// Writes small hack scripts to a temporary folder, loads them through loadmaphack and checks what
// lands in the global spriteext array and on stdout. Each script goes through writehack, then
// loadhack, which returns the loader's result. A load that opens its file starts from cleared
// entries, while a failed one leaves them as they were. The array outlives each test, so leftover
// values matter.
std::string writehack(fixtures::TempDir &dir, const std::string &text)
{
    const std::string name = dir.file("test.mhk");
    EXPECT_TRUE(fixtures::writefile(name, std::vector<uint8_t>(text.begin(), text.end())));
    return name;
}

// The file layer takes a name as written only in this mode (as the editor sets it).
int32_t loadhack(const std::string &name)
{
    // The mode is global, so the old value is put back for whatever runs next.
    const int32_t keep = pathsearchmode;
    pathsearchmode = 1;
    const int32_t r = loadmaphack(name.c_str());
    pathsearchmode = keep;
    return r;
}

TEST(MapHack, DirectivesSetTheSelectedSpritesExtension)
{
    fixtures::TempDir dir;
    const std::string name = writehack(dir,
                                       "sprite 3 angleoff 100 notmd\n"
                                       "// a comment: sprite 4 notmd\n"
                                       "SPRITE 5 NoMdAnim AngOff -7 notmd3\n"
                                       "something 12 sprite 16383 angoff 70000 nomd2anim notmd2\n"
                                       "sprite 0 nomd3anim\n");
    spriteext[9].flags = 3;  // cleared by the load
    // The last entry lies beyond sprite 16383, so this shows that the clearing covers the whole
    // array and not just the entries a script can select.
    spriteext[MAXSPRITESEXT - 1].angoffset = 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadhack(name), 0);
    // Unknown words such as "something 12" must be skipped without a message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(spriteext[3].angoffset, 100);
    EXPECT_EQ(spriteext[3].flags, SPREXT_NOTMD);
    EXPECT_EQ(spriteext[4].flags, 0);
    EXPECT_EQ(spriteext[5].angoffset, -7);
    EXPECT_EQ(spriteext[5].flags, SPREXT_NOTMD | SPREXT_NOMDANIM);
    // The offset is stored in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(spriteext[16383].angoffset, (int16_t)70000);
    EXPECT_EQ(spriteext[16383].flags, SPREXT_NOTMD | SPREXT_NOMDANIM);
    EXPECT_EQ(spriteext[0].flags, SPREXT_NOMDANIM);
    EXPECT_EQ(spriteext[9].flags, 0);
    EXPECT_EQ(spriteext[MAXSPRITESEXT - 1].angoffset, 0);
}

TEST(MapHack, DirectivesWithoutAValidSpriteAreReportedAndIgnored)
{
    fixtures::TempDir dir;
    const std::string name = writehack(dir,
                                       "angoff 5\n"
                                       "sprite 20000\n"
                                       "notmd\n"
                                       "sprite 2 sprite -1 nomdanim\n"
                                       "sprite 7 sprite abc angleoff 9\n");
    testing::internal::CaptureStdout();
    // Bad directives are only reported; the load still returns 0.
    EXPECT_EQ(loadhack(name), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string f = name;
    EXPECT_NE(out.find("Ignoring angle offset directive because of absent/invalid sprite number on line " + f + ":1\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("Sprite number out of range 0-16383 on line " + f + ":2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Ignoring not-MD2/MD3 directive because of absent/invalid sprite number on line " + f + ":3\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("Sprite number out of range 0-16383 on line " + f + ":4\n"), std::string::npos) << out;
    // A bad number also drops the earlier valid selection: after "sprite 2 sprite -1", nomdanim
    // has no target and must not fall back to sprite 2.
    EXPECT_NE(out.find("Ignoring no-MD2/MD3-anim directive because of absent/invalid sprite number on line " + f + ":4\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("Ignoring angle offset directive because of absent/invalid sprite number on line " + f + ":5\n"),
              std::string::npos) << out;
    // Entries 2 and 7 would be non-zero here if a directive had used the stale selection. ASSERT
    // stops at the first mismatch instead of reporting thousands.
    for (int i = 0; i < MAXSPRITESEXT; i++) {
        ASSERT_EQ(spriteext[i].flags, 0) << i;
        ASSERT_EQ(spriteext[i].angoffset, 0) << i;
    }
}

TEST(MapHack, MissingFileLeavesTheExtensionsAlone)
{
    spriteext[1].angoffset = 33;
    EXPECT_EQ(loadhack("/nonexistent/folder/none.mhk"), -1);
    EXPECT_EQ(spriteext[1].angoffset, 33);
    // The failed load cleared nothing, so the entry is reset by hand.
    spriteext[1].angoffset = 0;
}

}  // namespace

// The renderer's console commands: the settings they store and what they reply, and the texture table dump.
#include "tessarel.h"

#include "../platform/capture.h"
#include "baselayer.h"
#include "glvorlen.h"
#include "hightile.h"
#include "osd.h"
#include "bytes.h"
#include "cache1d.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the console commands by name and judges them by two effects: the global variable a
// command writes and the text it adds to the captured log. The commands are registered once for
// the whole suite, while the settings and the texture table are globals shared by all the tests,
// so each test sets the values it depends on and cleans up afterwards.
class TessarelCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        baselayer_init();
        capture::startconsolelog();
        tessarel_initosdfuncs();
    }
    // Also runs after a failed ASSERT, so a test that stops halfway does not pass its filter,
    // anisotropy or texture table on to the next. Settings not listed here have to be restored by
    // the test that changes them.
    void TearDown() override
    {
        glinfo.maxanisotropy = 0;
        gltexfiltermode = 5;
        glanisotropy = 0;
        hicinit();
    }
    static std::string run(const std::string &line)
    {
        // The log keeps growing across commands, so its length beforehand marks where this
        // command's reply starts.
        const size_t before = capture::consolelog().size();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function returning a string.
        EXPECT_EQ(OSD_Dispatch(line.c_str()), 0) << line;
        return capture::consolelog().substr(before);
    }
};

TEST_F(TessarelCommands, StoreAndReply)
{
    // One command with one argument. `before` differs from `stored` so that a command which does
    // nothing fails, except in the "bilinear" row, where an unknown name must leave 3 in place,
    // and in the row that sets 1 over 1. Out-of-range input is not treated alike everywhere:
    // filter mode 9 becomes 5, the highest, but compression quality 7 becomes 0, and a maximum
    // size of -7 is stored as it is.
    struct Case {
        const char *command, *arg;
        int32_t *var;
        int32_t before, stored;
        const char *reply; // null: the command stays silent
    } cases[] = {
        {"gltexturemode", "9", &gltexfiltermode, 2, 5, "Texture filtering mode changed to GL_LINEAR_MIPMAP_LINEAR\n"},
        {"gltexturemode", "-3", &gltexfiltermode, 2, 0, "Texture filtering mode changed to GL_NEAREST\n"},
        {"gltexturemode", "gl_linear", &gltexfiltermode, 0, 1, "Texture filtering mode changed to GL_LINEAR\n"},
        {"gltexturemode", "GL_NEAREST_MIPMAP_LINEAR", &gltexfiltermode, 0, 4,
         "Texture filtering mode changed to GL_NEAREST_MIPMAP_LINEAR\n"},
        {"gltexturemode", "bilinear", &gltexfiltermode, 3, 3, "Texture filtering mode changed to GL_LINEAR_MIPMAP_NEAREST\n"},
        {"gltexturemode", "1", &gltexfiltermode, 1, 1, "Texture filtering mode changed to GL_LINEAR\n"},
        // The hardware maximum is set to 16 below: out of range stores 0, which then stands for the maximum.
        {"gltextureanisotropy", "64", &glanisotropy, 8, 16, "Texture anisotropy changed to 16\n"},
        {"gltextureanisotropy", "-4", &glanisotropy, 8, 16, "Texture anisotropy changed to 16\n"},
        {"gltextureanisotropy", "4", &glanisotropy, 8, 4, "Texture anisotropy changed to 4\n"},
        {"gltexcomprquality", "7", &gltexcomprquality, 1, 0, nullptr},
        {"gltexcomprquality", "2", &gltexcomprquality, 0, 2, nullptr},
        {"tessareltexverbosity", "5", &tessareltexverbosity, 2, 1, nullptr},
        {"tessareltexverbosity", "0", &tessareltexverbosity, 2, 0, nullptr},
        {"glmultisample", "-2", &glmultisample, 4, 0, nullptr},
        {"glmultisample", "4", &glmultisample, 0, 4, nullptr},
        {"usemodels", "5", &usemodels, 0, 1, nullptr},
        {"USEHIGHTILE", "0", &usehightile, 1, 0, nullptr},
        {"glusetexcompr", "0", &glusetexcompr, 1, 0, nullptr},
        {"glredbluemode", "-1", &glredbluemode, 0, 1, nullptr},
        {"gltexturemaxsize", "-7", &gltexmaxsize, 0, -7, nullptr},
        {"gltexturemiplevel", "3", &gltexmiplevel, 0, 3, nullptr},
        {"usegoodalpha", "2", &usegoodalpha, 0, 1, nullptr},
        {"glpolygonmode", "2", &glpolygonmode, 0, 2, nullptr},
        {"glusetexcache", "0", &glusetexcache, 1, 0, nullptr},
        {"glnvmultisamplehint", "9", &glnvmultisamplehint, 0, 1, nullptr},
    };
    for (const Case &k : cases) {
        glinfo.maxanisotropy = 16.0f;
        // Most of these variables are not reset by TearDown, so each row puts back what it found.
        // The checks below are EXPECTs, so a mismatch cannot skip that.
        const int32_t saved = *k.var;
        *k.var = k.before;
        const std::string reply = run(std::string(k.command) + " " + k.arg);
        EXPECT_EQ(*k.var, k.stored) << k.command << " " << k.arg;
        // A silent command must add nothing at all to the log. The null is swapped for "" because
        // a std::string cannot be compared with a null pointer.
        EXPECT_EQ(reply, k.reply ? k.reply : "") << k.command << " " << k.arg;
        *k.var = saved;
    }
}

TEST_F(TessarelCommands, QueriesPrintTheCurrentValues)
{
    glinfo.maxanisotropy = 16.0f;
    gltexfiltermode = 2;
    // Two arguments make the command print its list instead of setting a mode; the check after it
    // confirms that mode 2 survived.
    EXPECT_EQ(run("gltexturemode a b"), "Current texturing mode is GL_NEAREST_MIPMAP_NEAREST\n"
                                       "  Vaild modes are:\n"
                                       "     0 - GL_NEAREST\n"
                                       "     1 - GL_LINEAR\n"
                                       "     2 - GL_NEAREST_MIPMAP_NEAREST\n"
                                       "     3 - GL_LINEAR_MIPMAP_NEAREST\n"
                                       "     4 - GL_NEAREST_MIPMAP_LINEAR\n"
                                       "     5 - GL_LINEAR_MIPMAP_LINEAR\n");
    EXPECT_EQ(gltexfiltermode, 2);
    glanisotropy = 4;
    EXPECT_EQ(run("gltextureanisotropy"), "Current texture anisotropy is 4\n  Maximum is 16\n");
    // TearDown does not reset this one, so it is saved and restored by hand.
    const int32_t saved = gltexmiplevel;
    gltexmiplevel = 2;
    EXPECT_EQ(run("gltexturemiplevel"), "gltexturemiplevel is 2\n");
    gltexmiplevel = saved;
    EXPECT_EQ(run("tessareltexverbosity"), "tessareltexverbosity is " + std::to_string(tessareltexverbosity) + "\n");
    // Searched for rather than compared whole, so other output around the message is accepted.
    EXPECT_NE(run("forcetexcacherebuild").find("Compressed texture cache invalidated. Use 'restartvid' to reinitialise it.\n"),
              std::string::npos);
}

TEST_F(TessarelCommands, DumpTextureDefsWritesDefinitionsText)
{
    hicinit();
    // An alpha cut of -1 means none was given and is left out of the dump, whereas the 0 given for
    // tile 9000 is written as "alphacut 0".
    ASSERT_EQ(hicsetsubsttex(7, 0, "walls/brick.png", -1.0f, 0), 0);
    ASSERT_EQ(hicsetsubsttex(7, 3, "walls/brick red.png", 0.25f, 0), 0);
    ASSERT_EQ(hicsetsubsttex(9000, 0, "sky.png", 0.0f, 0), 0);
    // Writable arrays, because the face list takes plain char pointers, which string literals do
    // not convert to.
    char f0[] = "a.png", f1[] = "b.png", f2[] = "c.png", f3[] = "d.png", f4[] = "e.png", f5[] = "f.png";
    char *faces[6] = {f0, f1, f2, f3, f4, f5};
    ASSERT_EQ(hicsetskybox(20, 0, faces), 0); // a skybox alone is not a texture definition
    const std::string out = run("dumptexturedefs");
    // Within a tile the palette added last comes first, so pal 3 precedes pal 0. Tile 20 has only
    // its skybox and still gets a block, but an empty one.
    EXPECT_EQ(out, "// Begin Texture Dump\n"
                   "texture 7 {\n"
                   "    pal 3 { name \"walls/brick red.png\" alphacut 0.25 }\n"
                   "    pal 0 { name \"walls/brick.png\" }\n"
                   "}\n"
                   "texture 20 {\n"
                   "}\n"
                   "texture 9000 {\n"
                   "    pal 0 { name \"sky.png\" alphacut 0 }\n"
                   "}\n"
                   "// End Texture Dump\n");
}

// Names with quotes (and a backslash before one) are written so the dump reads back as the same table.
TEST_F(TessarelCommands, DumpTextureDefsReadsBackWithQuotesInNames)
{
    const char *names[] = {"walls/say \"hi\".png", "odd\\\"mix.png", "plain.png"};
    hicinit();
    for (int i = 0; i < 3; i++) ASSERT_EQ(hicsetsubsttex(30 + i, 0, names[i], -1.0f, 0), 0);
    // Written out, this backslash would land directly before the closing quote, so the dump puts a
    // comment in place of the definition.
    ASSERT_EQ(hicsetsubsttex(40, 0, "trailing\\", -1.0f, 0), 0);
    const std::string out = run("dumptexturedefs");
    EXPECT_NE(out.find("// pal 0: a name ending in a backslash cannot be written"), std::string::npos) << out;
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writefile(dir.file("dump.def"), std::vector<uint8_t>(out.begin(), out.end())));
    // Empties the table so that whatever is found below can only have come from the file.
    hicinit();
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    const int32_t loaded = loaddefinitionsfile("dump.def");
    // Done before the result is asserted, since a failing ASSERT returns at once and would leave
    // the temporary directory on the search path for later tests.
    removesearchpaths();
    ASSERT_EQ(loaded, 0) << out;
    for (int i = 0; i < 3; i++) {
        // ASSERT, because the lines below dereference the entry.
        ASSERT_NE(hicreplc[30 + i], nullptr) << names[i];
        ASSERT_NE(hicreplc[30 + i]->filename, nullptr);
        EXPECT_STREQ(hicreplc[30 + i]->filename, names[i]);
    }
    // The name that could not be written leaves its tile without any entry after reading back.
    EXPECT_EQ(hicreplc[40], nullptr);
}

} // namespace

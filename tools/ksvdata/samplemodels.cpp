// The sample models and the definitions file: a small box figure as an MD2 and an MD3 model with PNG skins,
// and "ksv.def" with its included file.
#include "samplemodels.h"

#include <cmath>
#include <cstring>

#include "artcore.h"
#include "bytes.h"
#include "hightiles.h"
#include "sampledata.h"
#include "skybox.h"

namespace fixtures {

// Builds a figure out of boxes in five poses, writes it as MD2 and MD3 bytes, paints its skins and
// lettered tiles, and composes the two definitions texts. Triangles flow from addbox through body
// and arms into both writers: the MD2 writer takes them joined by wholefigure, the MD3 writer
// keeps them as two surfaces. This table, the arm angles and the writers' loops all go by the same
// five frame numbers, so they have to change together. The definitions name frames, skins and
// surfaces as the writers store them, and addsamplemodels puts everything into the group file.
const char *const FIGURE_FRAMES[5] = {"stand", "wave1", "wave2", "wave3", "wave4"};

namespace {

// ---- The figure --------------------------------------------------------------------------------

// Model units: +x the figure's front, +y its left, +z up; about 95 units tall, as high as a 64-texel sprite.
struct V3 {
    // The components are also reached by index counted from x (0 = x, 1 = y, 2 = z), so their
    // order matters to addbox and to both writers.
    float x, y, z;
};
// Corner k lies at p[k] and takes its colour from s[k], t[k], fractions of the skin with t growing
// downwards.
struct Tri {
    V3 p[3];
    float s[3], t[3];
};

// The skin quarter a face of a box uses, by its direction: front, back, sides, top and bottom.
void region(int axis, int sign, float &s0, float &t0)
{
    // Left and right share one quarter, and so do top and bottom, so sign counts only on the x
    // axis. The offsets match the 32-texel blocks figureskin paints: 0.5 is column or row 32 of
    // 64.
    if (axis == 0) s0 = sign > 0 ? 0.0f : 0.5f, t0 = 0.0f;
    else if (axis == 1) s0 = 0.0f, t0 = 0.5f;
    else s0 = 0.5f, t0 = 0.5f;
}

// A box's twelve triangles, each face counter-clockwise seen from outside, turned about the x axis by rot
// (radians) around the pivot, and its faces mapped onto their skin quarters.
void addbox(std::vector<Tri> &out, V3 lo, V3 hi, float rot = 0.0f, V3 pivot = {0, 0, 0})
{
    const float c = std::cos(rot), s = std::sin(rot);
    // A positive angle turns +y towards +z. With rot 0 the cosine is 1 and the sine 0, so an
    // unturned box keeps its corners.
    auto place = [&](V3 p) {
        const float y = p.y - pivot.y, z = p.z - pivot.z;
        return V3{p.x, pivot.y + y * c - z * s, pivot.z + y * s + z * c};
    };
    for (int axis = 0; axis < 3; axis++)
        for (int sign = -1; sign <= 1; sign += 2) {
            // Taking the next two axes in cyclic order keeps a, b and axis right-handed, which is
            // what makes the corner order below counter-clockwise for each of the three axes.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            // Corners in (a, b) order round the face, counter-clockwise about +axis; reversed for -axis.
            const float ua[4] = {0, 1, 1, 0}, ub[4] = {0, 0, 1, 1};
            V3 q[4];
            for (int k = 0; k < 4; k++) {
                // Walking the corners backwards on a negative face flips its winding, so that it
                // too faces outwards.
                const int kk = sign > 0 ? k : 3 - k;
                float v[3];
                v[axis] = sign > 0 ? (&hi.x)[axis] : (&lo.x)[axis];
                v[a] = ua[kk] ? (&hi.x)[a] : (&lo.x)[a];
                v[b] = ub[kk] ? (&hi.x)[b] : (&lo.x)[b];
                q[k] = place({v[0], v[1], v[2]});
            }
            float s0, t0;
            region(axis, sign, s0, t0);
            // One texel of the 64-texel skin. The inset keeps a face off its neighbour's colours:
            // the front quarter is used from texel 1 to 31, not 0 to 32.
            const float in = 1.0f / 64.0f;
            // Texture corners: up the picture is up the figure on the front and back, whose picture shows the
            // figure's left on the right as one facing it sees it.
            float st[4][2];
            for (int k = 0; k < 4; k++) {
                const int kk = sign > 0 ? k : 3 - k;
                // Seen from behind, the figure's left is on the viewer's left, so the back runs
                // the other way across. On the side faces b is the x axis, so there "up" the
                // picture means towards the figure's front.
                const float across = axis == 0 && sign < 0 ? 1.0f - ua[kk] : ua[kk], up = ub[kk];
                st[k][0] = s0 + in + across * (0.5f - 2 * in);
                st[k][1] = t0 + in + (1.0f - up) * (0.5f - 2 * in);
            }
            // Both triangles share the diagonal from corner 0 to 2 and keep the winding of the
            // quad.
            const int idx[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto &tri : idx) {
                Tri t;
                for (int k = 0; k < 3; k++) t.p[k] = q[tri[k]], t.s[k] = st[tri[k]][0], t.t[k] = st[tri[k]][1];
                out.push_back(t);
            }
        }
}

// Arm angles of the frames (degrees out from hanging down).
const float ARMANGLE[5] = {0, 120, 150, 170, 150};

// Five boxes give 60 triangles, the same in each pose.
void body(std::vector<Tri> &t)
{
    addbox(t, {-4, 3, 0}, {4, 9, 40});        // left leg
    addbox(t, {-4, -9, 0}, {4, -3, 40});      // right leg
    addbox(t, {-6, -12, 40}, {6, 12, 75});    // torso
    addbox(t, {-7, -7, 77}, {7, 7, 95});      // head
    addbox(t, {7, -2, 83}, {12, 2, 87});      // nose: the front is plain to see
}

// The frame must be 0 to 4. The angle changes but the two boxes and their order do not, so vertex
// n is the same corner in each frame, as both model formats need. The last wave frame comes back
// down from 170 to 150 degrees.
void arms(std::vector<Tri> &t, int frame)
{
    addbox(t, {-4, 12, 42}, {4, 18, 74});  // the left arm hangs
    // The right arm swings out sideways about its shoulder.
    const float a = -ARMANGLE[frame] * 3.14159265f / 180.0f;
    // The negative angle lifts the arm to the figure's right. At 120 degrees the hand's middle, 30
    // below the pivot, moves from y -15, z 42 to about y -41, z 87.
    addbox(t, {-4, -18, 42}, {4, -12, 74}, a, {0, -15, 72});
}

std::vector<Tri> wholefigure(int frame)
{
    std::vector<Tri> t;
    body(t);
    arms(t, frame);
    return t;
}

// Copies the bits of the float unchanged into an integer, so it goes out through the same writer
// as the other words.
void f32(ByteWriter &w, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    w.u32(u);
}

// ---- Tile pictures -------------------------------------------------------------------------------

const char *glyph(char c)
{
    // Five rows of three cells from the top, '1' being ink. Characters not listed, lower case
    // among them, come out blank.
    switch (c) {
    case 'A': return "010101111101101";
    case 'D': return "110101101101110";
    case 'E': return "111100110100111";
    case 'F': return "111100110100100";
    case 'G': return "011100101101011";
    case 'H': return "101101111101101";
    case 'I': return "111010010010111";
    case 'M': return "101111111101101";
    case 'U': return "101101101101111";
    case 'V': return "101101101101010";
    case 'W': return "101101111111101";
    case '2': return "110001010100111";
    case '3': return "110001010001110";
    default: return "000000000000000";
    }
}

}  // namespace

// ---- Files ---------------------------------------------------------------------------------------

std::vector<uint8_t> figuremd2()
{
    std::vector<std::vector<Tri>> frames;
    for (int f = 0; f < 5; f++) frames.push_back(wholefigure(f));
    // Corners are not shared: 60 body and 24 arm triangles make 84, so 252 vertices. Frame 0 can
    // stand for the rest because the counts are equal in all poses.
    const int32_t ntris = (int32_t)frames[0].size(), nverts = 3 * ntris;
    // Scale and origin take 12 bytes each and the name 16, which makes 40; four bytes a vertex
    // bring a frame to 1048.
    const int32_t framesize = 40 + 4 * nverts;
    // Each triangle needs a count and three groups of s, t and index, ten words in all; the extra
    // word ends the list.
    const int32_t nglcmds = ntris * 10 + 1;
    // The header is the magic and sixteen integers, 68 bytes. Each offset adds the size of the
    // section before it, so the sections have to be written below in exactly this order and size.
    const int32_t ofsskins = 68, ofsst = ofsskins + 64, ofstris = ofsst + 4 * nverts, ofsframes = ofstris + 12 * ntris,
                  ofsglcmds = ofsframes + framesize * 5, ofsend = ofsglcmds + 4 * nglcmds;
    ByteWriter w;
    w.str("IDP2");
    for (int32_t v : {8, 64, 64, framesize, 1, nverts, nverts, ntris, nglcmds, 5, ofsskins, ofsst, ofstris, ofsframes,
                      ofsglcmds, ofsend})
        w.i32(v);
    w.fixedstr("figure.png", 64);
    const std::vector<Tri> &t0 = frames[0];
    for (const Tri &t : t0)
        for (int k = 0; k < 3; k++) {
            // MD2 texture coordinates are whole texels, so the fraction is scaled by the skin
            // size: 31/64 becomes 31.
            w.i16((int32_t)std::lround(t.s[k] * 64));
            w.i16((int32_t)std::lround(t.t[k] * 64));
        }
    // The first pass writes the vertex indices, the second the texture indices. They are equal
    // because both lists hold one entry per corner in the same order.
    for (int32_t i = 0; i < ntris; i++)
        for (int pass = 0; pass < 2; pass++)
            for (int k = 0; k < 3; k++) w.i16(i * 3 + k);
    for (int f = 0; f < 5; f++) {
        V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const Tri &t : frames[f])
            for (const V3 &p : t.p)
                for (int c = 0; c < 3; c++) (&lo.x)[c] = std::min((&lo.x)[c], (&p.x)[c]), (&hi.x)[c] = std::max((&hi.x)[c], (&p.x)[c]);
        // Positions are stored as bytes, in steps of 1/255 of this frame's extent. Standing, z
        // spans 0 to 95, so z 40 becomes 107 and reads back as about 39.9. The boxes have
        // thickness on all three axes, so no step is zero when it divides below.
        float scale[3];
        for (int c = 0; c < 3; c++) scale[c] = ((&hi.x)[c] - (&lo.x)[c]) / 255.0f;
        for (int c = 0; c < 3; c++) f32(w, scale[c]);
        for (int c = 0; c < 3; c++) f32(w, (&lo.x)[c]);
        w.fixedstr(FIGURE_FRAMES[f], 16);
        for (const Tri &t : frames[f])
            for (const V3 &p : t.p) {
                for (int c = 0; c < 3; c++) w.u8((uint32_t)std::lround(((&p.x)[c] - (&lo.x)[c]) / scale[c]));
                w.u8(0);
            }
    }
    // A positive count starts a triangle strip, and a strip of three is a single triangle. Here
    // the texture coordinates stay fractions.
    for (int32_t i = 0; i < ntris; i++) {
        w.i32(3);
        for (int k = 0; k < 3; k++) {
            f32(w, t0[i].s[k]);
            f32(w, t0[i].t[k]);
            w.i32(i * 3 + k);
        }
    }
    w.i32(0);
    return w.data;
}

// The surfaces are built in writers of their own because the file header needs their sizes.
// Offsets inside a surface count from its own start, so a finished block can be appended
// unchanged.
std::vector<uint8_t> figuremd3()
{
    // Surface 0 the body, surface 1 the arms; each triangle's corners are vertices of their own.
    std::vector<std::vector<Tri>> surf[2];
    for (int f = 0; f < 5; f++) {
        std::vector<Tri> b, a;
        body(b);
        arms(a, f);
        surf[0].push_back(b);
        surf[1].push_back(a);
    }
    const char *names[2] = {"body", "arms"};
    ByteWriter s[2];
    for (int i = 0; i < 2; i++) {
        const int32_t ntris = (int32_t)surf[i][0].size(), nverts = ntris * 3;
        // The 108 bytes are the magic, a 64-byte name and ten integers. For the body's 180
        // vertices the texture coordinates start at 828, the positions at 2268, and the block ends
        // at 9468.
        const int32_t ofstris = 108, ofsst = ofstris + 12 * ntris, ofsxyz = ofsst + 8 * nverts,
                      ofsend = ofsxyz + 5 * 8 * nverts;
        ByteWriter &w = s[i];
        w.str("IDP3");
        w.fixedstr(names[i], 64);
        for (int32_t v : {0, 5, 0, nverts, ntris, ofstris, ofsst /* no shaders: at the texture coordinates */, ofsst,
                          ofsxyz, ofsend})
            w.i32(v);
        for (int32_t t = 0; t < ntris; t++)
            for (int k = 0; k < 3; k++) w.i32(t * 3 + k);
        for (const Tri &t : surf[i][0])
            for (int k = 0; k < 3; k++) f32(w, t.s[k]), f32(w, t.t[k]);
        // Positions follow frame by frame, in the corner order of the texture coordinates above,
        // so one set of those serves all five frames.
        for (int f = 0; f < 5; f++)
            for (const Tri &t : surf[i][f])
                for (const V3 &p : t.p) {
                    // MD3 positions are fixed point in 1/64 units: a height of 95 is stored as
                    // 6080.
                    w.i16((int32_t)std::lround(p.x * 64));
                    w.i16((int32_t)std::lround(p.y * 64));
                    w.i16((int32_t)std::lround(p.z * 64));
                    w.i16(0);
                }
    }
    // Magic, version, name and nine integers make 108 bytes, and each frame record is ten floats
    // and a 16-byte name, so the surfaces start at 388.
    const int32_t ofsframes = 108, ofssurfs = ofsframes + 56 * 5;
    const int32_t ofsend = ofssurfs + (int32_t)(s[0].size() + s[1].size());
    ByteWriter w;
    w.str("IDP3");
    w.i32(15);
    w.fixedstr("figure", 64);
    // There are no tags, so their offset simply repeats that of the surfaces.
    for (int32_t v : {0, 5, 0, 2, 0, ofsframes, ofssurfs, ofssurfs, ofsend}) w.i32(v);
    for (int f = 0; f < 5; f++) {
        for (float v : {-7.0f, -40.0f, 0.0f, 12.0f, 40.0f, 95.0f, 0.0f, 0.0f, 0.0f, 60.0f}) f32(w, v);
        w.fixedstr(FIGURE_FRAMES[f], 16);
    }
    // The order fixes the surface numbers, by which ksvmdldef assigns the body and arm skins.
    w.bytes(s[0].data);
    w.bytes(s[1].data);
    return w.data;
}

Picture figureskin(uint32_t body, uint32_t front)
{
    // Colours come as 0xRRGGBB. The later fills cover the other three quarters, so the body colour
    // remains only on the sides, between the stripes.
    Picture p(64, 64, argb(body >> 16 & 255, body >> 8 & 255, body & 255));
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) p.at(x, y) = argb(c >> 16 & 255, c >> 8 & 255, c & 255);
    };
    // Has to come before the eyes and mouth, which overwrite parts of it.
    fill(0, 0, 32, 32, front);                // the front: a face
    fill(8, 6, 13, 11, 0x101010);             // eyes
    fill(19, 6, 24, 11, 0x101010);
    fill(9, 18, 23, 21, 0x801010);            // mouth
    fill(32, 0, 64, 32, 0x203060);            // the back, dark blue
    fill(32, 32, 64, 64, 0x604020);           // top and bottom, brown
    // Rows on the side faces run along the figure's depth, so these bands appear as upright
    // stripes on the model.
    for (int y = 32; y < 64; y += 8) fill(0, y, 32, y + 2, 0x202020);  // stripes down the sides
    return p;
}

// A tile that names its model in large letters, so the flat picture shows what should have been drawn instead.
Canvas modelnametile(const char *line1, const char *line2)
{
    Canvas cv(64, 64, rampcolour(RAMP_SLATE, 0.35f));
    const uint8_t ink = rampcolour(RAMP_GREY, 1.0f);
    auto text = [&](const char *s, int y0) {
        // A letter is three cells wide with one cell between letters, and a cell is k pixels.
        // Three letters take 33 pixels and start at column 15; five take 57 and still fit, six
        // would need 69.
        const int n = (int)std::strlen(s), k = 3, x0 = (64 - (n * 4 - 1) * k) / 2;
        for (int i = 0; i < n; i++) {
            const char *g = glyph(s[i]);
            for (int r = 0; r < 5; r++)
                for (int c = 0; c < 3; c++)
                    if (g[r * 3 + c] == '1') cv.rect(x0 + (i * 4 + c) * k, y0 + r * k, x0 + (i * 4 + c + 1) * k, y0 + (r + 1) * k, ink);
        }
    };
    text(line1, 10);
    text(line2, 36);
    return cv;
}

std::string ksvmdldef()
{
    // Tile numbers are taken from the constants, so the text follows when a tile is renumbered.
    // Frame names, in contrast, are spelt out below and must match FIGURE_FRAMES.
    const std::string fig = std::to_string(TILE_MODEL_FIGURE), wave = std::to_string(TILE_MODEL_WAVE),
                      md3 = std::to_string(TILE_MODEL_MD3), hud = std::to_string(TILE_MODEL_HUD);
    return "// The sample models, included by ksv.def.\n"
           "define FIGURETILE " + fig + "\n"
           "\n"
           "model \"figure.md2\" {\n"
           "    scale 1.0\n"
           "    shade 0\n"
           "    skin { pal 0 file \"figure.png\" }\n"
           "    frame { name \"stand\" tile FIGURETILE }\n"
           "    frame { name \"wave1\" tile " + wave + " }\n"
           "    frame { name \"stand\" tile " + hud + " }\n"
           "    anim { frame0 \"wave1\" frame1 \"wave4\" fps 4 flags 0 }\n"
           "    hud { tile " + hud + " xadd 8 yadd -4 zadd 0 angadd 0 nobob }\n"
           "}\n"
           "\n"
           "model \"figure.md3\" {\n"
           "    skin { pal 0 surface 0 file \"figbody.png\" }\n"
           "    skin { pal 0 surface 1 file \"figarms.png\" }\n"
           "    frame { name \"wave2\" tile " + md3 + " }\n"
           "}\n";
}

std::string ksvdef()
{
    // Paired with the keys by position, so the names must come in the order front, right, back,
    // left, up, down.
    const std::vector<std::string> faces = skyboxfilenames();
    std::string sky = "skybox {\n    tile " + std::to_string(TILE_SKY) + "\n";
    const char *keys[6] = {"ft", "rt", "bk", "lf", "up", "dn"};
    for (int i = 0; i < 6; i++) sky += std::string("    ") + keys[i] + " \"" + faces[i] + "\"\n";
    sky += "}\n";
    return "// Definitions for the polygonal renderer of the sample data set.\n"
           "\n"
           "// Replacement pictures at four times the detail.\n"
           "texture " + std::to_string(TILE_BRICK) + " { pal 0 { file \"hibrick.png\" nocompress } }\n"
           "texture " + std::to_string(TILE_GRATE) + " { pal 0 { file \"higrate.png\" alphacut 0.5 } }\n"
           "\n" + sky +
           "\n"
           "// Palette " + std::to_string(PAL_GREYTINT) + " shows textures in grey, " + std::to_string(PAL_REDTINT) +
           " tinted red.\n"
           "tint { pal " + std::to_string(PAL_GREYTINT) + " red 255 green 255 blue 255 flags 1 }\n"
           "tint { pal " + std::to_string(PAL_REDTINT) + " red 255 green 110 blue 110 flags 0 }\n"
           "\n"
           "// The house voxel in place of its stand-in picture.\n"
           "voxel \"house.kvx\" { tile " + std::to_string(TILE_VOXELPROXY) + " }\n"
           "\n"
           "include \"ksvmdl.def\"\n";
}

void addsamplemodels(GrpWriter &grp)
{
    grp.add("figure.md2", figuremd2());
    grp.add("figure.md3", figuremd3());
    // These names are referred to elsewhere: the MD2 file and its definition ask for the first,
    // the MD3 surfaces for the other two.
    const std::pair<const char *, Picture> skins[] = {{"figure.png", figureskin(0x3070c0, 0xe0c060)},
                                                      {"figbody.png", figureskin(0x308040, 0xe0c060)},
                                                      {"figarms.png", figureskin(0xc04040, 0xf0a0a0)}};
    for (const auto &[name, pic] : skins) {
        PngImage png;
        png.w = pic.w;
        png.h = pic.h;
        // In PNG, colour type 6 is true colour with alpha.
        png.ctype = 6;
        png.filter = 0;
        png.samples = pic.px;
        grp.add(name, pngfile(png));
    }
    grp.add("ksv.def", ksvdef());
    grp.add("ksvmdl.def", ksvmdldef());
}

}  // namespace fixtures

// The game's tile fonts: the menu, large, small, digit and summary fonts, and the console panel's background.
//
// Two pixel designs drawn here serve every font: a 5 x 7 face with lower case and descenders, and a 3 x 5 face
// of capitals for the small font. Each glyph's tile is as wide as the glyph (plus its outline or shadow), every
// tile of a font as tall as the font, and the centre offsets put a tile's top-left where the game draws it. The
// text fonts are drawn in the colour range 192-223, which the text palettes recolour; the summary fonts come in
// their own three colours.
#include "fonts.h"

#include "artcore.h"
#include "sampledata.h"

#include <algorithm>
#include <string>

namespace fixtures {

namespace {

// ---- Designs ---------------------------------------------------------------------------------
// One string a glyph, rows from the top separated by '/', '#' a set pixel. Characters 33..126.

// 5 x 7 with two rows of descender: rows 0..6 down to the baseline, rows 7 and 8 below it.
const char *const Face5x7[94] = {
    "..#../..#../..#../..#../..#../...../..#..",                       // !
    ".#.#./.#.#.",                                                       // "
    ".#.#./.#.#./#####/.#.#./#####/.#.#./.#.#.",                       // #
    "..#../.####/#.#../.###./..#.#/####./..#..",                       // $
    "##.../##..#/...#./..#../.#.../#..##/...##",                       // %
    ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#",                       // &
    "..#../..#..",                                                       // '
    "...#./..#../.#.../.#.../.#.../..#../...#.",                       // (
    ".#.../..#../...#./...#./...#./..#../.#...",                       // )
    "...../..#../#.#.#/.###./#.#.#/..#../.....",                       // *
    "...../..#../..#../#####/..#../..#../.....",                       // +
    "...../...../...../...../...../..#../..#../.#...",                 // ,
    "...../...../...../#####",                                           // -
    "...../...../...../...../...../...../..#..",                       // .
    "....#/....#/...#./..#../.#.../#..../#....",                       // /
    ".###./#...#/#..##/#.#.#/##..#/#...#/.###.",                       // 0
    "..#../.##../..#../..#../..#../..#../.###.",                       // 1
    ".###./#...#/....#/...#./..#../.#.../#####",                       // 2
    "#####/...#./..#../...#./....#/#...#/.###.",                       // 3
    "...#./..##./.#.#./#..#./#####/...#./...#.",                       // 4
    "#####/#..../####./....#/....#/#...#/.###.",                       // 5
    "..##./.#.../#..../####./#...#/#...#/.###.",                       // 6
    "#####/....#/...#./..#../.#.../.#.../.#...",                       // 7
    ".###./#...#/#...#/.###./#...#/#...#/.###.",                       // 8
    ".###./#...#/#...#/.####/....#/...#./.##..",                       // 9
    "...../...../..#../...../...../..#..",                             // :
    "...../...../..#../...../...../..#../..#../.#...",                 // ;
    "...#./..#../.#.../#..../.#.../..#../...#.",                       // <
    "...../...../#####/...../#####",                                   // =
    ".#.../..#../...#./....#/...#./..#../.#...",                       // >
    ".###./#...#/....#/...#./..#../...../..#..",                       // ?
    ".###./#...#/#.###/#.#.#/#.###/#..../.####",                       // @
    ".###./#...#/#...#/#####/#...#/#...#/#...#",                       // A
    "####./#...#/#...#/####./#...#/#...#/####.",                       // B
    ".###./#...#/#..../#..../#..../#...#/.###.",                       // C
    "###../#..#./#...#/#...#/#...#/#..#./###..",                       // D
    "#####/#..../#..../####./#..../#..../#####",                       // E
    "#####/#..../#..../####./#..../#..../#....",                       // F
    ".###./#...#/#..../#.###/#...#/#...#/.####",                       // G
    "#...#/#...#/#...#/#####/#...#/#...#/#...#",                       // H
    "###/.#./.#./.#./.#./.#./###",                                     // I
    "..###/...#./...#./...#./...#./#..#./.##..",                       // J
    "#...#/#..#./#.#../##.../#.#../#..#./#...#",                       // K
    "#..../#..../#..../#..../#..../#..../#####",                       // L
    "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#",                       // M
    "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#",                       // N
    ".###./#...#/#...#/#...#/#...#/#...#/.###.",                       // O
    "####./#...#/#...#/####./#..../#..../#....",                       // P
    ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#",                       // Q
    "####./#...#/#...#/####./#.#../#..#./#...#",                       // R
    ".####/#..../#..../.###./....#/....#/####.",                       // S
    "#####/..#../..#../..#../..#../..#../..#..",                       // T
    "#...#/#...#/#...#/#...#/#...#/#...#/.###.",                       // U
    "#...#/#...#/#...#/#...#/#...#/.#.#./..#..",                       // V
    "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#.",                       // W
    "#...#/#...#/.#.#./..#../.#.#./#...#/#...#",                       // X
    "#...#/#...#/#...#/.#.#./..#../..#../..#..",                       // Y
    "#####/....#/...#./..#../.#.../#..../#####",                       // Z
    "###/#../#../#../#../#../###",                                     // [
    "#..../#..../.#.../..#../...#./....#/....#",                       // backslash
    "###/..#/..#/..#/..#/..#/###",                                     // ]
    "..#../.#.#./#...#",                                                 // ^
    "...../...../...../...../...../...../...../#####",                 // _
    ".#.../..#..",                                                       // `
    "...../...../.###./....#/.####/#...#/.####",                       // a
    "#..../#..../#.##./##..#/#...#/#...#/####.",                       // b
    "...../...../.###./#..../#..../#...#/.###.",                       // c
    "....#/....#/.##.#/#..##/#...#/#...#/.####",                       // d
    "...../...../.###./#...#/#####/#..../.###.",                       // e
    "..##./.#..#/.#.../###../.#.../.#.../.#...",                       // f
    "...../...../.####/#...#/#...#/#...#/.####/....#/.###.",           // g
    "#..../#..../#.##./##..#/#...#/#...#/#...#",                       // h
    ".#./.../##./.#./.#./.#./###",                                     // i
    "...#/..../..##/...#/...#/...#/...#/#..#/.##.",                    // j
    "#.../#.../#..#/#.#./##../#.#./#..#",                              // k
    "##./.#./.#./.#./.#./.#./###",                                     // l
    "...../...../##.#./#.#.#/#.#.#/#...#/#...#",                       // m
    "...../...../#.##./##..#/#...#/#...#/#...#",                       // n
    "...../...../.###./#...#/#...#/#...#/.###.",                       // o
    "...../...../####./#...#/#...#/#...#/####./#..../#....",           // p
    "...../...../.####/#...#/#...#/#...#/.####/....#/....#",           // q
    "...../...../#.##./##..#/#..../#..../#....",                       // r
    "...../...../.####/#..../.###./....#/####.",                       // s
    ".#.../.#.../###../.#.../.#.../.#..#/..##.",                       // t
    "...../...../#...#/#...#/#...#/#..##/.##.#",                       // u
    "...../...../#...#/#...#/#...#/.#.#./..#..",                       // v
    "...../...../#...#/#...#/#.#.#/#.#.#/.#.#.",                       // w
    "...../...../#...#/.#.#./..#../.#.#./#...#",                       // x
    "...../...../#...#/#...#/#...#/#...#/.####/....#/.###.",           // y
    "...../...../#####/...#./..#../.#.../#####",                       // z
    "..##/.#../.#../#.../.#../.#../..##",                              // {
    "#/#/#/#/#/#/#",                                                     // |
    "##../..#./..#./...#/..#./..#./##..",                              // }
    "...../...../.#.../#.#.#/...#.",                                     // ~
};
constexpr int FACE5_ROWS = 9;

// 3 x 5 capitals (lower case is drawn as capitals); M, N, W and ~ are wider.
const char *const Face3x5[94] = {
    "#/#/#/./#",                   // !
    "#.#/#.#",                     // "
    "#.#/###/#.#/###/#.#",         // #
    ".##/##./.#./.##/##.",         // $
    "#.#/..#/.#./#../#.#",         // %
    ".#./#.#/.#./#.#/.##",         // &
    "#/#",                         // '
    ".#/#./#./#./.#",              // (
    "#./.#/.#/.#/#.",              // )
    ".../#.#/.#./#.#",             // *
    ".../.#./###/.#.",             // +
    "../../../.#/#.",              // ,
    ".../.../###",                 // -
    "././././#",                   // .
    "..#/..#/.#./#../#..",         // /
    "###/#.#/#.#/#.#/###",         // 0
    ".#./##./.#./.#./###",         // 1
    "###/..#/###/#../###",         // 2
    "###/..#/.##/..#/###",         // 3
    "#.#/#.#/###/..#/..#",         // 4
    "###/#../###/..#/###",         // 5
    "###/#../###/#.#/###",         // 6
    "###/..#/..#/.#./.#.",         // 7
    "###/#.#/###/#.#/###",         // 8
    "###/#.#/###/..#/###",         // 9
    "./#/./#",                     // :
    "../.#/../.#/#.",              // ;
    "..#/.#./#../.#./..#",         // <
    ".../###/.../###",             // =
    "#../.#./..#/.#./#..",         // >
    "###/..#/.##/.../.#.",         // ?
    ".#./#.#/###/#../.##",         // @
    ".#./#.#/###/#.#/#.#",         // A
    "##./#.#/##./#.#/##.",         // B
    ".##/#../#../#../.##",         // C
    "##./#.#/#.#/#.#/##.",         // D
    "###/#../##./#../###",         // E
    "###/#../##./#../#..",         // F
    ".##/#../#.#/#.#/.##",         // G
    "#.#/#.#/###/#.#/#.#",         // H
    "###/.#./.#./.#./###",         // I
    "..#/..#/..#/#.#/.#.",         // J
    "#.#/#.#/##./#.#/#.#",         // K
    "#../#../#../#../###",         // L
    "#...#/##.##/#.#.#/#...#/#...#", // M
    "#..#/##.#/#.##/#..#/#..#",    // N
    ".#./#.#/#.#/#.#/.#.",         // O
    "##./#.#/##./#../#..",         // P
    ".#./#.#/#.#/##./.##",         // Q
    "##./#.#/##./#.#/#.#",         // R
    ".##/#../.#./..#/##.",         // S
    "###/.#./.#./.#./.#.",         // T
    "#.#/#.#/#.#/#.#/###",         // U
    "#.#/#.#/#.#/#.#/.#.",         // V
    "#...#/#...#/#.#.#/#.#.#/.#.#.", // W
    "#.#/#.#/.#./#.#/#.#",         // X
    "#.#/#.#/.#./.#./.#.",         // Y
    "###/..#/.#./#../###",         // Z
    "##/#./#./#./##",              // [
    "#../#../.#./..#/..#",         // backslash
    "##/.#/.#/.#/##",              // ]
    ".#./#.#",                     // ^
    ".../.../.../.../###",         // _
    "#./.#",                       // `
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,              // a..z: the capitals
    ".##/.#./#../.#./.##",         // {
    "#/#/#/#/#",                   // |
    "##./.#./..#/.#./##.",         // }
    "..../.#.#/#.#.",              // ~
};
constexpr int FACE3_ROWS = 5;

// A glyph as a bitmap: rows x columns, the columns trimmed to the ones the design uses (a glyph with no pixel
// keeps one empty column).
struct Glyph {
    int w = 0, h = 0;
    std::vector<uint8_t> on;  // row by row
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[(size_t)y * w + x]; }
};

Glyph parse(const char *design, int rows)
{
    std::vector<std::string> lines(1);
    for (const char *p = design; *p; p++) {
        if (*p == '/') lines.emplace_back();
        else lines.back() += *p;
    }
    int first = 1 << 20, last = -1;
    for (const std::string &l : lines)
        for (int x = 0; x < (int)l.size(); x++)
            if (l[x] == '#') first = std::min(first, x), last = std::max(last, x);
    if (last < 0) first = last = 0;
    Glyph g;
    g.w = last - first + 1;
    g.h = rows;
    g.on.assign((size_t)g.w * g.h, 0);
    for (int y = 0; y < (int)lines.size() && y < rows; y++)
        for (int x = first; x <= last && x < (int)lines[y].size(); x++) g.on[(size_t)y * g.w + (x - first)] = lines[y][x] == '#';
    return g;
}

const char *design5(int c) { return Face5x7[c - 33]; }
const char *design3(int c)
{
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    return Face3x5[c - 33];
}

// Doubles a glyph, rounding its diagonals (each pixel becomes four, a corner of the four taking the colour of
// the two neighbours that meet there when they agree), so the large faces keep smooth strokes.
Glyph doubled(const Glyph &g)
{
    Glyph d;
    d.w = g.w * 2;
    d.h = g.h * 2;
    d.on.assign((size_t)d.w * d.h, 0);
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) {
            const bool p = g.at(x, y), a = g.at(x, y - 1), b = g.at(x + 1, y), c = g.at(x - 1, y), e = g.at(x, y + 1);
            bool q[4] = {p, p, p, p};
            if (c == a && c != e && a != b) q[0] = a;
            if (a == b && a != c && b != e) q[1] = b;
            if (e == c && e != b && c != a) q[2] = c;
            if (b == e && b != a && e != c) q[3] = e;
            // Keep every stroke: a set pixel stays whole, only empty pixels grow corners.
            for (int k = 0; k < 4; k++) q[k] = q[k] || p;
            d.on[(size_t)(2 * y) * d.w + 2 * x] = q[0];
            d.on[(size_t)(2 * y) * d.w + 2 * x + 1] = q[1];
            d.on[(size_t)(2 * y + 1) * d.w + 2 * x] = q[2];
            d.on[(size_t)(2 * y + 1) * d.w + 2 * x + 1] = q[3];
        }
    return d;
}

// ---- Drawing a glyph into a tile ---------------------------------------------------------------

struct Style {
    int ramp;            // the glyph's colours
    float top, bottom;   // its lightness at its first and last row (0 darkest .. 1 lightest)
    float edge;          // lightness of its outline or shadow
    bool outline;        // a ring of one pixel around the glyph; otherwise a shadow to the right and below
    bool bare = false;   // neither: the tile is the glyph alone
};

// The glyph's tile, its top-left at the drawing point: the outline or the shadow adds a column and a row.
ArtTile render(const Glyph &g, const Style &s)
{
    const int pad = s.outline && !s.bare ? 1 : 0;
    const int grow = s.bare ? 0 : s.outline ? 2 : 1;
    const int w = g.w + grow, h = g.h + grow;
    Canvas cv(w, h, 255);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int gx = x - pad, gy = y - pad;
            if (g.at(gx, gy)) {
                const float t = g.h > 1 ? (float)gy / (float)(g.h - 1) : 0.0f;
                cv.set(x, y, rampcolour(s.ramp, lerp(s.top, s.bottom, t)));
                continue;
            }
            bool edge = false;
            if (s.bare) {
            } else if (s.outline) {
                for (int dy = -1; dy <= 1 && !edge; dy++)
                    for (int dx = -1; dx <= 1 && !edge; dx++) edge = g.at(gx + dx, gy + dy);
            } else
                edge = g.at(gx - 1, gy) || g.at(gx, gy - 1) || g.at(gx - 1, gy - 1);
            if (edge) cv.set(x, y, rampcolour(s.ramp, s.edge));
        }
    // Centre offsets that bring the tile's top-left to the drawing point when it is drawn by its centre.
    return cv.tile(makepicanm(0, 0, -(w >> 1), -(h >> 1), 0));
}

// The console panel: dark slate under a lighter rim, with a faint grain.
ArtTile consoleback()
{
    constexpr int W = 320, H = 108;
    Canvas cv(W, H, 0);
    for (int x = 0; x < W; x++)
        for (int y = 0; y < H; y++) {
            float l = 0.16f + 0.06f * hashunit(x, y, 5119) - 0.06f * (float)y / H;
            if (y >= H - 3) l = y == H - 2 ? 0.55f : 0.3f;
            if (x < 2 || x >= W - 2) l = 0.3f;
            cv.set(x, y, rampcolour(RAMP_SLATE, l));
        }
    return cv.tile();
}

}  // namespace

int drawlabel(Canvas &cv, int x, int y, const char *text, uint8_t colour, uint8_t shadow)
{
    int end = x;
    // The shadows first, so that no shadow covers a letter.
    for (int pass = shadow == 255 ? 1 : 0; pass < 2; pass++) {
        int cx = x;
        for (const char *p = text; *p; p++) {
            const int c = (unsigned char)*p;
            if (c == ' ' || c < 33 || c > 126) {
                cx += 3;
                continue;
            }
            const Glyph g = parse(design3(c), FACE3_ROWS);
            for (int gy = 0; gy < g.h; gy++)
                for (int gx = 0; gx < g.w; gx++)
                    if (g.at(gx, gy)) cv.set(cx + gx + 1 - pass, y + gy + 1 - pass, pass ? colour : shadow);
            cx += g.w + 1;
        }
        end = cx;
    }
    return end;
}

void addfonts(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Text in the recoloured range: light faces with dark edges, a little darker toward the baseline.
    // The middle of the range keeps its hue, so each text palette shows its own colour.
    const Style menu{RAMP_BLUE, 0.85f, 0.5f, 0.0f, true};
    const Style small{RAMP_BLUE, 0.9f, 0.7f, 0.05f, false};
    const Style large{RAMP_BLUE, 0.9f, 0.42f, 0.0f, true};
    const Style digit{RAMP_BLUE, 0.9f, 0.55f, 0.0f, true};

    for (int c = 33; c <= 126; c++) {
        tiles.emplace_back(c + 2897, render(parse(design3(c), FACE3_ROWS), small));  // small font 2930..3023
        tiles.emplace_back(c + 4575, render(parse(design5(c), FACE5_ROWS), menu));   // menu font 4608..4701
    }
    // The large font: capitals and digits of the 5 x 7 face doubled (only down to the baseline).
    for (int c = 'A'; c <= 'Z'; c++) tiles.emplace_back(c + 3641, render(doubled(parse(design5(c), 7)), large));
    for (int d = 0; d <= 9; d++) tiles.emplace_back(3732 + d, render(doubled(parse(design5('0' + d), 7)), large));
    // The status bar's digits.
    for (int d = 0; d <= 9; d++) tiles.emplace_back(3636 + d, render(parse(design5('0' + d), 7), digit));
    // The summary fonts: '/', the digits and ':' of the small face in gold, silver and red, bare glyphs so that the
    // weapon summary's label and numbers fit its six-pixel rows.
    const Style summary[3] = {{RAMP_GOLD, 1.0f, 0.7f, 0.0f, false, true},
                              {RAMP_GREY, 1.0f, 0.75f, 0.0f, false, true},
                              {RAMP_RED, 0.95f, 0.6f, 0.0f, false, true}};
    for (int k = 0; k < 3; k++)
        for (int c = '/'; c <= ':'; c++) tiles.emplace_back(c + 3601 + 12 * k - '0', render(parse(design3(c), FACE3_ROWS), summary[k]));
    tiles.emplace_back(5119, consoleback());
}

}  // namespace fixtures

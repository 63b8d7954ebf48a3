// The level sheet: each level's plan from above and the view from its start, in one picture for review.
#include "levelsheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>

#include "a.h"
#include "artcore.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "fonts.h"
#include "mapfile.h"
#include "picwriter.h"
#include "pngpack.h"
#include "render.h"
#include "sectorgeom.h"
#include "tiles.h"

namespace fixtures {

// ---- Layout -----------------------------------------------------------------------------------

namespace {

constexpr int PLANW = 320, PLANH = 240;   // the plan's part of a cell
constexpr int VIEWW = 320, VIEWH = 240;   // the start view's part
constexpr int LABELH = 16, INNER = 4, GAP = 8, COLUMNS = 4, HEADERH = 40;
constexpr int CELLW = PLANW + INNER + VIEWW, CELLH = LABELH + PLANH;

// The game's marker pictures (2307 and the kinds after it): the game hides them as a level starts.
constexpr int16_t MARKER_FIRST = 2307, MARKER_LAST = 2316;
// The sector tag the game counts as a secret area.
constexpr int16_t SECRET_AREA = 217;

// The palette colour nearest a colour (0..255 components) in the sheet's palette; remembered per colour, since a
// sheet asks for few colours many times.
struct Nearest {
    const std::array<uint8_t, 768> &pal;
    std::map<uint32_t, uint8_t> known;
    uint8_t operator()(int r, int g, int b)
    {
        r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
        const uint32_t key = (uint32_t)(r << 16 | g << 8 | b);
        auto it = known.find(key);
        if (it != known.end()) return it->second;
        int best = 0;
        int64_t bestd = INT64_MAX;
        // Colour 255 is the pictures' transparent colour: never chosen.
        for (int i = 0; i < 255; i++) {
            const int dr = r - pal[i * 3] * 4, dg = g - pal[i * 3 + 1] * 4, db = b - pal[i * 3 + 2] * 4;
            const int64_t d = (int64_t)dr * dr * 3 + (int64_t)dg * dg * 4 + (int64_t)db * db * 2;
            if (d < bestd) bestd = d, best = i;
        }
        known[key] = (uint8_t)best;
        return (uint8_t)best;
    }
};

// Text in the small capitals at twice their size.
void text(Canvas &cv, int x, int y, const std::string &s, uint8_t ink, uint8_t shadow)
{
    Canvas t((int)s.size() * 8 + 8, 8, 255);
    const int w = drawlabel(t, 0, 0, s.c_str(), ink, shadow);
    for (int ty = 0; ty < t.h; ty++)
        for (int tx = 0; tx < std::min(w + 2, t.w); tx++) {
            const uint8_t c = t.get(tx, ty);
            if (c == 255) continue;
            cv.rect(x + tx * 2, y + ty * 2, x + tx * 2 + 2, y + ty * 2 + 2, c);
        }
}

void line(Canvas &cv, int x0, int y0, int x1, int y1, uint8_t c)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        cv.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void disc(Canvas &cv, int cx, int cy, int r, uint8_t c)
{
    for (int y = -r; y <= r; y++)
        for (int x = -r; x <= r; x++)
            if (x * x + y * y <= r * r + r) cv.set(cx + x, cy + y, c);
}

// ---- The plan -----------------------------------------------------------------------------------

// One axis of the plan: the spans of map units that parts of the level cover, and the empty stretches between them
// cut down to a short gap, so a room kept far off (a storey built apart, a vehicle's holding place) does not
// shrink the rest to a speck. Within a span the scale is even, so every sector keeps its shape.
struct PlanAxis {
    std::vector<std::pair<int32_t, int32_t>> spans; // sorted, apart
    std::vector<double> at;                          // each span's start on the shortened axis
    double length = 1;
    void make(std::vector<std::pair<int32_t, int32_t>> parts)
    {
        std::sort(parts.begin(), parts.end());
        for (const auto &p : parts) {
            if (!spans.empty() && p.first <= spans.back().second) spans.back().second = std::max(spans.back().second, p.second);
            else spans.push_back(p);
        }
        double covered = 0;
        for (const auto &sp : spans) covered += sp.second - sp.first;
        const double gap = std::max(256.0, covered * 0.04);
        double pos = 0;
        for (size_t i = 0; i < spans.size(); i++) {
            if (i > 0) pos += std::min(gap, (double)(spans[i].first - spans[i - 1].second));
            at.push_back(pos);
            pos += spans[i].second - spans[i].first;
        }
        length = std::max(1.0, pos);
    }
    double map(int32_t v) const
    {
        size_t i = 0;
        while (i + 1 < spans.size() && spans[i + 1].first <= v) i++;
        return spans.empty() ? 0 : at[i] + (v - spans[i].first);
    }
};

// Map units to the plan's pixels: the level fitted into the box, centred, x east and y south.
struct PlanFit {
    PlanAxis ax, ay;
    double scale = 1, ox = 0, oy = 0;
    double px(int32_t x) const { return ox + ax.map(x) * scale; }
    double py(int32_t y) const { return oy + ay.map(y) * scale; }
};

PlanFit fitplan(int bx, int by, int bw, int bh)
{
    // The parts of the level: sectors joined through their portals.
    std::vector<int> part((size_t)numsectors);
    for (int s = 0; s < numsectors; s++) part[(size_t)s] = s;
    auto root = [&](int s) {
        while (part[(size_t)s] != s) s = part[(size_t)s] = part[(size_t)part[(size_t)s]];
        return s;
    };
    for (int s = 0; s < numsectors; s++)
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
            const int ns = wall[w].nextsector;
            if (ns >= 0 && ns < numsectors) part[(size_t)root(s)] = root(ns);
        }
    std::map<int, std::array<int32_t, 4>> boxes;
    for (int s = 0; s < numsectors; s++) {
        auto [it, fresh] = boxes.try_emplace(root(s), std::array<int32_t, 4>{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
        auto &b = it->second;
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
            b[0] = std::min(b[0], wall[w].x), b[1] = std::min(b[1], wall[w].y);
            b[2] = std::max(b[2], wall[w].x), b[3] = std::max(b[3], wall[w].y);
        }
    }
    std::vector<std::pair<int32_t, int32_t>> xs, ys;
    for (const auto &[r, b] : boxes) {
        if (b[0] > b[2]) continue;
        xs.push_back({b[0], b[2]});
        ys.push_back({b[1], b[3]});
    }
    PlanFit f;
    f.ax.make(xs);
    f.ay.make(ys);
    const double margin = 6;
    f.scale = std::min((bw - 2 * margin) / f.ax.length, (bh - 2 * margin) / f.ay.length);
    f.ox = bx + (bw - f.ax.length * f.scale) / 2;
    f.oy = by + (bh - f.ay.length * f.scale) / 2;
    return f;
}

// Fills a sector's area (every loop of its walls, holes left open) row by row at pixel centres.
// hatch: every fourth diagonal only, so the floor's colour still shows.
void fillsector(Canvas &cv, const PlanFit &f, int s, uint8_t c, int bx, int by, int bw, int bh, bool hatch = false)
{
    const sectorrec &sec = sector[s];
    std::vector<std::array<double, 4>> edges; // x, y of each end in pixels
    double top = 1e30, bottom = -1e30;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const wallrec &a = wall[w], &b = wall[a.point2];
        edges.push_back({f.px(a.x), f.py(a.y), f.px(b.x), f.py(b.y)});
        top = std::min(top, edges.back()[1]), bottom = std::max(bottom, edges.back()[1]);
    }
    const int y0 = std::max(by, (int)std::floor(top)), y1 = std::min(by + bh - 1, (int)std::ceil(bottom));
    std::vector<double> xs;
    for (int py = y0; py <= y1; py++) {
        const double yc = py + 0.5;
        xs.clear();
        for (const auto &e : edges) {
            if ((e[1] <= yc) == (e[3] <= yc)) continue;
            xs.push_back(e[0] + (yc - e[1]) / (e[3] - e[1]) * (e[2] - e[0]));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int xa = std::max(bx, (int)std::lround(xs[k])), xb = std::min(bx + bw - 1, (int)std::lround(xs[k + 1]) - 1);
            for (int px = xa; px <= xb; px++)
                if (!hatch || (px + py) % 4 == 0) cv.set(px, py, c);
        }
    }
}

// The height colour: deep blue for the lowest floors through green and ochre to pale for the highest, darker in
// dark sectors.
void heightcolour(double t, int shade, int &r, int &g, int &b)
{
    static const int stops[5][3] = {{30, 50, 120}, {30, 115, 125}, {80, 150, 70}, {190, 160, 70}, {235, 220, 175}};
    t = std::clamp(t, 0.0, 1.0) * 4;
    const int i = std::min(3, (int)t);
    const double u = t - i;
    const double light = 1.0 - std::clamp(shade, 0, 40) / 40.0 * 0.55;
    r = (int)((stops[i][0] + (stops[i + 1][0] - stops[i][0]) * u) * light);
    g = (int)((stops[i][1] + (stops[i + 1][1] - stops[i][1]) * u) * light);
    b = (int)((stops[i][2] + (stops[i + 1][2] - stops[i][2]) * u) * light);
}

struct Colours {
    uint8_t back, planback, ink, inkshadow, dim, solid, step, secret, start, startedge, exit, none;
    uint8_t keys[5];
};

// Draws the loaded level's plan into the box and returns the pixels it changed.
int drawplan(Canvas &cv, Nearest &near, const Colours &col, const SheetLevel &lv, int32_t sx, int32_t sy, int16_t sang,
             int bx, int by)
{
    cv.rect(bx, by, bx + PLANW, by + PLANH, col.planback);
    if (numwalls <= 0 || numsectors <= 0) return 0;
    const PlanFit f = fitplan(bx, by, PLANW, PLANH);

    // Floors by height rank, lowest first, so an upper storey is drawn over what lies under it.
    std::vector<int32_t> heights;
    for (int s = 0; s < numsectors; s++) heights.push_back(sector[s].floorz);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<int> order((size_t)numsectors);
    for (int s = 0; s < numsectors; s++) order[(size_t)s] = s;
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return sector[a].floorz > sector[b].floorz; });
    for (int s : order) {
        const size_t rank = (size_t)(std::lower_bound(heights.begin(), heights.end(), sector[s].floorz) - heights.begin());
        // z grows downward: the highest floor has the smallest z and the first rank.
        const double t = heights.size() > 1 ? 1.0 - (double)rank / (double)(heights.size() - 1) : 0.5;
        int r, g, b;
        heightcolour(t, sector[s].floorshade, r, g, b);
        fillsector(cv, f, s, near(r, g, b), bx, by, PLANW, PLANH);
    }

    auto wallline = [&](int w, uint8_t c) {
        const wallrec &a = wall[w], &b = wall[a.point2];
        line(cv, (int)std::lround(f.px(a.x)), (int)std::lround(f.py(a.y)), (int)std::lround(f.px(b.x)),
             (int)std::lround(f.py(b.y)), c);
    };
    // Portals where the floor steps, then the solid walls over them.
    for (int s = 0; s < numsectors; s++)
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
            const int ns = wall[w].nextsector;
            if (ns >= 0 && std::abs(sector[ns].floorz - sector[s].floorz) >= 8 * 256) wallline(w, col.step);
        }
    for (int w = 0; w < numwalls; w++)
        if (wall[w].nextsector < 0) wallline(w, col.solid);
    for (int s : lv.plan.secrets) {
        if (s < 0 || s >= numsectors) continue;
        fillsector(cv, f, s, col.secret, bx, by, PLANW, PLANH, true);
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) wallline(w, col.secret);
    }

    auto at = [&](int32_t x, int32_t y) { return std::pair<int, int>{(int)std::lround(f.px(x)), (int)std::lround(f.py(y))}; };
    for (const PlanKey &k : lv.plan.keys) {
        const auto [kx, ky] = at(k.spot.x, k.spot.y);
        cv.rect(kx - 4, ky - 4, kx + 5, ky + 5, col.startedge);
        cv.rect(kx - 3, ky - 3, kx + 4, ky + 4, col.keys[std::clamp<int>(k.key, 0, 4)]);
    }
    // The arenas have no exit.
    if (lv.plan.exit.sector >= 0) {
        const auto [ex, ey] = at(lv.plan.exit.x, lv.plan.exit.y);
        disc(cv, ex, ey, 6, col.startedge);
        disc(cv, ex, ey, 5, col.exit);
        line(cv, ex - 3, ey - 3, ex + 3, ey + 3, col.startedge);
        line(cv, ex - 3, ey + 3, ex + 3, ey - 3, col.startedge);
    }
    {
        const auto [px, py] = at(sx, sy);
        const double a = sang * (2 * std::numbers::pi / 2048);
        const int tx = px + (int)std::lround(std::cos(a) * 14), ty = py + (int)std::lround(std::sin(a) * 14);
        for (int d = -1; d <= 1; d++) line(cv, px + d, py, tx + d, ty, col.startedge), line(cv, px, py + d, tx, ty + d, col.startedge);
        line(cv, px, py, tx, ty, col.start);
        disc(cv, px, py, 5, col.startedge);
        disc(cv, px, py, 4, col.start);
    }

    int changed = 0;
    for (int y = by; y < by + PLANH; y++)
        for (int x = bx; x < bx + PLANW; x++) changed += cv.get(x, y) != col.planback;
    return changed;
}

// ---- The start view ---------------------------------------------------------------------------

int32_t defaultvisibility = 512;

// Renders the loaded level from its start into pixels (rows top to bottom) as the game's first frame sets it up:
// the eye at standing height inside the start's sector, the level's visibility from its first sector, the game's
// sky settings, its marker sprites hidden.
void drawview(std::vector<uint8_t> &view, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t sect)
{
    view.assign((size_t)VIEWW * VIEWH, 0);
    if (sect < 0 || sect >= numsectors) return;
    int32_t cz, fz;
    getzsofslope(sect, x, y, &cz, &fz);
    if (z > fz - 14848) z = fz - 14848;
    if (z > fz - 256) z = fz - 256;
    if (z < cz + 256) z = cz + 256;
    visibility = defaultvisibility;
    if (sector[0].extra != -1) {
        visibility = sector[0].extra;
        sector[0].extra = 0;
    }
    parallaxyoffs = 0;
    parallaxtype = 1;
    pskyoff[0] = 0;
    pskybits = 0;
    parallaxyscale = 8192;
    for (int i = 0; i < MAXSPRITES; i++) {
        spriterec &sp = sprite[i];
        if (sp.statnum >= MAXSTATUS || sp.picnum < MARKER_FIRST || sp.picnum > MARKER_LAST) continue;
        // The sky marker sets the sky's panels and scale before it goes.
        if (sp.picnum == MARKER_FIRST && sp.hitag == 46) {
            pskybits = sp.lotag;
            if (sp.ang > 2048) parallaxyscale = sp.ang;
        }
        sp.cstat = (int16_t)(sp.cstat | 0x8000);
    }

    xdim = VIEWW;
    ydim = VIEWH;
    pixelaspect = 78643; // a 4:3 picture, as the game's 640 x 480 mode
    bytesperline = VIEWW;
    for (int i = 0; i <= VIEWH; i++) ylookup[i] = i * VIEWW;
    setvlinebpl(VIEWW);
    setview(0, 0, VIEWW - 1, VIEWH - 1);
    totalclock = 0;
    std::memset(gotpic, 0, sizeof(gotpic));
    frameplace = (intptr_t)view.data();
    drawrooms(x, y, z, ang, 100, sect);
    frameplace = (intptr_t)view.data();
    drawmasks();
    frameplace = 0;
}

bool isopen = false;

}  // namespace

bool levelsheetopen(const std::string &grp, std::string &why)
{
    if (isopen) return true;
    pathsearchmode = 1; // the group file by the name given
    const int32_t g = initgroupfile(grp.c_str());
    pathsearchmode = 0;
    if (g < 0) {
        why = "cannot open " + grp;
        return false;
    }
    if (initengine() != 0) {
        why = std::string("cannot start the engine: ") + engineerrstr;
        return false;
    }
    if (loadpics("tiles000.art", 32 << 20) < 0) {
        why = "no tiles in " + grp;
        return false;
    }
    defaultvisibility = visibility;
    isopen = true;
    return true;
}

LevelSheet levelsheet(const std::vector<SheetLevel> &levels)
{
    LevelSheet sheet;
    std::memcpy(sheet.palette.data(), palette, 768);
    Nearest near{sheet.palette, {}};
    Colours col{};
    col.back = near(28, 28, 32);
    col.planback = near(12, 12, 16);
    col.ink = near(235, 235, 235);
    col.inkshadow = near(0, 0, 0);
    col.dim = near(150, 150, 150);
    col.solid = near(240, 240, 240);
    col.step = near(130, 130, 130);
    col.secret = near(255, 70, 220);
    col.start = near(60, 240, 60);
    col.startedge = near(0, 0, 0);
    col.exit = near(255, 140, 20);
    col.keys[0] = near(200, 200, 200);
    col.keys[1] = near(230, 40, 40);
    col.keys[2] = near(60, 100, 240);
    col.keys[3] = near(40, 200, 60);
    col.keys[4] = near(245, 225, 40);

    const int rows = ((int)levels.size() + COLUMNS - 1) / COLUMNS;
    sheet.w = GAP + COLUMNS * (CELLW + GAP);
    sheet.h = HEADERH + rows * (CELLH + GAP) + GAP;
    Canvas cv(sheet.w, sheet.h, col.back);

    text(cv, GAP, 6, "ZVKestrava sample levels: the plan from above (left) and the view from the start (right)", col.ink, col.inkshadow);
    {
        // The key to the plan's marks.
        int x = GAP, y = 24;
        disc(cv, x + 5, y + 6, 5, col.startedge), disc(cv, x + 5, y + 6, 4, col.start);
        text(cv, x + 14, y, "start, facing", col.dim, col.inkshadow);
        x += 150;
        disc(cv, x + 5, y + 6, 6, col.startedge), disc(cv, x + 5, y + 6, 5, col.exit);
        text(cv, x + 14, y, "exit", col.dim, col.inkshadow);
        x += 70;
        for (int k = 1; k <= 4; k++) cv.rect(x + (k - 1) * 10, y + 2, x + (k - 1) * 10 + 8, y + 10, col.keys[k]);
        text(cv, x + 44, y, "keys", col.dim, col.inkshadow);
        x += 100;
        cv.rect(x, y + 5, x + 16, y + 7, col.secret);
        text(cv, x + 22, y, "secret", col.dim, col.inkshadow);
        x += 100;
        cv.rect(x, y + 5, x + 16, y + 7, col.solid);
        text(cv, x + 22, y, "wall", col.dim, col.inkshadow);
        x += 80;
        cv.rect(x, y + 5, x + 16, y + 7, col.step);
        text(cv, x + 22, y, "step", col.dim, col.inkshadow);
        x += 80;
        for (int i = 0; i < 40; i++) {
            int r, g, b;
            heightcolour(i / 39.0, 0, r, g, b);
            cv.rect(x + i * 2, y + 2, x + i * 2 + 2, y + 10, near(r, g, b));
        }
        text(cv, x + 88, y, "floors low to high", col.dim, col.inkshadow);
    }

    std::vector<uint8_t> view;
    for (size_t i = 0; i < levels.size(); i++) {
        const SheetLevel &lv = levels[i];
        SheetCell cell;
        cell.number = lv.number;
        cell.x = GAP + (int)(i % COLUMNS) * (CELLW + GAP);
        cell.y = HEADERH + (int)(i / COLUMNS) * (CELLH + GAP);
        const int px = cell.x, py = cell.y + LABELH, vx = cell.x + PLANW + INNER;
        cv.rect(px, py, px + PLANW, py + PLANH, col.planback);
        cv.rect(vx, py, vx + VIEWW, py + VIEWH, col.planback);

        std::vector<char> name(lv.plan.mapname.begin(), lv.plan.mapname.end());
        name.push_back('\xFF'); // from the group file only, never a file of the same name in the folder
        name.push_back(0);
        int32_t x = 0, y = 0, z = 0;
        int16_t ang = 0, sect = -1;
        cell.loaded = !lv.plan.mapname.empty() && loadboard(name.data(), 0, &x, &y, &z, &ang, &sect) == 0;
        std::string label = std::to_string(lv.number) + "  " + lv.name;
        if (cell.loaded) {
            cell.sectors = numsectors;
            for (int s = 0; s < numsectors; s++) cell.secrets += sector[s].lotag == SECRET_AREA;
            cell.planpixels = drawplan(cv, near, col, lv, x, y, ang, px, py);
            drawview(view, x, y, z, ang, sect);
            std::set<uint8_t> seen(view.begin(), view.end());
            cell.viewcolours = (int)seen.size();
            for (int ry = 0; ry < VIEWH; ry++)
                for (int rx = 0; rx < VIEWW; rx++) cv.set(vx + rx, py + ry, view[(size_t)ry * VIEWW + rx]);
            label += "   (" + std::to_string(cell.sectors) + " sectors, " + std::to_string(cell.secrets) +
                     (cell.secrets == 1 ? " secret)" : " secrets)");
        } else {
            label += "   (no map " + lv.plan.mapname + ")";
        }
        text(cv, cell.x, cell.y + 2, label, col.ink, col.inkshadow);
        sheet.cells.push_back(cell);
    }

    sheet.px.resize((size_t)sheet.w * sheet.h);
    for (int y = 0; y < sheet.h; y++)
        for (int x = 0; x < sheet.w; x++) sheet.px[(size_t)y * sheet.w + x] = cv.get(x, y);
    return sheet;
}

LevelSheet shrunk(const LevelSheet &s, int factor)
{
    if (factor <= 1) return s;
    LevelSheet o;
    o.palette = s.palette;
    o.w = s.w / factor;
    o.h = s.h / factor;
    o.px.resize((size_t)o.w * o.h);
    Nearest near{o.palette, {}};
    const int n = factor * factor;
    for (int y = 0; y < o.h; y++)
        for (int x = 0; x < o.w; x++) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; dy++)
                for (int dx = 0; dx < factor; dx++) {
                    const uint8_t c = s.px[(size_t)(y * factor + dy) * s.w + x * factor + dx];
                    r += s.palette[c * 3] * 4, g += s.palette[c * 3 + 1] * 4, b += s.palette[c * 3 + 2] * 4;
                }
            o.px[(size_t)y * o.w + x] = near(r / n, g / n, b / n);
        }
    for (SheetCell c : s.cells) {
        c.x /= factor, c.y /= factor;
        o.cells.push_back(c);
    }
    return o;
}

std::vector<uint8_t> levelsheetpng(const LevelSheet &s)
{
    PngImage png;
    png.w = s.w;
    png.h = s.h;
    png.depth = 8;
    png.ctype = 3;
    png.filter = 0;
    png.compress = zlibpack;
    png.samples.assign(s.px.begin(), s.px.end());
    for (int i = 0; i < 256; i++) {
        // 6-bit components to 8 bits, the full range kept.
        auto c8 = [](uint8_t v) { return (uint32_t)((v << 2) | (v >> 4)); };
        png.palette.push_back((c8(s.palette[i * 3]) << 16) | (c8(s.palette[i * 3 + 1]) << 8) | c8(s.palette[i * 3 + 2]));
    }
    return pngfile(png);
}

}  // namespace fixtures

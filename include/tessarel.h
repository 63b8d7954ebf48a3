// The polygonal renderer (software polygons and OpenGL), its textures and models, as the engine
// reaches it: frames, sprites and 2D drawing are handed over when the rendering mode is not 0.
#pragma once

#include <cstdint>

// ---- Settings ------------------------------------------------------------------------------------
extern int32_t usemodels;             // draw models where the tile has one
extern int32_t usehightile;           // use replacement pictures
extern int32_t glusetexcompr;         // compress textures made from pictures
extern int32_t gltexcomprquality;     // 0 range fit, 1 cluster fit, 2 iterative cluster fit
extern int32_t glredbluemode;         // red-blue glasses
extern int32_t gltexmaxsize;          // log2 of the largest texture side; below 1 until known
extern int32_t gltexmiplevel;         // mip levels to leave out of textures made from pictures
extern int32_t usegoodalpha;          // alpha test cut-off 0 for blended polygons
extern int32_t glpolygonmode;         // 1 lines, 2 points (on white, untextured)
extern int32_t glusetexcache;         // keep compressed pictures in the texture cache
extern int32_t glmultisample;         // samples per pixel asked of OpenGL modes, 0 none
extern int32_t glnvmultisamplehint;   // nicest multisample filtering
extern int32_t tessareltexverbosity;  // texture messages: 0 none, 1 errors, 2 everything
extern int32_t gltexfiltermode;       // row of glfiltermodes
extern int32_t glanisotropy;          // anisotropic filtering; 0 means the hardware's maximum
extern int32_t tessareltexfullbright; // first palette index copied to the glow layer of art; 256 none

// ---- GL state between frames ---------------------------------------------------------------------
extern int32_t gltexcacnum;      // -1 until the first tessarel_glreset
extern float glox1, gloy1, glox2, gloy2; // view window of the viewport; glox1 -1 sets it again
extern int32_t lastglredbluemode, lastglpolygonmode, redblueclearcnt;
extern int32_t fog_is_on;
extern uint32_t tessareltext;    // GL texture of the console font, 0 none
extern float gtang;              // view roll in radians
extern int32_t mdtims;           // model clock, milliseconds

// ---- View and texture state of the polygon paths --------------------------------------------------
extern double ghalfx, ghoriz, grhalfxdown10, grhalfxdown10x;
extern double gshang, gchang, gstang, gctang;
extern double gcosang, gsinang, gcosang2, gsinang2;
extern double gxyaspect, gyxscale, gviewxrange, gvisibility;
// Planes of the inverse depth d and of u.d and v.d over the screen (upright, unrolled view).
extern double gdx, gdy, gdo, gux, guy, guo, gvx, gvy, gvo;
extern int32_t pow2xsplit, skyclamphack, drawingskybox;

// The software depth buffer of mode 2: one int32 per frame byte, 65536/d (smaller is nearer).
extern int32_t *zbufmem;
extern int32_t zbufbpl, zbufysiz;
extern intptr_t zbufoff; // zbufmem - 4 * frameplace
// Non-zero while a screen picture is drawn: the software modes then neither test nor write depth, as OpenGL
// draws screen pictures with its depth test off.
extern int32_t screenpicture;

// drawpoly methods: bits 0-1 blend, 4 clamp, 8 glow layer too.
#define DAMETH_NOMASK 0
#define DAMETH_MASK 1
#define DAMETH_TRANS1 2
#define DAMETH_TRANS2 3
#define DAMETH_CLAMPED 4
#define DAMETH_GLOW 8

// Draws one convex polygon of n screen points (view-window pixels, y down) with globalpicnum, globalpal,
// globalshade and the gradients, in the current rendering mode; only when clockwise on the screen. method -1
// draws nothing.
void drawpoly(const double *px, const double *py, int32_t n, int32_t method);

// ---- The world pass ------------------------------------------------------------------------------
// The still-open part of the view: spans of screen columns, each open below its ceiling line and above its
// floor line. Record 0 heads the active list (in increasing x; its last record only marks the right end) and
// record VSPFREE the free list; both are circular and doubly linked.
#define VSPMAX 4096
#define VSPFREE (VSPMAX - 1)
struct vsprec {
    float x;                  // left end; the span ends at its successor's x
    float ceily[2], floory[2]; // the lines' y at the left and right end
    int32_t next, prev;
    int32_t cuttag;           // how the left end was made by the last cut: -1 line end, 0 ceiling, 1 floor crossing
    int32_t ceiltag, floortag; // the line that last moved each boundary; -1 closed
};
extern vsprec vsp[VSPMAX];
extern int32_t vcnt, gtag;
// The method domost draws with (the glow layer always added); -1 only clips.
extern int32_t domostpolymethod;
// Screen x of each scan's ends, -1e32 / +1e32 behind the near plane.
extern double dxb1[], dxb2[];
extern int32_t grbfcnt; // red-blue frame counter

// The span list covering the clockwise screen polygon (px, py); fewer than 3 points leave it as it was.
void initmosts(const double *px, const double *py, int32_t n);
// A copy of active record i linked after it; -1 when no free record is left.
int32_t vsinsaft(int32_t i);
void vsdel(int32_t i);
// 1 when an open span overlaps the open interval (x0, x1).
int32_t testvisiblemost(float x0, float x1);
// Draws the open band beyond a screen line and moves the band's edge to it: left to right the line is the top
// of what lies below it (floor side), right to left the bottom of what lies above it (ceiling side).
void domost(float x0, float y0, float x1, float y1);
// Adds the scans, bunches and visible sprites of a sector and of the sectors behind portals the eye touches.
void tessarel_scansector(int16_t sectnum);
// -1 no order known, 0 bunch b1 is in front, 1 bunch b2 is.
int32_t tessarel_bunchfront(int32_t b1, int32_t b2);
// The floor, ceiling and wall pieces of every wall of a bunch; continues the scan through visible portals.
void tessarel_drawalls(int32_t bunch);
// The sky over one wall's screen range beyond its floor line (floor) or ceiling line (x0, y0)-(x1, y1), with the
// plane's tile, palette and panning: the skybox of the tile when one is defined and the display is not 8-bit,
// else the parallax panels. In OpenGL without fog.
void tessarel_drawsky(bool floor, double x0, double y0, double x1, double y1, int32_t xpan, int32_t ypan);

// ---- Start and stop ----------------------------------------------------------------------------
void hicinit(void);
void mdinit(void);
void freeallmodels(void);
void PTCacheLoadIndex(void);
void PTCacheUnloadIndex(void);
void PTClear(void);
void tessarel_initosdfuncs(void);
// Fog, blending and multisampling of a new OpenGL mode.
void tessarel_glinit(void);
// Drops every GL texture and skin before the context goes (the first call only seeds the view's angles).
void tessarel_glreset(void);
// Viewport, projection, red-blue and polygon modes, once per polygon-mode frame.
void resizeglcheck(void);
// Filtering and anisotropy applied again to every live texture.
void gltexapplyprops(void);
// Reads the definitions file: 0, or -1 when it cannot be opened. Problems inside are printed and skipped.
int32_t loaddefinitionsfile(const char *fn);
struct scriptfilerec;
// Reads statements to the end of the script (returns 0).
int32_t defsparser(scriptfilerec *script);
// A keyword and its id, as the definitions parser's tables hold them.
struct tokenlist {
    const char *text;
    int32_t tokenid;
};
// The next token's id in the table (case-insensitive), -1 for another word, -2 at the end.
int32_t getatoken(scriptfilerec *sf, const tokenlist *tl, int32_t ntokens);
// The voxel index the next "voxel" or "definevoxel" statement loads into.
extern int32_t nextvoxid;

// ---- Drawing -----------------------------------------------------------------------------------
void tessarel_drawrooms(void);
void tessarel_drawmaskwall(int32_t damaskwallcnt);
void tessarel_drawsprite(int32_t snum);
void tessarel_dorotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                             uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, int32_t uniqid);
// Fills the overhead map's polygon (mapview::rx1, ry1, xb1) with its texture in the OpenGL mode: one fan for a
// convex loop, trapezoids otherwise.
void tessarel_fillpolygon(int32_t npoints);
// One trapezoid of the fill: top edge x0..x1 at y0, bottom edge x2..x3 at y1, x clamped into trapextx.
void drawtrap(float x0, float x1, float y0, float x2, float x3, float y1);
extern float trapextx[2];
// 0 when it drew the text, -1 when it did not.
int32_t tessarel_printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize);
// The tile picker's thumbnail of a tile, scaled down to fit a box of dimen pixels: 0 when handled, -1 when the
// software path must draw it.
int32_t tessarel_drawtilescreen(int32_t tilex, int32_t tiley, int32_t wallnum, int32_t dimen);
// The has-alpha bit of the held texture of (picnum, palnum), or 1 when there is none.
int32_t tessarel_texmayhavealpha(int32_t dapicnum, int32_t dapalnum);

// ---- Textures and models -----------------------------------------------------------------------
// Marks the textures of (picnum, palnum) whose clamping is bit 2 of dameth for remaking.
void tessarel_texinvalidate(int32_t dapicnum, int32_t dapalnum, int32_t dameth);
// Marks every texture for remaking and drops the model skins.
void tessarel_texinvalidateall(void);
void tessarel_precache_begin(void);
void tessarel_precache(int32_t dapicnum, int32_t dapalnum, int32_t datype);
int32_t tessarel_precache_run(int32_t *done, int32_t *total);
struct voxmodel_t;
voxmodel_t *voxload(const char *filnam);
void voxfree(voxmodel_t *m);

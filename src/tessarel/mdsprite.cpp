// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#include "mdsprite.h"

#include "baselayer.h"
#include "cache1d.h"
#include "tessarel.h"

#include "build.h"
#include "compat.h"
#include "engine.h"
#include "glvorlen.h"
#include "hightile.h"
#include "md4.h"
#include "renderpriv.h"
#include "tessareltex.h"
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Keeps a table of loaded models and maps each tile to a model, skin and frame, then draws sprites
// through it. Definition calls load a file, check its offsets and indexes against its length, and
// attach frames, animations and skins by model id. To draw, mddraw sizes the shared vertex buffer,
// picks two animation frames, blends them, moves each vertex into the eye's frame on the CPU and
// sends it to OpenGL with a skin loaded on demand. Loaders raise maxmodelverts, and the buffer
// must reach that size before a draw writes to it.
int32_t mdtims = 0;
int32_t mdinited = 0;
// Zeroed at program start, which would read as model 0 for each tile; mdinit sets the ids to -1.
// That is why the tile queries test mdinited first.
tile2model_t tile2model[MAXTILES];
// First index is 1 for the flipped variant and 0 for the normal one; the second is the tile.
hudtyp hudmem[2][MAXTILES];

// Indexed by model id. A slot is null after its model is undefined, so users must test the pointer
// as well as the range.
mdmodel_t **models = nullptr;
// Ids are handed out in rising order and not reused until freeallmodels starts again from 0.
int32_t nummodelsalloced = 0, nextmodelid = 0;
// Scratch space shared by all model draws, three floats per vertex, overwritten by each MD2 model
// and each MD3 surface.
float *vertlist = nullptr;
// Both count vertices, not floats: the current capacity and the largest need seen while loading.
int32_t allocmodelverts = 0, maxmodelverts = 0;

// ---- Registry ------------------------------------------------------------------------------------

// No model is known until one is defined.
static void cleartile2model(void)
{
    for (tile2model_t &t : tile2model) t = {-1, -1, -1};
}

// Also serves as a reset: it drops any loaded models and HUD placements. The other definition
// calls run it on first use.
void mdinit(void)
{
    std::memset(hudmem, 0, sizeof hudmem);
    freeallmodels();
    mdinited = 1;
}

// Returns the registry to its empty state, with counts, pointers and tile links reset together, so
// that no tile keeps an id into the freed table. The vertex buffer is dropped too and grows again
// at the next draw.
void freeallmodels(void)
{
    // The voxel models of the tile table (loaded by qloadkvx) go with the rest.
    for (voxmodel_t *&v : voxmodels) {
        voxfree(v);
        v = nullptr;
    }
    for (int32_t i = 0; i < nextmodelid; i++)
        if (models[i]) mdfree(models[i]);
    std::free(models);
    models = nullptr;
    nummodelsalloced = nextmodelid = 0;
    cleartile2model();
    std::free(vertlist);
    vertlist = nullptr;
    allocmodelverts = maxmodelverts = 0;
}

// Turns an id into a model, giving null both for an id out of range and for one whose model was
// undefined.
static mdmodel_t *modelof(int32_t modelid)
{
    if (modelid < 0 || modelid >= nextmodelid) return nullptr;
    return models[modelid];
}

// Returns the new id, or -1 on failure. The table grows before the file is loaded, so a failed
// growth has no model to release, and a failed load uses up no id.
int32_t md_loadmodel(const char *fn)
{
    if (!mdinited) mdinit();
    if (nextmodelid >= nummodelsalloced) {
        auto *ml = (mdmodel_t **)std::realloc(models, (size_t)(nummodelsalloced + 256) * sizeof(mdmodel_t *));
        if (!ml) return -1;
        models = ml;
        // realloc leaves the added part unset, and the rest of the code takes a null slot to mean
        // no model.
        std::memset(models + nummodelsalloced, 0, 256 * sizeof(mdmodel_t *));
        nummodelsalloced += 256;
    }
    mdmodel_t *m = mdload(fn);
    if (!m) return -1;
    models[nextmodelid] = m;
    return nextmodelid++;
}

int32_t md_setmisc(int32_t modelid, float scale, int32_t shadeoff, float zadd)
{
    if (!mdinited) mdinit();
    mdmodel_t *m = modelof(modelid);
    if (!m) return -1;
    m->scale = scale;
    m->shadeoff = shadeoff;
    m->zadd = zadd;
    return 0;
}

// A miss returns numframes, one past the last index, so callers detect it with >= numframes. Names
// must match exactly, including case, and the first match wins.
int32_t framename2index(mdmodel_t *vm, const char *nam)
{
    if (vm->mdnum == 2) {
        auto *m = (md2model_t *)vm;
        for (int32_t i = 0; i < m->numframes; i++)
            if (!std::strcmp(m->frames[i].name, nam)) return i;
        return m->numframes;
    }
    if (vm->mdnum == 3) {
        auto *m = (md3model_t *)vm;
        for (int32_t i = 0; i < m->numframes; i++)
            if (!std::strcmp(m->framename[i], nam)) return i;
        return m->numframes;
    }
    return 0;
}

// Returns 0, or -1 for a bad model, -2 for a bad tile and -3 for a missing or unknown frame name.
// A later call for the same tile replaces the earlier link.
int32_t md_defineframe(int32_t modelid, const char *framename, int32_t tilenume, int32_t skinnum)
{
    if (!mdinited) mdinit();
    mdmodel_t *m = modelof(modelid);
    if (!m) return -1;
    if (tilenume < 0 || tilenume >= MAXTILES) return -2;
    if (!framename) return -3;
    // Voxel models have no named frames or skins, so the name is not looked up and both fields are
    // 0.
    if (m->mdnum == 1) {
        tile2model[tilenume] = {modelid, 0, 0};
        return 0;
    }
    int32_t i = framename2index(m, framename);
    if (i >= m->numframes) return -3;
    tile2model[tilenume] = {modelid, skinnum < 0 ? 0 : skinnum, i};
    return 0;
}

// Attaches a run of frames to the model. Playback finds it by its start frame, so a tile plays the
// run only if the tile's own frame is startframe. Models without frames accept the call and do
// nothing.
int32_t md_defineanimation(int32_t modelid, const char *framestart, const char *frameend, int32_t fpssc, int32_t flags)
{
    if (!mdinited) mdinit();
    mdmodel_t *m = modelof(modelid);
    if (!m) return -1;
    if (m->mdnum < 2) return 0;
    if (!framestart) return -2;
    if (!frameend) return -3;
    int32_t a = framename2index(m, framestart);
    if (a >= m->numframes) return -2;
    int32_t b = framename2index(m, frameend);
    if (b >= m->numframes || b < a) return -3; // an animation cannot run backwards
    auto *ma = new (std::nothrow) mdanim_t;
    if (!ma) return -4;
    ma->startframe = a;
    ma->endframe = b;
    ma->fpssc = fpssc < 0 ? 0 : fpssc;
    ma->flags = flags;
    // New runs go in front, so of two that share a start frame, the one defined last is found
    // first.
    ma->next = m->animations;
    m->animations = ma;
    return 0;
}

int32_t md_defineskin(int32_t modelid, const char *skinfn, int32_t palnum, int32_t skinnum, int32_t surfnum)
{
    if (!mdinited) mdinit();
    mdmodel_t *m = modelof(modelid);
    if (!m) return -1;
    if (m->mdnum < 2) return 0;
    if (!skinfn) return -2;
    if (palnum < 0 || palnum >= 256) return -3;
    // An MD2 model has a single surface. Folding the number to 0 here and in mdloadskin makes the
    // stored record and the lookup agree.
    if (m->mdnum == 2) surfnum = 0;
    // link trails the walk and ends on the last next pointer, so a new record is appended. List
    // order matters: findskin keeps the earlier of two records with equal scores.
    mdskinmap_t **link = &m->skinmap;
    for (mdskinmap_t *sk = m->skinmap; sk; link = &sk->next, sk = sk->next) {
        if (sk->palette == palnum && sk->skinnum == skinnum && sk->surfnum == surfnum) {
            // The copy is made before the old name is freed, so running out of memory leaves the
            // record with its former name.
            char *fn = strdup(skinfn);
            if (!fn) return -4;
            std::free(sk->fn);
            sk->fn = fn;
            return 0;
        }
    }
    auto *sk = new (std::nothrow) mdskinmap_t{};
    if (!sk) return -4;
    sk->fn = strdup(skinfn);
    if (!sk->fn) {
        delete sk;
        return -4;
    }
    sk->palette = (uint8_t)palnum;
    sk->skinnum = skinnum;
    sk->surfnum = surfnum;
    *link = sk;
    return 0;
}

int32_t md_definehud(int32_t modelid, int32_t tilex, double xadd, double yadd, double zadd, double angadd, int32_t flags)
{
    if (!mdinited) mdinit();
    if (!modelof(modelid)) return -1;
    if (tilex < 0 || tilex >= MAXTILES) return -2;
    hudtyp &h = hudmem[(flags & HUDFLAG_FLIPPED) ? 1 : 0][tilex];
    h.xadd = (float)xadd;
    h.yadd = (float)yadd;
    h.zadd = (float)zadd;
    // Bit 2048 lies just above the 0..2047 angle range, so a filled entry has a nonzero angadd
    // even for angle 0, unlike the cleared entries. An angle of 512 is stored as 2560.
    h.angadd = (uint16_t)(((int32_t)angadd) | 2048);
    h.flags = (uint16_t)flags;
    return 0;
}

int32_t md_undefinetile(int32_t tile)
{
    if (!mdinited) return 0;
    if (tile < 0 || tile >= MAXTILES) return -1;
    // Only the link is cut; the model stays loaded and other tiles may still use it.
    tile2model[tile].modelid = -1;
    return 0;
}

int32_t md_undefinemodel(int32_t modelid)
{
    if (!mdinited) return 0;
    if (modelid < 0 || modelid >= nextmodelid) return -1;
    // Tiles are unlinked before the model is freed, so none is left naming it. The emptied slot
    // keeps its id, and the ids of other models do not move.
    for (tile2model_t &t : tile2model)
        if (t.modelid == modelid) t.modelid = -1;
    if (models[modelid]) mdfree(models[modelid]);
    models[modelid] = nullptr;
    return 0;
}

// Returns the model id, or -1 for no model, a bad tile or an uninitialised table. Id 0 is a valid
// model, so test for >= 0.
int32_t md_tilehasmodel(int32_t tilenume)
{
    if (!mdinited || tilenume < 0 || tilenume >= MAXTILES) return -1;
    return tile2model[tilenume].modelid;
}

// ---- Animation -----------------------------------------------------------------------------------

void updateanimation(mdmodel_t *m, spriterec *tspr)
{
    // The caller must have checked picnum. The result is left in the model, not the sprite: cframe
    // and nframe are the frames to blend and interpol is the weight of nframe. Models are shared
    // between sprites, so this must run right before each draw.
    const int32_t f = tile2model[tspr->picnum].framenum;
    // The still pose is the default, kept when no run starts at this frame or the sprite has no
    // extension record to hold a clock.
    m->cframe = m->nframe = f;
    m->interpol = 0.0f;
    mdanim_t *anim = m->animations;
    while (anim && anim->startframe != f) anim = anim->next;
    if (!anim) return;
    if (tspr->owner < 0 || tspr->owner >= MAXSPRITESEXT) return;
    spriteextrec &ext = spriteext[tspr->owner];
    // A sprite that has just switched to this frame starts its run from the beginning. With
    // SPREXT_NOMDANIM set, the clock restarts at each call, so the sprite holds the still pose and
    // plays from the start once the flag is cleared.
    if (ext.animframe != f || (ext.flags & SPREXT_NOMDANIM)) {
        ext.animframe = (int16_t)f;
        ext.animtime = mdtims;
        return;
    }
    // Elapsed frames in 16.16, in 64 bits so that a long-running clock cannot wrap.
    int64_t t = ((int64_t)mdtims - ext.animtime) * anim->fpssc;
    // The length of one pass, in the same 16.16 units as t. Frames 10 to 13 give 4 * 65536,
    // because the step from 13 back to 10 counts as a frame too.
    const int64_t span = (int64_t)(anim->endframe - anim->startframe + 1) * 65536;
    // The clock has gone back behind the stored start, so the run begins again instead of giving a
    // negative frame.
    if (t < 0) {
        ext.animtime = mdtims;
        t = 0;
    } else if (t >= 2 * span && anim->fpssc) {
        // Moves the start forward by one pass so the stored time follows the clock. Waiting for
        // two passes leaves at least about one pass elapsed, which keeps a one-shot run at its
        // end. The fpssc test prevents a division by zero.
        ext.animtime += (int32_t)(span / anim->fpssc);
    }
    if (anim->flags & MDANIM_ONESHOT) {
        // Stops exactly on the last frame with a zero fraction. For frames 10 to 13, t is held at
        // 3 * 65536, which gives cframe 13 and interpol 0, so the wrapped nframe has no weight.
        if (t > span - 65536) t = span - 65536;
    } else if (t >= span) {
        t -= span;
        if (t >= span) t %= span;
    }
    // The whole part picks the frame and the low 16 bits the blend. In a looping run of frames 10
    // to 13, t = 5.5 * 65536 has become 1.5 * 65536 here: frame 11, next 12, interpol 0.5.
    m->cframe = anim->startframe + (int32_t)(t >> 16);
    m->nframe = m->cframe + 1;
    if (m->nframe > anim->endframe) m->nframe = anim->startframe;
    m->interpol = (float)(t & 65535) / 65536.0f;
}

// ---- Loading -------------------------------------------------------------------------------------

static int32_t rd32(const uint8_t *p) { return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24); }
// Assembled byte by byte, low byte first, so the result does not depend on the host's byte order
// or on p being aligned.
static int16_t rd16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
// Copies the bit pattern through memcpy, as reading the integer through a float pointer would
// break the aliasing rules.
static float rdf(const uint8_t *p)
{
    uint32_t u = (uint32_t)rd32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// A name field holds its terminating zero inside the field.
static bool nameok(const uint8_t *p, int32_t n) { return std::memchr(p, 0, (size_t)n) != nullptr; }
// offset .. offset + count × size lies inside the file.
static bool inside(int64_t len, int64_t off, int64_t count, int64_t size)
{
    // The limit on count keeps count * size inside 64 bits: with size also below 2^31, the product
    // stays under 2^62.
    return off >= 0 && count >= 0 && size >= 0 && count <= (1LL << 31) && off + count * size <= len;
}

// Frees the buffers but neither the struct nor its animation and skin lists. It works on a
// half-loaded model, because the struct and the frame array start zeroed and free accepts null.
static void md2free(md2model_t *m)
{
    if (m->frames)
        for (int32_t i = 0; i < m->numframes; i++) std::free(m->frames[i].verts);
    std::free(m->frames);
    std::free(m->glcmds);
    std::free(m->basepath);
    std::free(m->skinfn);
    std::free(m->texslot);
}

// numsurfs must not exceed the surfaces actually reached, which is why the loader raises it step
// by step.
static void md3free(md3model_t *m)
{
    if (m->surfs)
        for (int32_t i = 0; i < m->numsurfs; i++) {
            std::free(m->surfs[i].tris);
            std::free(m->surfs[i].uv);
            std::free(m->surfs[i].xyzn);
        }
    std::free(m->surfs);
    std::free(m->framename);
    std::free(m->framebounds);
    std::free(m->tags);
}

// Frees one model of any kind. The table slot is not cleared here, so the caller must do that.
// Texture records are left alone too, since the model only points to them.
void mdfree(mdmodel_t *m)
{
    if (!m) return;
    if (m->mdnum == 1) {
        voxfree((voxmodel_t *)m);
        return;
    }
    for (mdanim_t *a = m->animations; a;) {
        mdanim_t *n = a->next;
        delete a;
        a = n;
    }
    for (mdskinmap_t *s = m->skinmap; s;) {
        mdskinmap_t *n = s->next;
        std::free(s->fn);
        delete s;
        s = n;
    }
    if (m->mdnum == 2) {
        // The struct was created with new as its full type, so it must be deleted as that type,
        // after its malloc buffers are freed.
        md2free((md2model_t *)m);
        delete (md2model_t *)m;
    } else if (m->mdnum == 3) {
        md3free((md3model_t *)m);
        delete (md3model_t *)m;
    }
}

// Reports the reason and frees the partial model. Returning null lets each failed check in the
// loader be a single return statement.
static mdmodel_t *md2refuse(md2model_t *m, const char *fn, const char *why)
{
    initprintf("MD2 model \"%s\": %s\n", fn, why);
    md2free(m);
    delete m;
    return nullptr;
}

// Builds an MD2 model from a file image that mdloadmem has matched by its first four bytes. Counts
// and offsets are checked before they are used, so the drawing code can index vertices and
// commands without tests of its own.
static mdmodel_t *md2load(const char *fn, const uint8_t *buf, int64_t len)
{
    if (len < 68) {
        initprintf("MD2 model \"%s\": header cut short\n", fn);
        return nullptr;
    }
    if (rd32(buf + 4) != 8) {
        initprintf("MD2 model \"%s\": version %d, not 8\n", fn, rd32(buf + 4));
        return nullptr;
    }
    auto *m = new (std::nothrow) md2model_t{};
    if (!m) return nullptr;
    m->mdnum = 2;
    // The file's units are scaled by 0.01 at placement. This is separate from scale, which
    // md_setmisc may change.
    m->bscale = 0.01f;
    m->scale = 1.0f;
    m->framebytes = rd32(buf + 16);
    m->numskins = rd32(buf + 20);
    m->numverts = rd32(buf + 24);
    m->numglcmds = rd32(buf + 36);
    m->numframes = rd32(buf + 40);
    const int32_t ofsskins = rd32(buf + 44), ofsframes = rd32(buf + 56), ofsglcmds = rd32(buf + 60);
    if (m->numskins < 0 || m->numverts <= 0 || m->numglcmds <= 0 || m->numframes <= 0)
        return md2refuse(m, fn, "bad counts");
    // A frame is 40 bytes of header (three scales, three offsets, a 16-byte name) plus 4 bytes per
    // vertex. With 100 vertices it needs at least 440 bytes. A larger size is accepted and used as
    // the stride between frames.
    if ((int64_t)m->framebytes < 40 + 4 * (int64_t)m->numverts) return md2refuse(m, fn, "frame size too small");
    if (!inside(len, ofsframes, m->numframes, m->framebytes)) return md2refuse(m, fn, "frames past the end of the file");
    if (!inside(len, ofsglcmds, m->numglcmds, 4)) return md2refuse(m, fn, "GL commands past the end of the file");
    if (!inside(len, ofsskins, m->numskins, 64)) return md2refuse(m, fn, "skin names past the end of the file");

    // The command list: every run ends inside it, every vertex index names a vertex, and a 0 ends it.
    m->glcmds = (int32_t *)std::malloc((size_t)m->numglcmds * 4);
    if (!m->glcmds) return md2refuse(m, fn, "out of memory");
    for (int32_t i = 0; i < m->numglcmds; i++) m->glcmds[i] = rd32(buf + ofsglcmds + 4 * (int64_t)i);
    int64_t at = 0;
    for (;;) {
        if (at >= m->numglcmds) return md2refuse(m, fn, "GL commands not ended");
        // Held in 64 bits so that negating the smallest 32-bit value cannot overflow. The sign
        // only selects fan or strip; the magnitude is the vertex count.
        int64_t n = m->glcmds[at++];
        if (!n) break;
        if (n < 0) n = -n;
        // Each vertex takes three words: two texture coordinates and an index. A run of 4
        // therefore needs 12 words after its count, and fewer than 3 vertices make no triangle.
        if (n < 3 || at + 3 * n > m->numglcmds) return md2refuse(m, fn, "GL command run past the end of the list");
        for (int64_t k = 0; k < n; k++, at += 3) {
            int32_t vi = m->glcmds[at + 2];
            if (vi < 0 || vi >= m->numverts) return md2refuse(m, fn, "GL command names a vertex out of range");
        }
    }

    // Zeroed, so that md2free can walk all numframes entries even if loading stops part way.
    m->frames = (md2frame_t *)std::calloc((size_t)m->numframes, sizeof(md2frame_t));
    if (!m->frames) return md2refuse(m, fn, "out of memory");
    for (int32_t f = 0; f < m->numframes; f++) {
        const uint8_t *p = buf + ofsframes + (int64_t)f * m->framebytes;
        if (!nameok(p + 24, 16)) return md2refuse(m, fn, "frame name not terminated");
        std::memcpy(m->frames[f].name, p + 24, 16);
        float *v = (float *)std::malloc((size_t)m->numverts * 3 * sizeof(float));
        if (!v) return md2refuse(m, fn, "out of memory");
        m->frames[f].verts = v;
        // Unpacks each byte coordinate as byte * scale + offset for its axis. With scale 0.5 and
        // offset -10, byte 40 becomes 10. The fourth byte of each vertex is skipped.
        for (int32_t i = 0; i < m->numverts; i++)
            for (int32_t c = 0; c < 3; c++) v[i * 3 + c] = (float)p[40 + i * 4 + c] * rdf(p + c * 4) + rdf(p + 12 + c * 4);
    }

    if (m->numskins) {
        m->skinfn = (char *)std::malloc((size_t)m->numskins * 64);
        // Four slots per skin, one for each effect value, found at skin * 4 + effects. They start
        // null and are filled by mdloadskin.
        m->texslot = (GLTextureRec **)std::calloc((size_t)m->numskins * 4, sizeof(GLTextureRec *));
        if (!m->skinfn || !m->texslot) return md2refuse(m, fn, "out of memory");
        for (int32_t s = 0; s < m->numskins; s++) {
            if (!nameok(buf + ofsskins + (int64_t)s * 64, 64)) return md2refuse(m, fn, "skin name not terminated");
            std::memcpy(m->skinfn + s * 64, buf + ofsskins + (int64_t)s * 64, 64);
        }
    }
    // Keeps the directory with its last slash, so a skin name can be appended directly:
    // "models/a.md2" gives "models/". A name without a slash gives an empty path.
    const char *slash = nullptr;
    for (const char *c = fn; *c; c++)
        if (*c == '/' || *c == '\\') slash = c;
    size_t blen = slash ? (size_t)(slash - fn + 1) : 0;
    m->basepath = (char *)std::malloc(blen + 1);
    if (!m->basepath) return md2refuse(m, fn, "out of memory");
    std::memcpy(m->basepath, fn, blen);
    m->basepath[blen] = 0;
    if (m->numverts > maxmodelverts) maxmodelverts = m->numverts;
    return m;
}

static mdmodel_t *md3refuse(md3model_t *m, const char *fn, const char *why)
{
    initprintf("MD3 model \"%s\": %s\n", fn, why);
    md3free(m);
    delete m;
    return nullptr;
}

// Builds an MD3 model from a file image. Surfaces form a chain in which each header gives the
// distance to the next, so they are checked and read one at a time. Vertices stay as 16-bit values
// and are scaled when drawn.
static mdmodel_t *md3load(const char *fn, const uint8_t *buf, int64_t len)
{
    if (len < 108) {
        initprintf("MD3 model \"%s\": header cut short\n", fn);
        return nullptr;
    }
    auto *m = new (std::nothrow) md3model_t{};
    if (!m) return nullptr;
    m->mdnum = 3;
    m->bscale = 0.01f;
    m->scale = 1.0f;
    m->numframes = rd32(buf + 76);
    m->numtags = rd32(buf + 80);
    m->numsurfs = rd32(buf + 84);
    m->numskins = rd32(buf + 88);
    const int32_t ofsframes = rd32(buf + 92), ofstags = rd32(buf + 96), ofssurfs = rd32(buf + 100);
    if (m->numframes <= 0 || m->numtags < 0 || m->numsurfs < 0) {
        m->numsurfs = 0;
        return md3refuse(m, fn, "bad counts");
    }
    if (!inside(len, ofsframes, m->numframes, 56)) return md3refuse(m, fn, "frames past the end of the file");
    if (!inside(len, ofstags, m->numtags, 112)) return md3refuse(m, fn, "tags past the end of the file");
    // Every surface has at least its header, so the count is bounded by the file before anything is allocated.
    if (m->numsurfs > 0 && !inside(len, ofssurfs, m->numsurfs, 108)) {
        m->numsurfs = 0;
        return md3refuse(m, fn, "surfaces past the end of the file");
    }
    const int32_t nsurfs = m->numsurfs;
    m->numsurfs = 0; // counts the surfaces loaded so far, for freeing
    m->framename = (char(*)[16])std::malloc((size_t)m->numframes * 16);
    m->framebounds = (float *)std::malloc((size_t)m->numframes * 10 * sizeof(float));
    // The extra byte keeps a zero count from asking malloc for nothing, which may return null and
    // would then look like running out of memory. The surface buffers below do the same.
    m->tags = (float *)std::malloc((size_t)m->numtags * 12 * sizeof(float) + 1);
    m->surfs = (md3surf_t *)std::calloc((size_t)nsurfs + 1, sizeof(md3surf_t));
    if (!m->framename || !m->framebounds || !m->tags || !m->surfs) return md3refuse(m, fn, "out of memory");
    for (int32_t f = 0; f < m->numframes; f++) {
        const uint8_t *p = buf + ofsframes + (int64_t)f * 56;
        for (int32_t c = 0; c < 10; c++) m->framebounds[f * 10 + c] = rdf(p + c * 4);
        if (!nameok(p + 40, 16)) return md3refuse(m, fn, "frame name not terminated");
        std::memcpy(m->framename[f], p + 40, 16);
    }
    // Each tag record has a 64-byte name, which is skipped, followed by twelve floats.
    for (int32_t t = 0; t < m->numtags; t++)
        for (int32_t c = 0; c < 12; c++) m->tags[t * 12 + c] = rdf(buf + ofstags + (int64_t)t * 112 + 64 + c * 4);

    int64_t so = ofssurfs;
    for (int32_t s = 0; s < nsurfs; s++) {
        if (!inside(len, so, 1, 108)) return md3refuse(m, fn, "surface past the end of the file");
        const uint8_t *p = buf + so;
        md3surf_t &sf = m->surfs[s];
        if (!nameok(p + 4, 64)) return md3refuse(m, fn, "surface name not terminated");
        std::memcpy(sf.name, p + 4, 64);
        const int32_t sframes = rd32(p + 72), nshaders = rd32(p + 76);
        sf.numverts = rd32(p + 80);
        sf.numtris = rd32(p + 84);
        const int32_t ofstris = rd32(p + 88), ofsshaders = rd32(p + 92), ofsuv = rd32(p + 96), ofsxyz = rd32(p + 100),
                      ofsend = rd32(p + 104);
        // Drawing uses the model's frame numbers to index each surface's vertices, so a surface
        // with fewer frames would be read past its end.
        if (sframes != m->numframes) return md3refuse(m, fn, "surface frame count differs from the model's");
        if (nshaders < 0 || sf.numverts < 0 || sf.numtris < 0) return md3refuse(m, fn, "bad surface counts");
        if (!inside(len, so + ofstris, sf.numtris, 12) || !inside(len, so + ofsshaders, nshaders, 68) ||
            !inside(len, so + ofsuv, sf.numverts, 8) || !inside(len, so + ofsxyz, (int64_t)sframes * sf.numverts, 8) ||
            ofstris < 0 || ofsshaders < 0 || ofsuv < 0 || ofsxyz < 0)
            return md3refuse(m, fn, "surface data past the end of the file");
        // The step must at least cover the 108-byte header. This also makes the chain move
        // forward, so a surface cannot point back to itself.
        if (ofsend < 108 || so + ofsend > len) return md3refuse(m, fn, "bad surface end");
        sf.tris = (int32_t *)std::malloc((size_t)sf.numtris * 12 + 1);
        sf.uv = (float *)std::malloc((size_t)sf.numverts * 8 + 1);
        sf.xyzn = (int16_t *)std::malloc((size_t)sframes * (size_t)sf.numverts * 8 + 1);
        // Counted before the allocation test, so md3free also releases whichever of the three
        // buffers did succeed.
        m->numsurfs = s + 1;
        if (!sf.tris || !sf.uv || !sf.xyzn) return md3refuse(m, fn, "out of memory");
        // Each index is checked here once, because the drawing loop uses it directly on the vertex
        // and texture arrays.
        for (int64_t i = 0; i < (int64_t)sf.numtris * 3; i++) {
            sf.tris[i] = rd32(p + ofstris + 4 * i);
            if (sf.tris[i] < 0 || sf.tris[i] >= sf.numverts) return md3refuse(m, fn, "triangle names a vertex out of range");
        }
        for (int64_t i = 0; i < (int64_t)sf.numverts * 2; i++) sf.uv[i] = rdf(p + ofsuv + 4 * i);
        // Four 16-bit values per vertex, frame after frame: vertex i of frame f starts at (f *
        // numverts + i) * 4. Drawing uses the first three.
        for (int64_t i = 0; i < (int64_t)sframes * sf.numverts * 4; i++) sf.xyzn[i] = rd16(p + ofsxyz + 2 * i);
        if (sf.numverts > maxmodelverts) maxmodelverts = sf.numverts;
        so += ofsend;
    }
    return m;
}

// Picks the loader by the first four bytes, not by the file name. The buffer is only read and
// remains the caller's; the loaders copy what they keep.
mdmodel_t *mdloadmem(const char *filnam, const uint8_t *buf, int64_t len)
{
    if (len < 4) {
        initprintf("Model \"%s\": too short\n", filnam);
        return nullptr;
    }
    if (!std::memcmp(buf, "IDP2", 4)) return md2load(filnam, buf, len);
    if (!std::memcmp(buf, "IDP3", 4)) return md3load(filnam, buf, len);
    initprintf("Model \"%s\": not an MD2 or MD3 file\n", filnam);
    return nullptr;
}

// Voxel files are recognised by isvoxelfile and take their own loader. Others are read whole into
// memory, parsed and released. An empty file and a short read both end in the same message and a
// null result.
mdmodel_t *mdload(const char *filnam)
{
    if (isvoxelfile(filnam)) return voxload(filnam);
    int32_t fil = kopen4load(filnam, 0);
    if (fil < 0) return nullptr;
    int32_t len = kfilelength(fil);
    uint8_t *buf = len > 0 ? (uint8_t *)std::malloc((size_t)len) : nullptr;
    mdmodel_t *m = nullptr;
    if (buf && kread(fil, buf, len) == len) m = mdloadmem(filnam, buf, len);
    else initprintf("Model \"%s\": cannot read the file\n", filnam);
    std::free(buf);
    kclose(fil);
    return m;
}

// ---- Skins ---------------------------------------------------------------------------------------

static void skinprops(void)
{
    // Acts on whichever texture is bound, so callers bind first.
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glfiltermodes[gltexfiltermode].mag);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glfiltermodes[gltexfiltermode].min);
    if (glinfo.maxanisotropy > 1.0f) {
        // A setting below 1 or above the driver's limit becomes that limit. The global itself
        // changes, so later calls see the corrected value.
        if (glanisotropy < 1 || glanisotropy > (int32_t)glinfo.maxanisotropy) glanisotropy = (int32_t)glinfo.maxanisotropy;
        bglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)glanisotropy);
    }
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The skin map record that serves (palette, skin, surface): the exact one, else the best by the fallback score.
static mdskinmap_t *findskin(mdmodel_t *m, int32_t number, int32_t pal, int32_t surf)
{
    mdskinmap_t *best = nullptr;
    int32_t bestscore = -1;
    for (mdskinmap_t *sk = m->skinmap; sk; sk = sk->next) {
        if (sk->palette == pal && sk->skinnum == number && sk->surfnum == surf) return sk;
        int32_t score = -1;
        const bool samesurf = sk->surfnum == surf;
        // The right surface counts most, then the skin number with palette 0, then the palette
        // with skin 0. For palette 7, skin 2, surface 1, a record (0, 2, 1) scores 5 and beats (7,
        // 0, 1) with 4. Only a record matching none of these stays at -1 and is never chosen.
        if (sk->palette == 0 && sk->skinnum == number && samesurf) score = 5;
        else if (sk->palette == pal && sk->skinnum == 0 && samesurf) score = 4;
        else if (sk->palette == 0 && sk->skinnum == 0 && samesurf) score = 3;
        else if (sk->palette == 0 && sk->skinnum == number) score = 2;
        else if (sk->palette == pal && sk->skinnum == 0) score = 1;
        else if (sk->palette == 0 && sk->skinnum == 0) score = 0;
        // Strictly greater, so the earliest record wins a tie.
        if (score > bestscore) {
            bestscore = score;
            best = sk;
        }
    }
    return best;
}

// Finds the file name and cache slot for the request, gets the texture record for the slot once,
// and loads the picture if the record has no GL texture. Returns null when there is no skin or
// loading fails. A texture that is already loaded is returned without being bound, so callers bind
// it themselves.
GLTextureRec *mdloadskin(mdmodel_t *m, int32_t number, int32_t pal, int32_t surf)
{
    if (pal < 0 || pal >= 256 || m->mdnum < 2) return nullptr;
    if (m->mdnum == 2) surf = 0;
    // The palette's effect bits select a separate slot and are part of the texture key, so one
    // picture can exist in several treated forms.
    const int32_t effects = hictinting[pal].f & HICEFFECTMASK;
    GLTextureRec **slot = nullptr;
    char fn[BMAX_PATH + 64];
    fn[0] = 0;
    if (mdskinmap_t *sk = findskin(m, number, pal, surf)) {
        slot = &sk->texslot[effects];
        std::snprintf(fn, sizeof fn, "%s", sk->fn);
    } else if (m->mdnum == 2) {
        auto *m2 = (md2model_t *)m;
        if (m2->numskins <= 0) return nullptr; // a model without skins is drawn flat
        // A skin number outside the model's own list falls back to its first skin.
        const int32_t s = number >= 0 && number < m2->numskins ? number : 0;
        slot = &m2->texslot[s * 4 + effects];
        std::snprintf(fn, sizeof fn, "%s%s", m2->basepath, m2->skinfn + s * 64);
    } else {
        return nullptr;
    }
    if (!fn[0]) return nullptr;
    if (!*slot) {
        // Zero-filled because the whole array is hashed: stray bytes would give the same name a
        // different id each time. At most 259 name bytes are copied after the first 4, so they end
        // at 263 of 264.
        uint8_t key[264] = {};
        key[0] = (uint8_t)effects;
        std::memcpy(key + 4, fn, std::min<size_t>(std::strlen(fn), 259));
        uint8_t id[16];
        md4once(key, sizeof key, id);
        *slot = PTM_GetHead(id);
        if (!*slot) return nullptr;
    }
    GLTextureRec *tex = *slot;
    if (tex->glpic) return tex;
    const int32_t err = PTM_LoadTextureFile(fn, tex, 1, effects);
    if (err) {
        if (tessareltexverbosity >= 1) initprintf("MDSprite: %s %s\n", fn, PTM_GetLoadTextureFileErrorString(err));
        return nullptr;
    }
    m->usesalpha = (tex->flags & PTH_TEXALPHA) != 0;
    // The coordinates are rewritten in place, so this may happen only once per model. skinloaded
    // stays set when textures are dropped, so a reload does not shrink them again.
    if (!m->skinloaded) {
        // A picture padded to a larger texture: the coordinates shrink onto the picture.
        if (tex->sizx > 0 && tex->sizy > 0 && (tex->sizx != tex->tsizx || tex->sizy != tex->tsizy)) {
            // A 200 by 100 picture in a 256 by 128 texture gives factors of 0.78125, so a
            // coordinate of 1.0 lands on the picture's edge instead of in the padding.
            const float fx = (float)tex->tsizx / (float)tex->sizx, fy = (float)tex->tsizy / (float)tex->sizy;
            if (m->mdnum == 2) {
                auto *m2 = (md2model_t *)m;
                for (int32_t at = 0; at < m2->numglcmds;) {
                    int32_t n = m2->glcmds[at++];
                    if (!n) break;
                    for (n = n < 0 ? -n : n; n > 0; n--, at += 3) {
                        float st[2];
                        // The command list is an integer array that carries float bits here, so
                        // they are copied out and back with memcpy.
                        std::memcpy(st, &m2->glcmds[at], 8);
                        st[0] *= fx;
                        st[1] *= fy;
                        std::memcpy(&m2->glcmds[at], st, 8);
                    }
                }
            } else {
                auto *m3 = (md3model_t *)m;
                for (int32_t i = 0; i < m3->numsurfs; i++)
                    for (int32_t v = 0; v < m3->surfs[i].numverts; v++) {
                        m3->surfs[i].uv[v * 2] *= fx;
                        m3->surfs[i].uv[v * 2 + 1] *= fy;
                    }
            }
        }
        m->skinloaded = 1 + number;
    }
    bglBindTexture(GL_TEXTURE_2D, tex->glpic);
    skinprops();
    return tex;
}

// Deletes the GL texture but keeps the record. Zeroing glpic makes mdloadskin load the picture
// again, and makes a second drop of the same record harmless.
static void dropslot(GLTextureRec *t)
{
    if (t && t->glpic) {
        bglDeleteTextures(1, &t->glpic);
        t->glpic = 0;
    }
}

static void dropvoxskins(voxmodel_t *m)
{
    for (uint32_t &t : m->texid)
        if (t) {
            GLuint name = t;
            bglDeleteTextures(1, &name);
            t = 0;
        }
}

// Deletes the GL textures of all models, including the voxel models kept in the separate tile
// table. Slots keep their records, so the next draw reloads into them.
void clearskins(void)
{
    for (int32_t i = 0; i < nextmodelid; i++) {
        mdmodel_t *m = models[i];
        if (!m) continue;
        if (m->mdnum == 1) {
            dropvoxskins((voxmodel_t *)m);
            continue;
        }
        if (m->mdnum == 2) {
            auto *m2 = (md2model_t *)m;
            for (int32_t j = 0; j < m2->numskins * 4; j++) dropslot(m2->texslot[j]);
        }
        for (mdskinmap_t *sk = m->skinmap; sk; sk = sk->next)
            for (GLTextureRec *t : sk->texslot) dropslot(t);
    }
    for (voxmodel_t *v : voxmodels)
        if (v) dropvoxskins(v);
}

// Goes further than clearskins by also emptying the slots, so that the next use asks PTM_GetHead
// for a record again. The textures must be deleted first, while the slots still lead to them.
void mdforgetskins(void)
{
    clearskins();
    for (int32_t i = 0; i < nextmodelid; i++) {
        mdmodel_t *m = models[i];
        if (!m || m->mdnum < 2) continue;
        if (m->mdnum == 2) {
            auto *m2 = (md2model_t *)m;
            for (int32_t j = 0; j < m2->numskins * 4; j++) m2->texslot[j] = nullptr;
        }
        for (mdskinmap_t *sk = m->skinmap; sk; sk = sk->next)
            for (GLTextureRec *&t : sk->texslot) t = nullptr;
    }
}

// Slots never used or currently unloaded are passed over; they get their settings when mdloadskin
// loads them.
static void applyprops(GLTextureRec *t)
{
    if (!t || !t->glpic) return;
    bglBindTexture(GL_TEXTURE_2D, t->glpic);
    skinprops();
}

// Pushes the current filter and anisotropy settings to skins already in GL, since mdloadskin sets
// them only at load time. Voxel models are skipped.
void mdapplyskinprops(void)
{
    for (int32_t i = 0; i < nextmodelid; i++) {
        mdmodel_t *m = models[i];
        if (!m || m->mdnum < 2) continue;
        if (m->mdnum == 2) {
            auto *m2 = (md2model_t *)m;
            for (int32_t j = 0; j < m2->numskins * 4; j++) applyprops(m2->texslot[j]);
        }
        for (mdskinmap_t *sk = m->skinmap; sk; sk = sk->next)
            for (GLTextureRec *t : sk->texslot) applyprops(t);
    }
}

void md_precacheskins(int32_t picnum, int32_t palnum)
{
    const int32_t id = md_tilehasmodel(picnum);
    mdmodel_t *m = id >= 0 ? models[id] : nullptr;
    if (!m || m->mdnum < 2) return;
    // Skins are looked up per surface, so an MD3 model needs one load for each; an MD2 model has
    // one. Failed loads are ignored here.
    const int32_t n = m->mdnum == 3 ? ((md3model_t *)m)->numsurfs : 1;
    for (int32_t s = 0; s < n; s++) mdloadskin(m, tile2model[picnum].skinnum, palnum, s);
}

// ---- Drawing -------------------------------------------------------------------------------------

// Where a model point lands in the world and then in the eye's frame the polygon paths draw in.
struct modelplace {
    double ox, oy, oz;          // world position of the model's origin
    double ax[3], ay[3], az[3]; // world offset per model unit of MX, MY, MZ
};

void mdworldtoeye(double wx, double wy, double wz, float *out)
{
    // Moves the point relative to the viewer, then turns it in three steps: about the vertical by
    // the view angle, up or down by the horizon angle, and about the line of sight by the tilt.
    // The order matters, as each step uses the previous result.
    const double dx = wx - globalposx, dy = wy - globalposy, dz = wz - globalposz;
    const double xp = dy * gcosang - dx * gsinang, yp = dx * gcosang2 + dy * gsinang2;
    const double yv = gyxscale * dz / ghalfx;
    const double y2 = yv * gchang - yp * gshang, z = yv * gshang + yp * gchang;
    const double sx = xp * gctang - y2 * gstang, sy = y2 * gctang + xp * gstang;
    // A negative grhalfxdown10x marks a mirrored view, which only swaps left and right. beginstate
    // makes the matching change to the winding.
    const double mirror = grhalfxdown10x < 0 ? -1.0 : 1.0;
    out[0] = (float)(sx * mirror / 1024.0);
    // World z grows downward while the eye's y grows upward, hence the sign.
    out[1] = (float)(-sy / 1024.0);
    out[2] = (float)(z / 1024.0);
}

static modelplace placement(const mdmodel_t *m, const spriterec *tspr);

// Gives the world position of one model point, before the eye transform. The placement is worked
// out anew at each call, and it reads globalorientation, which must already describe this sprite.
void mdworldpoint(const mdmodel_t *m, const spriterec *tspr, double mx, double my, double mz, double out[3])
{
    const modelplace p = placement(m, tspr);
    out[0] = p.ox + mx * p.ax[0] + my * p.ay[0] + mz * p.az[0];
    out[1] = p.oy + mx * p.ax[1] + my * p.ay[1] + mz * p.az[1];
    out[2] = p.oz + mx * p.ax[2] + my * p.ay[2] + mz * p.az[2];
}

static void placevertex(const modelplace &p, double mx, double my, double mz, float *out)
{
    // Takes a finished placement, so a draw computes it once and reuses it for each vertex.
    mdworldtoeye(p.ox + mx * p.ax[0] + my * p.ay[0] + mz * p.az[0], p.oy + mx * p.ax[1] + my * p.ay[1] + mz * p.az[1],
               p.oz + mx * p.ax[2] + my * p.ay[2] + mz * p.az[2], out);
}

// The model's placement for a sprite: standing, or laid on its back for floor-aligned sprites (its up along
// the facing, its front up), with the flips folded into the axes.
static modelplace placement(const mdmodel_t *m, const spriterec *tspr)
{
    modelplace p{};
    const int32_t cstat = globalorientation;
    const double c = m->bscale, sc = m->scale;
    // A repeat of 64 is normal size. Width and depth follow xrepeat and height follows yrepeat, so
    // a sprite can be stretched.
    const double mscale = tspr->xrepeat / 64.0 * sc, lscale = tspr->yrepeat / 64.0 * sc;
    int32_t ang = tspr->ang;
    if (tspr->owner >= 0 && tspr->owner < MAXSPRITESEXT) ang += spriteext[tspr->owner].angoffset;
    // A full turn is 2048 units, so 512 is 90 degrees. The mask also brings negative or oversized
    // sums into one turn.
    const double th = (double)(ang & 2047) * (M_PI / 1024.0);
    const double ct = std::cos(th), st = std::sin(th);
    const int32_t tsy = tilesizy[tspr->picnum];
    double h = tspr->z;
    const bool floor = (cstat & 48) == 32;
    // A tile is tsy * yrepeat * 4 z units high. A centred sprite has its position in the middle,
    // so the model's base goes down by half of that: 8192 for a 64-high tile at repeat 64.
    if ((cstat & 128) && !floor) h += (double)tsy * tspr->yrepeat * 2;
    // A vertically flipped model hangs from its origin, so the origin moves up by the full height
    // to keep it in the same space.
    if (cstat & 8) h -= (double)tsy * tspr->yrepeat * 4;
    const double xf = (cstat & 4) ? -1.0 : 1.0, yf = (cstat & 8) ? -1.0 : 1.0;
    p.ox = tspr->x;
    p.oy = tspr->y;
    p.oz = h;
    // At repeat 64, scale 1 and bscale 0.01, one model unit is 10.24 world units across.
    const double hs = 1024.0 * c * mscale;
    if (!floor) {
        p.ax[0] = hs * ct, p.ax[1] = hs * st, p.ax[2] = 0;
        p.ay[0] = hs * st * xf, p.ay[1] = -hs * ct * xf, p.ay[2] = 0;
        // World z is 16 times finer than x and y, so 16384 stands where hs has 1024. The minus
        // sign makes the model's up point to smaller z.
        p.az[0] = 0, p.az[1] = 0, p.az[2] = -16384.0 * c * lscale * yf;
    } else {
        // Laid down, every axis at the horizontal scale; moved back against the facing.
        p.az[0] = hs * ct * yf, p.az[1] = hs * st * yf, p.az[2] = 0;
        p.ax[0] = 0, p.ax[1] = 0, p.ax[2] = -hs;
        p.ay[0] = -hs * st * xf, p.ay[1] = hs * ct * xf, p.ay[2] = 0;
        // Half the tile's length in horizontal units: a 64-high tile at repeat 64 is 1024 long, so
        // it moves back by 512 and lies centred on the sprite's position.
        const double back = (double)((tsy * tspr->yrepeat) >> 3);
        p.ox -= back * ct;
        p.oy -= back * st;
    }
    return p;
}

// Grows the buffer to the largest model loaded so far. On failure the old buffer and capacity
// remain valid, and the caller skips the draw.
static bool growverts(void)
{
    if (allocmodelverts >= maxmodelverts) return true;
    auto *v = (float *)std::realloc(vertlist, (size_t)maxmodelverts * 3 * sizeof(float));
    if (!v) {
        initprintf("ERROR: Not enough memory to allocate %d vertices!\n", maxmodelverts);
        return false;
    }
    vertlist = v;
    allocmodelverts = maxmodelverts;
    return true;
}

// Culling, colour, blending and depth range for one model draw; undone by endstate.
static void beginstate(const mdmodel_t *m, const spriterec *tspr)
{
    const int32_t cstat = globalorientation;
    if (tspr->cstat & 1024) {
        bglDepthFunc(GL_LESS);
        bglDepthRange(0.0, 0.9999);
    }
    // Saves the culling switch, cull side and winding direction, which the pop in endstate brings
    // back.
    bglPushAttrib(GL_POLYGON_BIT);
    const bool xflip = (cstat & 4) != 0, yflip = (cstat & 8) != 0, notmirror = grhalfxdown10x >= 0;
    // The eye frame here has x right, y up and z forward, so an unflipped model's outside turns counter-clockwise.
    bglFrontFace((yflip != notmirror) == xflip ? GL_CW : GL_CCW);
    bglEnable(GL_CULL_FACE);
    bglCullFace(GL_BACK);
    bglEnable(GL_TEXTURE_2D);
    const int32_t np = numpalookups > 0 ? numpalookups : 1;
    // Clamped to 0..np, so the brightness stays between full and black. With 32 levels and a shade
    // of 8, the factor is 24/32 = 0.75.
    const int32_t k = std::min(std::max(m->shadeoff + globalshade, 0), np);
    const float sh = (float)(np - k) / (float)np;
    float a = 1.0f;
    // Bit 2 makes the sprite translucent, and bit 512 chooses the fainter of the two levels. Bit
    // 512 alone has no effect.
    if (tspr->cstat & 2) a = (tspr->cstat & 512) ? 0.33f : 0.66f;
    const hictintrec &tint = hictinting[globalpal & 255];
    bglColor4f(tint.r / 255.0f * sh, tint.g / 255.0f * sh, tint.b / 255.0f * sh, a);
    if (m->usesalpha) {
        bglEnable(GL_BLEND);
        bglEnable(GL_ALPHA_TEST);
        bglAlphaFunc(GL_GREATER, 0.32f);
    } else if (tspr->cstat & 2) {
        bglEnable(GL_BLEND);
    } else {
        bglDisable(GL_BLEND);
    }
}

// Must get the same sprite as beginstate, because the same cstat bit decides whether the depth
// settings are put back.
static void endstate(const mdmodel_t *m, const spriterec *tspr)
{
    if (m->usesalpha) bglDisable(GL_ALPHA_TEST);
    bglDisable(GL_CULL_FACE);
    bglPopAttrib();
    if (tspr->cstat & 1024) {
        bglDepthFunc(GL_LEQUAL);
        bglDepthRange(0.0, 0.99999);
    }
    bglLoadIdentity();
}

// Draws one MD2 model and returns 1, or 0 if it has no usable skin. mddraw must already have set
// the frames and sized vertlist.
static int32_t md2draw(md2model_t *m, spriterec *tspr)
{
    const modelplace p = placement(m, tspr);
    // Linear blend: interpol 0.25 takes three quarters of cframe and one quarter of nframe. zadd
    // is applied in model units, before scaling.
    const float d = m->interpol, e = 1.0f - d;
    const float *f0 = m->frames[m->cframe].verts, *f1 = m->frames[m->nframe].verts;
    for (int32_t i = 0; i < m->numverts; i++) {
        const double mx = e * f0[i * 3] + d * f1[i * 3], my = e * f0[i * 3 + 1] + d * f1[i * 3 + 1],
                     mz = e * f0[i * 3 + 2] + d * f1[i * 3 + 2] + m->zadd;
        placevertex(p, mx, my, mz, &vertlist[i * 3]);
    }
    // Fetched before beginstate because loading can set usesalpha, which beginstate reads to
    // choose blending and alpha test.
    GLTextureRec *tex = mdloadskin(m, tile2model[tspr->picnum].skinnum, globalpal, 0);
    if (!tex) {
        bglLoadIdentity();
        return 0;
    }
    beginstate(m, tspr);
    bglBindTexture(GL_TEXTURE_2D, tex->glpic);
    // The vertices are already in the eye's frame, so the current matrix must not move them again.
    bglLoadIdentity();
    for (int32_t at = 0; at < m->numglcmds;) {
        int32_t n = m->glcmds[at++];
        if (!n) break;
        bglBegin(n < 0 ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
        // The count gives the run's length and its sign the primitive. The loader has checked the
        // run lengths, the indexes and the closing 0, so the walk needs no bounds tests.
        for (n = n < 0 ? -n : n; n > 0; n--, at += 3) {
            float st[2];
            std::memcpy(st, &m->glcmds[at], 8);
            bglTexCoord2f(st[0], st[1]);
            bglVertex3fv(&vertlist[m->glcmds[at + 2] * 3]);
        }
        bglEnd();
    }
    endstate(m, tspr);
    return 1;
}

static int32_t md3draw(md3model_t *m, spriterec *tspr)
{
    const modelplace p = placement(m, tspr);
    const float d = m->interpol, e = 1.0f - d;
    beginstate(m, tspr);
    bglLoadIdentity();
    for (int32_t s = 0; s < m->numsurfs; s++) {
        const md3surf_t &sf = m->surfs[s];
        // Skips whole frames of four values per vertex. The product is formed in size_t, so large
        // models do not overflow 32 bits.
        const int16_t *v0 = sf.xyzn + (size_t)m->cframe * sf.numverts * 4, *v1 = sf.xyzn + (size_t)m->nframe * sf.numverts * 4;
        for (int32_t i = 0; i < sf.numverts; i++) {
            // MD3 coordinates are stored in 64ths of a unit: 640 means 10. zadd is added after the
            // division, so it has the same scale as for MD2.
            const double mx = (e * v0[i * 4] + d * v1[i * 4]) / 64.0, my = (e * v0[i * 4 + 1] + d * v1[i * 4 + 1]) / 64.0,
                         mz = (e * v0[i * 4 + 2] + d * v1[i * 4 + 2]) / 64.0 + m->zadd;
            placevertex(p, mx, my, mz, &vertlist[i * 3]);
        }
        GLTextureRec *tex = mdloadskin(m, tile2model[tspr->picnum].skinnum, globalpal, s);
        // A surface without a skin is left out while the others are still drawn, so the result is
        // 1 even if some are missing.
        if (!tex) continue;
        bglBindTexture(GL_TEXTURE_2D, tex->glpic);
        bglBegin(GL_TRIANGLES);
        for (int32_t t = sf.numtris - 1; t >= 0; t--)
            for (int32_t k = 0; k < 3; k++) {
                const int32_t vi = sf.tris[t * 3 + k];
                bglTexCoord2f(sf.uv[vi * 2], sf.uv[vi * 2 + 1]);
                bglVertex3fv(&vertlist[vi * 3]);
            }
        bglEnd();
    }
    endstate(m, tspr);
    return 1;
}

// Draws the model of the sprite's tile and returns 0 when nothing could be drawn: no memory, a bad
// tile, no model, or a frame out of range. The sprite's globals, such as globalorientation,
// globalpal and globalshade, must be set beforehand.
int32_t mddraw(spriterec *tspr)
{
    if (!growverts()) return 0;
    if (tspr->picnum < 0 || tspr->picnum >= MAXTILES) return 0;
    const int32_t id = tile2model[tspr->picnum].modelid;
    mdmodel_t *m = id >= 0 && id < nextmodelid ? models[id] : nullptr;
    if (!m) return 0;
    if (m->mdnum == 1) return voxdraw((voxmodel_t *)m, tspr);
    updateanimation(m, tspr);
    // The frame numbers index the vertex arrays directly in both draw routines, so they are
    // checked here once for both formats.
    if (m->cframe < 0 || m->cframe >= m->numframes || m->nframe < 0 || m->nframe >= m->numframes) return 0;
    if (m->mdnum == 2) return md2draw((md2model_t *)m, tspr);
    return md3draw((md3model_t *)m, tspr);
}

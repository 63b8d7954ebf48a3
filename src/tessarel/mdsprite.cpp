// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#include "mdsprite.h"

#include "baselayer.h"
#include "cache1d.h"
#include "tessarel.h"

#include <cstdlib>
#include <cstring>
#include <new>

int32_t mdtims = 0;
int32_t mdinited = 0;
tile2model_t tile2model[MAXTILES];
hudtyp hudmem[2][MAXTILES];

mdmodel_t **models = nullptr;
int32_t nummodelsalloced = 0, nextmodelid = 0;
float *vertlist = nullptr;
int32_t allocmodelverts = 0, maxmodelverts = 0;

// ---- Registry ------------------------------------------------------------------------------------

// No model is known until one is defined.
static void cleartile2model(void)
{
    for (tile2model_t &t : tile2model) t = {-1, -1, -1};
}

void mdinit(void)
{
    std::memset(hudmem, 0, sizeof hudmem);
    freeallmodels();
    mdinited = 1;
}

void freeallmodels(void)
{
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

static mdmodel_t *modelof(int32_t modelid)
{
    if (modelid < 0 || modelid >= nextmodelid) return nullptr;
    return models[modelid];
}

int32_t md_loadmodel(const char *fn)
{
    if (!mdinited) mdinit();
    if (nextmodelid >= nummodelsalloced) {
        auto *ml = (mdmodel_t **)std::realloc(models, (size_t)(nummodelsalloced + 256) * sizeof(mdmodel_t *));
        if (!ml) return -1;
        models = ml;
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

int32_t md_defineframe(int32_t modelid, const char *framename, int32_t tilenume, int32_t skinnum)
{
    if (!mdinited) mdinit();
    mdmodel_t *m = modelof(modelid);
    if (!m) return -1;
    if (tilenume < 0 || tilenume >= MAXTILES) return -2;
    if (!framename) return -3;
    if (m->mdnum == 1) {
        tile2model[tilenume] = {modelid, 0, 0};
        return 0;
    }
    int32_t i = framename2index(m, framename);
    if (i >= m->numframes) return -3;
    tile2model[tilenume] = {modelid, skinnum < 0 ? 0 : skinnum, i};
    return 0;
}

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
    if (m->mdnum == 2) surfnum = 0;
    mdskinmap_t **link = &m->skinmap;
    for (mdskinmap_t *sk = m->skinmap; sk; link = &sk->next, sk = sk->next) {
        if (sk->palette == palnum && sk->skinnum == skinnum && sk->surfnum == surfnum) {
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
    h.angadd = (uint16_t)(((int32_t)angadd) | 2048);
    h.flags = (uint16_t)flags;
    return 0;
}

int32_t md_undefinetile(int32_t tile)
{
    if (!mdinited) return 0;
    if (tile < 0 || tile >= MAXTILES) return -1;
    tile2model[tile].modelid = -1;
    return 0;
}

int32_t md_undefinemodel(int32_t modelid)
{
    if (!mdinited) return 0;
    if (modelid < 0 || modelid >= nextmodelid) return -1;
    for (tile2model_t &t : tile2model)
        if (t.modelid == modelid) t.modelid = -1;
    if (models[modelid]) mdfree(models[modelid]);
    models[modelid] = nullptr;
    return 0;
}

int32_t md_tilehasmodel(int32_t tilenume)
{
    if (!mdinited || tilenume < 0 || tilenume >= MAXTILES) return -1;
    return tile2model[tilenume].modelid;
}

// ---- Animation -----------------------------------------------------------------------------------

void updateanimation(mdmodel_t *m, spriterec *tspr)
{
    const int32_t f = tile2model[tspr->picnum].framenum;
    m->cframe = m->nframe = f;
    m->interpol = 0.0f;
    mdanim_t *anim = m->animations;
    while (anim && anim->startframe != f) anim = anim->next;
    if (!anim) return;
    if (tspr->owner < 0 || tspr->owner >= MAXSPRITESEXT) return;
    spriteextrec &ext = spriteext[tspr->owner];
    if (ext.animframe != f || (ext.flags & SPREXT_NOMDANIM)) {
        ext.animframe = (int16_t)f;
        ext.animtime = mdtims;
        return;
    }
    // Elapsed frames in 16.16, in 64 bits so that a long-running clock cannot wrap.
    int64_t t = ((int64_t)mdtims - ext.animtime) * anim->fpssc;
    const int64_t span = (int64_t)(anim->endframe - anim->startframe + 1) * 65536;
    if (t < 0) {
        ext.animtime = mdtims;
        t = 0;
    } else if (t >= 2 * span && anim->fpssc) {
        ext.animtime += (int32_t)(span / anim->fpssc);
    }
    if (anim->flags & MDANIM_ONESHOT) {
        if (t > span - 65536) t = span - 65536;
    } else if (t >= span) {
        t -= span;
        if (t >= span) t %= span;
    }
    m->cframe = anim->startframe + (int32_t)(t >> 16);
    m->nframe = m->cframe + 1;
    if (m->nframe > anim->endframe) m->nframe = anim->startframe;
    m->interpol = (float)(t & 65535) / 65536.0f;
}

// ---- Loading -------------------------------------------------------------------------------------

static int32_t rd32(const uint8_t *p) { return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24); }
static int16_t rd16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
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
    return off >= 0 && count >= 0 && size >= 0 && count <= (1LL << 31) && off + count * size <= len;
}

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
        md2free((md2model_t *)m);
        delete (md2model_t *)m;
    } else if (m->mdnum == 3) {
        md3free((md3model_t *)m);
        delete (md3model_t *)m;
    }
}

static mdmodel_t *md2refuse(md2model_t *m, const char *fn, const char *why)
{
    initprintf("MD2 model \"%s\": %s\n", fn, why);
    md2free(m);
    delete m;
    return nullptr;
}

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
        int64_t n = m->glcmds[at++];
        if (!n) break;
        if (n < 0) n = -n;
        if (n < 3 || at + 3 * n > m->numglcmds) return md2refuse(m, fn, "GL command run past the end of the list");
        for (int64_t k = 0; k < n; k++, at += 3) {
            int32_t vi = m->glcmds[at + 2];
            if (vi < 0 || vi >= m->numverts) return md2refuse(m, fn, "GL command names a vertex out of range");
        }
    }

    m->frames = (md2frame_t *)std::calloc((size_t)m->numframes, sizeof(md2frame_t));
    if (!m->frames) return md2refuse(m, fn, "out of memory");
    for (int32_t f = 0; f < m->numframes; f++) {
        const uint8_t *p = buf + ofsframes + (int64_t)f * m->framebytes;
        if (!nameok(p + 24, 16)) return md2refuse(m, fn, "frame name not terminated");
        std::memcpy(m->frames[f].name, p + 24, 16);
        float *v = (float *)std::malloc((size_t)m->numverts * 3 * sizeof(float));
        if (!v) return md2refuse(m, fn, "out of memory");
        m->frames[f].verts = v;
        for (int32_t i = 0; i < m->numverts; i++)
            for (int32_t c = 0; c < 3; c++) v[i * 3 + c] = (float)p[40 + i * 4 + c] * rdf(p + c * 4) + rdf(p + 12 + c * 4);
    }

    if (m->numskins) {
        m->skinfn = (char *)std::malloc((size_t)m->numskins * 64);
        m->texslot = (GLTextureRec **)std::calloc((size_t)m->numskins * 4, sizeof(GLTextureRec *));
        if (!m->skinfn || !m->texslot) return md2refuse(m, fn, "out of memory");
        for (int32_t s = 0; s < m->numskins; s++) {
            if (!nameok(buf + ofsskins + (int64_t)s * 64, 64)) return md2refuse(m, fn, "skin name not terminated");
            std::memcpy(m->skinfn + s * 64, buf + ofsskins + (int64_t)s * 64, 64);
        }
    }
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
    const int32_t nsurfs = m->numsurfs;
    m->numsurfs = 0; // counts the surfaces loaded so far, for freeing
    m->framename = (char(*)[16])std::malloc((size_t)m->numframes * 16);
    m->framebounds = (float *)std::malloc((size_t)m->numframes * 10 * sizeof(float));
    m->tags = (float *)std::malloc((size_t)m->numtags * 12 * sizeof(float) + 1);
    m->surfs = (md3surf_t *)std::calloc((size_t)nsurfs + 1, sizeof(md3surf_t));
    if (!m->framename || !m->framebounds || !m->tags || !m->surfs) return md3refuse(m, fn, "out of memory");
    for (int32_t f = 0; f < m->numframes; f++) {
        const uint8_t *p = buf + ofsframes + (int64_t)f * 56;
        for (int32_t c = 0; c < 10; c++) m->framebounds[f * 10 + c] = rdf(p + c * 4);
        if (!nameok(p + 40, 16)) return md3refuse(m, fn, "frame name not terminated");
        std::memcpy(m->framename[f], p + 40, 16);
    }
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
        if (sframes != m->numframes) return md3refuse(m, fn, "surface frame count differs from the model's");
        if (nshaders < 0 || sf.numverts < 0 || sf.numtris < 0) return md3refuse(m, fn, "bad surface counts");
        if (!inside(len, so + ofstris, sf.numtris, 12) || !inside(len, so + ofsshaders, nshaders, 68) ||
            !inside(len, so + ofsuv, sf.numverts, 8) || !inside(len, so + ofsxyz, (int64_t)sframes * sf.numverts, 8) ||
            ofstris < 0 || ofsshaders < 0 || ofsuv < 0 || ofsxyz < 0)
            return md3refuse(m, fn, "surface data past the end of the file");
        if (ofsend < 108 || so + ofsend > len) return md3refuse(m, fn, "bad surface end");
        sf.tris = (int32_t *)std::malloc((size_t)sf.numtris * 12 + 1);
        sf.uv = (float *)std::malloc((size_t)sf.numverts * 8 + 1);
        sf.xyzn = (int16_t *)std::malloc((size_t)sframes * (size_t)sf.numverts * 8 + 1);
        m->numsurfs = s + 1;
        if (!sf.tris || !sf.uv || !sf.xyzn) return md3refuse(m, fn, "out of memory");
        for (int64_t i = 0; i < (int64_t)sf.numtris * 3; i++) {
            sf.tris[i] = rd32(p + ofstris + 4 * i);
            if (sf.tris[i] < 0 || sf.tris[i] >= sf.numverts) return md3refuse(m, fn, "triangle names a vertex out of range");
        }
        for (int64_t i = 0; i < (int64_t)sf.numverts * 2; i++) sf.uv[i] = rdf(p + ofsuv + 4 * i);
        for (int64_t i = 0; i < (int64_t)sframes * sf.numverts * 4; i++) sf.xyzn[i] = rd16(p + ofsxyz + 2 * i);
        if (sf.numverts > maxmodelverts) maxmodelverts = sf.numverts;
        so += ofsend;
    }
    return m;
}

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

// pending: offer voxel files (".vox", ".kvx", ".kv6") to voxload first, once it makes models
mdmodel_t *mdload(const char *filnam)
{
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

// ---- Drawing (pending) ---------------------------------------------------------------------------

// pending: draw the sprite's MD2/MD3 model (or the voxel model in its slot) with its animation and skin
int32_t mddraw(spriterec *) { return 0; }
// pending: draw a voxel model at the sprite
int32_t voxdraw(voxmodel_t *, spriterec *) { return 0; }
// pending: delete every model and voxel skin texture
void clearskins(void) {}
// pending: bind every MD2/MD3 skin texture and set its filters and anisotropy from the settings
void mdapplyskinprops(void) {}
// pending: load the skins of the tile's MD2 (surface 0) or MD3 (every surface) model for the palette
void md_precacheskins(int32_t, int32_t) {}
// pending: make the polygon model of a voxel file
voxmodel_t *voxload(const char *) { return nullptr; }
// pending: free a voxel model
void voxfree(voxmodel_t *) {}

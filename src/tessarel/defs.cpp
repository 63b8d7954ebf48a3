// The definitions file: replacement textures, skyboxes, tints, models and voxels named in text.
#include "tessarel.h"

#include "baselayer.h"
#include "hightile.h"
#include "mdsprite.h"
#include "scriptfile.h"
#include "tiles.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Reads a text script of statements and turns each into calls on the model, voxel and texture
// registries. loaddefinitionsfile opens the outermost script and resets the parser state, then
// defsparser takes one keyword at a time and either handles the statement itself or passes a
// braced block to its block function. An include runs defsparser again on the nested script with
// the same state, so definitions carry across files. Order matters: frames, animations and skins
// attach to the model loaded last, and voxel tiles to the voxel loaded last. A bad statement is
// reported or dropped and parsing goes on.
int32_t nextvoxid = 0;

// The file's voxels go to free slots only: a slot the game's voxel list (or anyone else) filled is passed over,
// whichever of the two was read first.
static void skiptakenvoxels(void)
{
    while (nextvoxid < MAXVOXELS && (voxoff[nextvoxid][0] || voxmodels[nextvoxid])) nextvoxid++;
}

// ---- Keyword tables ------------------------------------------------------------------------------

enum {
    // The two results that are not keywords are negative, so they can never equal a keyword id,
    // which starts at 0.
    T_EOF = -2, T_ERROR = -1,
    T_INCLUDE = 0, T_DEFINE = 1, T_DEFINETEXTURE = 2, T_DEFINESKYBOX = 3, T_DEFINETINT = 4, T_DEFINEMODEL = 5,
    T_DEFINEMODELFRAME = 6, T_DEFINEMODELANIM = 7, T_DEFINEMODELSKIN = 8, T_SELECTMODELSKIN = 9, T_DEFINEVOXEL = 10,
    T_DEFINEVOXELTILES = 11, T_MODEL = 12, T_FILE = 13, T_SCALE = 14, T_SHADE = 15, T_FRAME = 16, T_ANIM = 17,
    T_SKIN = 18, T_SURF = 19, T_TILE = 20, T_TILE0 = 21, T_TILE1 = 22, T_FRAME0 = 23, T_FRAME1 = 24, T_FPS = 25,
    T_FLAGS = 26, T_PAL = 27, T_HUD = 28, T_XADD = 29, T_YADD = 30, T_ZADD = 31, T_ANGADD = 32, T_FLIPPED = 33,
    // T_FRONT to T_BOTTOM must stay consecutive and in this order: skyboxblock subtracts T_FRONT
    // from the token to get an index from 0 to 5, which also has to match skyfaces.
    T_HIDE = 34, T_NOBOB = 35, T_NODEPTH = 36, T_VOXEL = 37, T_SKYBOX = 38, T_FRONT = 39, T_RIGHT = 40, T_BACK = 41,
    T_LEFT = 42, T_TOP = 43, T_BOTTOM = 44, T_TINT = 45, T_RED = 46, T_GREEN = 47, T_BLUE = 48, T_TEXTURE = 49,
    T_ALPHACUT = 50, T_NOCOMPRESS = 51, T_UNDEFMODEL = 52, T_UNDEFMODELRANGE = 53, T_UNDEFMODELOF = 54,
    T_UNDEFTEXTURE = 55, T_UNDEFTEXTURERANGE = 56,
};

// Words accepted at statement level. Several spellings may share an id, and "tile" here opens a
// texture block (T_TEXTURE), whereas inside the model, voxel and skybox blocks the same word gives
// T_TILE and names a tile number.
static const tokenlist basetokens[] = {
    {"include", T_INCLUDE}, {"#include", T_INCLUDE}, {"define", T_DEFINE}, {"#define", T_DEFINE},
    {"definetexture", T_DEFINETEXTURE}, {"defineskybox", T_DEFINESKYBOX}, {"definetint", T_DEFINETINT},
    {"definemodel", T_DEFINEMODEL}, {"definemodelframe", T_DEFINEMODELFRAME}, {"definemodelanim", T_DEFINEMODELANIM},
    {"definemodelskin", T_DEFINEMODELSKIN}, {"selectmodelskin", T_SELECTMODELSKIN}, {"definevoxel", T_DEFINEVOXEL},
    {"definevoxeltiles", T_DEFINEVOXELTILES}, {"model", T_MODEL}, {"voxel", T_VOXEL}, {"skybox", T_SKYBOX},
    {"tint", T_TINT}, {"texture", T_TEXTURE}, {"tile", T_TEXTURE}, {"undefmodel", T_UNDEFMODEL},
    {"undefmodelrange", T_UNDEFMODELRANGE}, {"undefmodelof", T_UNDEFMODELOF}, {"undeftexture", T_UNDEFTEXTURE},
    {"undeftexturerange", T_UNDEFTEXTURERANGE},
};
// Each block has its own word list, so a word is only recognised where it has a meaning: "frame"
// opens a nested block here, but inside that block it gives the frame's name.
static const tokenlist modeltokens[] = {
    {"scale", T_SCALE}, {"shade", T_SHADE}, {"zadd", T_ZADD}, {"frame", T_FRAME},
    {"anim", T_ANIM}, {"skin", T_SKIN}, {"hud", T_HUD},
};
static const tokenlist modelframetokens[] = {
    {"frame", T_FRAME}, {"name", T_FRAME}, {"tile", T_TILE}, {"tile0", T_TILE0}, {"tile1", T_TILE1},
};
static const tokenlist modelanimtokens[] = {
    {"frame0", T_FRAME0}, {"frame1", T_FRAME1}, {"fps", T_FPS}, {"flags", T_FLAGS},
};
static const tokenlist modelskintokens[] = {
    {"pal", T_PAL}, {"file", T_FILE}, {"surf", T_SURF}, {"surface", T_SURF},
};
static const tokenlist modelhudtokens[] = {
    {"tile", T_TILE}, {"tile0", T_TILE0}, {"tile1", T_TILE1}, {"xadd", T_XADD}, {"yadd", T_YADD}, {"zadd", T_ZADD},
    {"angadd", T_ANGADD}, {"hide", T_HIDE}, {"nobob", T_NOBOB}, {"flipped", T_FLIPPED}, {"nodepth", T_NODEPTH},
};
static const tokenlist voxeltokens[] = {
    {"tile", T_TILE}, {"tile0", T_TILE0}, {"tile1", T_TILE1}, {"scale", T_SCALE},
};
// The many spellings fold into six face ids, so the block's loop needs only one case for all
// faces. A face given twice, even under two spellings, ends up in the same slot and the later one
// counts.
static const tokenlist skyboxtokens[] = {
    {"tile", T_TILE}, {"pal", T_PAL}, {"ft", T_FRONT}, {"front", T_FRONT}, {"forward", T_FRONT},
    {"rt", T_RIGHT}, {"right", T_RIGHT}, {"bk", T_BACK}, {"back", T_BACK}, {"lf", T_LEFT}, {"left", T_LEFT},
    {"lt", T_LEFT}, {"up", T_TOP}, {"top", T_TOP}, {"ceiling", T_TOP}, {"ceil", T_TOP}, {"dn", T_BOTTOM},
    {"bottom", T_BOTTOM}, {"floor", T_BOTTOM}, {"down", T_BOTTOM},
};
static const tokenlist tinttokens[] = {
    {"pal", T_PAL}, {"red", T_RED}, {"r", T_RED}, {"green", T_GREEN}, {"g", T_GREEN},
    {"blue", T_BLUE}, {"b", T_BLUE}, {"flags", T_FLAGS},
};
// A texture block knows one word at its outer level; the file and its options belong to the braces
// that follow each pal number.
static const tokenlist texturetokens[] = {{"pal", T_PAL}};
static const tokenlist texturetokens_pal[] = {
    {"file", T_FILE}, {"name", T_FILE}, {"alphacut", T_ALPHACUT}, {"nocompress", T_NOCOMPRESS},
};

// Indexed by token minus T_FRONT, and used only to say which face is missing.
static const char *const skyfaces[6] = {"front face", "right face", "back face", "left face", "top face", "bottom face"};

// Counts the entries of a real array. It must not be given a pointer, such as a tokenlist
// parameter, because sizeof would then measure the pointer.
#define NTOK(t) (int32_t)(sizeof(t) / sizeof((t)[0]))

// ---- Parser state --------------------------------------------------------------------------------

static int32_t lastmodelid = -1, lastvoxid = -1, modelskin = -1, lastmodelskin = -1, seenframe = 0;

// The files being read, outermost first: an include may not reopen one of them, nor nest deeper.
#define MAXINCLUDEDEPTH 16
// Names are kept as written in the script, cut to fit 255 characters and a terminator. Entries
// from 0 up to includedepth - 1 are the scripts now open.
static char includestack[MAXINCLUDEDEPTH + 1][256];
static int32_t includedepth = 0;

// Reads one word and looks it up without regard to case, returning the id of the first match. It
// consumes the word even when it is unknown, which is what keeps the callers' loops moving
// forward.
int32_t getatoken(scriptfilerec *sf, const tokenlist *tl, int32_t ntokens)
{
    if (!sf) return T_ERROR;
    char *tok = scriptfile_gettoken(sf);
    // The end of the script is told apart from an unknown word, since defsparser stops on the
    // first and carries on after the second.
    if (!tok) return T_EOF;
    for (int32_t i = 0; i < ntokens; i++)
        if (!strcasecmp(tok, tl[i].text)) return tl[i].tokenid;
    // defsparser prints an error for this result, while the block loops have no case for it and so
    // pass over unknown words silently.
    return T_ERROR;
}

// Gives messages something to print when the script has no file name, as a null must not reach a
// %s.
static const char *sfname(scriptfilerec *sf) { return sf->filename ? sf->filename : "(string)"; }

// The frame and HUD loops stop at the first tile the registry refuses.
static void frameloop(scriptfilerec *sf, char *pos, const char *framename, int32_t ftilenume, int32_t ltilenume)
{
    // Both ends are included, so callers put the range in order first; with ftilenume above
    // ltilenume nothing would be defined. Tiles 10 to 12 make three calls, all with the same frame
    // name and skin.
    for (int32_t tilex = ftilenume; tilex <= ltilenume; tilex++) {
        // modelskin can be -1 when no model statement has reset it, or whatever selectmodelskin
        // read, so a negative value is passed on as skin 0.
        int32_t r = md_defineframe(lastmodelid, framename, tilex, modelskin < 0 ? 0 : modelskin);
        if (r == -2) {
            initprintf("Invalid tile number on line %s:%d\n", sfname(sf), scriptfile_getlinum(sf, pos));
            break;
        }
        if (r == -3) {
            initprintf("Invalid frame name on line %s:%d\n", sfname(sf), scriptfile_getlinum(sf, pos));
            break;
        }
        // Other negative results end the loop without a message.
        if (r < 0) break;
    }
}

// Turns the result of md_defineanimation into a message. Results other than -2, -3 and -4 print
// nothing, so success and the remaining failures look the same to the script's author.
static void animresult(scriptfilerec *sf, char *pos, int32_t r)
{
    const int32_t line = scriptfile_getlinum(sf, pos);
    if (r == -2) initprintf("Invalid starting frame name on line %s:%d\n", sfname(sf), line);
    else if (r == -3) initprintf("Invalid ending frame name on line %s:%d\n", sfname(sf), line);
    else if (r == -4) initprintf("Out of memory on line %s:%d\n", sfname(sf), line);
}

// The counterpart of animresult for md_defineskin. The same numbers mean different things here, so
// the two cannot be merged.
static void skinresult(scriptfilerec *sf, char *pos, int32_t r)
{
    const int32_t line = scriptfile_getlinum(sf, pos);
    if (r == -2) initprintf("Invalid skin filename on line %s:%d\n", sfname(sf), line);
    else if (r == -3) initprintf("Invalid palette number on line %s:%d\n", sfname(sf), line);
    else if (r == -4) initprintf("Out of memory on line %s:%d\n", sfname(sf), line);
}

// Moves to a new skin number when a skin follows frames. After a reset, a first skin gets number 0
// and the frames after it use 0; the next skin then gets 1, and so do its frames. Two skins in a
// row with no frame between them share a number, which lets one skin number have files for several
// palettes or surfaces.
static void skinnumberstep(void)
{
    // Counts on from lastmodelskin rather than modelskin, so a number chosen with selectmodelskin
    // does not shift the automatic numbering.
    if (seenframe) modelskin = ++lastmodelskin;
    seenframe = 0;
}

// Puts a range in ascending order in the caller's own variables, with a warning. A range of 12 to
// 10 becomes 10 to 12; equal ends are a valid range of one tile and pass quietly. It does not
// check that the tiles exist.
static void backwards(scriptfilerec *sf, char *pos, int32_t &a, int32_t &b)
{
    if (b < a) {
        initprintf("Warning: backwards tile range on line %s:%d\n", sfname(sf), scriptfile_getlinum(sf, pos));
        int32_t t = a;
        a = b;
        b = t;
    }
}

// The bounds test for code that indexes tiletovox directly, where a bad number would write outside
// the array.
static bool tileok(int32_t t) { return t >= 0 && t < MAXTILES; }

// Starts skin numbering again at 0. It has to run for each new model, or its first skin would
// continue the previous model's numbers.
static void resetskins(void) { modelskin = lastmodelskin = seenframe = 0; }

// Saturates instead of wrapping: 300 becomes 255 and -5 becomes 0. The one-line definetint
// statement masks with 255 instead, so there 300 becomes 44.
static int32_t clampbyte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// fps × 65.536 truncated, held inside the speed field's range.
static int32_t fpsfield(double fps)
{
    // For example, 10 frames per second gives 655.36, stored as 655.
    double v = fps * 65.536;
    // Written as a negated comparison so that a NaN also ends up as 0, along with zero and
    // negative rates.
    if (!(v > 0.0)) return 0;
    // Converting a double that does not fit an int32_t is undefined in C++, so the limit is
    // applied before the cast.
    if (v > 2147483647.0) return 2147483647;
    return (int32_t)v;
}

// A scale × 65536 field, held inside its range.
static int32_t scalefield(double scale)
{
    // 1.0 becomes 65536 and 1.5 becomes 98304. Unlike the speed field, negative values are kept.
    double v = scale * 65536.0;
    // The negated test catches NaN as well as values at or below the lower limit, so the cast at
    // the end only sees numbers that fit.
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

// Declared ahead because defsparser and doinclude call each other.
static void doinclude(scriptfilerec *sf, char *pos, const char *fn);

// ---- Blocks --------------------------------------------------------------------------------------

static void modelblock(scriptfilerec *sf, char *modelend)
{
    // These defaults apply when the block leaves the words out. The values are only collected
    // during the loop and handed over once at the end, so scale, shade and zadd may stand anywhere
    // in the block and the last of each counts.
    double scale = 1.0, mzadd = 0.0;
    int32_t shadeoffs = 0;
    // The block ends by position, at the end pointer the caller got from scriptfile_getbraces, not
    // at a closing token.
    while (sf->textptr < modelend) {
        const int32_t tok = getatoken(sf, modeltokens, NTOK(modeltokens));
        // Remembered before the arguments and any nested braces are read, so that messages about
        // the whole entry can point at its keyword.
        char *modelpos = sf->ltextptr;
        switch (tok) {
        case T_SCALE: scriptfile_getdouble(sf, &scale); break;
        case T_SHADE: scriptfile_getnumber(sf, &shadeoffs); break;
        case T_ZADD: scriptfile_getdouble(sf, &mzadd); break;
        case T_FRAME: {
            // The inner words may come in any order, so they are gathered first and checked after
            // the loop; -1 and null mark what was not given.
            char *frameend, *framename = nullptr;
            int32_t ftile = -1, ltile = -1;
            if (scriptfile_getbraces(sf, &frameend)) break;
            while (sf->textptr < frameend) {
                switch (getatoken(sf, modelframetokens, NTOK(modelframetokens))) {
                case T_FRAME: scriptfile_getstring(sf, &framename); break;
                // A single tile is a range with both ends equal.
                case T_TILE: scriptfile_getsymbol(sf, &ltile); ftile = ltile; break;
                case T_TILE0: scriptfile_getsymbol(sf, &ftile); break;
                case T_TILE1: scriptfile_getsymbol(sf, &ltile); break;
                }
            }
            const int32_t line = scriptfile_getlinum(sf, modelpos);
            if (ftile < 0) {
                initprintf("Error: missing 'first tile number' for frame definition near line %s:%d\n", sfname(sf), line);
                // Leaves only this frame entry. The nested block has already been read, so the
                // outer loop goes on with the next word.
                break;
            }
            if (ltile < 0) {
                initprintf("Error: missing 'last tile number' for frame definition near line %s:%d\n", sfname(sf), line);
                break;
            }
            // Must follow the two missing-number checks: with only tile0 given as 5, the pair 5
            // and -1 would otherwise be swapped and reported as a backwards range.
            backwards(sf, modelpos, ftile, ltile);
            if (lastmodelid < 0) {
                initprintf("Warning: Ignoring frame definition.\n");
                break;
            }
            frameloop(sf, modelpos, framename, ftile, ltile);
            // Tells skinnumberstep that the next skin starts a new number. It is set even if
            // frameloop stopped at a refused tile.
            seenframe = 1;
            break;
        }
        case T_ANIM: {
            char *animend, *startframe = nullptr, *endframe = nullptr;
            int32_t flags = 0;
            double dfps = 1.0;
            if (scriptfile_getbraces(sf, &animend)) break;
            while (sf->textptr < animend) {
                switch (getatoken(sf, modelanimtokens, NTOK(modelanimtokens))) {
                case T_FRAME0: scriptfile_getstring(sf, &startframe); break;
                case T_FRAME1: scriptfile_getstring(sf, &endframe); break;
                case T_FPS: scriptfile_getdouble(sf, &dfps); break;
                case T_FLAGS: scriptfile_getsymbol(sf, &flags); break;
                }
            }
            const int32_t line = scriptfile_getlinum(sf, modelpos);
            if (!startframe) {
                initprintf("Error: missing 'start frame' for anim definition near line %s:%d\n", sfname(sf), line);
                break;
            }
            if (!endframe) {
                initprintf("Error: missing 'end frame' for anim definition near line %s:%d\n", sfname(sf), line);
                break;
            }
            if (lastmodelid < 0) {
                initprintf("Warning: Ignoring animation definition.\n");
                break;
            }
            // The rate defaults to 1.0, which fpsfield stores as 65.
            animresult(sf, modelpos, md_defineanimation(lastmodelid, startframe, endframe, fpsfield(dfps), flags));
            break;
        }
        case T_SKIN: {
            char *skinend, *skinfn = nullptr;
            int32_t palnum = 0, surfnum = 0;
            if (scriptfile_getbraces(sf, &skinend)) break;
            while (sf->textptr < skinend) {
                switch (getatoken(sf, modelskintokens, NTOK(modelskintokens))) {
                case T_PAL: scriptfile_getsymbol(sf, &palnum); break;
                case T_FILE: scriptfile_getstring(sf, &skinfn); break;
                case T_SURF: scriptfile_getnumber(sf, &surfnum); break;
                }
            }
            // Checked before skinnumberstep, so an entry without a file name does not use up a
            // skin number.
            if (!skinfn) {
                initprintf("Error: missing 'skin filename' for skin definition near line %s:%d\n", sfname(sf),
                           scriptfile_getlinum(sf, modelpos));
                break;
            }
            // Has to come before md_defineskin, as it settles the modelskin value passed there.
            skinnumberstep();
            skinresult(sf, modelpos, md_defineskin(lastmodelid, skinfn, palnum, modelskin < 0 ? 0 : modelskin, surfnum));
            break;
        }
        case T_HUD: {
            char *hudend;
            double xadd = 0.0, yadd = 0.0, zadd = 0.0, angadd = 0.0;
            int32_t ftile = -1, ltile = -1, flags = 0;
            if (scriptfile_getbraces(sf, &hudend)) break;
            while (sf->textptr < hudend) {
                switch (getatoken(sf, modelhudtokens, NTOK(modelhudtokens))) {
                case T_TILE: scriptfile_getsymbol(sf, &ltile); ftile = ltile; break;
                case T_TILE0: scriptfile_getsymbol(sf, &ftile); break;
                case T_TILE1: scriptfile_getsymbol(sf, &ltile); break;
                case T_XADD: scriptfile_getdouble(sf, &xadd); break;
                case T_YADD: scriptfile_getdouble(sf, &yadd); break;
                case T_ZADD: scriptfile_getdouble(sf, &zadd); break;
                case T_ANGADD: scriptfile_getdouble(sf, &angadd); break;
                // The four flag words take no argument and add up, so a block may hold several of
                // them in any order.
                case T_HIDE: flags |= HUDFLAG_HIDE; break;
                case T_NOBOB: flags |= HUDFLAG_NOBOB; break;
                case T_FLIPPED: flags |= HUDFLAG_FLIPPED; break;
                case T_NODEPTH: flags |= HUDFLAG_NODEPTH; break;
                }
            }
            const int32_t line = scriptfile_getlinum(sf, modelpos);
            if (ftile < 0) {
                initprintf("Error: missing 'first tile number' for hud definition near line %s:%d\n", sfname(sf), line);
                break;
            }
            if (ltile < 0) {
                initprintf("Error: missing 'last tile number' for hud definition near line %s:%d\n", sfname(sf), line);
                break;
            }
            backwards(sf, modelpos, ftile, ltile);
            if (lastmodelid < 0) {
                initprintf("Warning: Ignoring frame definition.\n");
                break;
            }
            // Every tile of the range gets the same offsets and flags. As in frameloop, the first
            // refused tile ends the loop, but tiles already defined stay.
            for (int32_t tilex = ftile; tilex <= ltile; tilex++) {
                int32_t r = md_definehud(lastmodelid, tilex, xadd, yadd, zadd, angadd, flags);
                if (r == -2) {
                    initprintf("Invalid tile number on line %s:%d\n", sfname(sf), line);
                    break;
                }
                if (r < 0) break;
            }
            break;
        }
        }
    }
    // Runs even when the block gave none of the three values, in which case it sets scale 1.0 and
    // no offsets.
    md_setmisc(lastmodelid, (float)scale, shadeoffs, (float)mzadd);
    // Leaves a clean skin count for one-line model statements that may follow the block and still
    // address this model.
    resetskins();
}

// Links tiles to the voxel in lastvoxid, which the caller has just loaded. Links are written as
// the words are read, so an error later in the block does not undo earlier ones.
static void voxelblock(scriptfilerec *sf, char *voxelend)
{
    // tile0 starts just past the last valid tile, so a tile1 with no tile0 before it is refused:
    // with tile1 5 the pair MAXTILES and 5 is swapped to 5 and MAXTILES, and the upper end fails
    // tileok.
    int32_t tile0 = MAXTILES, tile1 = -1;
    while (sf->textptr < voxelend) {
        const int32_t tok = getatoken(sf, voxeltokens, NTOK(voxeltokens));
        char *voxelpos = sf->ltextptr;
        switch (tok) {
        case T_TILE: {
            int32_t tilex;
            if (scriptfile_getsymbol(sf, &tilex)) break;
            if (!tileok(tilex)) {
                initprintf("Invalid tile number on line %s:%d\n", sfname(sf), scriptfile_getlinum(sf, voxelpos));
                break;
            }
            tiletovox[tilex] = lastvoxid;
            break;
        }
        case T_TILE0: scriptfile_getsymbol(sf, &tile0); break;
        // The range is applied as soon as tile1 is read, so tile0 has to come first. A block may
        // hold several such pairs.
        case T_TILE1: {
            if (scriptfile_getsymbol(sf, &tile1)) break;
            backwards(sf, voxelpos, tile0, tile1);
            // Both ends are tested, and after the swap that covers every tile between them.
            if (!tileok(tile0) || !tileok(tile1)) {
                initprintf("Invalid tile range on line %s:%d\n", sfname(sf), scriptfile_getlinum(sf, voxelpos));
                break;
            }
            for (int32_t t = tile0; t <= tile1; t++) tiletovox[t] = lastvoxid;
            break;
        }
        case T_SCALE: {
            double scale = 1.0;
            scriptfile_getdouble(sf, &scale);
            voxscale[lastvoxid] = scalefield(scale);
            break;
        }
        }
    }
    // Closes the voxel, so a later definevoxeltiles cannot add tiles to it and is ignored with a
    // warning until another voxel is loaded by definevoxel.
    lastvoxid = -1;
}

static void skyboxblock(scriptfilerec *sf, char *skyboxend, char *pos)
{
    // Null marks a face not given yet.
    char *fn[6] = {};
    int32_t tile = -1, pal = 0;
    while (sf->textptr < skyboxend) {
        int32_t t = getatoken(sf, skyboxtokens, NTOK(skyboxtokens));
        switch (t) {
        case T_TILE: scriptfile_getsymbol(sf, &tile); break;
        case T_PAL: scriptfile_getsymbol(sf, &pal); break;
        case T_FRONT: case T_RIGHT: case T_BACK: case T_LEFT: case T_TOP: case T_BOTTOM:
            // For example, "left" gives T_LEFT, 42, and 42 - 39 is index 3, the left face.
            scriptfile_getstring(sf, &fn[t - T_FRONT]);
            break;
        }
    }
    const int32_t line = scriptfile_getlinum(sf, pos);
    // All checks run before the decision, so one pass reports the missing tile and every missing
    // face. The skybox is set only when it is complete.
    bool happy = true;
    if (tile < 0) {
        initprintf("Error: missing 'tile number' for skybox definition near line %s:%d\n", sfname(sf), line);
        happy = false;
    }
    for (int32_t i = 0; i < 6; i++) {
        if (fn[i]) continue;
        initprintf("Error: missing '%s filename' for skybox definition near line %s:%d\n", skyfaces[i], sfname(sf), line);
        happy = false;
    }
    if (happy) hicsetskybox(tile, pal, fn);
}

static void tintblock(scriptfilerec *sf, char *tintend, char *pos)
{
    // A colour left out counts as 255. The palette has no default and must be given.
    int32_t red = 255, green = 255, blue = 255, pal = -1, flags = 0;
    while (sf->textptr < tintend) {
        switch (getatoken(sf, tinttokens, NTOK(tinttokens))) {
        case T_PAL: scriptfile_getsymbol(sf, &pal); break;
        case T_RED: scriptfile_getnumber(sf, &red); red = clampbyte(red); break;
        case T_GREEN: scriptfile_getnumber(sf, &green); green = clampbyte(green); break;
        case T_BLUE: scriptfile_getnumber(sf, &blue); blue = clampbyte(blue); break;
        case T_FLAGS: scriptfile_getsymbol(sf, &flags); break;
        }
    }
    if (pal < 0) {
        initprintf("Error: missing 'palette number' for tint definition near line %s:%d\n", sfname(sf),
                   scriptfile_getlinum(sf, pos));
        return;
    }
    hicsetpalettetint(pal, red, green, blue, flags & 255);
}

// One block may hold a pal entry for each of several palettes of the tile. The tile comes from the
// caller unchecked and is tested here.
static void textureblock(scriptfilerec *sf, char *textureend, char *texturepos, int32_t tile)
{
    while (sf->textptr < textureend) {
        // Other words are skipped one at a time until the next pal.
        if (getatoken(sf, texturetokens, NTOK(texturetokens)) != T_PAL) continue;
        char *palpos = sf->ltextptr;
        int32_t pal = -1, flags = 0;
        // Stands for "not given" and is the same value the definetexture statement passes.
        double alphacut = -1.0;
        char *fn = nullptr, *palend;
        if (scriptfile_getsymbol(sf, &pal)) continue;
        if (scriptfile_getbraces(sf, &palend)) continue;
        while (sf->textptr < palend) {
            switch (getatoken(sf, texturetokens_pal, NTOK(texturetokens_pal))) {
            case T_FILE: scriptfile_getstring(sf, &fn); break;
            case T_ALPHACUT: scriptfile_getdouble(sf, &alphacut); break;
            case T_NOCOMPRESS: flags |= 1; break;
            }
        }
        // With a bad tile the entries are still read but not applied, and without a message each,
        // since one error for the whole block follows after the loop.
        if (!tileok(tile)) continue;
        const int32_t line = scriptfile_getlinum(sf, palpos);
        if (pal < 0 || pal >= 256) {
            initprintf("Error: missing or invalid 'palette number' for texture definition near line %s:%d\n",
                       sfname(sf), line);
            continue;
        }
        if (!fn) {
            initprintf("Error: missing 'file name' for texture definition near line %s:%d\n", sfname(sf), line);
            continue;
        }
        hicsetsubsttex(tile, pal, fn, (float)alphacut, flags);
    }
    if (!tileok(tile))
        initprintf("Error: missing or invalid 'tile number' for texture definition near line %s:%d\n", sfname(sf),
                   scriptfile_getlinum(sf, texturepos));
}

// ---- Statements ----------------------------------------------------------------------------------

// Reads two range bounds; false when either cannot be read.
static bool getrange(scriptfilerec *sf, int32_t &a, int32_t &b) { return !scriptfile_getsymbol(sf, &a) && !scriptfile_getsymbol(sf, &b); }

int32_t defsparser(scriptfilerec *script)
{
    // Reaching the end of the script is the only way out, and the result is 0 however many errors
    // were printed. A break in a case drops the rest of that statement and returns here for the
    // next word.
    for (;;) {
        const int32_t tokn = getatoken(script, basetokens, NTOK(basetokens));
        // Kept for the messages, since reading the arguments moves the script on from the keyword.
        char *cmdtokptr = script->ltextptr;
        const char *fn_ = sfname(script);
        switch (tokn) {
        case T_EOF: return 0;
        case T_ERROR:
            initprintf("Error on line %s:%d.\n", fn_, scriptfile_getlinum(script, cmdtokptr));
            break;
        case T_INCLUDE: {
            char *fn;
            if (!scriptfile_getstring(script, &fn)) doinclude(script, cmdtokptr, fn);
            break;
        }
        case T_DEFINE: {
            char *name;
            int32_t number;
            if (scriptfile_getstring(script, &name)) break;
            if (scriptfile_getsymbol(script, &number)) break;
            // Symbols defined here last through includes and the rest of the load;
            // loaddefinitionsfile clears them at the end.
            if (!scriptfile_addsymbolvalue(name, number))
                initprintf("Out of memory on line %s:%d\n", fn_, scriptfile_getlinum(script, cmdtokptr));
            break;
        }
        case T_DEFINETEXTURE: {
            int32_t tile, pal, fnoo;
            char *fn;
            if (scriptfile_getsymbol(script, &tile) || scriptfile_getsymbol(script, &pal)) break;
            // Four numbers of the statement are read into one variable and dropped. They must be
            // consumed for the file name to be the next word.
            if (scriptfile_getnumber(script, &fnoo) || scriptfile_getnumber(script, &fnoo) ||
                scriptfile_getnumber(script, &fnoo) || scriptfile_getnumber(script, &fnoo))
                break;
            if (scriptfile_getstring(script, &fn)) break;
            hicsetsubsttex(tile, pal, fn, -1.0f, 0);
            break;
        }
        case T_DEFINESKYBOX: {
            int32_t tile, pal, ignored;
            char *fn[6];
            if (scriptfile_getsymbol(script, &tile) || scriptfile_getsymbol(script, &pal) ||
                scriptfile_getsymbol(script, &ignored))
                break;
            int32_t i = 0;
            while (i < 6 && !scriptfile_getstring(script, &fn[i])) i++;
            // All six names are needed, in the order of skyfaces; with fewer, fn would hold unset
            // pointers, so nothing is set.
            if (i < 6) break;
            hicsetskybox(tile, pal, fn);
            break;
        }
        case T_DEFINETINT: {
            int32_t pal, r, g, b, f;
            if (scriptfile_getsymbol(script, &pal) || scriptfile_getnumber(script, &r) ||
                scriptfile_getnumber(script, &g) || scriptfile_getnumber(script, &b) || scriptfile_getnumber(script, &f))
                break;
            hicsetpalettetint(pal, r & 255, g & 255, b & 255, f & 255);
            break;
        }
        case T_DEFINEMODEL: {
            char *modelfn;
            double scale;
            int32_t shadeoffs;
            if (scriptfile_getstring(script, &modelfn) || scriptfile_getdouble(script, &scale) ||
                scriptfile_getnumber(script, &shadeoffs))
                break;
            // Assigned before the test on purpose of state: after a failed load the id is
            // negative, so the frame and animation statements that follow are ignored instead of
            // landing on the previous model.
            lastmodelid = md_loadmodel(modelfn);
            if (lastmodelid < 0) {
                initprintf("Failure loading MD2/MD3 model \"%s\"\n", modelfn);
                break;
            }
            md_setmisc(lastmodelid, (float)scale, shadeoffs, 0.0f);
            resetskins();
            break;
        }
        case T_DEFINEMODELFRAME: {
            char *framename;
            int32_t ftile, ltile;
            if (scriptfile_getstring(script, &framename) || scriptfile_getnumber(script, &ftile) ||
                scriptfile_getnumber(script, &ltile))
                break;
            backwards(script, cmdtokptr, ftile, ltile);
            if (lastmodelid < 0) {
                initprintf("Warning: Ignoring frame definition.\n");
                break;
            }
            frameloop(script, cmdtokptr, framename, ftile, ltile);
            // Same role as in the frame block, so the one-line skin statement numbers skins by the
            // same rule.
            seenframe = 1;
            break;
        }
        case T_DEFINEMODELANIM: {
            char *startframe, *endframe;
            double dfps;
            int32_t flags;
            if (scriptfile_getstring(script, &startframe) || scriptfile_getstring(script, &endframe) ||
                scriptfile_getdouble(script, &dfps) || scriptfile_getnumber(script, &flags))
                break;
            if (lastmodelid < 0) {
                initprintf("Warning: Ignoring animation definition.\n");
                break;
            }
            animresult(script, cmdtokptr, md_defineanimation(lastmodelid, startframe, endframe, fpsfield(dfps), flags));
            break;
        }
        case T_DEFINEMODELSKIN: {
            int32_t palnum;
            char *skinfn;
            if (scriptfile_getsymbol(script, &palnum) || scriptfile_getstring(script, &skinfn)) break;
            skinnumberstep();
            // The one-line form has no word for a surface and uses 0.
            skinresult(script, cmdtokptr, md_defineskin(lastmodelid, skinfn, palnum, modelskin < 0 ? 0 : modelskin, 0));
            break;
        }
        case T_SELECTMODELSKIN:
            // Affects the frames that follow, until a skin after a frame or a new model sets the
            // number again.
            scriptfile_getsymbol(script, &modelskin);
            break;
        case T_DEFINEVOXEL: {
            char *fn;
            if (scriptfile_getstring(script, &fn)) break;
            // Must run right before the limit test and the load, because slots may have been
            // filled elsewhere since the last voxel.
            skiptakenvoxels();
            if (nextvoxid >= MAXVOXELS) {
                initprintf("Maximum number of voxels already defined.\n");
                break;
            }
            if (qloadkvx(nextvoxid, fn)) {
                initprintf("Failure loading voxel file \"%s\"\n", fn);
                break;
            }
            // The slot number advances only after a successful load, so a file that fails leaves
            // its slot for the next voxel. The voxel stays open for any definevoxeltiles
            // statements that follow.
            lastvoxid = nextvoxid++;
            break;
        }
        case T_DEFINEVOXELTILES: {
            int32_t ftile, ltile;
            if (scriptfile_getnumber(script, &ftile) || scriptfile_getnumber(script, &ltile)) break;
            backwards(script, cmdtokptr, ftile, ltile);
            if (!tileok(ftile) || !tileok(ltile)) {
                initprintf("Invalid tile range on line %s:%d\n", fn_, scriptfile_getlinum(script, cmdtokptr));
                break;
            }
            if (lastvoxid < 0) {
                initprintf("Warning: Ignoring voxel tiles definition.\n");
                break;
            }
            for (int32_t t = ftile; t <= ltile; t++) tiletovox[t] = lastvoxid;
            break;
        }
        case T_MODEL: {
            char *modelfn, *modelend;
            if (scriptfile_getstring(script, &modelfn)) break;
            // Done before loading, so the block's first skin is number 0.
            resetskins();
            lastmodelid = md_loadmodel(modelfn);
            if (lastmodelid < 0) {
                initprintf("Failure loading MD2/MD3 model \"%s\"\n", modelfn);
                break;
            }
            if (scriptfile_getbraces(script, &modelend)) break;
            modelblock(script, modelend);
            break;
        }
        case T_VOXEL: {
            char *fn, *voxelend;
            if (scriptfile_getstring(script, &fn)) break;
            skiptakenvoxels();
            if (nextvoxid >= MAXVOXELS) {
                initprintf("Maximum number of voxels already defined.\n");
                break;
            }
            if (qloadkvx(nextvoxid, fn)) {
                initprintf("Failure loading voxel file \"%s\"\n", fn);
                break;
            }
            lastvoxid = nextvoxid++;
            if (scriptfile_getbraces(script, &voxelend)) {
                // Without a block the voxel stays loaded but is closed, just as voxelblock closes
                // it at its end.
                lastvoxid = -1;
                break;
            }
            voxelblock(script, voxelend);
            break;
        }
        case T_SKYBOX: {
            char *skyboxend;
            if (scriptfile_getbraces(script, &skyboxend)) break;
            skyboxblock(script, skyboxend, cmdtokptr);
            break;
        }
        case T_TINT: {
            char *tintend;
            if (scriptfile_getbraces(script, &tintend)) break;
            tintblock(script, tintend, cmdtokptr);
            break;
        }
        case T_TEXTURE: {
            char *textureend;
            int32_t tile;
            if (scriptfile_getsymbol(script, &tile)) break;
            if (scriptfile_getbraces(script, &textureend)) break;
            textureblock(script, textureend, cmdtokptr, tile);
            break;
        }
        case T_UNDEFMODEL:
        case T_UNDEFMODELOF:
        case T_UNDEFTEXTURE: {
            int32_t tile;
            if (scriptfile_getsymbol(script, &tile)) break;
            if (!tileok(tile)) {
                initprintf("Error: invalid tile number on line %s:%d\n", fn_, scriptfile_getlinum(script, cmdtokptr));
                break;
            }
            // These three statements share the reading and checking of one tile and part only
            // here: undefmodel acts on the tile alone, while undefmodelof finds the model behind
            // the tile and removes that model.
            if (tokn == T_UNDEFMODEL) md_undefinetile(tile);
            else if (tokn == T_UNDEFMODELOF) {
                int32_t mid = md_tilehasmodel(tile);
                // A negative id means the tile has no model, and there is nothing to remove.
                if (mid >= 0) md_undefinemodel(mid);
            } else {
                // Replacements are stored per palette, so all 256 numbers, 255 down to 0, are
                // cleared.
                for (int32_t pal = 255; pal >= 0; pal--) hicclearsubst(tile, pal);
            }
            break;
        }
        case T_UNDEFMODELRANGE:
        case T_UNDEFTEXTURERANGE: {
            int32_t r0, r1;
            if (!getrange(script, r0, r1)) break;
            backwards(script, cmdtokptr, r0, r1);
            if (!tileok(r0) || !tileok(r1)) {
                initprintf("Error: invalid tile range on line %s:%d\n", fn_, scriptfile_getlinum(script, cmdtokptr));
                break;
            }
            // The range includes both ends, so equal bounds clear one tile.
            for (int32_t t = r0; t <= r1; t++) {
                if (tokn == T_UNDEFMODELRANGE) md_undefinetile(t);
                else
                    for (int32_t pal = 255; pal >= 0; pal--) hicclearsubst(t, pal);
            }
            break;
        }
        default: break;
        }
    }
}

// ---- Files ---------------------------------------------------------------------------------------

static void doinclude(scriptfilerec *sf, char *pos, const char *fn)
{
    // Looks through every open script, not just the current one, so a loop through several files
    // is caught as well: if A includes B, then B may not include A. A file already finished may be
    // included again.
    for (int32_t i = 0; i < includedepth; i++) {
        if (!strcasecmp(includestack[i], fn)) {
            initprintf("Error: \"%s\" includes itself on line %s:%d\n", fn, sfname(sf), scriptfile_getlinum(sf, pos));
            return;
        }
    }
    // The outermost script takes one place, so with a limit of 16 there can be 15 includes inside
    // one another. The stack index stays within the array.
    if (includedepth >= MAXINCLUDEDEPTH) {
        initprintf("Error: includes nested deeper than %d on line %s:%d\n", MAXINCLUDEDEPTH, sfname(sf),
                   scriptfile_getlinum(sf, pos));
        return;
    }
    scriptfilerec *included = scriptfile_fromfile(fn);
    if (!included) {
        initprintf("Warning: Failed including %s on line %s:%d\n", fn, sfname(sf), scriptfile_getlinum(sf, pos));
        return;
    }
    // Pushed only once the file is open, so the failure paths above have nothing to undo. The
    // matching decrement follows the nested parse.
    std::snprintf(includestack[includedepth++], sizeof includestack[0], "%s", fn);
    defsparser(included);
    includedepth--;
    scriptfile_close(included);
}

// Returns -1 when the file cannot be opened and 0 otherwise, even if statements in it were
// reported as wrong.
int32_t loaddefinitionsfile(const char *fn)
{
    scriptfilerec *script = scriptfile_fromfile(fn);
    if (!script) return -1;
    // Forgets the model and voxel of an earlier load, so this script cannot add to them. nextvoxid
    // is not reset, as the slots filled before remain in use.
    lastmodelid = lastvoxid = -1;
    modelskin = lastmodelskin = -1;
    seenframe = 0;
    includedepth = 0;
    // The outermost script goes on the stack too, so an include that names it is refused.
    std::snprintf(includestack[includedepth++], sizeof includestack[0], "%s", fn);
    defsparser(script);
    includedepth = 0;
    scriptfile_close(script);
    // Keeps names defined in this script from being visible to the next one loaded.
    scriptfile_clearsymbols();
    return 0;
}

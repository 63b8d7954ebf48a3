// The replacement-texture table: which picture files replace a tile's art per palette, skybox faces, and the
// palettes' tints.
#include "hightile.h"

#include <cstdlib>
#include <cstring>

// Keeps one singly linked list of replacement entries per tile, each entry keyed by palette and
// holding a picture name, a skybox, or both, plus a separate tint for each palette. The setters
// initialise the tables on first use, find or create the entry for the tile and palette, and link
// a new entry only once its strings are copied. Lookup walks the tile's list and falls back to
// palette 0. The table owns its strings and skyboxes, so entries are freed only through the
// helpers here.
hicreplctyp *hicreplc[MAXTILES];
hictintrec hictinting[256];
int32_t hicfirstinit = 0;

static bool hicvalid(int32_t picnum, int32_t palnum)
{
    // Both indexes are used unchecked further on: picnum picks a list head, and palnum must fit
    // the 8-bit field of an entry.
    return picnum >= 0 && picnum < MAXTILES && palnum >= 0 && palnum < 256;
}

static void hicfreeskybox(hicskybox_t *sb)
{
    if (!sb) return;
    for (char *&f : sb->face) {
        std::free(f);
        f = nullptr;
    }
    std::free(sb);
}

// Does not unlink: the caller must already have taken the entry out of its list or saved its next
// pointer.
static void hicfreeentry(hicreplctyp *hr)
{
    hicfreeskybox(hr->skybox);
    std::free(hr->filename);
    std::free(hr);
}

static hicreplctyp *hicfindentry(int32_t picnum, int32_t palnum)
{
    for (hicreplctyp *hr = hicreplc[picnum]; hr; hr = hr->next)
        if (hr->palnum == palnum) return hr;
    return nullptr;
}

void hicinit(void)
{
    // Callable again as a full reset. The flag guards the walk, so lists are only freed after a
    // first initialisation.
    if (hicfirstinit) {
        for (hicreplctyp *&head : hicreplc) {
            while (head) {
                hicreplctyp *next = head->next;
                hicfreeentry(head);
                head = next;
            }
        }
    }
    std::memset(hicreplc, 0, sizeof(hicreplc));
    // White with no effect bits leaves colours unchanged, since the tint is used as a multiplier
    // of r/255 and so on.
    for (hictintrec &t : hictinting) t = {255, 255, 255, 0};
    hicfirstinit = 1;
}

void hicsetpalettetint(int32_t palnum, int32_t r, int32_t g, int32_t b, int32_t effect)
{
    if (palnum < 0 || palnum >= 256) return;
    if (!hicfirstinit) hicinit();
    // Components are cut to 8 bits, not clamped, so 256 becomes 0. Only the bits in HICEFFECTMASK
    // are kept.
    hictinting[palnum] = {(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)(effect & HICEFFECTMASK)};
}

int32_t hicsetsubsttex(int32_t picnum, int32_t palnum, const char *filen, float alphacut, int32_t flags)
{
    if (!hicvalid(picnum, palnum) || !filen) return -1;
    if (!hicfirstinit) hicinit();

    hicreplctyp *hr = hicfindentry(picnum, palnum);
    // A new entry stays off the list until its name is copied, so a failed allocation can simply
    // free it and lookups never meet it.
    const bool isnew = hr == nullptr;
    if (isnew) {
        hr = (hicreplctyp *)std::calloc(1, sizeof(hicreplctyp));
        if (!hr) return -1;
        hr->palnum = (uint8_t)palnum;
    }
    std::free(hr->filename);
    hr->filename = strdup(filen);
    if (!hr->filename) {
        if (isnew) std::free(hr);
        return -1;
    }
    hr->ignore = 0;
    hr->flags = (uint8_t)flags;
    hr->alphacut = alphacut > 1.0f ? 1.0f : alphacut;
    if (isnew) {
        hr->next = hicreplc[picnum];
        hicreplc[picnum] = hr;
    }
    return 0;
}

int32_t hicsetskybox(int32_t picnum, int32_t palnum, char *faces[6])
{
    if (!hicvalid(picnum, palnum) || !faces) return -1;
    for (int32_t j = 0; j < 6; j++)
        if (!faces[j]) return -1;
    if (!hicfirstinit) hicinit();

    hicreplctyp *hr = hicfindentry(picnum, palnum);
    const bool isnew = hr == nullptr;
    if (isnew) {
        hr = (hicreplctyp *)std::calloc(1, sizeof(hicreplctyp));
        if (!hr) return -1;
        hr->palnum = (uint8_t)palnum;
    }
    // An existing skybox keeps its struct but loses its six old names. Clearing the pointers
    // matters because a later copy may fail, and hicfreeskybox then frees all six.
    if (hr->skybox) {
        for (char *&f : hr->skybox->face) {
            std::free(f);
            f = nullptr;
        }
    } else {
        hr->skybox = (hicskybox_t *)std::calloc(1, sizeof(hicskybox_t));
    }
    bool ok = hr->skybox != nullptr;
    for (int32_t j = 0; ok && j < 6; j++) ok = (hr->skybox->face[j] = strdup(faces[j])) != nullptr;
    if (!ok) {
        // Half a skybox is none: the entry keeps no skybox, and a new entry is not linked at all.
        hicfreeskybox(hr->skybox);
        hr->skybox = nullptr;
        if (isnew) std::free(hr);
        return -1;
    }
    hr->skybox->ignore = 0;
    if (isnew) {
        hr->next = hicreplc[picnum];
        hicreplc[picnum] = hr;
    }
    return 0;
}

int32_t hicclearsubst(int32_t picnum, int32_t palnum)
{
    if (!hicvalid(picnum, palnum)) return -1;
    if (!hicfirstinit) return 0;
    // Walking the address of each link lets the head and inner entries be unlinked alike. The
    // whole entry goes, picture and skybox together.
    for (hicreplctyp **link = &hicreplc[picnum]; *link; link = &(*link)->next) {
        if ((*link)->palnum != palnum) continue;
        hicreplctyp *hr = *link;
        *link = hr->next;
        hicfreeentry(hr);
        break;
    }
    return 0;
}

// Searches the exact palette first, then palette 0. An entry that lacks what was asked for, or is
// marked ignored, does not stop the search.
hicreplctyp *hicfindsubst(int32_t picnum, int32_t palnum, int32_t skybox)
{
    if (!hicfirstinit || !hicvalid(picnum, palnum)) return nullptr;
    for (;;) {
        for (hicreplctyp *hr = hicreplc[picnum]; hr; hr = hr->next) {
            if (hr->palnum != palnum) continue;
            if (skybox) {
                if (hr->skybox && !hr->skybox->ignore) return hr;
            } else if (!hr->ignore) {
                return hr;
            }
        }
        // Palette 0 is the last resort, so the outer loop runs at most twice.
        if (palnum == 0) return nullptr;
        palnum = 0;
    }
}

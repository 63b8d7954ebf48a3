// Decoder of large-page ANM animations (320 x 200, 256 colours) held whole in memory, for the cutscenes.
#include "animlib.h"

#include "baselayer.h"
#include "bytereader.h"
#include "util_lib.h"

#include <cstring>

// ---- the file's layout ----

#define ANIM_HEADERSIZE 128
#define ANIM_PALETTEOFS 256
#define ANIM_LPTABLEOFS 1280
#define ANIM_MAXLPS 256
#define ANIM_PAGESOFS 0xB00
#define ANIM_PAGESIZE 65536
#define ANIM_PAGEHEADER 8
#define ANIM_IMAGESIZE (ANIM_WIDTH * ANIM_HEIGHT)

struct lpdescriptor {
    uint16_t baseRecord;  // first record of the page
    uint16_t nRecords;    // records held
    uint16_t nBytes;      // bytes of record data after the size table
};

struct anim_t {
    uint8_t header[ANIM_HEADERSIZE];
    uint16_t nLps;
    int32_t nRecords;
    lpdescriptor LpArray[ANIM_MAXLPS];
    int32_t curlpnum;  // the page in thepage, -1 none
    lpdescriptor curlp;
    uint8_t thepage[ANIM_PAGESIZE];
    uint8_t imagebuffer[ANIM_PAGESIZE];  // the picture is its first 64000 bytes
    const uint8_t *buffer;
    int32_t length;
    uint8_t pal[768];
    int32_t currentframe;  // the last frame requested, -1 none
    uint16_t *recordpage;  // the page each record is drawn from (the first page that covers it)
};

static anim_t *anim;
static int32_t Anim_Started;

static void checkstarted(const char *routine)
{
    if (!Anim_Started) Error("ANIMLIB_%s: Anim has not been initialized\n", routine);
}

// ---- the drawing codes ----

int32_t CPlayRunSkipDump(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t dstlen)
{
    int32_t s = 0, d = 0;
    for (;;) {
        if (s >= srclen) return -1;
        uint32_t code = src[s++];
        if (code > 0 && code < 0x80) {  // copy code bytes
            if (s + (int32_t)code > srclen || d + (int32_t)code > dstlen) return -1;
            if (dst) std::memcpy(dst + d, src + s, code);
            s += code;
            d += code;
        } else if (code == 0) {  // run of one value
            if (s + 2 > srclen) return -1;
            int32_t count = src[s] ? src[s] : 65536;
            uint8_t value = src[s + 1];
            s += 2;
            if (d + count > dstlen) return -1;
            if (dst) std::memset(dst + d, value, (size_t)count);
            d += count;
        } else if (code > 0x80) {  // short skip
            int32_t count = code - 0x80;
            if (d + count > dstlen) return -1;
            d += count;
        } else {  // 0x80 and a word
            if (s + 2 > srclen) return -1;
            uint32_t w = rdu16(src + s);
            s += 2;
            if (w == 0) return 0;
            if (w < 0x8000) {
                if (d + (int32_t)w > dstlen) return -1;
                d += w;
            } else if (w < 0xC000) {
                int32_t count = (w - 0x8000) ? (int32_t)(w - 0x8000) : 65536;
                if (s + count > srclen || d + count > dstlen) return -1;
                if (dst) std::memcpy(dst + d, src + s, (size_t)count);
                s += count;
                d += count;
            } else {
                int32_t count = (w - 0xC000) ? (int32_t)(w - 0xC000) : 65536;
                if (s + 1 > srclen || d + count > dstlen) return -1;
                if (dst) std::memset(dst + d, src[s], (size_t)count);
                s += 1;
                d += count;
            }
        }
    }
}

// ---- records and pages ----

// Where record index i of a page lies in the page's data (the size table first, then the records in
// order): its offset from the start of the table and its size.
static void recordextent(const uint8_t *page, uint32_t i, uint32_t nrecords, uint32_t *offset, uint32_t *size)
{
    uint32_t ofs = nrecords * 2;
    for (uint32_t j = 0; j < i; j++) ofs += rdu16(page + j * 2);
    *offset = ofs;
    *size = rdu16(page + i * 2);
}

// The drawing codes of a record (size bytes at rec): past its 4-byte header and, when the flag byte is
// set, the extra bytes, padded to an even count. NULL when the record is too small to hold them.
static const uint8_t *recordcodes(const uint8_t *rec, uint32_t size, int32_t *codelen)
{
    if (size < 4) return nullptr;
    uint32_t start = 4;
    if (rec[1]) {
        uint32_t extra = rdu16(rec + 2);
        start += extra + (extra & 1);
    }
    if (start > size) return nullptr;
    *codelen = (int32_t)(size - start);
    return rec + start;
}

static int32_t findpage(int32_t framenumber)
{
    checkstarted("findpage");
    return anim->recordpage[framenumber];
}

static void loadpage(int32_t pagenumber, uint8_t *pagepointer)
{
    checkstarted("loadpage");
    if (anim->curlpnum == pagenumber) return;
    anim->curlpnum = pagenumber;
    anim->curlp = anim->LpArray[pagenumber];
    uint32_t bytes = anim->curlp.nRecords * 2u + anim->curlp.nBytes;
    std::memcpy(pagepointer, anim->buffer + ANIM_PAGESOFS + ANIM_PAGEHEADER + (size_t)pagenumber * ANIM_PAGESIZE,
                bytes);
}

static void renderframe(int32_t framenumber, const uint8_t *pagepointer)
{
    checkstarted("renderframe");
    uint32_t offset, size;
    recordextent(pagepointer, (uint32_t)(framenumber - anim->curlp.baseRecord), anim->curlp.nRecords, &offset,
                 &size);
    int32_t codelen = 0;
    const uint8_t *codes = recordcodes(pagepointer + offset, size, &codelen);
    // Every record was checked when the animation was loaded.
    if (codes) CPlayRunSkipDump(codes, codelen, anim->imagebuffer, ANIM_IMAGESIZE);
}

static void drawframe(int32_t framenumber)
{
    checkstarted("drawframe");
    loadpage(findpage(framenumber), anim->thepage);
    renderframe(framenumber, anim->thepage);
}

// ---- checking a file ----

// Checks everything drawing will touch and fills recordpage (nrecords entries). Returns NULL when the
// data is sound, else what is wrong.
static const char *checkanim(const uint8_t *buf, int32_t length, uint16_t nlps, int32_t nrecords,
                             const lpdescriptor *lps, uint16_t *recordpage)
{
    for (int32_t r = 0; r < nrecords; r++) recordpage[r] = 0xFFFF;

    for (uint32_t p = 0; p < nlps; p++) {
        const lpdescriptor &lp = lps[p];
        if (lp.nRecords == 0) continue;
        uint32_t datasize = lp.nRecords * 2u + lp.nBytes;
        if (datasize > ANIM_PAGESIZE) return "a page holds more than 64 KiB";
        uint64_t pagestart = ANIM_PAGESOFS + ANIM_PAGEHEADER + (uint64_t)p * ANIM_PAGESIZE;
        if (pagestart + datasize > (uint64_t)length) return "a page runs past the end of the file";
        const uint8_t *page = buf + pagestart;

        uint32_t offset = lp.nRecords * 2u;
        for (uint32_t i = 0; i < lp.nRecords; i++) {
            uint32_t size = rdu16(page + i * 2);
            uint32_t r = lp.baseRecord + i;
            if (r < (uint32_t)nrecords && recordpage[r] == 0xFFFF) {
                if (offset + size > datasize) return "a record runs past its page";
                int32_t codelen = 0;
                const uint8_t *codes = recordcodes(page + offset, size, &codelen);
                if (!codes) return "a record is shorter than its header and extra bytes";
                if (CPlayRunSkipDump(codes, codelen, nullptr, ANIM_IMAGESIZE) < 0)
                    return "a record's codes run past the record or the picture";
                recordpage[r] = (uint16_t)p;
            }
            offset += size;
        }
    }
    for (int32_t r = 0; r < nrecords; r++)
        if (recordpage[r] == 0xFFFF) return "a frame is in no page";
    return nullptr;
}

// ---- the interface ----

int32_t ANIM_LoadAnim(const uint8_t *buffer, int32_t length)
{
    if (!buffer || length < ANIM_PAGESOFS) {
        initprintf("ANIM_LoadAnim: damaged animation: shorter than its header\n");
        return -1;
    }
    uint16_t nlps = (uint16_t)rdu16(buffer + 6);
    uint32_t nrecords = rdu32(buffer + 8);
    if (nlps > ANIM_MAXLPS) {
        initprintf("ANIM_LoadAnim: damaged animation: %u pages, at most %d\n", nlps, ANIM_MAXLPS);
        return -1;
    }
    // Every record takes a two-byte size and a four-byte header in the file.
    if (nrecords > (uint32_t)length / 6) {
        initprintf("ANIM_LoadAnim: damaged animation: %u frames cannot fit in %d bytes\n", nrecords, length);
        return -1;
    }
    lpdescriptor lps[ANIM_MAXLPS];
    for (int i = 0; i < ANIM_MAXLPS; i++) {
        const uint8_t *d = buffer + ANIM_LPTABLEOFS + i * 6;
        lps[i] = {(uint16_t)rdu16(d), (uint16_t)rdu16(d + 2), (uint16_t)rdu16(d + 4)};
    }
    uint16_t *recordpage = static_cast<uint16_t *>(SafeMalloc(nrecords * sizeof(uint16_t)));
    if (const char *why = checkanim(buffer, length, nlps, (int32_t)nrecords, lps, recordpage)) {
        initprintf("ANIM_LoadAnim: damaged animation: %s\n", why);
        SafeFree(recordpage);
        return -1;
    }

    if (!Anim_Started) {
        anim = static_cast<anim_t *>(SafeMalloc(sizeof(anim_t)));
        std::memset(anim, 0, sizeof(*anim));
        Anim_Started = 1;
    } else if (anim->recordpage) {
        SafeFree(anim->recordpage);
    }
    anim->buffer = buffer;
    anim->length = length;
    anim->curlpnum = -1;
    anim->currentframe = -1;
    std::memcpy(anim->header, buffer, ANIM_HEADERSIZE);
    anim->nLps = nlps;
    anim->nRecords = (int32_t)nrecords;
    std::memcpy(anim->LpArray, lps, sizeof(lps));
    anim->recordpage = recordpage;
    for (int i = 0; i < 256; i++) {
        const uint8_t *e = buffer + ANIM_PALETTEOFS + i * 4;  // blue, green, red, unused
        anim->pal[i * 3 + 0] = e[2];
        anim->pal[i * 3 + 1] = e[1];
        anim->pal[i * 3 + 2] = e[0];
    }
    return 0;
}

void ANIM_FreeAnim(void)
{
    if (!Anim_Started) return;
    if (anim->recordpage) SafeFree(anim->recordpage);
    SafeFree(anim);
    anim = nullptr;
    Anim_Started = 0;
}

int32_t ANIM_NumFrames(void)
{
    checkstarted("NumFrames");
    return anim->nRecords;
}

uint8_t *ANIM_DrawFrame(int32_t framenumber)
{
    checkstarted("DrawFrame");
    if (framenumber < 0 || framenumber > anim->nRecords) {
        initprintf("ANIM_DrawFrame: frame %d is outside the animation (%d frames)\n", framenumber,
                   anim->nRecords);
        return nullptr;
    }
    int32_t first = anim->currentframe;
    if (first == -1 || framenumber < first) first = 0;
    for (int32_t r = first; r < framenumber; r++) drawframe(r);
    anim->currentframe = framenumber;
    return anim->imagebuffer;
}

uint8_t *ANIM_GetPalette(void)
{
    checkstarted("GetPalette");
    return anim->pal;
}

// ZIP archives (stored and deflated members) read as one open stream, and the inflater that the
// picture decoders share.
#pragma once

#include <cstdint>

// ---- Inflate from memory to memory --------------------------------------------------------
//
// kzinflate decodes a deflate stream (RFC 1951), or with KZ_ZLIB a zlib stream (RFC 1950: the
// 2-byte header is checked and skipped, the trailing checksum is not read), from src into dst.
// It stops at the end of the final block or when dst is full, whichever comes first, and never
// writes past dst + dstlen or reads past src + srclen. It keeps no state between calls and is
// independent of the ZIP stream, so it may run while a ZIP member is open.
//
//   int32_t produced;
//   int32_t r = kzinflate(idat, idatlen, pixels, rowbytes * height, KZ_ZLIB, &produced);
//   r >= 0        : r bytes written (== dstlen when dst filled up, fewer when the stream ended)
//   r == KZ_EDATA : damaged data; *produced bytes at the start of dst are good
//   r == KZ_ETRUNC: the input ended before the stream did; *produced bytes are good
// produced may be NULL.
#define KZ_RAW 0
#define KZ_ZLIB 1
#define KZ_EDATA (-1)
#define KZ_ETRUNC (-2)
int32_t kzinflate(const void *src, int32_t srclen, void *dst, int32_t dstlen, int32_t flags,
                  int32_t *produced);

// ---- Archives and the single open stream ----------------------------------------------------

// Registers an archive: its members join the name index, hiding earlier members of the same name.
// 0, or -1 when it cannot be opened, has no readable central directory or memory runs out.
int32_t kzaddstack(const char *filnam);
// Forgets every archive (closes the open stream too).
void kzuninit(void);
// Opens a disk file or, when none is found (or the name starts with '|'), an archive member as the
// one stream, closing the stream open before. Non-zero on success: an identity that changes with
// every kzopen, as does kzstreamid. 0 when nothing could be opened.
intptr_t kzopen(const char *filnam);
// The identity of the open stream (what kzopen returned), 0 when none.
intptr_t kzstreamid(void);
// Reads up to leng bytes at the position and advances it: the bytes read (0 at the end or with no
// stream), -1 when deflated data is damaged.
int32_t kzread(void *buffer, int32_t leng);
int32_t kzgetc(void);  // one byte, or -1
// whence 1 from the position, 2 from the end, else from the start; clamped to 0..length; -1 no stream.
int32_t kzseek(int32_t offset, int32_t whence);
int32_t kztell(void);        // -1 when no stream
int32_t kzeof(void);         // 1 at or past the end, 0 before it, -1 when no stream
int32_t kzfilelength(void);  // 0 when no stream
void kzclose(void);

// ---- Listings -------------------------------------------------------------------------------

// Starts a listing of pattern ("folder/mask"): first the matching entries of the disk folder
// (written as folder part + name, "/" added for folders), then the matching archive members,
// newest first (written as "|" + name).
void kzfindfilestart(const char *pattern);
// Writes the next match into filnam (size bytes) and returns 1, or 0 at the end. Matches that do
// not fit are passed over.
int32_t kzfindfile(char *filnam, int32_t size);

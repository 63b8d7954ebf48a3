// The line tokenizer of the game's and the editor's text lists (voxel list, parental-lock list), with the
// path helpers that go with it (Error, ParseHex and ParseNum are the control library's, util_lib.h).
#pragma once

#include <cstdint>

extern char *scriptbuffer, *script_p, *scriptend_p;
extern int32_t scriptline, endofscript, tokenready;
extern char token[255];
// Set when a token was wanted on the same line but the line (or the data) ended; cleared by LoadScriptFile.
extern int32_t scriptincomplete;

// 1 when the file was read into scriptbuffer, 0 when it cannot be opened or read.
int32_t LoadScriptFile(const char *filename);
// Releases the text; the read position becomes none.
void FreeScriptFile(void);
// The next token into token (at most 254 characters: a longer one is cut and the rest passed over). With
// crossline 0 a line end, a comment or the end of the data is reported as "Line %i is incomplete" (with the file
// name), sets scriptincomplete and leaves the line end unread.
void GetToken(int32_t crossline);
void UnGetToken(void);
// 1 when another token follows on the same line.
int32_t TokenAvailable(void);

// Path helpers (the backslash is the separator). Each path buffer must have room for what is added.
void DefaultExtension(char *path, const char *extension);
void DefaultPath(char *path, const char *basepath);
void StripFilename(char *path);
// dest gets at least 9 bytes.
void ExtractFileBase(const char *path, char *dest);

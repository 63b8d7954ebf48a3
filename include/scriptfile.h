// The script tokenizer: a text of words, numbers, quoted strings, braces and comments turned into tokens,
// with typed getters that report errors by file name and line.
#pragma once

#include <cstdint>

// One loaded text. The token buffer holds the tokens separated by single zero bytes (possibly one before
// the first) and two zero bytes after the last.
struct scriptfilerec {
    char *textbuf;        // the token buffer
    uint32_t textlength;  // bytes used by the tokens plus 2
    char *ltextptr;       // the token most recently returned or parsed (for error lines)
    char *textptr;        // where the next token starts, or the separator before it
    char *eof;            // one past the last token byte
    char *filename;       // a copy of the name the text came from; NULL for a text made from a string
    int32_t linenum;      // entries of lineoffs
    int32_t *lineoffs;    // token-buffer offset at each source line break, then the offset just past the end
};

// Reads a whole file through the file layer (search mode 0) and splits it into tokens. NULL when the
// file cannot be opened or read, or memory runs out (no message).
scriptfilerec *scriptfile_fromfile(const char *filename);
// The same for a copy of a string.
scriptfilerec *scriptfile_fromstring(const char *string);
void scriptfile_close(scriptfilerec *sf);

// Non-zero when no token is left.
int32_t scriptfile_eof(scriptfilerec *sf);
// The next token, or NULL at the end.
char *scriptfile_gettoken(scriptfilerec *sf);
// 0, or -2 at the end (with a message).
int32_t scriptfile_getstring(scriptfilerec *sf, char **retst);
// An integer (decimal, or hexadecimal after "0x"; never octal). 0; -1 at the end; -2 when characters
// follow the number (the value read before them is still stored).
int32_t scriptfile_getnumber(scriptfilerec *sf, int32_t *num);
// A decimal number with sign, fraction and exponent. 0, -1 or -2 as for integers.
int32_t scriptfile_getdouble(scriptfilerec *sf, double *num);
// A whole decimal number or the value of a named symbol. 0; -1 at the end (no message); -2.
int32_t scriptfile_getsymbol(scriptfilerec *sf, int32_t *num);
// Expects "{": gives the position of the matching "}" and leaves the cursor just after the "{". 0, or -1
// (at the end, when no "{" stands at the cursor, or when the block is never closed).
int32_t scriptfile_getbraces(scriptfilerec *sf, char **braceend);
// The 1-based source line that holds a position of the token buffer.
int32_t scriptfile_getlinum(scriptfilerec *sf, char *ptr);

// The process's table of named integers, names compared without regard to case.
// 1 and the value when found, else 0.
int32_t scriptfile_getsymbolvalue(const char *name, int32_t *val);
// Updates or adds a name; 1, or 0 when memory runs out.
int32_t scriptfile_addsymbolvalue(const char *name, int32_t val);
void scriptfile_clearsymbols(void);

// The script tokenizer: loads a text once, rewrites it in place into terminated tokens and hands them out.
#include "scriptfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "baselayer.h"
#include "cache1d.h"
#include "compat.h"

// ---------------------------------------------------------------------------------------------------------------
// Reading a whole file

// The whole file through the file layer (disk first, then archives and group files), with room for the two
// bytes the token buffer adds; NULL when it cannot be opened or read whole.
static char *readwholefile(const char *filename, int32_t *length)
{
    int32_t fil = kopen4load(filename, 0);
    if (fil < 0) return nullptr;
    char *buf = nullptr;
    int32_t len = kfilelength(fil);
    if (len >= 0 && len <= INT32_MAX - 2) {
        buf = (char *)std::malloc((size_t)len + 2);
        if (buf && kread(fil, buf, len) != len) {
            std::free(buf);
            buf = nullptr;
        }
    }
    kclose(fil);
    if (buf) *length = len;
    return buf;
}

// ---------------------------------------------------------------------------------------------------------------
// Pre-parsing

static int isbreak(char c) { return c == '\r' || c == '\n'; }

// Length of the line break at p (CR, LF, CR LF or LF CR), 0 when none.
static int32_t breaklen(const char *p, const char *end)
{
    if (!isbreak(p[0])) return 0;
    if (p + 1 < end && isbreak(p[1]) && p[1] != p[0]) return 2;
    return 1;
}

// Rewrites buf[0..len) in place into tokens and fills the record. buf has room for len + 2 bytes.
// 0, or -1 when the line table cannot be allocated.
static int32_t preparse(scriptfilerec *sf, char *buf, int32_t len)
{
    const char *end = buf + len;

    int32_t breaks = 0;
    for (const char *p = buf; p < end;) {
        int32_t n = breaklen(p, end);
        if (n) {
            breaks++;
            p += n;
        } else {
            p++;
        }
    }

    sf->lineoffs = (int32_t *)std::malloc(sizeof(int32_t) * ((size_t)breaks + 1));
    if (!sf->lineoffs) return -1;
    sf->linenum = breaks + 1;

    enum { NOCOMMENT, LINECOMMENT, BLOCKCOMMENT } comment = NOCOMMENT;
    int32_t pending = 0, quoted = 0, line = 0;
    int32_t i = 0, d = 0;
    // d never overtakes i: a separator is written only in place of a byte that was dropped.
    while (i < len) {
        char c = buf[i];
        int32_t n = breaklen(buf + i, end);
        if (n) {
            if (line < breaks) sf->lineoffs[line++] = d;
            pending = 1;
            if (comment == LINECOMMENT) comment = NOCOMMENT;
            i += n;
            continue;
        }
        // A zero byte in a file would split a token in two without a separator's meaning: it counts as a blank.
        if ((c == ' ' || c == '\t' || c == 0) && !quoted) {
            pending = 1;
            i++;
            continue;
        }
        if (c == '/' && i + 1 < len && comment == NOCOMMENT) {
            if (buf[i + 1] == '/') {
                comment = LINECOMMENT;
                i += 2;
                continue;
            }
            if (buf[i + 1] == '*') {
                comment = BLOCKCOMMENT;
                pending = 1;
                i += 2;
                continue;
            }
        }
        if (comment == BLOCKCOMMENT && c == '*' && i + 1 < len && buf[i + 1] == '/') {
            comment = NOCOMMENT;
            i += 2;
            continue;
        }
        if (comment != NOCOMMENT) {
            i++;
            continue;
        }
        if (pending) {
            buf[d++] = 0;
            pending = 0;
        }
        if (c == '\\' && i + 1 < len && buf[i + 1] == '"') {
            buf[d++] = '"';
            i += 2;
        } else if (c == '"') {
            quoted = !quoted;
            i++;
        } else {
            buf[d++] = c == 0 ? ' ' : c;  // a zero inside quotes stays part of the string
            i++;
        }
    }
    while (line < breaks) sf->lineoffs[line++] = d;

    buf[d] = 0;
    sf->lineoffs[breaks] = d + 1;
    buf[d + 1] = 0;

    sf->textbuf = buf;
    sf->textlength = (uint32_t)d + 2;
    sf->eof = buf + d + 1;
    sf->textptr = buf;
    sf->ltextptr = buf;
    return 0;
}

// Takes ownership of buf (len bytes of text, room for len + 2); frees it on failure.
static scriptfilerec *makerecord(char *buf, int32_t len, const char *filename)
{
    scriptfilerec *sf = (scriptfilerec *)std::calloc(1, sizeof(scriptfilerec));
    if (!sf) {
        std::free(buf);
        return nullptr;
    }
    if (filename) {
        size_t n = std::strlen(filename);
        sf->filename = (char *)std::malloc(n + 1);
        if (!sf->filename) {
            std::free(buf);
            std::free(sf);
            return nullptr;
        }
        std::memcpy(sf->filename, filename, n + 1);
    }
    if (preparse(sf, buf, len) < 0) {
        std::free(buf);
        std::free(sf->filename);
        std::free(sf);
        return nullptr;
    }
    return sf;
}

scriptfilerec *scriptfile_fromfile(const char *filename)
{
    if (!filename) return nullptr;
    int32_t len = 0;
    char *buf = readwholefile(filename, &len);
    if (!buf) return nullptr;
    return makerecord(buf, len, filename);
}

scriptfilerec *scriptfile_fromstring(const char *string)
{
    if (!string) return nullptr;
    size_t len = std::strlen(string);
    if (len > (size_t)INT32_MAX - 2) return nullptr;
    char *buf = (char *)std::malloc(len + 2);
    if (!buf) return nullptr;
    std::memcpy(buf, string, len);
    return makerecord(buf, (int32_t)len, nullptr);
}

void scriptfile_close(scriptfilerec *sf)
{
    if (!sf) return;
    std::free(sf->lineoffs);
    std::free(sf->textbuf);
    std::free(sf->filename);
    std::free(sf);
}

// ---------------------------------------------------------------------------------------------------------------
// Tokens

int32_t scriptfile_getlinum(scriptfilerec *sf, char *ptr)
{
    int32_t offs = (int32_t)(ptr - sf->textbuf);
    // Entries below offs, by bisection over the ascending line table.
    int32_t lo = 0, hi = sf->linenum;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (sf->lineoffs[mid] < offs) lo = mid + 1;
        else hi = mid;
    }
    return lo + 1;
}

static const char *scriptname(const scriptfilerec *sf) { return sf->filename ? sf->filename : "(string)"; }

static void skipseparator(scriptfilerec *sf)
{
    if (sf->textptr < sf->eof && !*sf->textptr) sf->textptr++;
}

int32_t scriptfile_eof(scriptfilerec *sf)
{
    skipseparator(sf);
    return sf->textptr >= sf->eof;
}

char *scriptfile_gettoken(scriptfilerec *sf)
{
    skipseparator(sf);
    if (sf->textptr >= sf->eof) return nullptr;
    char *start = sf->ltextptr = sf->textptr;
    sf->textptr += std::strlen(sf->textptr);
    return start;
}

static void reporteof(scriptfilerec *sf)
{
    initprintf("Error on line %s:%d: unexpected eof\n", scriptname(sf), scriptfile_getlinum(sf, sf->textptr));
}

int32_t scriptfile_getstring(scriptfilerec *sf, char **retst)
{
    *retst = scriptfile_gettoken(sf);
    if (!*retst) {
        reporteof(sf);
        return -2;
    }
    return 0;
}

// A number must end where its token ends.
static int endsnumber(char c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// After a number with trailing characters: the cursor goes to the token's end and the rest is reported.
static int32_t reporttrailing(scriptfilerec *sf, const char *rest, const char *kind)
{
    sf->textptr += std::strlen(sf->textptr);
    initprintf("Error on line %s:%d: expecting %s, got \"%s\"\n", scriptname(sf),
               scriptfile_getlinum(sf, sf->ltextptr), kind, rest);
    return -2;
}

int32_t scriptfile_getnumber(scriptfilerec *sf, int32_t *num)
{
    skipseparator(sf);
    if (sf->textptr >= sf->eof) {
        reporteof(sf);
        return -1;
    }

    // Leading zeros are skipped so that no number is read as octal; after a sign too.
    char *p = sf->textptr;
    while (p[0] == '0' && p[1] >= '0' && p[1] <= '9') p++;
    sf->ltextptr = p;
    int negative = 0;
    const char *digits = p;
    if ((p[0] == '-' || p[0] == '+') && p[1] == '0' && p[2] >= '0' && p[2] <= '9') {
        negative = p[0] == '-';
        digits = p + 1;
        while (digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9') digits++;
    }

    char *end;
    long long v = std::strtoll(digits, &end, 0);
    if (end == digits) end = p;  // nothing read: the whole token is the unread rest
    if (negative) v = -v;
    // Wider values keep their low 32 bits (so 0xFFFFFFFF is -1).
    *num = (int32_t)(uint32_t)(unsigned long long)v;

    sf->textptr = end;
    if (endsnumber(*end)) return 0;
    return reporttrailing(sf, end, "int");
}

int32_t scriptfile_getdouble(scriptfilerec *sf, double *num)
{
    skipseparator(sf);
    if (sf->textptr >= sf->eof) {
        reporteof(sf);
        return -1;
    }
    char *p = sf->ltextptr = sf->textptr;

    int negative = 0;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    double value = 0.0;
    while (*p >= '0' && *p <= '9') value = value * 10.0 + (*p++ - '0');
    if (*p == '.') {
        double scale = 0.1;
        for (p++; *p >= '0' && *p <= '9'; p++) {
            value += (*p - '0') * scale;
            scale *= 0.1;
        }
    }
    if (*p == 'e' || *p == 'E') {
        int expneg = 0;
        int32_t exponent = 0;
        p++;
        if (*p == '-' || *p == '+') expneg = *p++ == '-';
        for (; *p >= '0' && *p <= '9'; p++)
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');  // far past any double's range
        if (exponent && value != 0.0) value *= std::pow(10.0, expneg ? -exponent : exponent);
    }
    *num = negative ? -value : value;

    sf->textptr = p;
    if (endsnumber(*p)) return 0;
    return reporttrailing(sf, p, "float");
}

int32_t scriptfile_getsymbol(scriptfilerec *sf, int32_t *num)
{
    char *t = scriptfile_gettoken(sf);
    if (!t) return -1;

    char *end;
    long long v = std::strtoll(t, &end, 10);
    if (end != t && !*end) {
        *num = (int32_t)(uint32_t)(unsigned long long)v;
        return 0;
    }
    if (scriptfile_getsymbolvalue(t, num)) return 0;

    initprintf("Error on line %s:%d: expecting symbol, got \"%s\"\n", scriptname(sf),
               scriptfile_getlinum(sf, sf->ltextptr), t);
    return -2;
}

int32_t scriptfile_getbraces(scriptfilerec *sf, char **braceend)
{
    skipseparator(sf);
    if (sf->textptr >= sf->eof) {
        reporteof(sf);
        return -1;
    }
    if (*sf->textptr != '{') {
        initprintf("Error on line %s:%d: expecting '{'\n", scriptname(sf), scriptfile_getlinum(sf, sf->textptr));
        return -1;
    }

    char *open = sf->textptr;
    int32_t depth = 1;
    for (char *p = open + 1; p < sf->eof; p++) {
        if (*p == '{') {
            depth++;
        } else if (*p == '}' && --depth == 0) {
            *braceend = p;
            sf->textptr = open + 1;
            return 0;
        }
    }
    // A block never closed: nothing after the "{" can be read as part of it, so the text ends here.
    initprintf("Error on line %s:%d: no matching '}'\n", scriptname(sf), scriptfile_getlinum(sf, open));
    sf->textptr = sf->eof;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Symbol table: entries {name, zero byte, 32-bit value} packed one after another

static char *symbtab = nullptr;
static size_t symbtablength = 0;     // bytes used
static size_t symbtaballocsize = 0;  // bytes allocated

// The entry's value bytes for a name, or NULL.
static char *findsymbol(const char *name)
{
    for (size_t i = 0; i < symbtablength;) {
        char *entry = symbtab + i;
        size_t n = std::strlen(entry);
        if (!Bstrcasecmp(entry, name)) return entry + n + 1;
        i += n + 1 + sizeof(int32_t);
    }
    return nullptr;
}

int32_t scriptfile_getsymbolvalue(const char *name, int32_t *val)
{
    if (!name) return 0;
    char *v = findsymbol(name);
    if (!v) return 0;
    std::memcpy(val, v, sizeof(int32_t));
    return 1;
}

int32_t scriptfile_addsymbolvalue(const char *name, int32_t val)
{
    if (!name) return 0;
    char *v = findsymbol(name);
    if (v) {
        std::memcpy(v, &val, sizeof(int32_t));
        return 1;
    }

    size_t n = std::strlen(name);
    size_t need = symbtablength + n + 1 + sizeof(int32_t);
    if (need > symbtaballocsize) {
        size_t size = symbtaballocsize < 256 ? 256 : symbtaballocsize;
        while (size < need) size <<= 1;
        char *grown = (char *)std::realloc(symbtab, size);
        if (!grown) return 0;
        symbtab = grown;
        symbtaballocsize = size;
    }
    char *entry = symbtab + symbtablength;
    std::memcpy(entry, name, n + 1);
    std::memcpy(entry + n + 1, &val, sizeof(int32_t));
    symbtablength = need;
    return 1;
}

void scriptfile_clearsymbols(void)
{
    std::free(symbtab);
    symbtab = nullptr;
    symbtablength = 0;
    symbtaballocsize = 0;
}

// Sectioned key-value text files (the configuration files): read, query, change and write back.
#include "scriplib.h"

#include "compat.h"
#include "filewrite.h"
#include "file_lib.h"
#include "util_lib.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Keeps configuration files in memory as lists of sections that hold lists of entries, reached
// through small integer handles that index this table. SCRIPT_Load reads a file and feeds it to
// SCRIPT_ParseBuffer, the getters decode the stored text on demand, the setters encode values back
// to text, and SCRIPT_Save writes the lists out. Values stay as raw text between these steps, so
// the quoting done by the setters must match what the getters decode. A list ends at the node
// whose next pointer points to itself, not at null, and each walk has to test for that. The lists
// own copies of their names and values.
static ScriptType *scriptfiles[MAXSCRIPTFILES];

// ---- small helpers ----

static char *copytext(const char *text, size_t len)
{
    char *p = static_cast<char *>(SafeMalloc(len + 1));
    std::memcpy(p, text, len);
    p[len] = 0;
    return p;
}

static char *copytext(const char *text) { return copytext(text, std::strlen(text)); }

// The cast to unsigned turns negative handles into huge numbers, so one comparison rejects both
// ends of the range. A free slot also gives null, which lets callers treat a stale handle like a
// bad one.
static ScriptType *scriptof(int32_t scripthandle)
{
    if ((uint32_t)scripthandle >= MAXSCRIPTFILES) return nullptr;
    return scriptfiles[scripthandle];
}

// A growing text buffer for the encoders.
struct textbuf {
    char *p = nullptr;
    size_t len = 0, cap = 0;
    void add(char c)
    {
        // Keeps room for the new character and the terminator. With a capacity of 64 the buffer
        // holds 63 characters, and adding the 64th doubles it to 128. The text is therefore a
        // valid C string after every add.
        if (len + 1 >= cap) {
            cap = cap ? cap * 2 : 64;
            void *np = p;
            SafeRealloc(&np, cap);
            p = static_cast<char *>(np);
        }
        p[len++] = c;
        p[len] = 0;
    }
    void add(const char *s)
    {
        while (*s) add(*s++);
    }
    void release()
    {
        if (p) SafeFree(p);
        p = nullptr;
    }
};

// ---- handles ----

int32_t SCRIPT_Init(const char *name)
{
    for (int32_t i = 0; i < MAXSCRIPTFILES; i++) {
        if (scriptfiles[i]) continue;
        ScriptType *s = static_cast<ScriptType *>(SafeMalloc(sizeof(ScriptType)));
        // Zeroing leaves apScript null, which is how an empty script is recognised.
        std::memset(s, 0, sizeof(*s));
        if (name) std::snprintf(s->scriptfilename, sizeof(s->scriptfilename), "%s", name);
        scriptfiles[i] = s;
        return i;
    }
    return -1;
}

// Frees the section with its entries but does not unlink it, so neighbours would still point at
// it. SCRIPT_Free can use it because it drops the whole list.
void SCRIPT_FreeSection(ScriptSectionType *section)
{
    if (!section) return;
    ScriptEntryType *e = section->entries;
    while (e) {
        // The successor has to be read before the node is freed, and the self-link of the last
        // node is turned into null to end the loop.
        ScriptEntryType *next = e->nextentry == e ? nullptr : e->nextentry;
        SafeFree(e->name);
        SafeFree(e->value);
        SafeFree(e);
        e = next;
    }
    SafeFree(section->name);
    SafeFree(section);
}

void SCRIPT_Free(int32_t scripthandle)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s) return;
    ScriptSectionType *sec = s->apScript;
    while (sec) {
        ScriptSectionType *next = sec->nextsection == sec ? nullptr : sec->nextsection;
        SCRIPT_FreeSection(sec);
        sec = next;
    }
    SafeFree(s);
    // Emptying the slot makes the handle invalid for scriptof and available to SCRIPT_Init.
    scriptfiles[scripthandle] = nullptr;
}

void SCRIPT_Delete(int32_t scripthandle) { SCRIPT_Free(scripthandle); }

int32_t SCRIPT_Parse(void) { return 0; }

// ---- lookups and creation ----

ScriptSectionType *SCRIPT_SectionExists(int32_t scripthandle, const char *sectionname)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s || !sectionname) return nullptr;
    for (ScriptSectionType *sec = s->apScript; sec; sec = sec->nextsection) {
        if (!Bstrcasecmp(sec->name, sectionname)) return sec;
        // The last section points to itself, so without this test a failed search would never end.
        if (sec->nextsection == sec) break;
    }
    return nullptr;
}

ScriptEntryType *SCRIPT_EntryExists(ScriptSectionType *section, const char *entryname)
{
    // Accepting a null section lets the result of SCRIPT_SectionExists be passed straight in, as
    // findentry does.
    if (!section || !entryname) return nullptr;
    for (ScriptEntryType *e = section->entries; e; e = e->nextentry) {
        if (!Bstrcasecmp(e->name, entryname)) return e;
        if (e->nextentry == e) break;
    }
    return nullptr;
}

// Returns the existing section when the name is already there, ignoring case, so the spelling used
// first is the one that stays. Null means a bad handle or a null name.
ScriptSectionType *SCRIPT_AddSection(int32_t scripthandle, const char *sectionname)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s || !sectionname) return nullptr;
    if (ScriptSectionType *found = SCRIPT_SectionExists(scripthandle, sectionname)) return found;

    ScriptSectionType *sec = static_cast<ScriptSectionType *>(SafeMalloc(sizeof(ScriptSectionType)));
    sec->name = copytext(sectionname);
    sec->entries = nullptr;
    // A new node is linked to itself both ways, which marks it as first and last at once.
    // Appending it later changes only its prevsection, so it remains the end of the list.
    sec->nextsection = sec;
    sec->prevsection = sec;
    if (!s->apScript) {
        s->apScript = sec;
    } else {
        // Appending at the tail keeps sections in the order they were first added, which is also
        // the order SCRIPT_Save writes and SCRIPT_Section counts.
        ScriptSectionType *last = s->apScript;
        while (last->nextsection != last) last = last->nextsection;
        last->nextsection = sec;
        sec->prevsection = last;
    }
    return sec;
}

ScriptSectionType *SCRIPT_PutSection(int32_t scripthandle, const char *sectionname)
{
    return SCRIPT_AddSection(scripthandle, sectionname);
}

// Stores value (an owned copy) under entryname, replacing an existing value.
static void setentry(ScriptSectionType *sec, const char *entryname, const char *value, size_t valuelen)
{
    if (ScriptEntryType *e = SCRIPT_EntryExists(sec, entryname)) {
        // The copy is made before the old value is freed, so value may point into the text being
        // replaced, for example a pointer obtained from SCRIPT_GetRaw.
        char *v = copytext(value, valuelen);
        SafeFree(e->value);
        e->value = v;
        return;
    }
    ScriptEntryType *e = static_cast<ScriptEntryType *>(SafeMalloc(sizeof(ScriptEntryType)));
    e->name = copytext(entryname);
    e->value = copytext(value, valuelen);
    e->nextentry = e;
    e->preventry = e;
    if (!sec->entries) {
        sec->entries = e;
    } else {
        ScriptEntryType *last = sec->entries;
        while (last->nextentry != last) last = last->nextentry;
        last->nextentry = e;
        e->preventry = last;
    }
}

void SCRIPT_AddEntry(int32_t scripthandle, const char *sectionname, const char *entryname, const char *value)
{
    // All arguments are checked before SCRIPT_AddSection runs, so a rejected call does not leave
    // an empty section behind.
    if (!scriptof(scripthandle) || !sectionname || !entryname || !value) return;
    ScriptSectionType *sec = SCRIPT_AddSection(scripthandle, sectionname);
    setentry(sec, entryname, value, std::strlen(value));
}

static ScriptEntryType *findentry(int32_t scripthandle, const char *sectionname, const char *entryname)
{
    return SCRIPT_EntryExists(SCRIPT_SectionExists(scripthandle, sectionname), entryname);
}

// ---- the parser ----

namespace {

// A cursor over the text that never reads outside it.
struct parser {
    const char *data;
    int32_t len;
    int32_t pos = 0;
    int32_t line = 1;
    int32_t result = 0;

    bool atend() const { return pos >= len; }
    // The cast to unsigned char keeps a byte of 0xFF at 255, distinct from the -1 that means the
    // end of the text.
    int peek() const { return pos < len ? (unsigned char)data[pos] : -1; }
    static bool islineend(int c) { return c == '\r' || c == '\n'; }
    static bool isblank(int c) { return c == ' ' || c == '\t'; }

    // At CR or LF: steps over the line end (CR LF counts once) and counts the line.
    void takelineend()
    {
        // Reads data[pos] without a check, so callers must first make sure that the cursor is on a
        // line end.
        if (data[pos] == '\r' && pos + 1 < len && data[pos + 1] == '\n') pos++;
        pos++;
        line++;
    }
    // Skips to the line end; true when there is one (the cursor stays on it).
    bool skiptolineend()
    {
        while (!atend() && !islineend(peek())) pos++;
        return !atend();
    }
    // Reports a problem and makes the final result -1, but does not stop the parser: the remaining
    // lines are still read and stored.
    void error(const char *fmt, int32_t a, int32_t b = 0)
    {
        std::printf(fmt, a, b);
        result = -1;
    }
};

}  // namespace

// Adds the text's entries to whatever the script already holds, replacing values of the same name.
// Returns 1 for unusable arguments, -1 when some line was reported, and 0 otherwise. The text
// needs no terminator, but a last line with a header or an entry counts only if it has a line end.
int32_t SCRIPT_ParseBuffer(int32_t scripthandle, const char *data, int32_t length)
{
    if (!data || length < 0) return 1;
    if (!scriptof(scripthandle)) return 1;

    parser p{data, length};
    // The current section's name; a header only names it, the first entry stored creates it.
    char *section = copytext("");

    while (!p.atend()) {
        int c = p.peek();
        if (parser::isblank(c)) {
            p.pos++;
        } else if (parser::islineend(c)) {
            p.takelineend();
        } else if (c == ';') {
            if (p.skiptolineend()) p.takelineend();
        } else if (c == '[') {
            int32_t start = ++p.pos;
            while (!p.atend() && p.peek() != ']' && !parser::islineend(p.peek())) p.pos++;
            if (p.atend()) break;  // the last line had no line end: dropped
            if (p.peek() == ']') {
                SafeFree(section);
                section = copytext(data + start, (size_t)(p.pos - start));
                // Whatever follows the closing bracket on the line is ignored.
                if (p.skiptolineend()) p.takelineend();
            } else {
                // The header is ignored: entries that follow go on into the section before it.
                p.error("Unexpected newline on line %d.\n", p.line);
                p.takelineend();
            }
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // Example: in "Volume = 12" the key scan stops at offset 7, the '='. Trimming moves
            // keyend back to 6, the value starts at offset 9 after the blank, and it runs to the
            // line end at 11, giving "Volume" and "12".
            int32_t keystart = p.pos;
            while (!p.atend() && p.peek() != '=' && p.peek() != ';' && !parser::islineend(p.peek())) p.pos++;
            if (p.atend()) break;
            if (parser::islineend(p.peek())) {
                p.error("Unexpected newline on line %d.\n", p.line);
                p.takelineend();
                continue;
            }
            // A semicolon before the '=' makes the line unusable, and two messages are printed for
            // it. After the '=' a semicolon is ordinary text and becomes part of the value.
            if (p.peek() == ';') {
                p.error("Unexpected comment on line %d.\n", p.line);
                p.error("Unexpected newline on line %d.\n", p.line);
                if (p.skiptolineend()) p.takelineend();
                continue;
            }
            int32_t keyend = p.pos;
            // Names are C strings: a NUL byte ends the key there.
            if (const void *nul = std::memchr(data + keystart, 0, (size_t)(keyend - keystart)))
                keyend = (int32_t)(static_cast<const char *>(nul) - data);
            while (keyend > keystart && parser::isblank((unsigned char)data[keyend - 1])) keyend--;
            p.pos++;  // the '='
            while (!p.atend() && parser::isblank(p.peek())) p.pos++;
            int32_t valuestart = p.pos;
            if (!p.skiptolineend()) break;
            char *key = copytext(data + keystart, (size_t)(keyend - keystart));
            // Entries before the first header go into the section with the empty name. A header
            // that appears twice leads back to the same section, so its entries are merged, while
            // a header without entries creates nothing.
            ScriptSectionType *sec = SCRIPT_AddSection(scripthandle, section);
            // A repeated key overwrites: "A = 1" followed by "a = 2" leaves one entry, still named
            // A, with the value 2. Blanks at the end of a value are kept.
            setentry(sec, key, data + valuestart, (size_t)(p.pos - valuestart));
            SafeFree(key);
            p.takelineend();
        } else {
            p.error("Illegal character (ASCII %d) on line %d.\n", c, p.line);
            if (p.skiptolineend()) p.takelineend();
        }
    }
    SafeFree(section);
    return p.result;
}

// Failures to open, measure or read the file end the program inside the called functions, so -1
// means only that no script slot was free. Lines the parser rejects are printed but do not affect
// the returned handle.
int32_t SCRIPT_Load(const char *filename)
{
    int32_t handle = SafeOpenRead(filename, 1);
    int32_t length = SafeFileLength(handle);
    if (length < 0) {
        SafeClose(handle);
        Error("Unable to read the length of %s", filename);
    }
    // The extra byte holds the line end added below, not a string terminator, which is why the
    // parser is given length + 1.
    char *data = static_cast<char *>(SafeMalloc((size_t)length + 1));
    SafeRead(handle, data, length);
    SafeClose(handle);
    // A final line without a line end still counts.
    data[length] = '\n';

    int32_t scripthandle = SCRIPT_Init(filename);
    if (scripthandle >= 0) SCRIPT_ParseBuffer(scripthandle, data, length + 1);
    SafeFree(data);
    return scripthandle;
}

// ---- the writer ----

// A section name the reader gets back from "[name]".
static bool writablesection(const char *name)
{
    // The reader ends a name at the first ']' and rejects a header broken by a line end, so a name
    // with any of these would not come back unchanged.
    for (const char *p = name; *p; p++)
        if (*p == ']' || *p == '\r' || *p == '\n') return false;
    return true;
}

// An entry the reader gets back from "name = value": a key starting with a letter, without '=', ';'
// or a line end and not ending in a blank; a value on one line that does not start with a blank.
static bool writableentry(const ScriptEntryType *e)
{
    const char *n = e->name;
    if (!((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'))) return false;
    size_t nl = std::strlen(n);
    // The index is valid because the letter test above has already rejected an empty name.
    if (n[nl - 1] == ' ' || n[nl - 1] == '\t') return false;
    if (std::strpbrk(n, "=;\r\n")) return false;
    const char *v = e->value;
    // The parser skips blanks after the '=', so a leading blank in the value would be lost.
    // Strings stored by SCRIPT_PutString start with a quote and keep theirs.
    if (v[0] == ' ' || v[0] == '\t') return false;
    if (std::strpbrk(v, "\r\n")) return false;
    return true;
}

// Returns 0 once the file has been replaced, even if some sections or entries were left out with a
// message, and -1 for bad arguments or a failed write.
int32_t SCRIPT_Save(int32_t scripthandle, const char *filename)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s || !filename) return -1;

    // The text is built whole, then written beside the old file and renamed over it, so a failure leaves
    // the old file whole (its permissions kept, a link's target replaced).
    std::string out;
    bool first = true;
    for (ScriptSectionType *sec = s->apScript; sec; sec = sec->nextsection) {
        if (!writablesection(sec->name)) {
            std::printf("SCRIPT_Save: section [%s] of %s cannot be written, left out\n", sec->name, filename);
        } else {
            // A blank line separates sections. The flag changes only after a section is really
            // written, so one that was left out does not count as the first.
            if (!first) out += '\n';
            // An unnamed section after the first needs its header ("[]") or its entries would join the one before.
            if (sec->name[0] || !first) out.append("[").append(sec->name).append("]\n");
            first = false;
            for (ScriptEntryType *e = sec->entries; e; e = e->nextentry) {
                if (!writableentry(e))
                    std::printf("SCRIPT_Save: entry %s of [%s] in %s cannot be written, left out\n", e->name,
                                sec->name, filename);
                else
                    out.append(e->name).append(" = ").append(e->value).append("\n");
                if (e->nextentry == e) break;
            }
        }
        if (sec->nextsection == sec) break;
    }
    if (!filereplace(filename, out.data(), out.size())) {
        std::printf("SCRIPT_Save: could not write %s: %s\n", filename, std::strerror(errno));
        return -1;
    }
    return 0;
}

// ---- enumeration ----

int32_t SCRIPT_NumberSections(int32_t scripthandle)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s) return 0;
    int32_t n = 0;
    for (ScriptSectionType *sec = s->apScript; sec; sec = sec->nextsection) {
        n++;
        if (sec->nextsection == sec) break;
    }
    return n;
}

// An index past the end gives the last section and a negative one the first, so callers should
// take their range from SCRIPT_NumberSections. The returned text belongs to the script and is gone
// after SCRIPT_Free.
const char *SCRIPT_Section(int32_t scripthandle, int32_t which)
{
    ScriptType *s = scriptof(scripthandle);
    if (!s || !s->apScript) return "";
    ScriptSectionType *sec = s->apScript;
    for (int32_t i = 0; i < which && sec->nextsection != sec; i++) sec = sec->nextsection;
    return sec->name;
}

int32_t SCRIPT_NumberEntries(int32_t scripthandle, const char *sectionname)
{
    ScriptSectionType *sec = SCRIPT_SectionExists(scripthandle, sectionname);
    if (!sec) return 0;
    int32_t n = 0;
    for (ScriptEntryType *e = sec->entries; e; e = e->nextentry) {
        n++;
        if (e->nextentry == e) break;
    }
    return n;
}

const char *SCRIPT_Entry(int32_t scripthandle, const char *sectionname, int32_t which)
{
    ScriptSectionType *sec = SCRIPT_SectionExists(scripthandle, sectionname);
    if (!sec || !sec->entries) return "";
    ScriptEntryType *e = sec->entries;
    // Stops at the last entry when the index is too large, in the same way as SCRIPT_Section.
    for (int32_t i = 0; i < which && e->nextentry != e; i++) e = e->nextentry;
    return e->name;
}

// Returns the stored text undecoded, quotes and escapes included. An absent entry and an empty
// value look the same. The pointer is valid until the entry is changed or the script freed.
const char *SCRIPT_GetRaw(int32_t scripthandle, const char *sectionname, const char *entryname)
{
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    return e ? e->value : "";
}

// ---- getters ----

// Decodes one string starting at text into dest (cut to destsize - 1 characters, always terminated when
// destsize > 0). A quoted string runs to its closing quote with \r, \n, \t and \<any> escapes; an
// unquoted one to the first blank or tab. Returns the position after it.
static const char *decodestring(const char *text, char *dest, size_t destsize)
{
    size_t n = 0;
    auto put = [&](char c) {
        // One place is held back for the terminator, so with a destsize of 4 the text "abcdef"
        // becomes "abc". Surplus characters are dropped but still scanned, so the returned
        // position does not depend on the buffer size.
        if (n + 1 < destsize) dest[n++] = c;
    };
    if (*text == '"') {
        text++;
        while (*text && *text != '"') {
            if (*text == '\\') {
                text++;
                // A backslash as the last character has nothing to escape. Leaving here keeps the
                // text++ below from stepping over the terminator.
                if (!*text) break;
                switch (*text) {
                    case 'r': put('\r'); break;
                    case 'n': put('\n'); break;
                    case 't': put('\t'); break;
                    default: put(*text); break;
                }
            } else {
                put(*text);
            }
            text++;
        }
        if (*text == '"') text++;
    } else {
        while (*text && *text != ' ' && *text != '\t') put(*text++);
    }
    if (destsize > 0) dest[n] = 0;
    return text;
}

int32_t SCRIPT_GetString(int32_t scripthandle, const char *sectionname, const char *entryname, char *dest,
                         size_t destsize)
{
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    if (!e || !dest) return 1;
    decodestring(e->value, dest, destsize);
    return 0;
}

int32_t SCRIPT_GetDoubleString(int32_t scripthandle, const char *sectionname, const char *entryname, char *dest1,
                               size_t dest1size, char *dest2, size_t dest2size)
{
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    if (!e || !dest1 || !dest2) return 1;
    const char *p = decodestring(e->value, dest1, dest1size);
    while (*p == ' ' || *p == '\t') p++;
    // With only one string in the value, dest2 is not written at all, so callers should give it a
    // default beforehand.
    if (*p) decodestring(p, dest2, dest2size);
    return 0;
}

int32_t SCRIPT_GetNumber(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t *number)
{
    // A missing entry leaves number as it was, so a default set beforehand survives.
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    if (!e || !number) return 1;
    const char *v = e->value;
    errno = 0;
    if (v[0] == '0' && v[1] == 'x') {
        // Hexadecimal values are 32-bit patterns: "0xFFFFFFFF" is -1, as PutNumber writes it.
        long long x = std::strtoll(v + 2, nullptr, 16);
        // Larger values are cut to the widest 32-bit pattern, so "0x1FFFFFFFF" is read as
        // 0xFFFFFFFF and becomes -1.
        if (x > (long long)UINT32_MAX) x = UINT32_MAX;
        if (x < (long long)INT32_MIN) x = INT32_MIN;
        *number = (int32_t)(uint32_t)x;
    } else {
        long long x = std::strtoll(v, nullptr, 10);
        // Clamping comes before the narrowing cast, so "3000000000" gives 2147483647 and does not
        // wrap to a negative number.
        if (x > INT32_MAX) x = INT32_MAX;
        if (x < INT32_MIN) x = INT32_MIN;
        *number = (int32_t)x;
    }
    return 1;
}

int32_t SCRIPT_GetBoolean(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t *flag)
{
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    if (!e || !flag) return 1;
    const char *v = e->value;
    // Only the start of the text is compared, in any case, so "True" followed by other text counts
    // too. A digit must stand alone: "1" sets the flag, while "10" matches nothing and leaves it
    // unchanged, still with a result of 0.
    if (!Bstrncasecmp(v, "true", 4)) *flag = 1;
    else if (!Bstrncasecmp(v, "false", 5)) *flag = 0;
    else if ((v[0] == '1' || v[0] == '0') && (v[1] == 0 || v[1] == ' ' || v[1] == '\t')) *flag = v[0] - '0';
    return 0;
}

// Text that does not start with a number gives 0.0, because strtod then converts nothing. A
// missing entry leaves number untouched.
int32_t SCRIPT_GetDouble(int32_t scripthandle, const char *sectionname, const char *entryname, double *number)
{
    ScriptEntryType *e = findentry(scripthandle, sectionname, entryname);
    if (!e || !number) return 1;
    *number = std::strtod(e->value, nullptr);
    return 0;
}

// ---- setters ----

void SCRIPT_PutRaw(int32_t scripthandle, const char *sectionname, const char *entryname, const char *raw)
{
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}

// Appends the quoted form of string that decodestring reads back (control characters other than CR, LF
// and TAB cannot be stored and are dropped).
static void encodestring(textbuf &out, const char *string)
{
    // The opening quote is added even for a null or empty string, so the buffer is always
    // allocated and its p can be passed on. As an example, the three characters a"b are stored as
    // "a\"b" with the outer quotes.
    out.add('"');
    for (const char *p = string ? string : ""; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '\r') out.add("\\r");
        else if (c == '\n') out.add("\\n");
        else if (c == '\t') out.add("\\t");
        else if (c == '\\') out.add("\\\\");
        else if (c == '"') out.add("\\\"");
        else if (c >= 0x20) out.add((char)c);
    }
    out.add('"');
}

void SCRIPT_PutString(int32_t scripthandle, const char *sectionname, const char *entryname, const char *string)
{
    if (!scriptof(scripthandle) || !sectionname || !entryname) return;
    textbuf out;
    encodestring(out, string);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, out.p);
    // SCRIPT_AddEntry has stored its own copy by now, so the temporary text can be freed.
    out.release();
}

void SCRIPT_PutDoubleString(int32_t scripthandle, const char *sectionname, const char *entryname,
                            const char *string1, const char *string2)
{
    if (!scriptof(scripthandle) || !sectionname || !entryname) return;
    textbuf out;
    encodestring(out, string1);
    // The blank separates the two quoted strings, and SCRIPT_GetDoubleString skips it before
    // decoding the second.
    out.add(' ');
    encodestring(out, string2);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, out.p);
    out.release();
}

void SCRIPT_PutNumber(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t number,
                      int32_t hexadecimal)
{
    char buf[32];
    // Hexadecimal output goes through the unsigned type, so -1 is written as 0xFFFFFFFF. The
    // lower-case x matters, since SCRIPT_GetNumber tests for exactly "0x".
    if (hexadecimal) std::snprintf(buf, sizeof(buf), "0x%X", (unsigned)(uint32_t)number);
    else std::snprintf(buf, sizeof(buf), "%d", (int)number);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, buf);
}

void SCRIPT_PutBoolean(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t value)
{
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, value ? "1" : "0");
}

void SCRIPT_PutDouble(int32_t scripthandle, const char *sectionname, const char *entryname, double value)
{
    char buf[64];
    // The %g format keeps six significant digits, so 0.1234567 is stored as 0.123457 and reading
    // it back gives the rounded value.
    std::snprintf(buf, sizeof(buf), "%g", value);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, buf);
}

// The lists have no place for comments or blank lines, so these calls store nothing. The parser
// skips comment lines as well, which means that loading a file and saving it drops them.
void SCRIPT_PutComment(int32_t, const char *, const char *) {}
void SCRIPT_PutEOL(int32_t, const char *) {}
void SCRIPT_PutMultiComment(int32_t, const char *, const char *, ...) {}

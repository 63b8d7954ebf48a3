// Sectioned key-value text files (the configuration files): read, query, change and write back.
#pragma once

#include <cstddef>
#include <cstdint>

#define MAXSCRIPTFILES 20

// One "name = value" line; the value is the raw text, decoded by the typed getters on every read.
struct ScriptEntryType {
    char *name;
    char *value;
    ScriptEntryType *nextentry;  // points to itself at the end of the list
    ScriptEntryType *preventry;  // the first entry's points to itself
};

// A "[name]" section and its entries in the order they were created.
struct ScriptSectionType {
    char *name;
    ScriptEntryType *entries;
    ScriptSectionType *nextsection;
    ScriptSectionType *prevsection;
};

struct ScriptType {
    ScriptSectionType *apScript;  // the first section, NULL when none
    char scriptfilename[128];
};

// ---- handles and files ----

// A new empty script in the first free slot; -1 when all slots are taken.
int32_t SCRIPT_Init(const char *name);
void SCRIPT_Free(int32_t scripthandle);
void SCRIPT_Delete(int32_t scripthandle);
// Reads and parses a whole file (a missing or unreadable file is fatal: test SafeFileExists first).
// The handle, or -1 when no slot is free.
int32_t SCRIPT_Load(const char *filename);
// Parses length bytes of text into the script: 0 clean, -1 after any reported error, 1 for no data.
// A last line without a line end is dropped. The data is only read.
int32_t SCRIPT_ParseBuffer(int32_t scripthandle, const char *data, int32_t length);
// Writes the script to a temporary file beside filename and renames it over the old one; a symbolic link is
// followed (the file it names is replaced) and the old file's permissions are kept.
// 0 when written; -1 with a message when the file cannot be written, -1 silently for an empty slot
// or a NULL name.
// Entries the reader could not read back are left out with a message.
int32_t SCRIPT_Save(int32_t scripthandle, const char *filename);
int32_t SCRIPT_Parse(void);

// ---- enumeration ----

int32_t SCRIPT_NumberSections(int32_t scripthandle);
// The name of section index (clamped to the list); "" when there is none.
const char *SCRIPT_Section(int32_t scripthandle, int32_t which);
int32_t SCRIPT_NumberEntries(int32_t scripthandle, const char *sectionname);
// The name of entry index of the section (clamped to the list); "" when there is none.
const char *SCRIPT_Entry(int32_t scripthandle, const char *sectionname, int32_t which);
// The stored text of an entry; "" when it is missing.
const char *SCRIPT_GetRaw(int32_t scripthandle, const char *sectionname, const char *entryname);

// ---- getters: 1 when the script, section or entry is missing (destination untouched) ----

// Decodes a quoted string (or copies an unquoted word) into dest, cut to destsize - 1 characters.
int32_t SCRIPT_GetString(int32_t scripthandle, const char *sectionname, const char *entryname, char *dest,
                         size_t destsize);
// Two strings separated by blanks (key bindings); dest2 is untouched when the value has only one.
int32_t SCRIPT_GetDoubleString(int32_t scripthandle, const char *sectionname, const char *entryname, char *dest1,
                               size_t dest1size, char *dest2, size_t dest2size);
// Decimal, or hexadecimal after "0x"; out-of-range values are clamped to 32 bits. Always returns 1;
// *number is untouched when the entry is missing.
int32_t SCRIPT_GetNumber(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t *number);
// "true"/"false" (any case) or "1"/"0"; anything else leaves *flag untouched. 0 when the entry exists.
int32_t SCRIPT_GetBoolean(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t *flag);
// Converts the value with strtod. 0 when the entry exists, 1 when it is missing.
int32_t SCRIPT_GetDouble(int32_t scripthandle, const char *sectionname, const char *entryname, double *number);

// ---- setters: create the section and entry when missing, otherwise replace the value ----

void SCRIPT_PutRaw(int32_t scripthandle, const char *sectionname, const char *entryname, const char *raw);
void SCRIPT_PutString(int32_t scripthandle, const char *sectionname, const char *entryname, const char *string);
void SCRIPT_PutDoubleString(int32_t scripthandle, const char *sectionname, const char *entryname,
                            const char *string1, const char *string2);
void SCRIPT_PutNumber(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t number,
                      int32_t hexadecimal);
void SCRIPT_PutBoolean(int32_t scripthandle, const char *sectionname, const char *entryname, int32_t value);
void SCRIPT_PutDouble(int32_t scripthandle, const char *sectionname, const char *entryname, double value);
ScriptSectionType *SCRIPT_PutSection(int32_t scripthandle, const char *sectionname);
// Comments are never stored.
void SCRIPT_PutComment(int32_t scripthandle, const char *sectionname, const char *comment);
void SCRIPT_PutEOL(int32_t scripthandle, const char *sectionname);
void SCRIPT_PutMultiComment(int32_t scripthandle, const char *sectionname, const char *comment, ...);

// ---- lookups ----

ScriptSectionType *SCRIPT_SectionExists(int32_t scripthandle, const char *sectionname);
ScriptEntryType *SCRIPT_EntryExists(ScriptSectionType *section, const char *entryname);
ScriptSectionType *SCRIPT_AddSection(int32_t scripthandle, const char *sectionname);
void SCRIPT_AddEntry(int32_t scripthandle, const char *sectionname, const char *entryname, const char *value);
// Frees a section with all its entries (it must already be out of its script's list).
void SCRIPT_FreeSection(ScriptSectionType *section);

// The start-up window's shared GTK 3 core: settings tab, message tab, Cancel and Start, run modally on demand.
#include "startwingtk.h"

#include "baselayer.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

// Builds one window from a caller's list of controls and reports back what was chosen in it.
// swg_open makes the widgets and leaves them greyed on the message tab; swg_runmode enables them,
// and swg_run then blocks in a GTK main loop until endrun stops it. The state is held in
// file-level statics, so there is one window at a time, and a control's id is its index in the
// list given to swg_open. The pop-up, check and table calls find their widget by that id and mute
// the change callback while they alter it.
#define SWG_MAXCONTROLS 16
// Also the size of the column type array in maketable; titles past the fourth are ignored.
#define SWG_MAXCOLUMNS 4

// One entry per control, at the index that serves as its id. The widget pointers are borrowed from
// the window's widget tree and die with it in swg_close.
struct swgwidget {
    swgkind kind;
    // Greying this widget greys everything inside it, so a table is switched on and off through
    // its scroller.
    GtkWidget *widget; // GtkComboBoxText, GtkCheckButton, or the GtkScrolledWindow holding a table
    GtkWidget *view;   // a table's GtkTreeView
    int32_t ncolumns;
};

static GtkWidget *window = nullptr;
static GtkWidget *notebook = nullptr;
static GtkWidget *messagesview = nullptr;
static GtkWidget *cancelbutton = nullptr;
static GtkWidget *startbutton = nullptr;
static swgwidget controls[SWG_MAXCONTROLS];
static int32_t ncontrols = 0;
static swgchangefn changefn = nullptr;
static swgscriptfn scriptfn = nullptr;
// 1 for Start, 0 for Cancel or a quit signal, -1 for a closed window.
static int32_t runresult = -1;   // how the modal run ended
static bool running = false;
static guint scripttimer = 0; // the script's timer during a modal run
// A counter rather than a flag, so that a nested call does not unmute the callback for the one
// around it. Each call that raises it must lower it again before returning.
static int32_t quietchanges = 0; // changes made through the calls, not by the user

static void pumpevents(void)
{
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// ---------------------------------------------------------------------------------------------------------------
// Signals

static void endrun(int32_t result)
{
    // Buttons and the close box also work as signals outside a run, when there is no main loop of
    // swg_run to quit. The test also lets the first ending win: a second one cannot overwrite
    // runresult.
    if (!running) return;
    runresult = result;
    running = false;
    gtk_main_quit();
}

static void oncancel(GtkButton *, gpointer) { endrun(0); }
static void onstart(GtkButton *, gpointer) { endrun(1); }

static void oncontrolchanged(GtkWidget *, gpointer data)
{
    // GTK emits its change signals from inside the call that alters the widget, so raising
    // quietchanges around that call is enough to keep the program's own changes from reaching
    // changefn.
    if (quietchanges || !changefn) return;
    // The signal's data pointer is the control's id itself, packed into the pointer when the
    // signal was connected, and is not an address.
    changefn((int32_t)(intptr_t)data);
}

static void ontablechanged(GtkTreeSelection *, gpointer data) { oncontrolchanged(nullptr, data); }

// Closing the window during a modal run ends it neither as Start nor as Cancel; outside one it is refused, the
// window living until the program closes it.
static gboolean ondelete(GtkWidget *, GdkEvent *, gpointer)
{
    endrun(-1);
    // TRUE stops GTK's default handling, which would destroy the window and leave the static
    // pointers dangling.
    return TRUE;
}

static gboolean onscripttick(gpointer)
{
    // Returning FALSE makes GLib drop the timer, so its id is zeroed first; otherwise swg_run
    // would try to remove a source that is already gone.
    if (!running || !scriptfn) {
        scripttimer = 0;
        return FALSE;
    }
    // One action per tick. A value from SWG_CLICK_CONTROL upwards names a control:
    // SWG_CLICK_CONTROL + 2 clicks control 2, provided it is a check box. Other values do nothing
    // and the script is asked again at the next tick.
    const int32_t what = scriptfn();
    if (what == SWG_CLICK_START)
        gtk_button_clicked(GTK_BUTTON(startbutton));
    else if (what == SWG_CLICK_CANCEL)
        gtk_button_clicked(GTK_BUTTON(cancelbutton));
    else if (what >= SWG_CLICK_CONTROL && what - SWG_CLICK_CONTROL < ncontrols &&
             controls[what - SWG_CLICK_CONTROL].kind == SWG_CHECK)
        gtk_button_clicked(GTK_BUTTON(controls[what - SWG_CLICK_CONTROL].widget));
    // The click runs its handler before returning, so after Start or Cancel running is already
    // false here and the timer ends itself.
    if (running) return TRUE;
    scripttimer = 0;
    return FALSE;
}

// ---------------------------------------------------------------------------------------------------------------
// The window

int32_t swg_isopen(void) { return window ? 1 : 0; }

// A table: its caption, then a scrolled list of text columns that takes the spare height of the tab.
static void maketable(GtkWidget *grid, int32_t i, const char *label, const char *const *titles)
{
    // The titles end at a null pointer or at the fourth entry: three titles and a null give three
    // columns. A missing or empty list still gives one column, with a blank heading.
    int32_t ncol = 0;
    while (titles && ncol < SWG_MAXCOLUMNS && titles[ncol]) ncol++;
    if (ncol == 0) ncol = 1;
    GType types[SWG_MAXCOLUMNS];
    for (int32_t c = 0; c < ncol; c++) types[c] = G_TYPE_STRING;
    GtkListStore *store = gtk_list_store_newv(ncol, types);
    GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so dropping this one makes the store live
    // exactly as long as the view needs it.
    g_object_unref(store);
    for (int32_t c = 0; c < ncol; c++) {
        GtkCellRenderer *cell = gtk_cell_renderer_text_new();
        GtkTreeViewColumn *col = gtk_tree_view_column_new_with_attributes(titles && titles[c] ? titles[c] : "",
                                                                           cell, "text", c, nullptr);
        gtk_tree_view_column_set_resizable(col, TRUE);
        gtk_tree_view_column_set_expand(col, TRUE);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), col);
    }
    GtkTreeSelection *sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(sel, GTK_SELECTION_SINGLE);
    // The signal belongs to the selection object and not to the view, hence the separate handler
    // with its different first argument.
    g_signal_connect(sel, "changed", G_CALLBACK(ontablechanged), (gpointer)(intptr_t)i);

    GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_widget_set_hexpand(scroller, TRUE);
    gtk_widget_set_vexpand(scroller, TRUE);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    GtkWidget *caption = gtk_label_new(label);
    gtk_widget_set_halign(caption, GTK_ALIGN_END);
    // The row is as tall as the table, so the caption is pinned to the top beside the headings.
    gtk_widget_set_valign(caption, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), caption, 0, i, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), scroller, 1, i, 1, 1);
    controls[i].widget = scroller;
    controls[i].view = view;
    controls[i].ncolumns = ncol;
}

int32_t swg_open(const char *name, const swgcontrol *list, int32_t count)
{
    // Returns 1 if a window is already open, leaving it as it is, -1 on failure and 0 once the new
    // window is up.
    if (window) return 1;
    if (!gtkdisplayready()) return -1;
    // The count must fit the fixed controls array. A null list is accepted when the count is zero.
    if (count < 0 || count > SWG_MAXCONTROLS || (count && !list)) return -1;

    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return -1;
    gtk_widget_set_name(window, name ? name : "startwin");
    gtk_window_set_title(GTK_WINDOW(window), apptitle);
    gtk_window_set_default_size(GTK_WINDOW(window), 520, 380);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    g_signal_connect(window, "delete-event", G_CALLBACK(ondelete), nullptr);

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    gtk_container_add(GTK_CONTAINER(window), box);
    notebook = gtk_notebook_new();
    gtk_box_pack_start(GTK_BOX(box), notebook, TRUE, TRUE, 0);

    // Settings tab: a grid of captions and pop-ups, check boxes across both columns.
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    ncontrols = count;
    for (int32_t i = 0; i < count; i++) {
        // The kind is recorded for each control because the later calls check it before casting
        // the widget.
        controls[i].kind = list[i].kind;
        controls[i].view = nullptr;
        controls[i].ncolumns = 0;
        const char *label = list[i].label ? list[i].label : "";
        if (list[i].kind == SWG_POPUP) {
            GtkWidget *caption = gtk_label_new(label);
            gtk_widget_set_halign(caption, GTK_ALIGN_END);
            GtkWidget *combo = gtk_combo_box_text_new();
            gtk_widget_set_hexpand(combo, TRUE);
            gtk_grid_attach(GTK_GRID(grid), caption, 0, i, 1, 1);
            gtk_grid_attach(GTK_GRID(grid), combo, 1, i, 1, 1);
            g_signal_connect(combo, "changed", G_CALLBACK(oncontrolchanged), (gpointer)(intptr_t)i);
            controls[i].widget = combo;
        } else if (list[i].kind == SWG_TABLE) {
            maketable(grid, i, label, list[i].columns);
        } else {
            GtkWidget *check = gtk_check_button_new_with_label(label);
            gtk_grid_attach(GTK_GRID(grid), check, 1, i, 1, 1);
            g_signal_connect(check, "toggled", G_CALLBACK(oncontrolchanged), (gpointer)(intptr_t)i);
            controls[i].widget = check;
        }
    }
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), grid, gtk_label_new("Configuration"));

    // Message tab.
    GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    messagesview = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(messagesview), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(messagesview), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(messagesview), TRUE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(messagesview), GTK_WRAP_CHAR);
    gtk_container_add(GTK_CONTAINER(scroller), messagesview);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scroller, gtk_label_new("Messages"));

    GtkWidget *buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    cancelbutton = gtk_button_new_with_mnemonic("_Cancel");
    startbutton = gtk_button_new_with_mnemonic("_Start");
    g_signal_connect(cancelbutton, "clicked", G_CALLBACK(oncancel), nullptr);
    g_signal_connect(startbutton, "clicked", G_CALLBACK(onstart), nullptr);
    gtk_container_add(GTK_CONTAINER(buttons), cancelbutton);
    gtk_container_add(GTK_CONTAINER(buttons), startbutton);
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);

    // The widgets must be shown before the mode is set: GtkNotebook refuses to switch to a page
    // whose child is not visible.
    gtk_widget_show_all(window);
    // No control has the id -1, so everything is greyed until swg_runmode is called.
    swg_messagesmode(-1);
    pumpevents();
    return 0;
}

int32_t swg_close(void)
{
    if (!window) return 1;
    // A run in progress is told to stop before its window goes. swg_run resumes after this and
    // touches no widget, so it can still return -1.
    if (running) endrun(-1);
    gtk_widget_destroy(window);
    // The null window pointer is what makes the other calls refuse to work. The change and script
    // callbacks are kept for the next window.
    window = notebook = messagesview = cancelbutton = startbutton = nullptr;
    ncontrols = 0;
    pumpevents();
    return 0;
}

int32_t swg_settitle(const char *title)
{
    if (!title) return -1;
    if (!window) return 1;
    gtk_window_set_title(GTK_WINDOW(window), title);
    return 0;
}

// The view follows the end of the text only while it already shows the end, so a user reading further up is
// left where he is.
int32_t swg_puts(const char *text)
{
    if (!text) return -1;
    if (!window) return 1;
    GtkTextBuffer *buf = gtk_text_view_get_buffer(GTK_TEXT_VIEW(messagesview));
    GtkAdjustment *adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(messagesview));
    // Measured before the insertion, which makes the text taller. Fractions are dropped so that
    // rounding does not count as having scrolled up: 400.4 against an upper bound of 400.9
    // compares as 400 with 400.
    const bool atend = !adj || (int64_t)(gtk_adjustment_get_value(adj) + gtk_adjustment_get_page_size(adj)) >=
                                   (int64_t)gtk_adjustment_get_upper(adj);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buf, &end);
    // The view takes UTF-8 only; other bytes are shown as "?".
    if (g_utf8_validate(text, -1, nullptr)) {
        gtk_text_buffer_insert(buf, &end, text, -1);
    } else {
        // The caller's text is const, so a copy is altered. Each byte from 0x80 up becomes its own
        // "?", valid multi-byte characters included, once the string as a whole fails the check.
        gchar *copy = g_strdup(text);
        for (gchar *p = copy; *p; p++)
            if ((unsigned char)*p >= 0x80) *p = '?';
        gtk_text_buffer_insert(buf, &end, copy, -1);
        g_free(copy);
    }
    if (atend) {
        gtk_text_buffer_get_end_iter(buf, &end);
        // The mark is unnamed and deleted straight after use, so marks do not pile up in the
        // buffer with every message.
        GtkTextMark *mark = gtk_text_buffer_create_mark(buf, nullptr, &end, FALSE);
        gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(messagesview), mark);
        gtk_text_buffer_delete_mark(buf, mark);
    }
    return 0;
}

void swg_idle(void)
{
    if (window) pumpevents();
}

// ---------------------------------------------------------------------------------------------------------------
// Modes and the modal run

void swg_runmode(void)
{
    // Call this before swg_run: after swg_open or swg_messagesmode both buttons are greyed, and
    // swg_run does not enable them itself.
    if (!window) return;
    for (int32_t i = 0; i < ncontrols; i++) gtk_widget_set_sensitive(controls[i].widget, TRUE);
    gtk_widget_set_sensitive(cancelbutton, TRUE);
    gtk_widget_set_sensitive(startbutton, TRUE);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 0);
    gtk_window_present(GTK_WINDOW(window));
}

void swg_messagesmode(int32_t keepenabled)
{
    if (!window) return;
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 1);
    // At most one control stays usable, the one whose id is keepenabled; an id outside the list
    // greys them all.
    for (int32_t i = 0; i < ncontrols; i++) gtk_widget_set_sensitive(controls[i].widget, i == keepenabled);
    gtk_widget_set_sensitive(cancelbutton, FALSE);
    gtk_widget_set_sensitive(startbutton, FALSE);
}

// A quit signal (SIGTERM, Ctrl+C in the terminal) ends the modal run as Cancel does.
static gboolean onquitcheck(gpointer)
{
    if (running && takequitsignal()) endrun(0);
    return TRUE; // removed by swg_run once the run ends
}

// Blocks until the run ends and returns runresult. The window stays open afterwards, so its
// controls can still be read; swg_close is a separate step.
int32_t swg_run(void)
{
    // A second run started from a callback of the first is refused, since both would share
    // runresult and the timer.
    if (!window || running) return -1;
    runresult = -1;
    running = true;
    // Whether a script runs is settled here. One set during the run waits for the next run, while
    // one cleared during it stops at its next tick.
    scripttimer = scriptfn ? g_timeout_add(20, onscripttick, nullptr) : 0;
    const guint quitcheck = g_timeout_add(50, onquitcheck, nullptr);
    gtk_main();
    g_source_remove(quitcheck);
    // Still set when the user or a signal ended the run; already zero when the script's own click
    // did.
    if (scripttimer) g_source_remove(scripttimer);
    scripttimer = 0;
    running = false;
    pumpevents();
    return runresult;
}

// ---------------------------------------------------------------------------------------------------------------
// Controls

static GtkWidget *control(int32_t id, swgkind kind)
{
    // The common gate for the typed calls: no window, an id out of range or a control of another
    // kind gives null, which the callers treat as nothing to do or as -1.
    if (!window || id < 0 || id >= ncontrols || controls[id].kind != kind) return nullptr;
    return controls[id].widget;
}

void swg_popupclear(int32_t id)
{
    if (GtkWidget *w = control(id, SWG_POPUP)) {
        quietchanges++;
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w));
        quietchanges--;
    }
}

void swg_popupadd(int32_t id, const char *title)
{
    if (GtkWidget *w = control(id, SWG_POPUP)) {
        quietchanges++;
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), title ? title : "");
        quietchanges--;
    }
}

void swg_popupselect(int32_t id, int32_t pos)
{
    if (GtkWidget *w = control(id, SWG_POPUP)) {
        quietchanges++;
        // GTK accepts -1 as "no entry" but nothing lower, so all negative positions are folded
        // into it.
        gtk_combo_box_set_active(GTK_COMBO_BOX(w), pos < 0 ? -1 : pos);
        quietchanges--;
    }
}

int32_t swg_popupselected(int32_t id)
{
    GtkWidget *w = control(id, SWG_POPUP);
    // -1 means either that nothing is selected or that the id is not a pop-up.
    return w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
}

int32_t swg_popupcount(int32_t id)
{
    GtkWidget *w = control(id, SWG_POPUP);
    // Unlike an empty pop-up, which counts 0, a wrong id gives -1.
    if (!w) return -1;
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

void swg_checkset(int32_t id, int32_t on)
{
    if (GtkWidget *w = control(id, SWG_CHECK)) {
        quietchanges++;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on ? TRUE : FALSE);
        quietchanges--;
    }
}

int32_t swg_checkget(int32_t id)
{
    GtkWidget *w = control(id, SWG_CHECK);
    return w ? (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? 1 : 0) : -1;
}

int32_t swg_enabled(int32_t id)
{
    // Checked by hand instead of through control(), because a control of any kind may be asked
    // about.
    if (!window || id < 0 || id >= ncontrols) return -1;
    return gtk_widget_get_sensitive(controls[id].widget) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Tables

static GtkListStore *tablestore(int32_t id)
{
    GtkWidget *w = control(id, SWG_TABLE);
    // The control's widget is the scroller, so the model has to be reached through the view inside
    // it.
    return w ? GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(controls[id].view))) : nullptr;
}

void swg_tableclear(int32_t id)
{
    if (GtkListStore *store = tablestore(id)) {
        // Clearing a table with a selected row changes its selection, which would otherwise be
        // reported as the user's doing.
        quietchanges++;
        gtk_list_store_clear(store);
        quietchanges--;
    }
}

void swg_tableadd(int32_t id, const char *const *cells)
{
    GtkListStore *store = tablestore(id);
    if (!store) return;
    GtkTreeIter it;
    quietchanges++;
    gtk_list_store_append(store, &it);
    // A non-null cells array must have an entry for each column of the table, as there is no
    // terminator test here. A null entry gives an empty cell and a null array a blank row.
    for (int32_t c = 0; c < controls[id].ncolumns; c++)
        gtk_list_store_set(store, &it, c, cells && cells[c] ? cells[c] : "", -1);
    quietchanges--;
}

int32_t swg_tablecount(int32_t id)
{
    GtkListStore *store = tablestore(id);
    return store ? gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr) : -1;
}

void swg_tableselect(int32_t id, int32_t row)
{
    GtkListStore *store = tablestore(id);
    if (!store) return;
    GtkTreeSelection *sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(controls[id].view));
    quietchanges++;
    // Done first, so that a negative row or one past the end leaves nothing selected.
    gtk_tree_selection_unselect_all(sel);
    GtkTreeIter it;
    if (row >= 0 && gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), &it, nullptr, row)) {
        gtk_tree_selection_select_iter(sel, &it);
        GtkTreePath *path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &it);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(controls[id].view), path, nullptr, FALSE, 0, 0);
        gtk_tree_path_free(path);
    }
    quietchanges--;
}

int32_t swg_tableselected(int32_t id)
{
    GtkListStore *store = tablestore(id);
    if (!store) return -1;
    GtkTreeSelection *sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(controls[id].view));
    GtkTreeModel *model;
    GtkTreeIter it;
    if (!gtk_tree_selection_get_selected(sel, &model, &it)) return -1;
    GtkTreePath *path = gtk_tree_model_get_path(model, &it);
    // The list is flat, so a path has a single index and that index is the row.
    const int32_t row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return row;
}

int32_t swg_tablecell(int32_t id, int32_t row, int32_t column, char *buf, int32_t size)
{
    GtkListStore *store = tablestore(id);
    GtkTreeIter it;
    // On any of these failures buf is left untouched. The row test comes last because it also
    // positions the iterator used below.
    if (!store || !buf || size <= 0 || column < 0 || column >= controls[id].ncolumns || row < 0 ||
        !gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), &it, nullptr, row))
        return -1;
    gchar *text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(store), &it, column, &text, -1);
    // The text is cut to fit and always terminated: "Hello" into a buffer of 4 gives "Hel". GTK
    // hands out its own copy of the string, which is freed next.
    std::snprintf(buf, size_t(size), "%s", text ? text : "");
    g_free(text);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Video-mode pop-ups

int32_t swg_findvideomode(int32_t w, int32_t h, int32_t bpp, int32_t fs)
{
    // The size is passed by address, so every attempt starts again from the requested one.
    int32_t x = w, y = h;
    int32_t found = checkvideomode(&x, &y, bpp, fs, 1);
    static const int32_t depths[] = {32, 24, 16, 15, 8};
    // Tries the shallower depths from the deepest down, then the loop below tries the deeper ones
    // from the shallowest up. A request for 16 that fails goes on to 15, 8, 24 and 32. The first
    // hit ends both loops; if there is none the result stays negative.
    for (int32_t k = 0; found < 0 && k < 5; k++) {
        if (depths[k] >= bpp) continue;
        x = w;
        y = h;
        found = checkvideomode(&x, &y, depths[k], fs, 1);
    }
    // A display may offer none of those depths (one full-screen mode of 32 bits, say): then the nearest size of
    // the deeper ones, so the list always shows a mode the display offers.
    for (int32_t k = 4; found < 0 && k >= 0; k--) {
        if (depths[k] <= bpp) continue;
        x = w;
        y = h;
        found = checkvideomode(&x, &y, depths[k], fs, 1);
    }
    return found;
}

// Fills the pop-up and modes in step, so modes[position] is the validmode index of the entry at
// that position. With entries 1 and 2 accepted and want 2, modes is {1, 2} and position 1 is
// selected. If the wanted mode is filtered out, nothing is selected.
void swg_popupvideomodes(int32_t id, swgmodes which, int32_t fs, int32_t want, std::vector<int32_t> &modes)
{
    swg_popupclear(id);
    modes.clear();
    int32_t pos = -1;
    char title[64];
    for (int32_t i = 0; i < validmodecnt; i++) {
        const validmoderec &m = validmode[i];
        if (m.fs != (fs ? 1 : 0)) continue;
        if (which == SWG_MODES_2D) {
            // The 2D list holds one depth only, which is why its titles leave the depth out.
            if (m.bpp != 8 || m.xdim < 640 || m.ydim < 480) continue;
            std::snprintf(title, sizeof(title), "%d \u00d7 %d", (int)m.xdim, (int)m.ydim);
        } else {
            std::snprintf(title, sizeof(title), "%d \u00d7 %d %d-bpp", (int)m.xdim, (int)m.ydim, (int)m.bpp);
        }
        if (i == want) pos = (int32_t)modes.size();
        swg_popupadd(id, title);
        modes.push_back(i);
    }
    swg_popupselect(id, pos);
}

// A single callback is kept: a later call replaces it and null turns notification off.
void swg_onchange(swgchangefn fn) { changefn = fn; }
void swg_setscript(swgscriptfn fn) { scriptfn = fn; }

// ---------------------------------------------------------------------------------------------------------------
// Snapshot

// Draws the window's present state into a picture of its own, so that what was just changed is in it even
// before the screen has been updated.
int32_t swg_snapshot(const char *pngpath)
{
    if (!window || !pngpath) return -1;
    // Pending layout work is done first, so that the size read next and the drawing match the
    // latest changes.
    pumpevents();
    const int w = gtk_widget_get_allocated_width(window), h = gtk_widget_get_allocated_height(window);
    if (w <= 0 || h <= 0) return -1;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    // Cairo's create calls return an object in an error state rather than null, and the error
    // carries through to this status, so one check at the end covers the earlier steps.
    const cairo_status_t st = cairo_surface_write_to_png(surface, pngpath);
    cairo_surface_destroy(surface);
    return st == CAIRO_STATUS_SUCCESS ? 0 : -1;
}

int32_t swg_logclose(void)
{
    startwin_messagelog.close();
    return swg_close();
}

void swg_logputs(const char *text)
{
    // The message log gets the text whether or not a window is open, as the result of swg_puts is
    // ignored.
    startwin_messagelog.puts(text);
    swg_puts(text);
}

void swg_logsettitle(const char *title)
{
    startwin_messagelog.settitle(title);
    swg_settitle(title);
}

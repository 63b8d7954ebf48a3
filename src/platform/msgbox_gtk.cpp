// Message boxes on Linux: GTK 3 dialogs when a display is there, the terminal otherwise.
#include "baselayer.h"

#include <gtk/gtk.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static msgboxobserver observer = nullptr;

void msgbox_setobserver(msgboxobserver fn) { observer = fn; }

// ---------------------------------------------------------------------------------------------------------------
// Choosing the route

// GTK is started at most once; a display that cannot be opened is not asked for again.
static int gtkstate = 0; // 0 not tried, 1 ready, -1 no display

bool gtkdisplayready(void)
{
    if (gtkstate == 0) {
        const char *x = std::getenv("DISPLAY");
        const char *w = std::getenv("WAYLAND_DISPLAY");
        bool named = (x && x[0]) || (w && w[0]);
        gtkstate = (named && gtk_init_check(nullptr, nullptr)) ? 1 : -1;
    }
    return gtkstate == 1;
}

msgboxroute msgbox_route(int32_t yesno)
{
    if (gtkdisplayready()) return MSGBOX_DIALOG;
    if (yesno && isatty(STDIN_FILENO)) return MSGBOX_TERMINAL;
    return MSGBOX_STDERR;
}

// ---------------------------------------------------------------------------------------------------------------
// Showing

static int32_t showdialog(int32_t yesno, const char *text)
{
    GtkWidget *dlg = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, yesno ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                            yesno ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(dlg), apptitle);
    gtk_window_set_keep_above(GTK_WINDOW(dlg), TRUE);
    gint r = gtk_dialog_run(GTK_DIALOG(dlg));
    gtk_widget_destroy(dlg);
    while (gtk_events_pending()) gtk_main_iteration();
    return (yesno && r == GTK_RESPONSE_YES) ? 1 : 0;
}

// Asks on the terminal; only an answer beginning with y or Y counts as "Yes".
static int32_t askterminal(const char *text)
{
    std::fprintf(stderr, "%s\n(y/n) ", text);
    std::fflush(stderr);
    char line[64];
    if (!std::fgets(line, sizeof(line), stdin)) return 0;
    const char *p = line;
    while (*p == ' ' || *p == '\t') p++;
    return (*p == 'y' || *p == 'Y') ? 1 : 0;
}

int32_t msgbox_show(int32_t yesno, const char *text)
{
    msgboxroute route = msgbox_route(yesno);
    if (observer) return observer(route, yesno, text);
    switch (route) {
    case MSGBOX_DIALOG:
        return showdialog(yesno, text);
    case MSGBOX_TERMINAL:
        return askterminal(text);
    case MSGBOX_STDERR:
        break;
    }
    std::fprintf(stderr, "%s\n", text);
    if (yesno) std::fputs("(answered No: no display and no terminal to ask on)\n", stderr);
    std::fflush(stderr);
    return 0;
}

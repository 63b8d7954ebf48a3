// A test-only preload library for the game program: it stands in for the player at the start-up window. When
// the window's modal run starts it picks the video mode titled KSV_SHIM_MODE, writes a picture of the window to
// KSV_SHIM_SHOT (when set; as the X server shows it) and clicks Start, all through the widgets as a user's clicks would reach them.
#include <gtk/gtk.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void collect(GtkWidget *w, gpointer data);

struct found {
    GtkWidget *combo = nullptr, *start = nullptr;
};

static void visit(GtkWidget *w, found *f)
{
    if (GTK_IS_COMBO_BOX(w) && !f->combo) f->combo = w;
    if (GTK_IS_BUTTON(w) && !GTK_IS_TOGGLE_BUTTON(w)) {
        const char *label = gtk_button_get_label(GTK_BUTTON(w));
        if (label && !std::strcmp(label, "_Start")) f->start = w;
    }
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), collect, f);
}

static void collect(GtkWidget *w, gpointer data) { visit(w, static_cast<found *>(data)); }

static gboolean drive(gpointer)
{
    found f;
    GList *tops = gtk_window_list_toplevels();
    for (GList *l = tops; l; l = l->next)
        if (gtk_widget_get_visible(GTK_WIDGET(l->data))) visit(GTK_WIDGET(l->data), &f);
    g_list_free(tops);
    if (!f.start || !f.combo) {
        std::fprintf(stderr, "gtkshim: no Start button or mode pop-up found\n");
        return FALSE;
    }
    const char *mode = std::getenv("KSV_SHIM_MODE");
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(f.combo));
    GtkTreeIter it;
    int index = 0;
    bool picked = false;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); mode && ok; ok = gtk_tree_model_iter_next(model, &it)) {
        gchar *text = nullptr;
        gtk_tree_model_get(model, &it, 0, &text, -1);
        const bool match = text && !std::strcmp(text, mode);
        g_free(text);
        if (match) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(f.combo), index);
            picked = true;
            break;
        }
        index++;
    }
    std::fprintf(stderr, "gtkshim: mode \"%s\" %s\n", mode ? mode : "", picked ? "picked" : "not offered");
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (const char *shot = std::getenv("KSV_SHIM_SHOT")) {
        // what the X server shows of the window, as the player sees it, once the change has been drawn
        g_usleep(200000);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        GtkWidget *win = gtk_widget_get_toplevel(f.start);
        GdkWindow *gw = gtk_widget_get_window(win);
        GdkPixbuf *pic = gw ? gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw))
                            : nullptr;
        if (!pic || !gdk_pixbuf_save(pic, shot, "png", nullptr, nullptr))
            std::fprintf(stderr, "gtkshim: no picture of the window\n");
        if (pic) g_object_unref(pic);
    }
    gtk_button_clicked(GTK_BUTTON(f.start));
    return FALSE;
}

extern "C" void gtk_main(void)
{
    using mainfn = void (*)(void);
    static mainfn real = (mainfn)dlsym(RTLD_NEXT, "gtk_main");
    static bool armed = false;
    if (!armed) {
        armed = true;
        g_timeout_add(300, drive, nullptr);
    }
    if (real) real();
}

/*
 * Turns off overlay scrolling on a GTK scrolled window; null and other widgets are left alone.
 */
#include <gtk/gtk.h>

#include "platform/scroll_bars.h"

void KeepScrollBarsShown(void* nativeWindow) {
    auto* widget = static_cast<GtkWidget*>(nativeWindow);
    if (widget && GTK_IS_SCROLLED_WINDOW(widget)) {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
    }
}

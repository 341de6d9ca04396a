#include <gtk/gtk.h>

#include "platform/accessible_role.h"

// GTK's own message boxes are alerts; a window of the toolkit's is a frame.
void MarkAsAlert(void* nativeWindow) {
    auto* widget = static_cast<GtkWidget*>(nativeWindow);
    if (!widget) return;
    // Through the object's property, as the accessible names are set.
    if (AtkObject* accessible = gtk_widget_get_accessible(widget)) {
        g_object_set(G_OBJECT(accessible), "accessible-role", ATK_ROLE_ALERT, nullptr);
    }
}

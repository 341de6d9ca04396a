#include <gtk/gtk.h>

#include "platform/accessible_name.h"

void SetAccessibleName(void* nativeWindow, const wxString& name) {
    auto* widget = static_cast<GtkWidget*>(nativeWindow);
    if (!widget) return;
    // Through the object's property rather than ATK's own call, so that the
    // release needs no more of the system than GTK itself.
    if (AtkObject* accessible = gtk_widget_get_accessible(widget)) {
        g_object_set(G_OBJECT(accessible), "accessible-name", name.utf8_str().data(), nullptr);
    }
}

void MarkAsAlert(void* nativeWindow, const wxString& kind) {
    auto* widget = static_cast<GtkWidget*>(nativeWindow);
    if (!widget) return;
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!accessible) return;
    g_object_set(G_OBJECT(accessible), "accessible-role", ATK_ROLE_ALERT, nullptr);
    if (!kind.empty()) {
        g_object_set(G_OBJECT(accessible), "accessible-name", kind.utf8_str().data(), nullptr);
    }
}

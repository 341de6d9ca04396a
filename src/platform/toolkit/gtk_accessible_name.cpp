#include <gtk/gtk.h>

#include "platform/accessible_name.h"

void SetAccessibleName(void* nativeWindow, const wxString& name) {
    auto* widget = static_cast<GtkWidget*>(nativeWindow);
    if (!widget) return;
    if (AtkObject* accessible = gtk_widget_get_accessible(widget)) {
        atk_object_set_name(accessible, name.utf8_str());
    }
}

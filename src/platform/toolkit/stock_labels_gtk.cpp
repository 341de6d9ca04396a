#include <gtk/gtk.h>
#include <wx/translation.h>

#include "platform/toolkit/stock_labels.h"

namespace {
// GTK labels its stock buttons ("_Cancel", "_Yes") through gettext in the
// C library's locale, which stays "C" here, so a wizard in German would
// show an English Cancel. The toolkit's catalogue has the same labels with
// "&" for the mnemonic.
gchar* TranslateStockLabel(const gchar* label, gpointer /*data*/) {
    wxString msgid = wxString::FromUTF8(label);
    msgid.Replace("&", "&&");
    msgid.Replace("_", "&");
    wxString gtkLabel = wxGetTranslation(msgid);
    if (gtkLabel == msgid) return const_cast<gchar*>(label);
    gtkLabel.Replace("_", "__");
    gtkLabel.Replace("&&", "\x01");
    gtkLabel.Replace("&", "_");
    gtkLabel.Replace("\x01", "&");
    // GTK keeps the pointer: intern the text for the life of the process.
    return const_cast<gchar*>(g_intern_string(gtkLabel.utf8_str()));
}
}  // namespace

void FollowTranslationsInStockLabels() {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // GTK sets its own function when it first looks a stock item up; ours
    // must come after.
    GtkStockItem item;
    gtk_stock_lookup(GTK_STOCK_CANCEL, &item);
    gtk_stock_set_translate_func("gtk30", TranslateStockLabel, nullptr, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

bool MessageBoxesNeedLabels() { return true; }

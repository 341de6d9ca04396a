#pragma once

#include <wx/string.h>

// The installer's texts and names, read once from "config.xml" in the working
// folder through ConfigLoader: validated against the grammar the document
// declares, with AppName and ShortcutPath kept inside their folders.
class xmlConfig {
  public:
    // Shows one error box: text and caption. The application installs one
    // that opens a message box; without one, errors go to standard error.
    // Fixed texts come as written in English, for the sink to translate.
    using MessageSink = void (*)(const wxString& text, const wxString& caption);

    // The whole text of the first element named `key` below the root, or
    // empty; of several in different languages (xml:lang), the one in the
    // user's language.
    // The first call loads the file; an unusable file ends the process
    // with status -1 after telling the user.
    static wxString GetValue(wxString key);

    // Destroys the store and shuts the XML library down. A lookup after
    // this builds a new store.
    static void Release();

    static void SetMessageSink(MessageSink sink);

  private:
    xmlConfig();
    ~xmlConfig();
    xmlConfig(const xmlConfig&) = delete;
    xmlConfig& operator=(const xmlConfig&) = delete;

    static xmlConfig* ms_instance;
};

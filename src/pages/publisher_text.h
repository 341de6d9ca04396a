#pragma once

#include <wx/scrolwin.h>
#include <wx/stattext.h>

// A text of the publisher's on a page (WelcomeText, LocationText), wrapped
// to the page's text column: a label alone grows as wide as its longest
// line, and a long text without breaks made the wizard as wide as the
// screen. Taller than the room the page gives it, it scrolls, and only then
// takes a place in the Tab order, so the keys can scroll it.
class PublisherText : public wxScrolledWindow {
  public:
    // The id of the label inside, whose text is the wrapped one.
    PublisherText(wxWindow* parent, int labelId, const wxString& text);

    // At most `height` tall; the rest scrolls.
    void LimitHeight(int height);

  private:
    void Wrap(int width);

    wxString m_text;
    int m_width;
    wxStaticText* m_label;
};

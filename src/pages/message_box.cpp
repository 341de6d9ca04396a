#include "pages/message_box.h"

#include <wx/msgdlg.h>

#include "platform/stock_labels.h"

namespace {
// wxMessageBox's answers from the dialog's button ids; closing the box is
// Cancel.
int AnswerOf(int id) {
    switch (id) {
        case wxID_OK:
            return wxOK;
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        default:
            return wxCANCEL;
    }
}
}  // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
    wxMessageDialog dialog(parent, message, caption, style);
    if (MessageBoxesNeedLabels()) {
        // Stock labels: the toolkit draws them through the translation
        // lookup (FollowTranslationsInStockLabels).
        if (style & wxYES_NO) dialog.SetYesNoLabels(wxID_YES, wxID_NO);
        if (style & wxOK) dialog.SetOKLabel(wxID_OK);
    }
    return AnswerOf(dialog.ShowModal());
}

int ShowChoiceBox(const wxString& message, const wxString& caption, long style, const wxString& yes,
                  const wxString& no, const wxString& cancel, wxWindow* parent) {
    wxMessageDialog dialog(parent, message, caption, style | wxYES_NO | wxCANCEL);
    dialog.SetYesNoCancelLabels(yes, no, cancel);
    return AnswerOf(dialog.ShowModal());
}

/*
 * Shows modal boxes and translates the button that closed them into wxMessageBox's answers. The
 * plain dialog serves for text and buttons alone, RichBox where details or a check box come in. In
 * each case labels and extras are set before ShowModal, and its result goes through AnswerOf.
 */
#include "pages/message_box.h"

#include <wx/msgdlg.h>

#include "pages/rich_box.h"
#include "platform/stock_labels.h"

namespace {
// wxMessageBox's answers from the dialog's button ids; closing the box is
// Cancel.
int AnswerOf(int id) {
    // The dialog's ids and the flags that callers compare with are different constants, so the id
    // cannot be passed on as it is.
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

// The labels of the toolkit's own buttons, for either kind of box.
void LabelStockButtons(wxMessageDialogBase& dialog, long style) {
    // wxYES_NO is two bits, wxYES and wxNO, so either one in the style sets both labels.
    if (MessageBoxesNeedLabels()) {
        // Stock labels: the toolkit draws them through the translation
        // lookup (FollowTranslationsInStockLabels).
        if (style & wxYES_NO) dialog.SetYesNoLabels(wxID_YES, wxID_NO);
        if (style & wxOK) dialog.SetOKLabel(wxID_OK);
    }
}
}  // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
    wxMessageDialog dialog(parent, message, caption, style);
    LabelStockButtons(dialog, style);
    return AnswerOf(dialog.ShowModal());
}

int ShowDetailedBox(const wxString& message, const wxString& details, const wxString& caption,
                    long style, wxWindow* parent) {
    if (details.empty()) return ShowMessageBox(message, caption, style, parent);
    RichBox dialog(parent, message, caption, style);
    LabelStockButtons(dialog, style);
    dialog.ShowDetailedText(details);
    return AnswerOf(dialog.ShowModal());
}

int ShowChoiceBox(const wxString& message, const wxString& caption, long style, const wxString& yes,
                  const wxString& no, const wxString& cancel, wxWindow* parent,
                  const wxString& checkBox, bool* checked) {
    // Without a check box `checked` is left untouched, so the caller's initial value stands.
    if (checkBox.empty()) {
        wxMessageDialog dialog(parent, message, caption, style | wxYES_NO | wxCANCEL);
        // LabelStockButtons is not used for these boxes: it could put the stock words in place of
        // the caller's.
        dialog.SetYesNoCancelLabels(yes, no, cancel);
        return AnswerOf(dialog.ShowModal());
    }
    RichBox dialog(parent, message, caption, style | wxYES_NO | wxCANCEL);
    dialog.SetYesNoCancelLabels(yes, no, cancel);
    dialog.ShowCheckBox(checkBox);
    const int answer = AnswerOf(dialog.ShowModal());
    // Written whatever the answer, Cancel included: whether a tick then counts is up to the
    // caller.
    if (checked) *checked = dialog.IsCheckBoxChecked();
    return answer;
}

/*
 * Brings language tags into one spelling, builds an ordered list of candidates from them and picks
 * the first one on offer. The system's list passes through LanguageCandidates, which normalises
 * each entry with CanonicalLanguage. An empty string means "no language" throughout, and AddOnce
 * drops it.
 */
#include "platform/ui_languages.h"

#include <algorithm>

namespace {
bool IsCLocale(const wxString& tag) {
    // The codeset is cut before comparing, so "C.UTF-8" counts as C too.
    const wxString name = tag.BeforeFirst('.').BeforeFirst('@');
    return name == "C" || name == "POSIX";
}

bool IsAsciiAlpha(const wxString& text) {
    if (text.empty()) return false;
    for (const wxUniChar c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

void AddOnce(std::vector<wxString>& list, const wxString& item) {
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}
}  // namespace

wxString CanonicalLanguage(const wxString& tag) {
    if (IsCLocale(tag)) return wxString();
    // Codeset and modifier say nothing about the language.
    wxString name = tag.BeforeFirst('.').BeforeFirst('@');
    name.Replace("-", "_");
    const wxString language = name.BeforeFirst('_').Lower();
    if (!IsAsciiAlpha(language) || language.length() < 2 || language.length() > 3) {
        return wxString();
    }
    // The region is the first subtag of two letters or three digits; a
    // script (four letters) is passed over.
    wxString rest = name.AfterFirst('_');
    // For "zh_Hant_TW" the first round drops "Hant" and the second returns "zh_TW"; when no part
    // fits, the bare language is the result.
    while (!rest.empty()) {
        const wxString part = rest.BeforeFirst('_');
        rest = rest.AfterFirst('_');
        if ((part.length() == 2 && IsAsciiAlpha(part)) || (part.length() == 3 && part.IsNumber())) {
            return language + "_" + part.Upper();
        }
    }
    return language;
}

std::vector<wxString> LanguageCandidates(const std::vector<wxString>& systemLanguages) {
    std::vector<wxString> candidates;
    for (const wxString& entry : systemLanguages) {
        // gettext stops at a C entry: from there on nothing is translated.
        if (IsCLocale(entry)) break;
        const wxString canonical = CanonicalLanguage(entry);
        AddOnce(candidates, canonical);
        // The bare language follows its first variant at once, so "de_AT", "de_DE" gives "de_AT",
        // "de", "de_DE": plain German comes before the second region.
        AddOnce(candidates, canonical.BeforeFirst('_'));
    }
    return candidates;
}

std::vector<wxString> UiLanguageCandidates() { return LanguageCandidates(SystemUiLanguages()); }

wxString FirstAvailableLanguage(const std::vector<wxString>& candidates,
                                const std::vector<wxString>& available) {
    for (const wxString& candidate : candidates) {
        for (const wxString& offered : available) {
            // Only the offered spelling is normalised here, so candidates must already be
            // canonical: "de-AT" as a candidate would match nothing. The order of the candidates
            // decides, not that of `available`.
            if (CanonicalLanguage(offered) == candidate) return candidate;
        }
    }
    return wxString();
}

#pragma once

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "config/config_bounds.h"
#include "config/config_diagnostic.h"

// Everything ostrel-check found about one medium, in the order it is told.
// Both output forms are written from this alone, so they say the same.
struct CheckReport {
    // Why the wizard would refuse config.xml, when it would.
    enum class ConfigVerdict {
        Usable,
        Missing,          // absent, or not a regular file
        NoGrammar,        // no DTD and no XML Schema declared
        NonLocalGrammar,  // a grammar or entity named by a network location
        Invalid,          // the parser reported errors
        TooLarge,         // past a bound on what config.xml may cost (see configBound)
        ValueRefused,     // AppName or ShortcutPath would escape its folder
    };

    struct Value {
        wxString key;
        bool present = false;  // an element of that name exists
        wxString text;         // exactly as the wizard gets it on a desktop of no listed language
        // What a desktop in one of the listed languages gets instead, where
        // that differs: (language, text), in the languages' order.
        std::vector<std::pair<wxString, wxString>> otherwise;
    };

    struct ValueProblem {
        wxString key;
        wxString text;
        wxString reason;
    };

    // One file of the medium the wizard relies on.
    struct MediumFile {
        enum class State {
            Fine,
            Missing,
            NotRegular,     // a folder, a FIFO, a device
            NotExecutable,  // a program without the permission to run
            NotJpeg,        // present, but the wizard's picture loader refuses it
            NotInstalled,   // present on the medium, but the copy leaves it out
            Absent,         // an optional file the medium does not carry
            NotPng,         // present, but not a PNG that a menu can show
            OutOfShape,     // a larger picture whose proportions are not the picture's
        };
        wxString
            role;  // "installer.jpg", "installer@2x.jpg", "EXEPath", "Uninstall.exe", "icon.png"
        wxString path;  // relative to the medium
        State state = State::Fine;
        wxString detail;
    };

    // A file below the medium that the copy leaves out.
    struct Skipped {
        wxString path;
        wxString reason;
    };

    wxString folder;

    ConfigVerdict config = ConfigVerdict::Usable;
    ConfigBound configBound = ConfigBound::None;  // for TooLarge
    wxString configDetail;  // why the parse itself failed, when the library threw
    // The parser's messages; files inside the medium named relative to it.
    std::vector<ConfigDiagnostic> diagnostics;
    std::vector<ValueProblem> refusedValues;
    // Values the wizard takes, but whose names the file system refuses: the
    // install folder or a menu entry would not be made.
    std::vector<ValueProblem> unusableValues;
    // Empty when config.xml could not be read to its end.
    std::vector<Value> values;

    // A key given in some languages (xml:lang) but not in one that another
    // key is given in: a reader of that language would see this key in
    // another. Keys given in no language at all are the same for everyone.
    struct LanguageGap {
        wxString key;
        wxString language;
    };
    // The languages the medium is written in, in the order they first
    // appear; empty for a medium without xml:lang.
    std::vector<wxString> languages;
    std::vector<LanguageGap> languageGaps;

    std::vector<MediumFile> files;
    std::vector<Skipped> skipped;
    std::uint64_t installedFiles = 0;
    std::uint64_t installedBytes = 0;
    // The space they take once installed (see InstalledSize).
    std::uint64_t installedSize = 0;

    // The medium's list of files (SHA256SUMS) held against the medium.
    struct FileListCheck {
        // A listed file the wizard would not install as listed.
        struct Listed {
            enum class State {
                Differs,       // its content's digest is not the listed one
                Missing,       // not on the medium
                NotInstalled,  // on the medium, but the copy leaves it out
                Unreadable,    // it cannot be read to its end
            };
            wxString path;
            State state = State::Missing;
            wxString detail;
        };
        struct Malformed {
            std::uint64_t line = 0;
            wxString reason;
        };
        bool present = false;
        wxString error;  // why the list itself could not be read
        std::vector<Malformed> malformed;
        std::vector<Listed> problems;
        std::vector<wxString> unlisted;  // installed files the list does not name
        std::uint64_t listed = 0;        // entries read
        std::uint64_t matching = 0;      // listed files installed with the listed content

        bool Fine() const {
            return error.empty() && malformed.empty() && problems.empty() && unlisted.empty();
        }
    };
    FileListCheck fileList;

    bool WizardStarts() const { return config == ConfigVerdict::Usable; }
    // Keys that give the wizard nothing.
    std::vector<wxString> MissingOrEmptyKeys() const;
    // 0 everything fine, 1 config.xml refused, 3 the medium's list of files
    // does not prove the medium, 2 something missing, left out or missing
    // in a language.
    int ExitStatus() const;
};

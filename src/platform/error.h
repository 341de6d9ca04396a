#pragma once

#include <wx/string.h>

// Why something failed, as a value in the spirit of std::error_code: the
// system's own code (errno on POSIX systems, a Win32 code or an HRESULT on
// Windows) or a reason of our own, and what was being done. Cheap to copy
// and made on any thread; it becomes text (ErrorText) only where it is
// shown to the user or recorded. A failure dropped unread is a fault, so the
// compiler says so.
class [[nodiscard]] Error {
  public:
    // What was being done when it failed.
    enum class Operation : unsigned char {
        None,
        Open,        // opening or looking at a file or folder
        Read,        // reading a file of the medium
        List,        // reading a folder's entries
        MakeFolder,  // creating a folder
        Create,      // creating a new file, or its temporary
        Write,       // writing a file's contents
        Place,       // putting a complete file at its name
        Find,        // asking the system where a folder is
        Start,       // starting a program
    };

    // Why, when it is not the system's code.
    enum class Reason : unsigned char {
        None,
        System,           // Code() holds the system's code
        NotRegularFile,   // the source is not, or no longer, an ordinary file
        ChangedSize,      // the source grew or shrank while it was copied
        SameNameWritten,  // a file of this copy already has this name here
        NoMenuFolder,     // the system does not say where its menus are
        Damaged,          // the content read is not what the medium's list says
    };

    Error() = default;
    static Error System(Operation during, long code) { return {Reason::System, during, code}; }
    static Error Own(Operation during, Reason why) { return {why, during, 0}; }

    explicit operator bool() const { return m_why != Reason::None; }
    Reason Why() const { return m_why; }
    Operation During() const { return m_during; }
    // The system's code; 0 for reasons of our own.
    long Code() const { return m_code; }
    // True for a system failure with this code.
    bool Is(long code) const { return m_why == Reason::System && m_code == code; }

    bool operator==(const Error& other) const {
        return m_why == other.m_why && m_during == other.m_during && m_code == other.m_code;
    }
    bool operator!=(const Error& other) const { return !(*this == other); }

  private:
    Error(Reason why, Operation during, long code) : m_code(code), m_why(why), m_during(during) {}

    long m_code = 0;
    Reason m_why = Reason::None;
    Operation m_during = Operation::None;
};

// The reason as the user reads it: the system's own text for its codes,
// ours for the rest; empty for no error. The operation is not part of it.
wxString ErrorText(const Error& error);

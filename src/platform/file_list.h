#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Paths of files relative to one folder, in the file system's own form,
// packed into one buffer: a medium of 100,000 files costs a few megabytes,
// not one string object per file.
class FileList {
  public:
    std::size_t Count() const { return m_ends.size(); }

    // The relative path as the system spells it.
    std::string_view Native(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }

    // The relative path as text, for messages.
    wxString Text(std::size_t i) const;

    void Add(std::string_view native) {
        m_text.append(native);
        m_ends.push_back(m_text.size());
    }

  private:
    std::string m_text;
    std::vector<std::size_t> m_ends;
};

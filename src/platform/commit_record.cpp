/*
 * Turns staged names into one flat text and back. Each entry is three fields, folder, temporary
 * and name, each closed by a null character, and an end mark of three more nulls shows that the
 * record was written whole.
 */
#include "system/commit_record.h"

namespace {
constexpr std::size_t kEnd = 3;
}  // namespace

NativeString CommitRecord(const std::vector<StagedName>& names) {
    NativeString text;
    for (const StagedName& staged : names) {
        for (const NativeString* field : {&staged.folder, &staged.temporary, &staged.name}) {
            text += *field;
            text += NativeString::value_type();
        }
    }
    text.append(kEnd, NativeString::value_type());
    return text;
}

bool ReadCommitRecord(const NativeString& text, std::vector<StagedName>& names) {
    const NativeString end(kEnd, NativeString::value_type());
    if (text.size() < kEnd || text.compare(text.size() - kEnd, kEnd, end) != 0) return false;
    const std::size_t size = text.size() - kEnd;
    std::vector<NativeString> fields;
    for (std::size_t begin = 0; begin < size;) {
        const std::size_t stop = text.find(NativeString::value_type(), begin);
        // A record one null short still ends in three, but then the last field's own null falls in
        // the mark, so it is refused here.
        if (stop >= size) return false;
        fields.push_back(text.substr(begin, stop - begin));
        begin = stop + 1;
    }
    if (fields.size() % 3 != 0) return false;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        // Only the folder may be empty.
        if (fields[i + 1].empty() || fields[i + 2].empty()) return false;
        names.push_back({fields[i], fields[i + 1], fields[i + 2]});
    }
    return true;
}

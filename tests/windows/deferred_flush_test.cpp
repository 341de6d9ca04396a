// The flushes taken off the copy's path: every file is flushed and closed
// by Finish, and a flush the system refuses is reported there.

#include "windows/deferred_flush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class DeferredFlushTest : public testing::Test {
  protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, base), 0u);
        m_folder = std::wstring(base) + L"ostrel-flush-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr));
    }
    void TearDown() override {
        for (const std::wstring& file : m_files) DeleteFileW(file.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    // A new file holding `text`, open with no sharing, as the copy holds it.
    HANDLE Written(const std::string& text, DWORD access = GENERIC_WRITE) {
        const std::wstring path = m_folder + L"\\" + std::to_wstring(m_files.size());
        m_files.push_back(path);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        EXPECT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr));
        if (access == GENERIC_WRITE) return file;
        CloseHandle(file);
        return CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    // True when nothing holds `path` open any more: no sharing is granted.
    static bool Closed(const std::wstring& path) {
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }

    std::wstring m_folder;
    std::vector<std::wstring> m_files;
};
}  // namespace

TEST_F(DeferredFlushTest, EveryFileIsClosedByFinishAndTheObjectServesAgain) {
    DeferredFlush flushes;
    // More than the handles it keeps waiting, so that Add has to wait too.
    for (int i = 0; i < 600; ++i) flushes.Add(Written("file " + std::to_string(i)));
    EXPECT_EQ(flushes.Finish(), 0u);
    for (const std::wstring& path : m_files) EXPECT_TRUE(Closed(path));

    flushes.Add(Written("again"));
    EXPECT_EQ(flushes.Finish(), 0u);
    EXPECT_TRUE(Closed(m_files.back()));
}

TEST_F(DeferredFlushTest, AFlushTheSystemRefusesIsReportedOnce) {
    DeferredFlush flushes;
    flushes.Add(Written("fine"));
    // Open for reading only: the system will not flush it.
    const HANDLE readOnly = Written("refused", GENERIC_READ);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    flushes.Add(readOnly);
    flushes.Add(Written("fine too"));
    EXPECT_EQ(flushes.Finish(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    for (const std::wstring& path : m_files) EXPECT_TRUE(Closed(path));
    EXPECT_EQ(flushes.Finish(), 0u);
}

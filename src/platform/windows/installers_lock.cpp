/*
 * Turns a folder's volume and index into a mutex name, so installers reaching it by different
 * paths meet at one mutex. Enter creates or joins it, EndSweeps gives up ownership, and the
 * destructor does both that and the closing of the handle.
 */
#include "windows/installers_lock.h"

#include <windows.h>

#include <cstdio>

#include "windows/file_identity.h"

InstallersLock::~InstallersLock() {
    EndSweeps();
    if (m_mutex) CloseHandle(m_mutex);
}

bool InstallersLock::Enter(const std::wstring& folder) {
    FolderIdentity identity;
    if (m_mutex || !IdentityOf(folder, identity)) return false;
    wchar_t name[80];
    std::swprintf(name, sizeof name / sizeof *name, L"Local\\ostrel-installers-%016llx-%016llx",
                  static_cast<unsigned long long>(identity.volume),
                  static_cast<unsigned long long>(identity.index));
    m_mutex = CreateMutexW(nullptr, TRUE, name);
    if (!m_mutex) return false;
    // Ownership at creation goes only to the maker, and the last error tells the maker from a
    // latecomer.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        m_owned = true;
        return true;
    }
    // Another installer is there; once it has swept (or was killed while it
    // did), go on beside it.
    const DWORD waited = WaitForSingleObject(m_mutex, INFINITE);
    // An abandoned wait grants ownership too, so both outcomes must release it for the next one
    // waiting.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(m_mutex);
    return false;
}

void InstallersLock::EndSweeps() {
    if (!m_owned) return;
    m_owned = false;
    ReleaseMutex(m_mutex);
}

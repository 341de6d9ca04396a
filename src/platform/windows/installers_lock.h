#pragma once

#include <string>

// Which installers work in one folder. Every installer into it holds a
// mutex of the session named after the folder's identity (not its path,
// which has many spellings); the one that makes the mutex is alone there
// and owns it while it sweeps what killed installers left. Others wait for
// that, then sweep nothing: their temporaries are never touched. The system
// lets go of a killed installer's mutex itself.
class InstallersLock {
  public:
    InstallersLock() = default;
    ~InstallersLock();
    InstallersLock(const InstallersLock&) = delete;
    InstallersLock& operator=(const InstallersLock&) = delete;

    // Joins the installers of `folder` (extended); true when no other one
    // runs: the caller sweeps, then calls EndSweeps from the same thread.
    // A folder whose identity cannot be asked is never swept.
    bool Enter(const std::wstring& folder);
    void EndSweeps();

  private:
    void* m_mutex = nullptr;
    bool m_owned = false;
};

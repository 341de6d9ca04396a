#include "platform/shortcut.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include "windows/wide_paths.h"

namespace {

// Releases a COM interface on every way out.
template <typename Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (m_p) m_p->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return m_p; }
    void** Out() { return reinterpret_cast<void**>(&m_p); }

  private:
    Interface* m_p = nullptr;
};

// The folder that holds `target`, without a trailing separator ("C:\" for a
// file at the root of a drive).
std::wstring FolderOf(const std::wstring& target) {
    const std::size_t slash = target.rfind(L'\\');
    if (slash == std::wstring::npos) return std::wstring();
    if (slash > 0 && target[slash - 1] == L':') return target.substr(0, slash + 1);
    return target.substr(0, slash);
}

Error Failed(HRESULT result) {
    return Error::System(Error::Operation::Create, static_cast<long>(result));
}

}  // namespace

wxString ShortcutExtension() { return ".lnk"; }

// COM is initialised on the calling thread by the framework's start-up.
// The description is the name in the person's language; the link shows
// the program's own icon, as a link may not show a PNG.
Error WriteShortcut(const wxString& target, const wxString& linkPath, const ShortcutLabel& label) {
    ComPtr<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, link.Out());
    if (FAILED(result)) return Failed(result);

    const std::wstring wideTarget = ToWide(target);
    link->SetPath(wideTarget.c_str());
    link->SetWorkingDirectory(FolderOf(wideTarget).c_str());
    link->SetDescription(ToWide(label.name).c_str());

    ComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.Out());
    if (FAILED(result)) return Failed(result);
    result = file->Save(ToWide(linkPath + ShortcutExtension()).c_str(), TRUE);
    if (FAILED(result)) return Error::System(Error::Operation::Place, static_cast<long>(result));
    return {};
}

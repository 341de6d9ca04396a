/*
 * Walks a chain of COM interfaces from the list of shell windows to the shell's application
 * object, then asks that object to start a program. The reachability test and the start each walk
 * the chain afresh, and no state is kept between calls. Each interface and string sits in an owner
 * that frees it on return, so a failing step can simply return its HRESULT. The elevation test
 * stands apart and reads this process's own token.
 */
#include "windows/desktop_shell.h"

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <windows.h>

namespace {

// Releases a COM interface on every way out.
template <typename Interface>
class Held {
  public:
    Held() = default;
    ~Held() {
        if (m_p) m_p->Release();
    }
    // A copy would release the same reference twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Interface* operator->() const { return m_p; }
    Interface* Get() const { return m_p; }
    // The callee overwrites the pointer without releasing an earlier one, so a holder is filled
    // only once.
    Interface** Out() { return &m_p; }
    void** Void() { return reinterpret_cast<void**>(&m_p); }

  private:
    Interface* m_p = nullptr;
};

// A BSTR freed on every way out.
class Bstr {
  public:
    // The length is passed along, so a null character inside the text does not cut it short.
    explicit Bstr(const std::wstring& text)
        : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return m_text; }

  private:
    BSTR m_text;
};

// The shell's automation object of the desktop's own view: the desktop
// window (SWC_DESKTOP) is found in the shell windows' list, its browser's
// active view gives its background's automation object, and that the
// shell's application.
HRESULT DesktopShell(Held<IShellDispatch2>& shell) {
    // The holders release in reverse order on return; `shell` has its own reference from the last
    // QueryInterface and outlives them.
    Held<IShellWindows> windows;
    HRESULT result = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                      IID_IShellWindows, windows.Void());
    if (FAILED(result)) return result;
    VARIANT location;
    VariantInit(&location);
    VARIANT root;
    VariantInit(&root);
    long window = 0;
    Held<IDispatch> desktop;
    result = windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                                   desktop.Out());
    // S_FALSE: no desktop window.
    if (result != S_OK) return FAILED(result) ? result : E_FAIL;
    // A success code alone does not prove a pointer was handed out, and the next call goes through
    // it.
    if (!desktop.Get()) return E_FAIL;
    Held<IServiceProvider> services;
    result = desktop->QueryInterface(IID_IServiceProvider, services.Void());
    if (FAILED(result)) return result;
    Held<IShellBrowser> browser;
    result = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.Void());
    if (FAILED(result)) return result;
    Held<IShellView> view;
    result = browser->QueryActiveShellView(view.Out());
    if (FAILED(result)) return result;
    if (!view.Get()) return E_FAIL;
    Held<IDispatch> background;
    result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.Void());
    if (FAILED(result)) return result;
    Held<IShellFolderViewDual> folderView;
    result = background->QueryInterface(IID_IShellFolderViewDual, folderView.Void());
    if (FAILED(result)) return result;
    Held<IDispatch> application;
    result = folderView->get_Application(application.Out());
    if (FAILED(result)) return result;
    if (!application.Get()) return E_FAIL;
    return application->QueryInterface(IID_IShellDispatch2, shell.Void());
}

}  // namespace

bool RunsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL read =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    // A failed query leaves the zeroed structure, which alone would read as not elevated.
    return !read || elevation.TokenIsElevated != 0;
}

// The object is dropped again at once, so a later start can still fail if the shell ends in
// between.
bool DesktopShellReachable() {
    Held<IShellDispatch2> shell;
    return SUCCEEDED(DesktopShell(shell));
}

long StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder) {
    Held<IShellDispatch2> shell;
    HRESULT result = DesktopShell(shell);
    if (FAILED(result)) return result;
    const Bstr file(program);
    const Bstr where(folder);
    VARIANT arguments;
    VariantInit(&arguments);
    VARIANT directory;
    VariantInit(&directory);
    // The variant only borrows the string that `where` frees; a VariantClear here would free it
    // twice.
    directory.vt = VT_BSTR;
    directory.bstrVal = where.Get();
    // Left empty like `arguments`: the program gets no arguments and the shell picks its default
    // verb.
    VARIANT operation;
    VariantInit(&operation);
    VARIANT show;
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return shell->ShellExecute(file.Get(), arguments, directory, operation, show);
}

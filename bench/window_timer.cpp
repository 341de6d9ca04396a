// Starts a program and measures the time until a top-level window with a
// given title is mapped on the X server, then (after an optional pause)
// ends it with SIGTERM and reports its peak resident memory.
//
//   window_timer --title TITLE [--cwd DIR] [--linger MS] [--timeout S] -- PROGRAM [ARGS...]
//
// Prints "mapped_seconds S" and "maxrss_kib K" on success; exits 1 when the
// program ends or the timeout passes before its window is mapped.
//
// Watching the X server's own map events treats every program alike, and
// reacts at once, where polling a window list would add its own interval.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Windows may vanish between an event and our question about them.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Options {
    std::string title;
    std::string cwd;
    int lingerMs = 0;
    double timeoutSeconds = 60;
    std::vector<char*> argv;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--title") {
            options.title = argv[++i];
        } else if (arg == "--cwd") {
            options.cwd = argv[++i];
        } else if (arg == "--linger") {
            options.lingerMs = std::atoi(argv[++i]);
        } else if (arg == "--timeout") {
            options.timeoutSeconds = std::atof(argv[++i]);
        } else {
            return false;
        }
    }
    for (; i < argc; ++i) options.argv.push_back(argv[i]);
    options.argv.push_back(nullptr);
    return !options.title.empty() && options.argv.size() > 1;
}

class TitleMatcher {
  public:
    TitleMatcher(Display* display, std::string title)
        : m_display(display), m_title(std::move(title)) {
        m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    }

    bool IsNameAtom(Atom atom) const { return atom == m_netWmName || atom == XA_WM_NAME; }

    bool Matches(Window window) const {
        std::string name;
        if (!NetWmName(window, name)) {
            char* legacy = nullptr;
            if (!XFetchName(m_display, window, &legacy) || !legacy) return false;
            name = legacy;
            XFree(legacy);
        }
        return name == m_title;
    }

    bool IsShown(Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

  private:
    bool NetWmName(Window window, std::string& name) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, m_netWmName, 0, 4096, False, m_utf8, &type,
                               &format, &count, &after, &data) != Success)
            return false;
        bool found = data && type == m_utf8 && format == 8;
        if (found) name.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        return found;
    }

    Display* m_display;
    std::string m_title;
    Atom m_netWmName;
    Atom m_utf8;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: window_timer --title TITLE [--cwd DIR] [--linger MS] "
                     "[--timeout S] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_timer: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    TitleMatcher matcher(display, options.title);

    double start = Now();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
        execvp(options.argv[0], options.argv.data());
        _exit(127);
    }

    double mapped = -1;
    bool exited = false;
    int status = 0;
    rusage usage{};
    while (mapped < 0 && !exited) {
        while (mapped < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                // A title set after mapping arrives as a property change.
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            } else if (event.type == MapNotify) {
                if (matcher.Matches(event.xmap.window)) mapped = Now();
            } else if (event.type == PropertyNotify && matcher.IsNameAtom(event.xproperty.atom)) {
                Window window = event.xproperty.window;
                if (matcher.IsShown(window) && matcher.Matches(window)) mapped = Now();
            }
        }
        if (mapped >= 0) break;
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            exited = true;
            break;
        }
        if (Now() - start > options.timeoutSeconds) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
    }

    if (mapped >= 0 && options.lingerMs > 0)
        usleep(static_cast<useconds_t>(options.lingerMs) * 1000);
    if (!exited) {
        kill(pid, SIGTERM);
        wait4(pid, &status, 0, &usage);
    }
    XCloseDisplay(display);

    if (mapped < 0) {
        std::fprintf(stderr, "window_timer: no window titled \"%s\" (%s)\n", options.title.c_str(),
                     exited ? "program ended" : "timed out");
        return 1;
    }
    std::printf("mapped_seconds %.6f\nmaxrss_kib %ld\n", mapped - start, usage.ru_maxrss);
    return 0;
}

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "freedesktop/launched_entry.h"
#include "platform/taskbar_progress.h"

// The launcher-entry signal, Unity's, which other docks and task managers
// read too: a signal on the session bus naming the application by its
// desktop id, with the properties to show on its icon. Nothing is owned on
// the bus and no one answers, so sending never waits for anybody.
namespace {
constexpr const char kInterface[] = "com.canonical.Unity.LauncherEntry";
constexpr const char kPath[] = "/com/canonical/unity/launcherentry/ostrel";

// The session's bus: the address the session names, else the user's bus
// socket where the system keeps one; never GIO's own search, which ends in
// starting a bus of its own where there is none.
std::string SessionBusAddress() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named && *named) return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return {};
    gchar* escaped = g_dbus_address_escape_value(socket.c_str());
    std::string address = std::string("unix:path=") + escaped;
    g_free(escaped);
    return address;
}

struct Shown {
    bool visible = false;
    int percent = 0;
    bool urgent = false;
    bool operator==(const Shown& other) const {
        return visible == other.visible && percent == other.percent && urgent == other.urgent;
    }
};

// What the launcher shows of this process, one for the process. The bus
// is reached once, without waiting (its callback comes through the GUI's
// main loop, which the progress dialog keeps turning); what was asked
// meanwhile is sent when it is there. A signal is sent only when what it
// shows changes: a whole percent, the state, the end.
class LauncherEntry {
  public:
    static LauncherEntry& Get() {
        // Kept to the end of the process: the bus's callback refers to it.
        static auto* entry = new LauncherEntry;
        return *entry;
    }

    void Show(const Shown& wanted) {
        if (m_uri.empty()) return;
        m_wanted = wanted;
        if (!m_connecting && !m_connection) Connect();
        Send();
    }

  private:
    LauncherEntry() {
        const std::string id = LaunchedDesktopId();
        if (!id.empty() && g_utf8_validate(id.c_str(), -1, nullptr)) {
            m_uri = "application://" + id;
        }
    }

    void Connect() {
        const std::string address = SessionBusAddress();
        if (address.empty()) {
            m_uri.clear();
            return;
        }
        m_connecting = true;
        g_dbus_connection_new_for_address(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, OnConnected, this);
    }

    static void OnConnected(GObject*, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<LauncherEntry*>(data);
        self->m_connecting = false;
        self->m_connection = g_dbus_connection_new_for_address_finish(result, nullptr);
        // No bus after all: nothing more is tried.
        if (!self->m_connection) self->m_uri.clear();
        self->Send();
    }

    void Send() {
        if (!m_connection || m_uri.empty() || m_wanted == m_sent) return;
        // The icon was never told to show anything: nothing to take back.
        if (!m_wanted.visible && !m_sent.visible) return;
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "progress",
                              g_variant_new_double(m_wanted.percent / 100.0));
        g_variant_builder_add(&properties, "{sv}", "progress-visible",
                              g_variant_new_boolean(m_wanted.visible));
        g_variant_builder_add(&properties, "{sv}", "urgent",
                              g_variant_new_boolean(m_wanted.urgent));
        g_dbus_connection_emit_signal(m_connection, nullptr, kPath, kInterface, "Update",
                                      g_variant_new("(sa{sv})", m_uri.c_str(), &properties),
                                      nullptr);
        m_sent = m_wanted;
        // The end is written out at once: the process may end soon after.
        if (!m_wanted.visible) g_dbus_connection_flush(m_connection, nullptr, nullptr, nullptr);
    }

    std::string m_uri;
    GDBusConnection* m_connection = nullptr;
    bool m_connecting = false;
    Shown m_wanted;
    Shown m_sent;
};
}  // namespace

struct TaskbarProgress::Impl {
    Shown shown{true, 0, false};
};

TaskbarProgress::TaskbarProgress(void* /*nativeWindow*/) : m_impl(std::make_unique<Impl>()) {
    LauncherEntry::Get().Show(m_impl->shown);
}

TaskbarProgress::~TaskbarProgress() { LauncherEntry::Get().Show(Shown{}); }

void TaskbarProgress::SetValue(std::uint64_t done, std::uint64_t total) {
    const double fraction =
        total == 0 ? 0.0 : static_cast<double>(done < total ? done : total) / total;
    m_impl->shown.percent = static_cast<int>(fraction * 100);
    LauncherEntry::Get().Show(m_impl->shown);
}

void TaskbarProgress::SetState(State state) {
    m_impl->shown.urgent = state != State::Normal;
    LauncherEntry::Get().Show(m_impl->shown);
}

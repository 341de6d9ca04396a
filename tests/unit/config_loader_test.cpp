#include "config/config_loader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/xml_library.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(OSTREL_TEST_DATA) / "config";

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// A fresh folder to put a config.xml and its grammars in.
class Folder {
  public:
    Folder() {
        std::string name = (fs::temp_directory_path() / "ostrel-loader-XXXXXX").string();
        m_path = mkdtemp(name.data());
    }
    ~Folder() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(m_path / name, std::ios::binary) << text;
    }
    void CopyFixture(const std::string& fixture, const std::string& as = "config.xml") const {
        fs::copy_file(kData / fixture, m_path / as);
    }

  private:
    fs::path m_path;
};

struct Loaded {
    ConfigLoader::Outcome outcome;
    std::vector<ConfigDiagnostic> diagnostics;
};

Loaded Load(ConfigLoader& loader, const fs::path& config) {
    Loaded result{};
    result.outcome =
        loader.Load(wxString::FromUTF8(config.string()),
                    [&](const ConfigDiagnostic& d) { result.diagnostics.push_back(d); });
    return result;
}

std::string Describe(const std::vector<ConfigDiagnostic>& diagnostics) {
    std::string text;
    for (const ConfigDiagnostic& d : diagnostics) {
        text += Utf8(d.file) + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) +
                ": " + SeverityName(d.severity) + ": " + Utf8(d.message) + "\n";
    }
    return text;
}

// A TCP port on the loopback that takes connections (the kernel completes
// the handshake) and never answers: what a grammar server on a network
// that drops packets looks like. Anything that fetches from it hangs.
class SilentServer {
  public:
    SilentServer() {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_socket, 8) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback";
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    std::string Url(const std::string& file) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file;
    }
    bool WasContacted() const {
        const int peer = accept(m_socket, nullptr, nullptr);
        if (peer < 0) return false;
        close(peer);
        return true;
    }

  private:
    int m_socket = -1;
    int m_port = 0;
};

// `depth` nested elements, the innermost holding `inner`.
std::string Nested(int depth, const std::string& inner) {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n]>\n";
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text + "\n";
}

// 100,000 characters referenced 20,000 times: 2 GB of text from 160 kB.
std::string Blowup() {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ENTITY q \"" +
                       std::string(100000, 'x') + "\">\n]>\n<a>";
    for (int i = 0; i < 20000; ++i) text += "&q;";
    return text + "</a>\n";
}

}  // namespace

TEST(ConfigLoader, OutcomesTellTheKindsOfFailureApart) {
    XmlLibrary library;
    using O = ConfigLoader::Outcome;
    const struct {
        const char* fixture;  // "" for no config.xml at all
        O outcome;
    } cases[] = {
        {"internal_dtd.xml", O::Loaded},   {"schema.xml", O::Loaded},
        {"external_dtd.xml", O::Loaded},   {"warnings_only.xml", O::Loaded},
        {"no_grammar.xml", O::NoGrammar},  {"breaks_grammar.xml", O::Invalid},
        {"breaks_schema.xml", O::Invalid}, {"not_well_formed.xml", O::Invalid},
        {"", O::NotARegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.fixture ? c.fixture : "missing config.xml");
        Folder folder;
        if (*c.fixture) folder.CopyFixture(c.fixture);
        folder.CopyFixture("setup.dtd", "setup.dtd");
        folder.CopyFixture("setup.xsd", "setup.xsd");
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        // Every failure comes with at least one line that says where.
        if (c.outcome != O::Loaded && c.outcome != O::NoGrammar) {
            EXPECT_FALSE(result.diagnostics.empty());
        }
    }
}

TEST(ConfigLoader, DiagnosticsNameTheFileLineAndColumnOfTheFault) {
    XmlLibrary library;
    Folder folder;
    folder.CopyFixture("warnings_only.xml");
    ConfigLoader loader;
    Loaded result = Load(loader, folder / "config.xml");
    ASSERT_EQ(result.outcome, ConfigLoader::Outcome::Loaded);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::Warning);
    EXPECT_EQ(result.diagnostics[0].line, 9u) << Describe(result.diagnostics);

    folder.CopyFixture("breaks_grammar.xml", "grammar.xml");
    result = Load(loader, folder / "grammar.xml");
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::Error);
    EXPECT_EQ(Utf8(result.diagnostics[0].file), (folder / "grammar.xml").string());
    EXPECT_EQ(result.diagnostics[0].line, 10u) << Describe(result.diagnostics);
    EXPECT_GT(result.diagnostics[0].column, 0u);
    EXPECT_FALSE(result.diagnostics[0].message.empty());

    // A fault inside an external grammar is placed in that grammar.
    folder.CopyFixture("fault_in_external_dtd.xml", "external.xml");
    folder.CopyFixture("faulty.dtd", "faulty.dtd");
    result = Load(loader, folder / "external.xml");
    EXPECT_EQ(result.outcome, ConfigLoader::Outcome::Invalid);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::FatalError);
    EXPECT_EQ(Utf8(result.diagnostics[0].file), (folder / "faulty.dtd").string());
    EXPECT_EQ(result.diagnostics[0].line, 2u) << Describe(result.diagnostics);
}

// The value is the element's whole text; a single text node is unchanged.
TEST(ConfigLoader, ValueIsTheWholeTextOfTheElement) {
    XmlLibrary library;
    Folder folder;
    folder.CopyFixture("text_content.xml");
    ConfigLoader loader;
    ASSERT_EQ(Load(loader, folder / "config.xml").outcome, ConfigLoader::Outcome::Loaded);
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"LicenseText", "\nYou may use <this> & that."},
        {"Commented", "A  B"},
        {"Entity", "A and company B"},
        {"Cdata", "ABC"},
        {"Plain", "  one text node\n"},
        {"Absent", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Utf8(loader.Value(c.key)), c.value);
    }
}

// Nothing is fetched from the network: the location is refused at once,
// before any connection, and said so.
TEST(ConfigLoader, GrammarsAndEntitiesOnTheNetworkAreRefusedWithoutAConnection) {
    XmlLibrary library;
    SilentServer server;
    const std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM \"" +
                            server.Url("setup.dtd") + "\">\n<Setup/>\n";
    const std::string schema =
        "<?xml version=\"1.0\"?>\n<Setup "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "  xsi:noNamespaceSchemaLocation=\"" +
        server.Url("setup.xsd") + "\"/>\n";
    const std::string entity =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup [\n"
        "<!ELEMENT Setup (#PCDATA)>\n<!ENTITY remote SYSTEM \"" +
        server.Url("text") + "\">\n]>\n<Setup>&remote;</Setup>\n";
    const std::string ftp =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM "
        "\"ftp://127.0.0.1/setup.dtd\">\n<Setup/>\n";
    const std::string otherHost =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM "
        "\"file://192.0.2.1/setup.dtd\">\n<Setup/>\n";
    const struct {
        const char* name;
        const std::string& text;
        std::uint64_t line;
    } cases[] = {
        {"DOCTYPE", dtd, 2},
        {"schema location", schema, 3},
        {"external entity", entity, 6},
        {"other protocol", ftp, 2},
        {"file URL of another host", otherHost, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.Write("config.xml", c.text);
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, ConfigLoader::Outcome::NotLocal) << Describe(result.diagnostics);
        ASSERT_EQ(result.diagnostics.size(), 1u) << Describe(result.diagnostics);
        EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::FatalError);
        EXPECT_EQ(result.diagnostics[0].line, c.line);
        EXPECT_NE(Utf8(result.diagnostics[0].message).find("must be local files"),
                  std::string::npos);
        EXPECT_FALSE(server.WasContacted());
    }
}

// A local grammar named by a file URL, or by a path with characters a URL
// would escape, still loads.
TEST(ConfigLoader, LocalGrammarLocationsInEveryFormLoad) {
    XmlLibrary library;
    Folder folder;
    fs::create_directories(folder / "my grammars");
    fs::copy_file(kData / "setup.dtd", folder / "my grammars" / "setup 100%.dtd");
    const std::string fileUrl = "file://" + (folder / "my%20grammars/setup%20100%25.dtd").string();
    const std::string body = "<Setup><Caption>c</Caption><AppName>a</AppName></Setup>\n";
    for (const std::string& location : {std::string("my grammars/setup 100%.dtd"), fileUrl,
                                        (folder / "my grammars/setup 100%.dtd").string()}) {
        SCOPED_TRACE(location);
        folder.Write("config.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM \"" + location +
                                       "\">\n" + body);
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, ConfigLoader::Outcome::Loaded) << Describe(result.diagnostics);
    }
}

// A FIFO would block the parse for ever; an entity bomb would grow without
// bound. Both end the load at once.
TEST(ConfigLoader, FilesThatWouldHangOrGrowWithoutBoundAreRefused) {
    XmlLibrary library;
    using O = ConfigLoader::Outcome;
    const struct {
        const char* name;
        const char* fixture;
        const char* fifo;  // made beside config.xml, or ""
        O outcome;
    } cases[] = {
        {"config.xml is a FIFO", "", "config.xml", O::NotARegularFile},
        {"config.xml is a folder", "", "", O::NotARegularFile},
        {"an external entity is a FIFO", "entity_from_fifo.xml", "pipe", O::NotARegularFile},
        {"entity expansion bomb", "entity_bomb.xml", "", O::Invalid},
        {"elements nested 100,000 deep", "", "", O::Invalid},
        {"a large entity referenced many times", "", "", O::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (*c.fixture) folder.CopyFixture(c.fixture);
        if (*c.fifo) {
            ASSERT_EQ(mkfifo((folder / c.fifo).c_str(), 0644), 0);
        }
        if (c.outcome == O::Invalid && !*c.fixture) {
            folder.Write("config.xml", c.name[0] == 'e' ? Nested(100000, "") : Blowup());
        }
        if (!*c.fixture && !*c.fifo && c.outcome != O::Invalid) {
            fs::create_directory(folder / "config.xml");
        }
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        ASSERT_FALSE(result.diagnostics.empty());
        EXPECT_EQ(result.diagnostics.back().severity, ConfigDiagnostic::Severity::FatalError);
    }
}

// The bound on nesting counts open elements only: many empty ones side by
// side are fine, one level past the bound is not.
TEST(ConfigLoader, NestingBoundCountsOpenElements) {
    XmlLibrary library;
    std::string siblings;
    for (int i = 0; i < 5000; ++i) siblings += "<a/>";
    const struct {
        const char* name;
        std::string text;
        ConfigLoader::Outcome outcome;
    } cases[] = {
        {"5000 empty siblings", Nested(2, siblings), ConfigLoader::Outcome::Loaded},
        {"1000 levels", Nested(1000, ""), ConfigLoader::Outcome::Loaded},
        {"1001 levels", Nested(1001, ""), ConfigLoader::Outcome::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.Write("config.xml", c.text);
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
    }
}

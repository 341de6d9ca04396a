/*
 * Checks that a load ends promptly with the right outcome when config.xml or something it refers
 * to is remote, endless or huge, and that local grammars still load. Each case writes or copies
 * its input into a fresh or shared temporary folder, runs a ConfigLoader and compares the outcome
 * and the diagnostics; the last test also asks the loader which bound was broken. An XmlLibrary is
 * made first in each test, so it outlives the loaders.
 */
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
#include "config_fixtures.h"

using namespace config_test;

namespace {

// A TCP port on the loopback that takes connections (the kernel completes
// the handshake) and never answers: what a grammar server on a network
// that drops packets looks like. Anything that fetches from it hangs.
class SilentServer {
  public:
    SilentServer() {
        // Non-blocking, so that accept in WasContacted returns at once when nobody has connected.
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        // The port stays 0 from the zeroed address, which lets the kernel pick a free one;
        // getsockname below reads back which.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: a socket must be bound before it listens, and its port is known only
        // after bind. The first failure skips the rest and is reported, but the constructor still
        // completes.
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
    // Takes one waiting connection off the queue, so a second call reports only a further one. The
    // kernel queues a connection without help from this process, so one made during an earlier
    // load is still found here.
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

// 100,000 characters referenced 20,000 times: 2 GB of text from 160 kB.
std::string Blowup() {
    // A single flat entity: each reference is 3 characters and expands to 100,000, so 20,000 of
    // them reach the bound on text without any nesting of entities or elements.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ENTITY q \"" +
                       std::string(100000, 'x') + "\">\n]>\n<a>";
    for (int i = 0; i < 20000; ++i) text += "&q;";
    return text + "</a>\n";
}

}  // namespace

// Nothing is fetched from the network: the location is refused at once,
// before any connection, and said so.
TEST(ConfigLoader, GrammarsAndEntitiesOnTheNetworkAreRefusedWithoutAConnection) {
    XmlLibrary library;
    SilentServer server;
    const std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM \"" +
                            server.Url("setup.dtd") + "\">\n<Setup/>\n";
    // The location stands on the third line, inside the root's start tag, and that is the line the
    // diagnostic must give.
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
    // A file URL that names another host is not a local file, so the scheme alone does not decide.
    const std::string otherHost =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup SYSTEM "
        "\"file://192.0.2.1/setup.dtd\">\n<Setup/>\n";
    const struct {
        const char* name;
        // Refers to the strings above, which live as long as the table.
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
        const Loaded result = LoadText(c.text);
        EXPECT_EQ(result.outcome, ConfigLoader::Outcome::NotLocal) << Describe(result.diagnostics);
        // Exactly one diagnostic: the refusal must not be followed by further errors. The
        // assertion also guards the index 0 used below.
        ASSERT_EQ(result.diagnostics.size(), 1u) << Describe(result.diagnostics);
        EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::FatalError);
        EXPECT_EQ(result.diagnostics[0].line, c.line);
        EXPECT_NE(Utf8(result.diagnostics[0].message).find("must be local files"),
                  std::string::npos);
        // Asked after each load, so a connection is blamed on the case that made it. The last two
        // locations do not name this server's port; for them the outcome and the diagnostic
        // decide.
        EXPECT_FALSE(server.WasContacted());
    }
}

// A local grammar named by a file URL, or by a path with characters a URL
// would escape, still loads.
TEST(ConfigLoader, LocalGrammarLocationsInEveryFormLoad) {
    XmlLibrary library;
    Folder folder;
    fs::create_directories(folder / "my grammars");
    // The name holds a space and a percent sign that begins no valid escape, so unescaping a plain
    // path would be wrong.
    fs::copy_file(kData / "setup.dtd", folder / "my grammars" / "setup 100%.dtd");
    // In the URL form %20 stands for the space and %25 for the percent sign. The folder's absolute
    // path begins with a slash, which gives the URL its empty host.
    const std::string fileUrl = "file://" + (folder / "my%20grammars/setup%20100%25.dtd").string();
    const std::string body = "<Setup><Caption>c</Caption><AppName>a</AppName></Setup>\n";
    // The first location is relative and is found beside config.xml, not in the working folder of
    // the test.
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
    // An empty fixture and an empty fifo leave the input to the loop: a generated text where
    // TooLarge is expected, otherwise a folder named config.xml.
    const struct {
        const char* name;
        const char* fixture;
        const char* fifo;  // made beside config.xml, or ""
        O outcome;
        ConfigBound bound;
    } cases[] = {
        {"config.xml is a FIFO", "", "config.xml", O::NotARegularFile, ConfigBound::None},
        {"config.xml is a folder", "", "", O::NotARegularFile, ConfigBound::None},
        {"an external entity is a FIFO", "entity_from_fifo.xml", "pipe", O::NotARegularFile,
         ConfigBound::None},
        {"entity expansion bomb", "entity_bomb.xml", "", O::TooLarge,
         ConfigBound::EntityExpansions},
        {"elements nested 100,000 deep", "", "", O::TooLarge, ConfigBound::Depth},
        {"a large entity referenced many times", "", "", O::TooLarge, ConfigBound::Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (*c.fixture) folder.CopyFixture(c.fixture);
        if (*c.fifo) {
            // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would
            // not return.
            ASSERT_EQ(mkfifo((folder / c.fifo).c_str(), 0644), 0);
        }
        if (c.outcome == O::TooLarge && !*c.fixture) {
            // The first letter of the case's name picks the text: "elements nested" gives the deep
            // nesting, "a large entity" the blowup. The expansion bomb also begins with e but has
            // a fixture and does not get here.
            folder.Write("config.xml", c.name[0] == 'e' ? Nested(100000, "") : Blowup());
        }
        if (!*c.fixture && !*c.fifo && c.outcome != O::TooLarge) {
            fs::create_directory(folder / "config.xml");
        }
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        // Refusals of a FIFO or a folder must leave the bound at None; only TooLarge names one.
        EXPECT_EQ(loader.Broken(), c.bound);
        ASSERT_FALSE(result.diagnostics.empty());
        // Other diagnostics may come before it, but the fatal one is last.
        EXPECT_EQ(result.diagnostics.back().severity, ConfigDiagnostic::Severity::FatalError);
    }
}

/*
 * Checks how a server text is split into host and port, judged as the name of one server, and
 * joined again. Splitting and joining belong together: a joined text has to split into the same
 * port, which is why IPv6 literals need brackets. The server check is stricter than the split,
 * which accepts an empty text as valid. Port 0 means throughout that no port was given.
 */
#include "foundation/CHostPort.h"

#include <gtest/gtest.h>

namespace {

// When valid is false, host repeats the whole text and port is 0, so a bad port is not quietly
// dropped from what was typed.
struct HostPortCase {
    const char* text;
    const char* host;
    quint16 port;
    bool valid;
    const char* why;
};

// Several colons without brackets make the whole text a host, so the 25 in fe80::1:25 is not taken
// as a port. The range is checked before the value is narrowed to 16 bits: 70000 would otherwise
// turn into 70000 - 65536 = 4464.
const HostPortCase kCases[] = {
    {"host", "host", 0, true, "no port: the protocol's own"},
    {"host:995", "host", 995, true, "a port written after the host"},
    {"  mail.example.com:110 ", "mail.example.com", 110, true, "blanks around the text"},
    {"::1", "::1", 0, true, "a bare IPv6 literal carries no port"},
    {"fe80::1:25", "fe80::1:25", 0, true, "a bare IPv6 literal ending in digits"},
    {"[::1]", "[::1]", 0, true, "a bracketed literal without a port"},
    {"[::1]:993", "[::1]", 993, true, "a bracketed literal with a port"},
    {"[fe80::1%eth0]:143", "[fe80::1%eth0]", 143, true, "a scoped literal keeps its zone"},
    {"h:", "h", 0, true, "an empty port"},
    {"h:0", "h", 0, true, "port 0 stands for the protocol's own"},
    {"h:65535", "h", 65535, true, "the highest port"},
    {"h:70000", "h:70000", 0, false, "a port above 65535 never wraps to another"},
    {"host:99999999999", "host:99999999999", 0, false, "a port too long to read"},
    {"h:+25", "h:+25", 0, false, "a sign is no digit"},
    {"h:2x", "h:2x", 0, false, "letters after the port"},
    {"[::1", "[::1", 0, false, "an unclosed bracket"},
    {"[::1]993", "[::1]993", 0, false, "text after the bracket without a colon"},
    {"host995", "host995", 0, true, "digits without a colon belong to the host"},
    {"", "", 0, true, "no text"},
};

TEST(HostPort, Split)
{
    for (const HostPortCase& c : kCases) {
        const THostPort split = SplitHostPort(QString::fromUtf8(c.text));
        EXPECT_EQ(split.Host, QString::fromUtf8(c.host)) << c.why;
        EXPECT_EQ(split.Port, c.port) << c.why;
        EXPECT_EQ(split.Valid, c.valid) << c.why;
    }
}

TEST(HostPort, ServerTextNamesOneServer)
{
    // Two servers written without a gap leave 48215127.0.0.1:2541 after the first colon, which is
    // no port, so the text is refused. Brackets are accepted round an IPv6 literal only, not round
    // a name.
    const struct {
        const char* text;
        bool server;
        const char* why;
    } cases[] = {
        {"mail.example.org", true, "a host name"},
        {"mail.example.org:587", true, "a host name and its port"},
        {"localhost", true, "one label"},
        {"smtp-out_2.example.org.", true, "hyphen, underscore and the root's dot"},
        {"127.0.0.1:2541", true, "an IPv4 address and a port"},
        {"::1", true, "a bare IPv6 literal"},
        {"[fe80::1%eth0]:143", true, "a bracketed, scoped literal and a port"},
        {"münchen.example", true, "a name in letters of another script"},
        {"127.0.0.1:48215127.0.0.1:2541", false, "two servers run together"},
        {"127.0.0.1:18810127.0.0.1:18810", false, "the same server twice"},
        {"127.0.0.1:119:119", false, "a port after a port"},
        {"mail.example.org:70000", false, "a port above 65535"},
        {"mail example.org", false, "a blank inside the name"},
        {"mail..example.org", false, "an empty label"},
        {"-mail.example.org", false, "a label starting with a hyphen"},
        {"http://mail.example.org", false, "an address, not a server"},
        {"[::1", false, "an unclosed bracket"},
        {"[mail.example.org]", false, "brackets round a name"},
        {"", false, "no server"},
        {":25", false, "a port without a server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerText(QString::fromUtf8(c.text)), c.server) << c.why;
}

TEST(HostPort, JoinReadsBackTheSame)
{
    // A bare IPv6 literal gets brackets only when a port follows. Without them ::1:993 would read
    // back as a literal with no port. Brackets already there are not doubled, blanks round the
    // host are dropped, and port 0 is left out.
    const struct {
        const char* host;
        quint16 port;
        const char* joined;
    } cases[] = {
        {"host", 995, "host:995"},
        {"host", 0, "host"},
        {"::1", 993, "[::1]:993"},
        {"[::1]", 993, "[::1]:993"},
        {"::1", 0, "::1"},
        {" host ", 25, "host:25"},
        {"", 465, ":465"},
    };
    for (const auto& c : cases) {
        const QString joined = JoinHostPort(QString::fromUtf8(c.host), c.port);
        EXPECT_EQ(joined, QString::fromUtf8(c.joined)) << c.host;
        // An empty host is left out of the reading back. For the others only the port is compared,
        // since the host may return with brackets or without its blanks.
        if (*c.host) {
            EXPECT_EQ(SplitHostPort(joined).Port, c.port) << c.joined;
        }
    }
}

} // namespace

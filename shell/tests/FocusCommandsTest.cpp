/*
 * Covers three functions: ExpandFocusCommand completes a typed keyword in place and returns its
 * number, ProcessFocusCommand runs the text through a set of host callbacks, and FocusWebAddress
 * completes or refuses an address. RecordingHost supplies those callbacks and notes calls as text,
 * so the tests compare strings and nothing is really opened or launched.
 */
#include "shell/CFocusCommands.h"

#include <gtest/gtest.h>

struct ExpandCase {
    const char* typed;
    int command;
    const char* after;
};

TEST(FocusCommands, OneLetterOrWordCompletesItsKeyword)
{
    // Two keywords may share a number: "r" gives run and "s" gives script, both 4. A leading slash
    // is removed, an argument stays, and typed capitals survive, so "ABOUT" is not rewritten.
    const ExpandCase kCases[] = {
        {"ab", 0, "about"},       {"con", 0, "contact"}, {"f", 1, "folder"},  {"h", 5, "help"},
        {"e", 2, "execute"},      {"u", 3, "url"},       {"/o Sent", 1, "o Sent"},
        {"/", -1, ""},            {"x", -1, "x"},        {"/about", 0, "about"},
        {"ABOUT", 0, "ABOUT"},    {"r", 4, "run"},       {"s", 4, "script"},
    };
    for (const auto& c : kCases) {
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(ExpandFocusCommand(text), c.command) << c.typed;
        // For -1 only the number is checked; the text left behind by "/" or "x" is not compared.
        if (c.command >= 0) {
            EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.typed;
        }
    }
}

namespace {

struct RecordingHost {
    QStringList Calls;
    QStringList Mailboxes{QStringLiteral("Sent"), QStringLiteral("System.tavosys")};
    QStringList Contacts{QStringLiteral("ann")};
    bool HasSelection = false;

    TFocusCommandHost Host()
    {
        // The callbacks capture this, so the returned host must not be used after its
        // RecordingHost is gone.
        TFocusCommandHost host;
        host.ShowContact = [this](const QString& t) {
            // Noted before the lookup, which is why "about" without a name fails yet still leaves
            // "contact " in the list.
            Calls << QStringLiteral("contact ") + t;
            return Contacts.contains(t);
        };
        host.OpenMailbox = [this](const QString& n) {
            // A refused name leaves no line, so for "open System" the first recorded call is the
            // one that succeeded, with System.tavosys.
            if (!Mailboxes.contains(n))
                return false;
            Calls << QStringLiteral("open ") + n;
            return true;
        };
        host.Launch = [this](const QString& t) { Calls << QStringLiteral("launch ") + t; };
        host.OpenWeb = [this](const QString& a) { Calls << QStringLiteral("web ") + a; };
        host.RunScript = [this](const QString& s) { Calls << QStringLiteral("run ") + s; };
        host.ShowQuickTip = [this] { Calls << QStringLiteral("tip"); };
        return host;
    }
};

} // namespace

TEST(FocusCommands, ProcessRunsTheCommandWithItsArgument)
{
    struct Case {
        const char* text;
        bool ran;
        const char* call;
    };
    const Case kCases[] = {
        {"o Sent", true, "open Sent"},
        {"open System", true, "open System.tavosys"},
        {"folder Nowhere", false, ""},
        {"about ann", true, "contact ann"},
        {"about", false, "contact "},
        {"web example.org", true, "web http://example.org"},
        {"url https://example.org/a b", true, "web https://example.org/a b"},
        {"web file:///etc/passwd", false, ""},
        {"web javascript:alert(1)", false, ""},
        {"launch $(touch x)", true, "launch $(touch x)"},
        {"run x", true, "run x"},
        {"help", true, "tip"},
        {"", false, ""},
        {"zzz", false, ""},
    };
    for (const auto& c : kCases) {
        RecordingHost recording;
        EXPECT_EQ(ProcessFocusCommand(QString::fromUtf8(c.text), recording.Host()), c.ran) << c.text;
        // value(0) yields an empty string when nothing was called, which matches the "" of the
        // refused cases.
        const QString call = recording.Calls.value(0);
        EXPECT_EQ(call, QString::fromUtf8(c.call)) << c.text;
    }
}

TEST(FocusCommands, WebAddressOnlyWithPlainSchemes)
{
    EXPECT_EQ(FocusWebAddress("example.org"), "http://example.org");
    EXPECT_EQ(FocusWebAddress("ftp://host/file"), "ftp://host/file");
    EXPECT_EQ(FocusWebAddress("news://host/group"), "news://host/group");
    EXPECT_EQ(FocusWebAddress("file:///etc/passwd"), "");
    EXPECT_EQ(FocusWebAddress("javascript://x"), "");
    EXPECT_EQ(FocusWebAddress("sftp://host"), "");
}

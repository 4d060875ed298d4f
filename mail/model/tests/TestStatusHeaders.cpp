// Status letters of a parsed message, and the names of system folders.
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CSystemFolderNames.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

namespace {

using Op = void (*)(TmsMessage*);

// One row of the table: the header lines to start from, the operation to run, and the exact list
// expected. Lists are compared in order, so a row also pins where the rewritten Status field ends
// up.
struct StatusCase {
    QByteArrayList before;
    Op op;
    QByteArrayList after;
    const char* why;
};

} // namespace

// Field name and letters match in either case: "status: dgL" yields the delete, download and leave
// flags. A null message reads as not deleted, and setting the flag on it must simply return.
TEST(StatusHeaders, Tests)
{
    TmsMessage m;
    m.Headers = {"Subject: x", "Status: RO"};
    EXPECT_FALSE(HasUnreadFlag(&m));
    m.Headers = {"status: dgL"};
    EXPECT_TRUE(HasDeleteFlag(&m));
    EXPECT_TRUE(HasDownloadFlag(&m));
    EXPECT_TRUE(HasLeaveFlag(&m));
    EXPECT_FALSE(HasDeleteFlag(nullptr));
    SetDeleteFlag(nullptr);
}

TEST(StatusHeaders, Changes)
{
    // A changed Status field is taken out and appended last. With "Status: U" and "Status: R", the
    // new value grows from the first field: SetDeleteFlag drops both and leaves "UD", while
    // SetDownloadFlag drops one, so "R" survives ahead of "UG".
    const StatusCase cases[] = {
        {{"Status: RO", "Subject: x"}, MarkStatusUnread, {"Subject: x", "Status: OU"}, "R removed, U added"},
        {{"Status: RO", "Subject: x"}, MarkStatusRead, {"Subject: x", "Status: RO"}, "kept, moved to the end"},
        {{"Status: uR"}, MarkStatusRead, {"Status: R"}, "lower-case u removed"},
        {{"Subject: x"}, SetDeleteFlag, {"Subject: x", "Status: D"}, "no Status field"},
        {{"Subject: x"}, ClearDeleteFlag, {"Subject: x"}, "nothing to clear"},
        {{"Status: dgL", "To: a"}, ClearServerFlags, {"To: a", "Status: "}, "emptied value kept"},
        {{"Status: l"}, SetLeaveFlag, {"Status: l"}, "lower case counts as present"},
        {{"Status: U", "Status: R"}, SetDeleteFlag, {"Status: UD"}, "up to two fields removed"},
        {{"Status: U", "Status: R"}, SetDownloadFlag, {"Status: R", "Status: UG"}, "one field removed"},
        {{"Status: UdD"}, ClearDeleteFlag, {"Status: U"}, "every d in either case"},
        {{"X-Tavo-Score: 5", "A: b", "X-Tavo-Score: 6", "X-Tavo-Score: 7"}, RemoveJunkScoreHeader,
         {"A: b", "X-Tavo-Score: 7"}, "the first two score fields"},
    };
    for (const StatusCase& c : cases) {
        TmsMessage m;
        m.Headers = c.before;
        c.op(&m);
        EXPECT_EQ(m.Headers, c.after) << c.why;
    }
}

TEST(SystemFolderNames, BothWays)
{
    // Not reversible means the display form has lost something: "<Search>" no longer tells that
    // the suffix was in upper case.
    struct Case { const char* file; const char* display; bool reversible; };
    const Case cases[] = {
        {"System.tavosys", "<System>", true},
        {"Accounts.tavosys\\Sub.tavosys", "<Accounts>\\<Sub>", true},
        {"Accounts.tavosys/Sub.tavosys", "<Accounts>/<Sub>", true},
        {"Search.TAVOSYS", "<Search>", false},
        {"In\\Lists", "In\\Lists", true},
        {"A\\B\\C.tavosys", "A\\<B\\C>", true},
    };
    for (const Case& c : cases) {
        QString path = c.file;
        // Both functions rewrite the string in place, so the encoder is fed the decoder's own
        // output.
        DecodeSystemFolderName(path);
        EXPECT_EQ(path, c.display) << c.file;
        EncodeSystemFolderName(path);
        if (c.reversible) {
            EXPECT_EQ(path, c.file) << c.file;
        }
    }
}

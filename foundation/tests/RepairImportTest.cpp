/*
 * Runs RepairImportedMessage over a table of imported messages and compares the complete list of
 * lines afterwards. The cases cover a missing date, attachment notes in the body and a multipart
 * header whose parts are gone, and also messages that must come through unchanged.
 */
#include "foundation/CRepairImport.h"

#include <gtest/gtest.h>

namespace {

// Headers and body are one list, divided by the first empty line, so the position of blank lines
// matters in both fields.
struct RepairCase {
    QByteArrayList before;
    QByteArrayList after;
    const char* why;
};

TEST(RepairImportedMessage, Cases)
{
    // A missing Date is made from the separator line and goes right below it, without a zone
    // because the source has none. Attachment notes move to the end of the headers without quotes,
    // and the blank lines around them stay in the body. A multipart type is replaced only if no
    // boundary line is in the body; its folded lines must go too, or they would continue the new
    // header. The body's start then decides between text/html and text/plain.
    const RepairCase cases[] = {
        {{}, {}, "empty list"},
        {{"From ann@example.org Tue Mar  5 09:15:00 2002", "", ""},
         {"From ann@example.org Tue Mar  5 09:15:00 2002", "", ""},
         "separator line and blanks only"},
        {{"From ann@example.org Tue Mar  5 09:15:00 2002", "From: ann@example.org", "Subject: s", "", "body"},
         {"From ann@example.org Tue Mar  5 09:15:00 2002", "Date: Tue, 5 Mar 2002 09:15:00", "From: ann@example.org",
          "Subject: s", "", "body"},
         "asctime date with two blanks before a one-digit day"},
        {{"From ann@example.org Tue Mar  5 09:15:00 2002", "DATE: Mon, 4 Mar 2002 10:00:00 +0000", "", "body"},
         {"From ann@example.org Tue Mar  5 09:15:00 2002", "DATE: Mon, 4 Mar 2002 10:00:00 +0000", "", "body"},
         "a Date header is kept"},
        {{"Subject: s", "", "text", "attachment converted: \"C:\\My Files\\a.doc\"", "", "Attachment Converted: b.pdf", ""},
         {"Subject: s", "X-Tavo-Attachment: C:\\My Files\\a.doc", "X-Tavo-Attachment: b.pdf", "", "text", "", ""},
         "two converted lines, the first with a quoted path"},
        {{"Subject: s", "Content-Type: multipart/mixed;", "\tboundary=\"XYZ\"", "", "--XYZ", "Content-Type: text/plain", "",
          "part", "--XYZ--"},
         {"Subject: s", "Content-Type: multipart/mixed;", "\tboundary=\"XYZ\"", "", "--XYZ", "Content-Type: text/plain", "",
          "part", "--XYZ--"},
         "closing boundary present"},
        {{"Subject: s", "Content-Type: multipart/mixed;", "\tboundary=\"XYZ\"; charset=x", "", "--XYZ", "part", "epilogue"},
         {"Subject: s", "Content-Type: multipart/mixed;", "\tboundary=\"XYZ\"; charset=x", "", "--XYZ", "part", "epilogue"},
         "parts present, text after them"},
        {{"Subject: s", "Content-Type: multipart/mixed;", "\tboundary=\"XYZ\"", "", "the parts were stripped", "bye"},
         {"Subject: s", "Content-Type: text/plain", "", "the parts were stripped", "bye"},
         "no boundary line: text/plain, fold removed"},
        {{"Content-Type: multipart/alternative;", " boundary=b1;", " type=x", "", "<HTML><body>", "hi</body></html>"},
         {"Content-Type: text/html", "", "<HTML><body>", "hi</body></html>"},
         "HTML at the start, two fold lines removed"},
    };
    for (const auto& c : cases) {
        QByteArrayList lines = c.before;
        // The repair works in place, so it gets a copy and the table keeps its input.
        RepairImportedMessage(lines);
        EXPECT_EQ(lines, c.after) << c.why;
    }
}

} // namespace

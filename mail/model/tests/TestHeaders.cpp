// Header lines, structured values and the small readers of the message library.
#include "PeerTools.h"

#include "foundation/CRandom.h"
#include "mail/model/CmsAddress.h"
#include "mail/model/CmsHeaders.h"

#include <QMimeDatabase>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Each element is one physical line, and a line that begins with a blank or tab continues the
// field above it. Status stands last because SetAndDelete looks for the changed field with last().
TmsHeaders SampleHeaders()
{
    return {
        "Received: from a.example by b.example;",
        "\tTue, 3 Jan 2006 10:00:00 +0100",
        "Subject: =?iso-8859-1?q?Caf=E9?=",
        "Subject : not this one",
        "Content-Type: text/plain; name=\"=?iso-8859-1?q?Caf=E9?=\"",
        "To: \"Doe, John\" <john@example.com>,",
        " jane@example.com",
        "X-Tavo-Attachment: /a/one.txt",
        "X-Tavo-Attachment: /a/two.txt",
        "\t/a/three.txt",
        "Status: R",
    };
}

TEST(HeaderFields, GetHeaderField)
{
    const TmsHeaders h = SampleHeaders();
    struct Case { const char* name; const char* value; const char* why; };
    const Case cases[] = {
        {"subject", "Caf\u00e9", "any case, word decoded from Latin-1"},
        {"Subject:", "Caf\u00e9", "name given with its colon"},
        {"Received", "from a.example by b.example;\tTue, 3 Jan 2006 10:00:00 +0100",
         "unfolding takes out the line break alone: the folded tab stays"},
        {"Content-Type", "text/plain; name=\"=?iso-8859-1?q?Caf=E9?=\"", "Content-Type comes back undecoded"},
        {"To", "\"Doe, John\" <john@example.com>, jane@example.com", "folded address list"},
        {"Subj", "", "a prefix of a name is no match"},
        {"X-Missing", "", "absent field"},
        {"", "", "empty name"},
    };
    // The expected texts keep details that are easily lost: the tab of the folded Received line,
    // the quotes in To, and the encoded word in Content-Type, which stays as it is while the one
    // in Subject is decoded.
    for (const auto& c : cases)
        EXPECT_EQ(GetHeaderField(h, QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.why;
    EXPECT_EQ(GetHeaderField(TmsHeaders {"Subject : x"}, "Subject"), QString()) << "blank before the colon";
    EXPECT_EQ(GetHeaderField(TmsHeaders {}, "Subject"), QString());
}

// The index answers as the scans do, for names it keys and names it hands
// back to the scan (a colon inside, non-ASCII, blanks around, only a colon),
// and again when asked a second time, in any spelling of a name.
TEST(HeaderFields, IndexAnswersAsTheScans)
{
    TmsHeaders h = SampleHeaders();
    // The odd lines try the comparison of names. The last one needs its length of 24 given, since
    // a QByteArray made from a plain C string would end at the NUL after "Sta".
    h << "x-uidl: 17" << "X-UIDL: 18" << "Content-Disposition: attachment; filename=\"=?utf-8?q?a?=\""
      << "Caf\xc3\xa9: bytes" << "a:b: inner colon" << ": no name" << "no colon at all" << "Cc:" << "cc: x@y.z"
      << "Subjectx: longer name" << "X{: only a letter folds" << "STATUS-extra: longer name"
      << "Sub\xc9ject: a Latin-1 capital in a name" << QByteArray("Sta\0tus: a NUL in a name", 24);
    // Some names differ from a header name by one bit and must not match: [ and { are 20 hex apart
    // like the two cases of a letter, C9 without its top bit is the letter I, and a NUL with the
    // 20 bit set is a blank. Hence "X[", "Subiject" and "Sta tus".
    const char* names[] = {"subject", "SUBJECT:", " Subject ", "Received", "Content-Type", "to", "Subj", "X-Missing",
                           "", ":", "  ", "x-uidl", "X-Tavo-Attachment", "content-disposition", "Caf\u00e9",
                           "a:b", "a", "no colon at all", "Status", "CC", "Subject::", "CONTENT-TYPE",
                           "X-UIDL:", "Content-Disposition", "Subjectx", "X[", "x{", "status-EXTRA", "Status-Extra-More",
                           "Sub\u00e9ject", "Subiject", "Sta", "Sta tus"};
    // Names about the key's length: 79 characters are keyed, 80 go to the scan.
    h << QByteArray(79, 'L') + ": keyed" << QByteArray(80, 'M') + ": scanned";
    // With the colon some names are one character longer: 78 letters and a colon make 79
    // characters, 79 and a colon make 80. Both sides of the limit are asked in both spellings.
    QList<QByteArray> asked(std::begin(names), std::end(names));
    asked << QByteArray(79, 'L') << QByteArray(79, 'L') + ':' << QByteArray(78, 'L') + ':' << QByteArray(80, 'M')
          << QByteArray(80, 'M') + ':' << QByteArray(81, 'M');
    // The second list is empty, so an index without any line must also give the scan's answers for
    // every name.
    for (const TmsHeaders& lines : {h, TmsHeaders {}}) {
        const TmsHeaderIndex index(lines);
        for (const QByteArray& raw : asked) {
            const QString name = QString::fromUtf8(raw);
            EXPECT_EQ(index.Field(name), GetHeaderField(lines, name)) << raw.constData();
            for (bool split : {false, true}) {
                // The old entry is there to be thrown away: the scan fills a list that starts
                // empty, so the two agree only if the index clears the list it is handed.
                QStringList fromIndex = {"stale"};
                QStringList fromScan;
                index.FieldValues(name, fromIndex, split);
                GetHeaderFieldValues(lines, name, fromScan, split);
                EXPECT_EQ(fromIndex, fromScan) << raw.constData() << (split ? " split" : "");
            }
        }
    }
}

TEST(HeaderFields, LongValuesAreDecodedWhole)
{
    // The encoded word is 312 bytes long, with 10 before and 2 after the 300 letters, so a decoder
    // working in pieces of 255 would lose the end mark.
    QByteArray word = "=?utf-8?q?" + QByteArray(300, 'a') + "?=";
    EXPECT_EQ(GetHeaderField(TmsHeaders {"Subject: " + word}, "Subject"), QString(300, QLatin1Char('a')));
}

TEST(HeaderFields, GetHeaderFieldValues)
{
    const TmsHeaders h = SampleHeaders();
    QStringList list {"stale"};
    // Split at commas, the folded To field gives two entries. The comma in "Doe, John" stands
    // inside quotes and does not divide.
    GetHeaderFieldValues(h, "To", list, true);
    EXPECT_EQ(list, QStringList({"\"Doe, John\" <john@example.com>", "jane@example.com"}));

    GetHeaderFieldValues(h, "X-Tavo-Attachment", list, false);
    EXPECT_EQ(list, QStringList({"/a/one.txt", "/a/two.txt", "/a/three.txt"})) << "each physical line an entry";

    // With splitting on, the folded line belongs to its field again, tab included, so the two
    // fields give two entries where the call above gave three.
    GetHeaderFieldValues(h, "X-Tavo-Attachment", list, true);
    EXPECT_EQ(list, QStringList({"/a/one.txt", "/a/two.txt\t/a/three.txt"})) << "repeated fields all contribute";

    GetHeaderFieldValues(TmsHeaders {"To: a@x,, b@x,"}, "To", list, true);
    EXPECT_EQ(list, QStringList({"a@x", "", "b@x"})) << "an empty last piece is dropped";
}

TEST(HeaderFields, SetAndDelete)
{
    TmsHeaders h = SampleHeaders();
    // The value begins with a blank of its own because an existing field keeps just its text up to
    // the colon, here "Status:", and the value is put right behind it. A new field, as below, gets
    // the blank after its colon added.
    SetHeaderField(h, "status", " U");
    EXPECT_EQ(h.last(), QByteArray("Status: U")) << "text up to the colon kept, value follows directly";
    // CR and LF each become a blank, hence the two blanks in the result. Left in, they would turn
    // the rest of the value into a Bcc field.
    SetHeaderField(h, "X-Account", QString::fromUtf8("Büro\r\nBcc: evil@x"));
    EXPECT_EQ(h.last(), QByteArray("X-Account: B\xc3\xbcro  Bcc: evil@x")) << "no line break can start a new field";

    DeleteHeaderField(h, "X-Tavo-Attachment");
    QStringList list;
    GetHeaderFieldValues(h, "X-Tavo-Attachment", list, false);
    EXPECT_EQ(list, QStringList({"/a/two.txt", "/a/three.txt"})) << "only the first field goes";
    DeleteHeaderField(h, "X-Tavo-Attachment");
    EXPECT_FALSE(h.join('\n').contains("three")) << "continuation lines go with their field";

    TmsHeaders empty;
    SetHeaderField(empty, "Subject", "x");
    EXPECT_EQ(empty, (TmsHeaders{"Subject: x"})) << "a headerless message takes the field";
}

TEST(HeaderValues, GetHeaderParam)
{
    struct Case { const char* param; const char* value; const char* result; const char* why; };
    // The name is searched for as text and not as a whole word, so "name" is found inside
    // "filename" when that comes first. Blanks around the equals sign and after the value do not
    // count.
    const Case cases[] = {
        {"boundary", "multipart/mixed; boundary=\"a;b=c\"", "a;b=c", "quoted boundary keeps its semicolon"},
        {"boundary", "multipart/mixed; boundary=a;b=c", "a", "unquoted ends at the semicolon"},
        {"charset", "text/plain; CHARSET = iso-8859-2 ;", "iso-8859-2", "case, blanks around ="},
        {"name", "attachment; filename=\"f.txt\"; name=\"n.txt\"", "f.txt", "name hits filename first"},
        {"name", "application/pdf; name=doc.pdf", "doc.pdf", "last parameter"},
        {"boundary", "text/plain", "", "absent"},
        {"name", "x; name=\"open", "open", "unterminated quote"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHeaderParam(c.param, c.value), QString::fromUtf8(c.result)) << c.why;
}

TEST(HeaderValues, Tokens)
{
    EXPECT_EQ(GetFirstToken(" text/html; charset=x"), QString("text/html"));
    EXPECT_EQ(GetFirstToken("text/plain"), QString("text/plain"));
    EXPECT_EQ(UnquoteText("  \"\"name\"  "), QString("name"));
    // Words are numbered from 0 and a run of blanks separates like a single one. The last argument
    // tells whether the word ends at the next blank or takes the rest of the line.
    EXPECT_EQ(GetNthWord("+OK  2   320", 1, true), QString("2"));
    EXPECT_EQ(GetNthWord("+OK 2 320 more", 1, false), QString("2 320 more"));
    EXPECT_EQ(GetNthWord("+OK", 1, true), QString());
    EXPECT_EQ(GetNthWordAsInt("+OK 2 320", 2), 320);
    // -1 stands for both a word that is no number and a word that is not there, so callers cannot
    // tell the two apart.
    EXPECT_EQ(GetNthWordAsInt("+OK x", 1), -1);
    EXPECT_EQ(GetNthWordAsInt("+OK", 3), -1);
    EXPECT_EQ(AppendBackslash("/tmp/a"), QString("/tmp/a/"));
    EXPECT_EQ(AppendBackslash("/tmp/a/"), QString("/tmp/a/"));
    // An empty path stays empty; with a slash added it would name the root directory.
    EXPECT_EQ(AppendBackslash(""), QString());
}

TEST(HeaderValues, ParseMailAddress)
{
    struct Case { const char* text; const char* name; const char* address; };
    // A quote that is never closed does not swallow the address: the part in angle brackets is
    // still found, and the stray double quote becomes a single one in the name. A missing closing
    // bracket ends the address at the end of the text.
    const Case cases[] = {
        {"\"Doe, John\" <john@example.com>", "Doe, John", "john@example.com"},
        {"John Doe <john@example.com>", "John Doe", "john@example.com"},
        {"<john@example.com>", "", "john@example.com"},
        {"john@example.com (John Doe)", "John Doe", "john@example.com"},
        {"john@example.com", "", "john@example.com"},
        {"\"Unclosed <john@example.com>", "'Unclosed", "john@example.com"},
        {"Name <open@example.com", "Name", "open@example.com"},
    };
    for (const auto& c : cases) {
        TmsMailAddress a;
        ParseMailAddress(c.text, a);
        EXPECT_EQ(a.Name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(a.Address, QString::fromUtf8(c.address)) << c.text;
    }
}

TEST(HeaderValues, MakeBoundaryNeverHoldsNine)
{
    // A fixed seed gives the same 2000 boundaries in each run, so the check below that each digit
    // occurs does not depend on luck.
    SorlaRandom::RandSeed() = 12345;
    QSet<QChar> seen;
    for (int i = 0; i < 2000; ++i) {
        QString b = MakeBoundary();
        ASSERT_EQ(b.size(), 22);
        ASSERT_EQ(b.mid(8, 6), QString("-TAVO-"));
        // A boundary is 8 digits, the 6 characters of -TAVO- and 8 digits again, 22 in all;
        // left(8) and mid(14) pick the digits on either side.
        for (QChar c : QString(b.left(8) + b.mid(14))) {
            ASSERT_TRUE(c >= QLatin1Char('0') && c <= QLatin1Char('8')) << b.toStdString();
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 9) << "every digit 0-8 occurs";
}

TEST(HeaderValues, MimeTypes)
{
    EXPECT_EQ(GetMimeTypeForFile("/x/readme.txt"), QString("text/plain"));
    EXPECT_EQ(GetMimeTypeForFile("photo.JPG"), QString("image/jpeg"));
    EXPECT_EQ(GetMimeTypeForFile("noext"), QString("application/octet-stream"));
    EXPECT_EQ(GetMimeTypeForFile("x.unknownext123"), QString("application/octet-stream"));
    EXPECT_EQ(DefaultExtensionForType("IMAGE/JPEG"), QString(".jpg"));
    EXPECT_EQ(DefaultExtensionForType("audio/wav"), QString(".wav"));
    EXPECT_EQ(DefaultExtensionForType("application/pdf"), QString(".txt"));
}

// The table answers as the database does for every extension it knows, in
// either case, asked twice, and for names the extension alone does not decide.
TEST(HeaderValues, MimeTypesAgreeWithTheDatabase)
{
    const QMimeDatabase db;
    // MatchExtension goes by the name alone, so the files need not exist. A name the database does
    // not know gets application/octet-stream, the same answer GetMimeTypeForFile must give.
    auto fromDatabase = [&db](const QString& name) {
        const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    };
    // These names need more than a look at the last extension: patterns for a whole name,
    // extensions of two parts, a.C and a.c where case may decide, and names with a final dot or
    // none.
    QStringList names = {"Makefile.am", "makefile.in", "README.txt", "readme.md", "a.tar.gz", "b.TAR.GZ", "x.1",
                         "y.9", "notes~", "a.C", "a.c", "a.anim1", "core", "noext", ".hidden", "trailing.",
                         "dir/a.pdf", "dir\\a.pdf", "a.b.pdf", "CMakeLists.txt", "meson.build", "x,v", "123.vdr",
                         "photo.JPG", "photo.jpg", "x.unknownext123", "lib.so.1"};
    for (const QMimeType& type : db.allMimeTypes()) {
        for (const QString& pattern : type.globPatterns()) {
            // Patterns of other shapes give no extension to put behind a made-up name, so they are
            // left to the fixed names above.
            if (!pattern.startsWith(QLatin1String("*.")))
                continue;
            const QString extension = pattern.mid(2);
            // One extension is asked for four times under different names, so an answer kept from
            // the first lookup is compared too.
            names << "file." + extension << "FILE." + extension.toUpper() << "Other." + extension
                  << "x." + extension;
        }
    }
    for (const QString& name : names)
        EXPECT_EQ(GetMimeTypeForFile(name).toStdString(), fromDatabase(name).toStdString()) << name.toStdString();
}

} // namespace

/*
 * Maps the atoms of server answers to small integer codes. A static table feeds a hash that is
 * built on first use and keyed by upper-cased name. ClassifyIMAPAtom first checks the forms that
 * carry data inside the atom, "AUTH=" and "BODY[", and leaves the rest to the plain lookup.
 */
#include "mail/transport/IMAPKeywords.h"

#include <QHash>

namespace {

struct TKeyword {
    const char* Name;
    int Code;
};

// The codes are a contract: other code, such as the MIME mappings in IMAPMessage.cpp, compares
// them as bare numbers, so a row must keep its code. No row has 0, which means unknown, or 5 and
// 51, which ClassifyIMAPAtom assigns itself.
const TKeyword kKeywords[] = {
    {"OK", 1}, {"NO", 2}, {"BAD", 3}, {"Bye", 4}, {"Append", 6}, {"Authenticate", 7}, {"7bit", 8},
    {"8bit", 9}, {"Binary", 10}, {"Base64", 11}, {"Quoted-Printable", 12}, {"NIL", 13},
    {"Capability", 14}, {"Login", 15}, {"Logout", 16}, {"Noop", 17}, {"Check", 18}, {"Close", 19},
    {"Expunge", 20}, {"Copy", 21}, {"Create", 22}, {"Jan", 23}, {"Feb", 24}, {"Mar", 25},
    {"Apr", 26}, {"May", 27}, {"Jun", 28}, {"Jul", 29}, {"Aug", 30}, {"Sep", 31}, {"Oct", 32},
    {"Nov", 33}, {"Dec", 34}, {"Delete", 35}, {"Examine", 36}, {"Fetch", 37}, {"Full", 38},
    {"Fast", 39}, {"All", 40}, {"Envelope", 41}, {"Flags", 42}, {"InternalDate", 43},
    {"Rfc822", 44}, {"Rfc822.Header", 45}, {"Rfc822.Size", 46}, {"Rfc822.Text", 47}, {"Body", 48},
    {"BodyStructure", 49}, {"BodyPeek", 50}, {"UID", 52}, {"\\Answered", 53}, {"\\Flagged", 54},
    {"\\Deleted", 55}, {"\\Seen", 56}, {"\\Draft", 57}, {"List", 58}, {"LSub", 59}, {"Inbox", 60},
    {"Mailbox", 61}, {"Search", 62}, {"Status", 63}, {"\\Marked", 64}, {"\\Noinferiors", 65},
    {"\\Noselect", 66}, {"\\Unmarked", 67}, {"Message", 68}, {"Application", 69}, {"Audio", 70},
    {"Image", 71}, {"Video", 72}, {"Rename", 73}, {"Preauth", 74}, {"Alert", 75}, {"Parse", 76},
    {"PermanentFlags", 77}, {"Read-Only", 78}, {"Read-Write", 79}, {"TryCreate", 80},
    {"UIDValidity", 81}, {"Unseen", 82}, {"Select", 83}, {"Messages", 84}, {"Recent", 85},
    {"UIDNext", 86}, {"Store", 87}, {"Exists", 88}, {"IMAP4", 89}, {"IMAP4rev1", 90},
    {"Parallel", 92}, {"Plain", 93}, {"Rich", 94}, {"Html", 95}, {"Partial", 96}, {"Mixed", 97},
    {"Digest", 98}, {"Octet-stream", 99}, {"Alternative", 100}, {"Basic", 101}, {"Mpeg", 102},
    {"Gif", 103}, {"Jpeg", 104}, {"Text", 105}, {"Multipart", 106}, {"Charset", 107}, {"Name", 108},
    {"FileName", 109}, {"XUUE", 110}, {"XBinhex", 111}, {"HighestModSeq", 112}, {"NoModSeq", 113},
};

const QHash<QByteArray, int>& KeywordTable()
{
    static const QHash<QByteArray, int> table = [] {
        QHash<QByteArray, int> built;
        // Keys are stored in upper case, so a lookup must convert its atom the same way.
        for (const auto& keyword : kKeywords)
            built.insert(QByteArray(keyword.Name).toUpper(), keyword.Code);
        return built;
    }();
    return table;
}

} // namespace

int IMAPKeywordCode(const QByteArray& atom)
{
    return KeywordTable().value(atom.toUpper(), 0);
}

TIMAPAtom ClassifyIMAPAtom(const QByteArray& atom)
{
    TIMAPAtom result;
    const QByteArray upper = atom.toUpper();
    if (upper.startsWith("AUTH=")) {
        result.Code = 5;
        // Cut from the original atom, so the mechanism name keeps the server's spelling.
        result.Text = atom.mid(5);
        return result;
    }
    if (upper.startsWith("BODY[")) {
        const int close = atom.indexOf(']', 5);
        // Without a closing bracket, the rest of the atom counts as the section.
        const int sectionEnd = close < 0 ? atom.size() : close;
        result.Code = 51;
        result.Text = upper.mid(5, sectionEnd - 5);
        if (result.Text == "0")
            result.Text = "HEADER";
        // A partial needs "<" right after "]" and ">" at the very end. "BODY[1]<2048>" has its
        // bracket at 6 and size 13, so four characters from 8 are taken: 2048. A length after a
        // dot is cut off.
        if (close >= 0 && atom.endsWith('>') && atom.indexOf('<', close) == close + 1) {
            result.Code = 50;
            QByteArray digits = atom.mid(close + 2, atom.size() - close - 3);
            result.PartialStart = digits.left(digits.indexOf('.') < 0 ? digits.size() : digits.indexOf('.')).toInt();
        }
        return result;
    }
    result.Code = IMAPKeywordCode(atom);
    result.Text = result.Code == 13 ? QByteArray() : atom;
    return result;
}

/*
 * Maps keyword text to its fixed number and back. One array holds the names, and its positions are
 * the numbers; a hash built from it on first use serves the lookups by text. A lookup trims and
 * lowers the word on the stack, then asks the hash, and a word that is not found yields a number
 * for which the reverse mapping gives an empty string.
 */
#include "automation/CScriptKeywords.h"

#include "automation/CScriptText.h"
#include "foundation/CAsciiWords.h"

#include <QHash>

namespace {

// A name's position is its number, so these must stay in step with TScriptKeyword: "wait" stands
// at 137, "if" at 143 and "exit" at 148. Inserting or moving a name shifts the ones after it and
// breaks the dispatch.
const char* const kKeywords[kKeywordCount] = {
    "set", "external", "importsettings", "suggestusage", "importvar", "exportvar", "inputbox", "dialogbox",
    "embed", "createmessage", "openmessage", "savemessage", "savemessagetofile", "editmessage", "deletemessage",
    "encryptmessage", "markmessage", "tagmessage", "untagmessage", "commandtag", "compressmailbox", "sendmessage",
    "printmessage", "printplainbody", "printhtmlbody", "checkmailforaccount", "setheader", "addheader",
    "readheader", "readallheaders", "deleteheader", "addto", "addcc", "addbcc", "clearto", "clearcc", "clearbcc",
    "readto", "readcc", "readbcc", "openbody", "savebody", "clearbody", "appendbody", "appendsignature",
    "assignbody", "assignstyledbody", "readbody", "readrawbody", "quotebody", "unquotebody", "replacenbsp",
    "extractname", "extractemail", "readcsv", "writecsv", "readattached", "readaccount", "readfullname",
    "reademail", "readpopserver", "readpoplogin", "readpassword", "readsmtp", "readsignature", "readaccounttag",
    "setaccount", "setfullname", "setemail", "setpopserver", "setpoplogin", "setpassword", "setsmtp",
    "setsignature", "setaccounttag", "setencryptionpassword", "addaddress", "addrawaddress", "getrawaddress",
    "getaddressfield", "isaddresspresent", "removeaddress", "creategroup", "deletegroup", "addtogroup",
    "removefromgroup", "grouplist", "addstrings", "addintegers", "inc", "dec", "multiply", "divide",
    "subintegers", "substrings", "sin", "cos", "tan", "and", "or", "xor", "not", "lowercase", "uppercase", "trim",
    "trimlines", "insertstring", "insertline", "stringpos", "charcount", "linepos", "linecount", "getline",
    "deleteline", "locateline", "chopstring", "char", "inttochar", "chartoint", "isnumber", "isboolean", "random",
    "replacecvt", "getdate", "gettime", "subdays", "execute", "executeandwait", "messagebox", "beep", "playsound",
    "deletefile", "fileexists", "dirlist", "filesize", "attachfile", "deleteattached", "wait", "refreshmailboxes",
    "appendtofile", "copytoclipboard", "pastefromclipboard", "help", "if", "goto", "call", "callexternal",
    "return", "exit",
};

const QHash<QByteArray, int>& KeywordNumbers()
{
    // Filled once, on the first call; later calls share the same table, which is not changed
    // again.
    static const QHash<QByteArray, int> numbers = [] {
        QHash<QByteArray, int> table;
        for (int k = 0; k < kKeywordCount; ++k)
            table.insert(QByteArray(kKeywords[k]), k);
        return table;
    }();
    return numbers;
}

} // namespace

const char* KeywordName(int number)
{
    // The range check also covers kNoKeyword, which equals kKeywordCount and would index one past
    // the end.
    return number >= 0 && number < kKeywordCount ? kKeywords[number] : "";
}

int GetKeyword(QByteArrayView word)
{
    // Lowered into a buffer of the longest keyword's size: no allocation per statement.
    constexpr qsizetype kLongest = 21; // "setencryptionpassword"

    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && ScriptText::IsBlank(word[first]))
        ++first;
    while (last > first && ScriptText::IsBlank(word[last - 1]))
        --last;
    // This must come before the copy below, as it keeps the loop inside the buffer. A longer word
    // cannot be a keyword, so nothing is lost; a longer keyword added to the table needs a larger
    // kLongest.
    if (last - first > kLongest)
        return kNoKeyword;
    char lowered[kLongest];
    for (qsizetype i = first; i < last; ++i)
        lowered[i - first] = LowerAscii(word[i]);
    // The key borrows the stack buffer without copying it, which is enough for a lookup but must
    // not be stored. "  Goto " has first 2 and last 6, so the key is "goto" and the result 144; a
    // blank word gives an empty key and kNoKeyword.
    return KeywordNumbers().value(QByteArray::fromRawData(lowered, last - first), kNoKeyword);
}

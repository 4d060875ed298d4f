/*
 * Checks the keys an edit field treats specially (auto text on a space, deleting a word, selecting
 * everything) and the command links that carry a token. Typed builds a key press with two fixed
 * shortcuts and At builds an edit state without a selection; HandleShortcutKey takes both and
 * returns the new state and whether the key was swallowed. The tables then compare text, caret and
 * that flag. The link tests depend on CommandLinkToken giving one unchanging value, since
 * MakeCommandLink and ParseCommandLink must agree on it.
 */
#include "foundation/CCommandLink.h"
#include "foundation/CShortcutKeys.h"

#include <gtest/gtest.h>

namespace {

// The lookup ignores case, so a typed "SIG" finds "sig". Any word other than "sig" and "re" yields
// nullopt, the answer for a word that is no shortcut.
TShortcutKeyInput Typed(char16_t key, bool memo, TEditVariant variant = TEditVariant::Platform) {
    TShortcutKeyInput input;
    input.key = key;
    input.memo = memo;
    input.variant = variant;
    input.findShortcut = [](const QString& name) -> std::optional<QString> {
        if (name.compare(QStringLiteral("sig"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Regards,\r\nAnn");
        if (name.compare(QStringLiteral("re"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("About %subject%\r\nsecond");
        return std::nullopt;
    };
    input.expandVariables = [](const QStringList& lines) {
        QStringList out;
        // Each line is taken by value because replace() edits it in place and the list passed in
        // is const.
        for (QString line : lines)
            out.append(line.replace(QStringLiteral("%subject%"), QStringLiteral("Lunch")));
        return out;
    };
    return input;
}

// The selection starts at the caret with length 0, so nothing is selected.
TEditState At(const QString& text, qsizetype caret) { return TEditState{text, caret, caret, 0}; }

} // namespace

TEST(ShortcutKeys, AutoText) {
    struct Case {
        const char* text; qsizetype caret; char16_t key; bool memo; TEditVariant variant;
        const char* result; qsizetype caretAfter; bool swallowed; const char* why;
    };
    // Offsets count UTF-16 units: "Hi " is 3 and "Regards,\r\nAnn" is 13, so the caret ends at 16;
    // cut at the CR it is 3 + 8 = 11. The expanded memo text ends in an additional CRLF, giving 2
    // + 11 + 2 + 6 + 2 = 23. A swallowed space is not inserted: "sig end" keeps just the space it
    // had.
    const Case cases[] = {
        {"Hi sig", 6, u' ', true, TEditVariant::Platform, "Hi Regards,\r\nAnn", 16, true, "memo takes every line"},
        {"Hi SIG", 6, u' ', false, TEditVariant::Platform, "Hi Regards,", 11, true, "single line is cut at CR"},
        {"Hi sig", 6, u' ', true, TEditVariant::Toolkit, "Hi Regards,", 11, true, "toolkit edit is single-line"},
        {"x re", 4, u' ', true, TEditVariant::Platform, "x About Lunch\r\nsecond\r\n", 23, true, "variables expanded in a memo"},
        {"x re", 4, u' ', false, TEditVariant::Platform, "x About Lunch", 13, true, "first expanded line"},
        {"sig end", 3, u' ', false, TEditVariant::Platform, "Regards, end", 8, true, "caret inside the text"},
        {"nosuch", 6, u' ', true, TEditVariant::Platform, "nosuch", 6, false, "unknown word types the key"},
        {"sig", 3, u'x', true, TEditVariant::Platform, "sig", 3, false, "other key"},
        {"\u00E9sig", 4, u' ', true, TEditVariant::Platform, "\u00E9Regards,\r\nAnn", 14, true, "accented letter ends the word"},
        {"asig", 4, u' ', true, TEditVariant::Platform, "asig", 4, false, "the word is asig"},
    };
    for (const auto& c : cases) {
        // The texts hold accented letters as UTF-8, so they are decoded first; the caret then
        // counts the letter as one unit.
        const auto r = HandleShortcutKey(At(QString::fromUtf8(c.text), c.caret), Typed(c.key, c.memo, c.variant));
        EXPECT_EQ(r.state.text.toStdString(), std::string(c.result)) << c.why;
        EXPECT_EQ(r.state.caret, c.caretAfter) << c.why;
        EXPECT_EQ(r.swallowed, c.swallowed) << c.why;
    }

    // The same word and key would be replaced with shortcuts on. Switched off, the key must pass
    // through and the text stay as it was.
    TShortcutKeyInput off = Typed(u' ', true);
    off.shortcutsEnabled = false;
    const auto r = HandleShortcutKey(At(QStringLiteral("sig"), 3), off);
    EXPECT_FALSE(r.swallowed);
    EXPECT_EQ(r.state.text, QStringLiteral("sig"));
}

TEST(ShortcutKeys, EditingKeys) {
    struct Case { const char* text; qsizetype caret; const char* result; qsizetype caretAfter; };
    // Spaces after a word go with it, so "hello " becomes empty. Punctuation stops the deletion:
    // "a, b" with the caret at 3 loses just the space. An accented letter in front of plain ones
    // stops it too, but one directly before the caret goes with its word.
    const Case cases[] = {
        {"hello wor", 9, "hello ", 6}, {"hello ", 6, "", 0}, {"", 0, "", 0}, {"abc", 0, "abc", 0},
        {"a, b", 3, "a,b", 2}, {"x \u00E9ab", 5, "x \u00E9", 3}, {"x caf\u00E9", 6, "x ", 2},
    };
    for (const auto& c : cases) {
        // Character 127 with Ctrl deletes the word before the caret. The key is swallowed even
        // when there is nothing to delete, as for the empty text and the caret at 0.
        TShortcutKeyInput input = Typed(127, true);
        input.ctrl = true;
        const auto r = HandleShortcutKey(At(QString::fromUtf8(c.text), c.caret), input);
        EXPECT_EQ(r.state.text.toStdString(), std::string(c.result)) << c.text;
        EXPECT_EQ(r.state.caret, c.caretAfter) << c.text;
        EXPECT_TRUE(r.swallowed);
    }

    // Character 1 with Ctrl selects the whole text wherever the caret stands, here from 0 over 3
    // characters.
    TShortcutKeyInput selectAll = Typed(1, false);
    selectAll.ctrl = true;
    const auto all = HandleShortcutKey(At(QStringLiteral("abc"), 1), selectAll);
    EXPECT_TRUE(all.swallowed);
    EXPECT_EQ(all.state.selStart, 0);
    EXPECT_EQ(all.state.selLength, 3);

    // A digit belongs to the word, while a space directly before the caret means there is no word.
    EXPECT_EQ(GetWordBeforeCaret(QStringLiteral("one tw0"), 7), QStringLiteral("tw0"));
    EXPECT_EQ(GetWordBeforeCaret(QStringLiteral("one "), 4), QString());
    const TEditState word = SelectWordBeforeCaret(At(QStringLiteral("ab cd"), 5), false);
    EXPECT_EQ(word.selStart, 3);
    EXPECT_EQ(word.selLength, 2);
}

TEST(CommandLink, TokenAndCheck) {
    const QString token = CommandLinkToken();
    EXPECT_EQ(token.size(), 32);
    // A second call must give the same token, or links made earlier would no longer parse.
    EXPECT_EQ(CommandLinkToken(), token);
    const QString link = MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("file/open/x"));
    EXPECT_EQ(link, QStringLiteral("tavocommand:@") + token + QStringLiteral("/file/open/x"));

    QString text;
    EXPECT_TRUE(ParseCommandLink(link, QStringLiteral("tavocommand:"), &text));
    EXPECT_EQ(text, QStringLiteral("file/open/x"));
    EXPECT_FALSE(ParseCommandLink(QStringLiteral("tavocommand:file/open/x"), QStringLiteral("tavocommand:"), &text));
    QString forged = link;
    // The scheme takes 12 characters and the @ one more, so index 14 is the second digit of the
    // token. Swapping 0 and 1 makes sure the digit really changes.
    forged[14] = forged[14] == u'0' ? u'1' : u'0';
    EXPECT_FALSE(ParseCommandLink(forged, QStringLiteral("tavocommand:"), &text));
    EXPECT_FALSE(ParseCommandLink(link, QStringLiteral("tavoaddress:"), &text));
}

TEST(CommandLink, TokenIsHexDigitsAndEveryOtherIsRefused) {
    const QString token = CommandLinkToken();
    for (const QChar c : token)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << token.toStdString();
    const QString scheme = QStringLiteral("tavocommand:");
    // Links come back from HTML with the scheme and token in any case.
    QString text;
    EXPECT_TRUE(ParseCommandLink((scheme + u'@' + token).toUpper() + QStringLiteral("/MENU"), scheme, &text));
    EXPECT_EQ(text, QStringLiteral("MENU"));
    // Gives the token with one digit changed: 0 becomes 1 and the rest become 0, so the result
    // differs from the token yet still looks like one.
    const auto otherDigit = [&token](qsizetype i) {
        QString other = token;
        other[i] = other[i] == u'0' ? u'1' : u'0';
        return other;
    };
    // Covers a wrong first and last digit, a token one digit short and one too long, a link
    // without the slash after the token, and an empty link.
    const QString refused[] = {
        scheme + u'@' + otherDigit(0) + QStringLiteral("/x"),
        scheme + u'@' + otherDigit(31) + QStringLiteral("/x"),
        scheme + u'@' + token.left(31) + QStringLiteral("/x"),
        scheme + u'@' + token + QStringLiteral("0/x"),
        scheme + u'@' + token,
        QString(),
    };
    for (const QString& link : refused) {
        // The marker shows that a refused link leaves the output text alone; it is set again for
        // each link.
        text = QStringLiteral("unchanged");
        EXPECT_FALSE(ParseCommandLink(link, scheme, &text)) << link.toStdString();
        EXPECT_EQ(text, QStringLiteral("unchanged"));
    }
}

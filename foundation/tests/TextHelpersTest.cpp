/*
 * Runs the foundation text helpers over tables of inputs and expected results: CSV splitting, mail
 * addresses and names, reply prefixes, flags, encodings, shortening and random text. Most tests
 * walk a local array and print the row's reason when a check fails. The CSV text reader is also
 * compared on random texts with the single-line splitter, so a change to one of them has to keep
 * the other in step. Two tests touch state outside themselves, the bound address books and the
 * random seed, and each lets go of it before it ends.
 */
#include "foundation/CRandom.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

#include "foundation/tests/TestPrinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Literals here hold UTF-8 letters such as é, so they are decoded explicitly. QString's == takes
// null and empty as equal, so a check against U("") or QString() doesn't tell the two apart.
QString U(const char* text) { return QString::fromUtf8(text); }

// One row for helpers that turn one text into another; the last member is printed when the row
// fails.
struct TextCase {
    const char* input;
    const char* expected;
    const char* why;
};

} // namespace

// Both splitters run on the same row and part only after a last comma: "a,b," gives two fields in
// the list form and three, the last one empty, in the strings form.
TEST(CsvLines, ListAndStringsDifferOnlyOnTrailingComma)
{
    struct Case {
        const char* line;
        QStringList list;
        QStringList strings;
        const char* why;
    };
    const Case cases[] = {
        {"a, b ,\"c,d\", \"e\"\"f\"", {"a", "b ", "c,d", "e\"f"}, {"a", "b ", "c,d", "e\"f"}, "quotes, blanks kept inside"},
        {"a,b,", {"a", "b"}, {"a", "b", ""}, "trailing comma"},
        {"a,b, ", {"a", "b"}, {"a", "b", ""}, "trailing comma and blank"},
        {"", {}, {}, "empty line"},
        {"  x y ", {"x y "}, {"x y "}, "leading blanks skipped, trailing kept"},
        {"a\tb", {"a", "b"}, {"a", "b"}, "control character ends a field"},
        {"a,,b", {"a", "", "b"}, {"a", "", "b"}, "empty field between commas"},
        {"\"open", {"open"}, {"open"}, "unterminated quote runs to the end"},
        {"\"a\"\"\"\"b\"\"\",\"\"\"\"", {"a\"\"b\"", "\""}, {"a\"\"b\"", "\""}, "doubled quotes anywhere in a field"},
        {"\"a\"\"b", {"a\"b"}, {"a\"b"}, "unterminated quote after a doubled one"},
        {"\"\"x,\"a\"b", {"", "x", "a", "b"}, {"", "x", "a", "b"}, "text after a closing quote starts a field"},
    };
    for (const Case& c : cases) {
        // The stale entry shows that the splitter replaces what the list held; one that merely
        // appended would fail on each row, the empty line included.
        QStringList list {"stale"};
        CsvLineToList(list, QString::fromUtf8(c.line));
        EXPECT_EQ(list, c.list) << c.why;
        QStringList strings {"stale"};
        CsvLineToStrings(strings, QString::fromUtf8(c.line));
        EXPECT_EQ(strings, c.strings) << c.why;
    }
}

namespace {

// The fields of a split line, a null field shown apart from an empty one.
QStringList Shown(const TCsvFields& fields)
{
    QStringList shown;
    // Comparing the strings alone would pass a null field for an empty one, so null gets a visible
    // marker. In "a,,\"\"," the unquoted empty field is not null, while the quoted one and the one
    // after the last comma are.
    for (const QStringView field : fields.Views)
        shown.append(field.isNull() ? QStringLiteral("(null)") : field.toString());
    return shown;
}

QList<QStringList> LinesOf(const QString& text)
{
    QList<QStringList> lines;
    TCsvLines reader(text);
    QStringView line;
    TCsvFields fields;
    // The same fields object goes into each call, so its content is copied out before the next
    // line is read.
    while (reader.Next(line, fields))
        lines.append(Shown(fields));
    return lines;
}

} // namespace

TEST(CsvLines, ATextSplitsIntoLinesAndFields)
{
    struct Case {
        const char16_t* text;
        QList<QStringList> lines;
        const char* why;
    };
    const Case cases[] = {
        {u"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, "CR LF"},
        {u"a\rb\n\nc", {{"a"}, {"b"}, {"c"}}, "CR alone, LF alone, an empty line"},
        {u"  \r\n\t\v\r\n\u00a0\u2003\nx", {{"x"}}, "lines of blanks, also outside ASCII"},
        {u"\x01\r\nx", {{}, {"x"}}, "a control character is no blank: a line without fields"},
        {u"\"a,b\",\"c\"\"d\",\"\"\"\"", {{"a,b", "c\"d", "\""}}, "quoted commas and doubled quotes"},
        {u"a,,\"\",", {{"a", "", "(null)", "(null)"}}, "empty fields: unquoted, quoted, after the last comma"},
        {u"J\u00fcrgen,Zo\u00eb,\u20ac", {{"Jürgen", "Zoë", "€"}}, "8-bit and wider text"},
        {u"a,b\r\nc,\"d e", {{"a", "b"}, {"c", "d e"}}, "a last line without its end or closing quote"},
        {u"\"open\r\nnext", {{"open"}, {"next"}}, "a quote left open ends at the line end"},
        {u"a\tb,  c  ,\"x\ty\"", {{"a", "b", "c  ", "x\ty"}}, "a tab ends an unquoted field, is kept in quotes"},
        {u"\"ab\"cd,e", {{"ab", "cd", "e"}}, "text after a closing quote starts a field"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(QString::fromUtf16(c.text)), c.lines) << c.why;
    // A NUL ends a line's fields; the next line is read.
    const QString withNul = QStringLiteral("a,b") + QChar(0) + QStringLiteral("c,\"d\r\ne");
    // fromUtf16 without a length stops at the first NUL, so this text can't be a row of the table
    // above. The c and the open quote after the NUL are dropped, yet the CR LF still ends the line
    // and "e" is read as the second one.
    EXPECT_EQ(LinesOf(withNul), (QList<QStringList>{{"a", "b"}, {"e"}}));
}

// Every line as the line splitter gives it, with the line split off at CR
// or LF and lines of blanks passed over, on texts of the characters that
// matter to either.
TEST(CsvLines, ATextSplitsAsItsLinesOneByOne)
{
    // Mostly plain characters and commas, so that long stretches without a
    // blank, control character or quote come up as well as short ones.
    const QString special = QStringLiteral(" \t\r\n\"\u00a0") + QChar(0) + QChar(1);
    const QString plain = QStringLiteral(",,,ab\u00fc\uffff");
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(11);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        // With 1 each character is a special one, as bounded(1) can only give 0; with 8 it is
        // about one in eight.
        const int specials = 1 + random.bounded(8); // one in so many characters
        for (int i = random.bounded(120); i > 0; --i)
            text += random.bounded(specials) == 0 ? special[random.bounded(int(special.size()))]
                                                  : plain[random.bounded(int(plain.size()))];
        // Each line as where it begins and how long it is.
        const auto place = [&text](QStringView line) { return std::pair(line.utf16() - QStringView(text).utf16(), line.size()); };
        // The expected side splits at LF and then at CR. A CR LF thus leaves an empty piece
        // between the two, which the test for blanks drops, so the pair needs no case of its own.
        QList<QStringList> expected;
        QList<std::pair<qsizetype, qsizetype>> expectedLines;
        for (const QStringView part : QStringView(text).tokenize(u'\n'))
            for (const QStringView line : part.tokenize(u'\r'))
                if (!line.trimmed().isEmpty()) {
                    TCsvFields fields;
                    CsvLineToStrings(fields, line);
                    expected.append(Shown(fields));
                    expectedLines.append(place(line));
                }
        TCsvLines reader(text);
        QStringView line;
        // Kept across all lines of a text, unlike the fresh object on the expected side, so fields
        // left over from a longer line would show up as a difference.
        TCsvFields fields;
        QList<QStringList> lines;
        // Places are compared besides fields because equal text can come from the wrong spot: in
        // "a\r\na" the two lines are (0, 1) and (3, 1).
        QList<std::pair<qsizetype, qsizetype>> views;
        while (reader.Next(line, fields)) {
            lines.append(Shown(fields));
            views.append(place(line));
        }
        // Percent encoding makes blanks, control characters and NUL readable in the message, and
        // the assert stops at the first differing text.
        ASSERT_EQ(lines, expected) << qPrintable(text.toUtf8().toPercentEncoding());
        ASSERT_EQ(views, expectedLines) << qPrintable(text.toUtf8().toPercentEncoding());
    }
}

// Unlike the CSV splitters this one adds to the list and leaves the quotes on: "b,c" stays one
// piece with its quotes. The empty piece between two commas is kept, but a comma at the end adds
// none.
TEST(CsvLines, SplitQuotedCommaListAppendsTrimmedPieces)
{
    QStringList list {"x"};
    SplitQuotedCommaList(U("a, \"b,c\" ,,d,"), list);
    EXPECT_EQ(list, QStringList({"x", "a", "\"b,c\"", "", "d"}));
    // Commas go wherever they stand; the grouping of the digits is not checked.
    EXPECT_EQ(RemoveCommas(U("1,234,5")), U("12345"));
}

TEST(Addresses, EmailAddress)
{
    const TextCase cases[] = {
        {"joe@example.com (Joe Bloggs)", "joe@example.com", "comment after the address"},
        {"Joe Bloggs <joe@example.com>", "joe@example.com", "name and bracketed address"},
        {"\"Bloggs, Joe\" <joe@example.com>", "joe@example.com", "quoted name with comma"},
        {"\"Joe (work)\" <joe@example.com>", "joe@example.com", "parenthesis inside the quotes"},
        {"<>", "", "empty brackets"},
        {"Joe <joe@example.com", "joe@example.com", "no closing bracket"},
        {"  joe@example.com  ", "joe@example.com", "bare address trimmed"},
        {"", "", "empty"},
    };
    // Both functions have to agree on each row. A bracketed address wins over a parenthesis in the
    // quoted name, and a missing closing bracket means the address runs to the end.
    for (const TextCase& c : cases) {
        EXPECT_EQ(GetEmailAddress(U(c.input)), U(c.expected)) << c.why;
        EXPECT_EQ(ExtractEmailAddress(U(c.input)), U(c.expected)) << c.why;
    }
}

// A bare address gives no name, but a lone word without an at sign is taken as one. Text of blanks
// only comes back untrimmed.
TEST(Addresses, DisplayName)
{
    const TextCase cases[] = {
        {"joe@example.com", "", "bare address has no name"},
        {"\"Joe Bloggs\" <joe@example.com>", "Joe Bloggs", "quoted name"},
        {"Joe Bloggs <joe@example.com>", "Joe Bloggs", "unquoted name"},
        {"\"Bloggs, Joe\" <joe@example.com>", "Bloggs, Joe", "comma in quoted name"},
        {"   ", "   ", "blanks stay when trimming leaves nothing"},
        {"Joe", "Joe", "name alone"},
        {"José Müller <jm@example.de>", "José Müller", "8-bit letters"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(GetDisplayName(U(c.input)), U(c.expected)) << c.why;
        EXPECT_EQ(ExtractDisplayName(U(c.input)), U(c.expected)) << c.why;
    }
}

// Only GetDisplayName has the limit: of 5000 letters it returns 1024, while ExtractDisplayName
// returns them all.
TEST(Addresses, LongTextLooksAtTheFirst1024Characters)
{
    const QString huge = QString(5000, u'A');
    EXPECT_EQ(GetDisplayName(huge), QString(1024, u'A'));
    EXPECT_EQ(ExtractDisplayName(huge), huge);
    // The closing bracket lies far beyond the first 1024 characters, so the name must be found
    // without it.
    const QString quoted = u"\"Joe\" <" + QString(5000, u'x') + u"@example.com>";
    EXPECT_EQ(GetDisplayName(quoted), U("Joe"));
    EXPECT_EQ(NormalizeAddressLine(quoted).left(7), U("Joe <xx"));
}

TEST(Addresses, SmallPieces)
{
    // The cut runs from the first opening to the last closing parenthesis, so the c between the
    // two pairs goes as well and the blanks on either side remain.
    QString text = U("a (b) c (d) e");
    DeleteParenthesized(text);
    EXPECT_EQ(text, U("a  e"));
    // Without a closing parenthesis only the opening one is removed and the text after it stays.
    text = U("a (b");
    DeleteParenthesized(text);
    EXPECT_EQ(text, U("a b"));
    // Here too the outermost pair counts: the result runs from the first quote to the last, with
    // the inner quotes left in.
    text = U("x \"one\" and \"two\" y");
    ExtractQuotedText(text);
    EXPECT_EQ(text, U("one\" and \"two"));
    // A single quote encloses nothing, so the text is emptied, not left as it was.
    text = U("x \"lone");
    ExtractQuotedText(text);
    EXPECT_EQ(text, QString());
}

TEST(Addresses, FormatAndNormalize)
{
    // A comma would split the name in an address list, so the name is put in quotes; the < below
    // has the same effect.
    EXPECT_EQ(FormatMailAddress(U("Bloggs, Joe"), U("j@x.org")), U("\"Bloggs, Joe\" <j@x.org>"));
    // Double quotes inside a name become single ones, and they alone don't cause outer quotes.
    EXPECT_EQ(FormatMailAddress(U("Joe \"JB\" Bloggs"), U("j@x.org")), U("Joe 'JB' Bloggs <j@x.org>"));
    EXPECT_EQ(FormatMailAddress(U("a<b"), U("j@x.org")), U("\"a<b\" <j@x.org>"));
    EXPECT_EQ(FormatMailAddress(QString(), U("j@x.org")), U("<j@x.org>"));

    // The result ends at the line break, so a second header line in the input doesn't get into the
    // address line.
    EXPECT_EQ(NormalizeAddressLine(U("Joe Bloggs <joe@x.org>\r\nBcc: more")), U("Joe Bloggs <joe@x.org>"));
    // Quotes the name doesn't need are removed and the run of blanks shrinks to one.
    EXPECT_EQ(NormalizeAddressLine(U("\"Joe\"   <joe@x.org>")), U("Joe <joe@x.org>"));
    EXPECT_EQ(NormalizeAddressLine(U("joe@x.org")), U("joe@x.org"));
    EXPECT_EQ(NormalizeAddressLine(QString()), QString());
}

TEST(Names, FirstMiddleLast)
{
    struct Case {
        const char* full;
        const char* first;
        const char* middle;
        const char* last;
    };
    const Case cases[] = {
        {"Joe Bloggs", "Joe", "", "Bloggs"},
        {"  Joe Van Der Bloggs  ", "Joe", "Van Der", "Bloggs"},
        {"Joe", "Joe", "", ""},
        {"joe@example.com", "joe", "", ""},
        {"@example.com", "@example.com", "", ""},
        {"", "", "", ""},
    };
    // The first and last words are the outer names and all between them is the middle, as in "Van
    // Der". A lone word has no last name. An address gives the part before the at sign, or the
    // whole text if that part is empty.
    for (const Case& c : cases) {
        EXPECT_EQ(GetFirstName(U(c.full)), U(c.first)) << c.full;
        EXPECT_EQ(GetMiddleName(U(c.full)), U(c.middle)) << c.full;
        EXPECT_EQ(GetLastName(U(c.full)), U(c.last)) << c.full;
    }
}

// One call takes off one prefix, so "RE: Re: Hi" still has a reply prefix afterwards. Case doesn't
// matter, and a counted form such as Re[2] is recognised.
TEST(Names, StripReplyPrefix)
{
    const TextCase cases[] = {
        {"Re: Hello", "Hello", "plain reply"},
        {"RE: Re: Hi", "Re: Hi", "one prefix per call"},
        {"fwd:  x", "x", "forward, trimmed"},
        {"Re[2]: x", "x", "counted reply"},
        {"Regarding: x", "Regarding: x", "not a prefix"},
        {"Fw: x", "Fw: x", "Fw is not recognised"},
        {":x", ":x", "colon at the first position"},
        {"", "", "empty"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripReplyPrefix(U(c.input)), U(c.expected)) << c.why;
}

namespace {

// Address books that complete one field only and record what was asked.
class FakeBooks : public IAddressBooks {
public:
    int Options = 0;
    // The one field that finds a contact; a question for another field fails.
    TCompletionField Matching = TCompletionField::Email;
    QList<TCompletionField> Asked;
    // Merely a non-null address to compare results with. It points at this object, not at a real
    // item, so it must not be read through.
    TAddressItem* Contact = reinterpret_cast<TAddressItem*>(this);

    int AutoCompleteOptions() const override { return Options; }
    TAddressItem* Complete(TCompletionField field, QString& text, bool prefix, bool withAddress) override
    {
        // Noted before the match is tested, so that Asked also lists the fields that found
        // nothing, in their order.
        Asked << field;
        if (field != Matching || !prefix)
            return nullptr;
        // The text changes on a match only, which lets the test see that a failed completion
        // leaves it alone.
        text = withAddress ? U("Joe Bloggs <joe@x.org>") : U("Joe Bloggs");
        return Contact;
    }
    QStringList ResolveNick(const QString&) override { return {}; }
};

} // namespace

TEST(Addresses, CompleteAddressTextFollowsOptionBits)
{
    FakeBooks books;
    QString text = U("jo");
    {
        // Binds the books for this block only; the call after the block shows that nothing
        // completes without them.
        const TScopedBinding<SetAddressBooks> binding(&books);

        // Matching is still Email, so the main name is asked first and misses before the email
        // field answers.
        books.Options = acMainName | acEmail;
        EXPECT_EQ(CompleteAddressText(text, false), books.Contact);
        EXPECT_EQ(books.Asked, QList<TCompletionField>({TCompletionField::MainName, TCompletionField::Email}));
        EXPECT_EQ(text, U("Joe Bloggs"));

        books.Asked.clear();
        // This one option stands for two fields, asked in the order second name, third name.
        books.Options = acOtherNames;
        books.Matching = TCompletionField::ThirdName;
        text = U("jo");
        EXPECT_EQ(CompleteAddressText(text, true), books.Contact);
        EXPECT_EQ(books.Asked, QList<TCompletionField>({TCompletionField::SecondName, TCompletionField::ThirdName}));
        EXPECT_EQ(text, U("Joe Bloggs <joe@x.org>"));

        books.Asked.clear();
        // Matching is still ThirdName, which this option doesn't ask for, so there is no contact
        // and "jo" stays.
        books.Options = acMainName;
        text = U("jo");
        EXPECT_EQ(CompleteAddressText(text, true), nullptr);
        EXPECT_EQ(text, U("jo"));

        books.Asked.clear();
        books.Options = 7;
        // A text of blanks ends the call before a field is asked.
        text = U("   ");
        EXPECT_EQ(CompleteAddressText(text, true), nullptr);
        EXPECT_TRUE(books.Asked.isEmpty());

    }
    text = U("jo");
    EXPECT_EQ(CompleteAddressText(text, true), nullptr);
}

TEST(Booleans, TextsAndDigits)
{
    for (const char* no : {"0", "false", "FALSE", "Off", "no"})
        EXPECT_FALSE(IsTrueText(U(no))) << no;
    // Whatever is not one of the false words counts as true, even the empty text, and nothing is
    // trimmed: " 0" is true though "0" is false.
    for (const char* yes : {"", "1", "x", "N", "yes", "true", "nope", " 0"})
        EXPECT_TRUE(IsTrueText(U(yes))) << yes;
    EXPECT_EQ(BoolToDigitStr(true), U("1"));
    EXPECT_EQ(BoolToFlagStr(false), U("0"));
    // Bit 8 doesn't count: 0x100 gives 0, while 0x101 gives 1 through its lowest bit.
    EXPECT_EQ(FlagToDigitStr(0x100), U("0"));
    EXPECT_EQ(FlagToDigitStr(0x101), U("1"));
    EXPECT_EQ(BoolToDigitChar(true), u'1');
    EXPECT_EQ(DigitToChar(7), u'7');
    // A value outside 0 to 9 gives the digit 0, not a character beyond the digits.
    EXPECT_EQ(DigitToChar(10), u'0');
    EXPECT_EQ(DigitToChar(-1), u'0');
}

TEST(Encodings, KeepBase64Chars)
{
    // The hyphen is dropped like the line break and the stray bytes, not turned into a plus sign.
    QByteArray bytes("QUJD\r\nRE-VG=\x01\xff");
    KeepBase64Chars(bytes);
    EXPECT_EQ(bytes, QByteArray("QUJDREVG="));
    QString text = U("ab c+/é=");
    KeepBase64Chars(text);
    EXPECT_EQ(text, U("abc+/="));
}

TEST(Encodings, QuotedPrintable)
{
    EXPECT_EQ(EncodeQuotedPrintableText("a=b\x01\xe9 c", 0, false), QByteArray("a=3Db=01=E9 c"));
    // The limit counts the CR LF: 6 leaves four characters a line. With folding, the blank that
    // starts a continuation line is one of the four. A limit of 0 means no breaks.
    EXPECT_EQ(EncodeQuotedPrintableText("abcdefghij", 6, false), QByteArray("abcd\r\nefgh\r\nij"));
    EXPECT_EQ(EncodeQuotedPrintableText("abcdefghij", 6, true), QByteArray("abcd\r\n efg\r\n hij"));
    // An escape is never cut in two, so the line takes both whole escapes, six characters, before
    // it breaks.
    EXPECT_EQ(EncodeQuotedPrintableText("\xe9\xe9\xe9", 7, false), QByteArray("=E9=E9\r\n=E9"));

    // An escape with bad digits decodes to a blank, and a lone = at the very end stays. One digit
    // short, as below, also gives a blank.
    EXPECT_EQ(DecodeQuotedPrintableText("a=3Db=ZZc="), QByteArray("a=b c="));
    EXPECT_EQ(DecodeQuotedPrintableText("x=4"), QByteArray("x "));
    EXPECT_EQ(DecodeQuotedPrintableText("=e9=E9"), QByteArray("\xe9\xe9"));
    // The length must be given because the data starts with a NUL. The 15 bytes are the 14 written
    // ones and the literal's closing zero.
    const QByteArray all = QByteArray::fromRawData("\x00\x01\x7f\x80\xff=\r\n plain", 15);
    EXPECT_EQ(DecodeQuotedPrintableText(EncodeQuotedPrintableText(all, 0, false)), all);

    // A = at the end of a line joins it to the next; the other lines each get a CR LF.
    EXPECT_EQ(DecodeQuotedPrintableLines({"ab=", "cd", "e=3D"}), QByteArray("abcd\r\ne=\r\n"));
    EXPECT_EQ(DecodeQuotedPrintableLines({}), QByteArray());
}

TEST(Text, EllipsizeAndRandom)
{
    // The three dots count towards the limit: 8 leaves five characters of text. A limit below
    // three still gives all the dots, so the result can be longer than asked.
    EXPECT_EQ(EllipsizeText(U("0123456789"), 8), U("01234..."));
    EXPECT_EQ(EllipsizeText(U("0123456789"), 10), U("0123456789"));
    EXPECT_EQ(EllipsizeWideText(U("ééééé"), 4), U("é..."));
    EXPECT_EQ(EllipsizeText(U("abcdef"), 1), U("..."));

    // The first draws of the generator from state 0 are 0 and 1 whatever the range.
    SorlaRandom::RandSeed() = 0;
    const QString alnum = RandomAlnumString(40);
    EXPECT_TRUE(alnum.startsWith(U("01")));
    EXPECT_EQ(alnum.size(), 40);
    for (QChar c : alnum)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) << int(c.unicode());
    SorlaRandom::RandSeed() = 0;
    const QString digits = RandomDigits(30);
    EXPECT_TRUE(digits.startsWith(U("00")));
    for (QChar c : digits)
        EXPECT_TRUE(c.isDigit());
    SorlaRandom::RandSeed() = 0;
    // Setting the seed back to 0 replays the same draws, so the same 30 digits must come again.
    EXPECT_EQ(RandomDigits(30), digits);
    EXPECT_EQ(RandomDigits(0), QString());
    // The seed is shared by the whole program, so the fixed start is not left to the tests that
    // run next.
    SorlaRandom::Randomize();
}

TEST(Text, MissingTextResourceGivesNothing)
{
    QStringList lines {"stale"};
    EXPECT_FALSE(LoadTextResource(U("NO_SUCH_RESOURCE"), &lines));
    // A failed load still clears the list, and a null list is accepted.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(LoadTextResource(U("NO_SUCH_RESOURCE"), nullptr));
}

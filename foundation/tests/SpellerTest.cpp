// Word delimiters, our hunspell speller against Debian's hunspell command,
// the custom word file and options, and the thesaurus.
#include "foundation/CSpeller.h"
#include "foundation/CThesaurus.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Cuts each span out of the text by its start and length. With french set the apostrophe ends a
// word.
QStringList WordsOf(const QString& text, bool french = false)
{
    TWordDelimiters d;
    d.SetApostropheDelimits(french);
    QStringList words;
    for (const TWordSpan& w : d.Words(text))
        words << text.mid(w.Start, w.Length);
    return words;
}

struct DelimiterCase {
    const char* text;
    bool french;
    QStringList words;
    const char* why;
};

TEST(WordDelimiters, Table)
{
    // A joining character counts only with letters on both sides: "end." loses its dot before the
    // space, and the lone dash gives no word. Addresses and links keep theirs, including the
    // slashes and the question mark.
    const DelimiterCase cases[] = {
        {"write to jo.doe@example.org now", false, {"write", "to", "jo.doe@example.org", "now"}, "an address is one word"},
        {"[a]b", false, {"a", "b"}, "brackets split"},
        {"l'homme", true, {"l", "homme"}, "the apostrophe splits under French"},
        {"don't 'quoted'", false, {"don't", "quoted"}, "apostrophe joins only inside a word"},
        {"a\u00A0b", false, {"a", "b"}, "no-break space splits"},
        {"well-known end. - x", false, {"well-known", "end", "x"}, "dash and dot join only between letters"},
        {"see http://example.org/a?b=1 ok", false, {"see", "http://example.org/a?b=1", "ok"}, "a link is one word"},
        {"", false, {}, "empty text"},
    };
    for (const DelimiterCase& c : cases)
        EXPECT_EQ(WordsOf(QString::fromUtf8(c.text), c.french), c.words) << c.why;
    // The dictionary name decides whether the apostrophe splits, so callers can set the delimiters
    // from the chosen language.
    EXPECT_TRUE(TWordDelimiters::ApostropheDelimitsFor("fr_FR"));
    EXPECT_FALSE(TWordDelimiters::ApostropheDelimitsFor("en_US"));
}

TEST(WordDelimiters, WordAtAndCount)
{
    TWordDelimiters d;
    const QString text = "one two-three four";
    // "two-three" starts at 4 and is 9 long, so it covers offsets 4 to 12. Offset 13 is the space
    // behind it and still finds the word.
    EXPECT_EQ(d.WordAt(text, 5), (TWordSpan{4, 9}));
    EXPECT_EQ(d.WordAt(text, 13), (TWordSpan{4, 9})) << "the word ending at the caret";
    // The hyphenated pair counts as one word, which makes three and not four.
    EXPECT_EQ(d.CountWords(text), 3);
}

// Each test gets its own temporary folder, so words added to the custom file in one test cannot
// change the marks in another.
class SpellerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests below may count on the
        // English dictionary.
        if (TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).indexOf("en_US") < 0)
            GTEST_SKIP() << "hunspell-en-us is not installed (test.sh installs it)";
        // This is just a path; no file exists there until a speller adds a word.
        Custom = Dir.filePath("SpellCustom.dic");
    }
    // Gives the marked words in text order. Lines starting with the quote prefix are left out by
    // the speller.
    QStringList Marked(const TSpeller& speller, const QString& text, const QString& quote = ">")
    {
        QStringList words;
        for (const TWordSpan& w : speller.Misspelled(text, quote))
            words << text.mid(w.Start, w.Length);
        return words;
    }
    QTemporaryDir Dir;
    QString Custom;
};

// Mixes misspellings with an upper-case word, a number and words with an apostrophe, the places
// where the two word splitters could differ.
const char* const kEnglish =
    "The quick brwon fox jumpes over the lazzy dog while NASA reports that Smith's teh cat "
    "doesn't recieve 42 letters or mispelled wrds from Paris in the mornnig";

TEST_F(SpellerTest, MarksWhatHunspellLists)
{
    const QString hunspell = QStandardPaths::findExecutable("hunspell");
    if (hunspell.isEmpty())
        GTEST_SKIP() << "hunspell is not installed";
    QProcess peer;
    // With -l the command reads text from standard input and lists the misspelled words, one on a
    // line.
    peer.start(hunspell, {"-l", "-d", "en_US"});
    peer.write(kEnglish);
    // The command reads until its input ends, so without closing the channel the wait below would
    // run into its 30 seconds.
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(30000));
    const QStringList expected = QString::fromUtf8(peer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // By default our speller skips upper-case words and words with digits. Both options are off
    // here so that it judges them as the command does.
    TSpellOptions all;
    all.IgnoreUpperCase = false;
    all.IgnoreDigits = false;
    TSpeller speller;
    QString error;
    ASSERT_TRUE(speller.Open(all, TSpeller::DictionaryFolders(), Custom, &error));
    EXPECT_EQ(Marked(speller, kEnglish), expected);
    // Two empty lists would be equal too, so this makes sure that the command really found
    // something.
    EXPECT_FALSE(expected.isEmpty());
}

TEST_F(SpellerTest, LeftAlone)
{
    TSpeller speller;
    QString error;
    ASSERT_TRUE(speller.Open({}, TSpeller::DictionaryFolders(), Custom, &error));
    EXPECT_EQ(Marked(speller, "mail jo.doe@example.org or http://exmple.org/zzqx"), QStringList());
    // U+2028 ends a line like \n does. The middle line is therefore the only one without a quote
    // mark, and the line after the separator counts as quoted again.
    EXPECT_EQ(Marked(speller, "> quoetd line\nown liine\u2028> qoute again"), QStringList{"liine"});
    EXPECT_EQ(Marked(speller, "XQZW abc1x"), QStringList()) << "upper case and digits ignored by default";
    // The brackets split the text, so "brwon" is checked on its own and "fox" is not dragged into
    // the mark.
    EXPECT_EQ(Marked(speller, "[brwon]fox"), QStringList{"brwon"});
}

TEST_F(SpellerTest, AddAndIgnore)
{
    QString error;
    {
        // The block ends this speller before the file is read and a second one opens it, so
        // nothing but the file can carry words over.
        TSpeller speller;
        ASSERT_TRUE(speller.Open({}, TSpeller::DictionaryFolders(), Custom, &error));
        ASSERT_TRUE(speller.Add(QString::fromUtf8("Sorlaé"), &error)) << error.toStdString();
        // An ignored word lives in this speller object only; it is not written to the custom file.
        speller.IgnoreAll("zzqx");
        EXPECT_EQ(Marked(speller, QString::fromUtf8("Sorlaé zzqx qqxy")), QStringList{"qqxy"});
    }
    QFile file(Custom);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds one word on a line, in UTF-8, without a header or count.
    EXPECT_EQ(file.readAll(), QString::fromUtf8("Sorlaé\n").toUtf8());
    TSpeller again;
    ASSERT_TRUE(again.Open({}, TSpeller::DictionaryFolders(), Custom, &error));
    EXPECT_EQ(Marked(again, QString::fromUtf8("Sorlaé zzqx")), QStringList{"zzqx"}) << "added words stay, ignored do not";
    // The number is an upper limit on the suggestions, not a promise of that many.
    EXPECT_LE(again.Suggestions("brwon", 2).size(), 2);
    EXPECT_TRUE(again.Suggestions("brwon", 5).contains("brown"));
}

TEST_F(SpellerTest, FrenchSplitsAtTheApostrophe)
{
    if (TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).indexOf("fr") < 0)
        GTEST_SKIP() << "hunspell-fr is not installed";
    TSpellOptions fr;
    fr.Dictionary = "fr";
    TSpeller speller;
    QString error;
    ASSERT_TRUE(speller.Open(fr, TSpeller::DictionaryFolders(), Custom, &error));
    // The two halves "l" and "homme" are looked up separately, and both are known words.
    EXPECT_EQ(speller.Misspelled("l'homme", ">").size(), 0);
    EXPECT_EQ(speller.Delimiters().CountWords("l'homme"), 2);
}

TEST(Speller, MissingDictionaryMarksNothing)
{
    TSpellOptions missing;
    missing.Dictionary = "xx_NONE";
    TSpeller speller;
    QString error;
    // Open fails and names the dictionary in the error. The speller stays usable but marks
    // nothing, since without a dictionary each word would look wrong.
    EXPECT_FALSE(speller.Open(missing, TSpeller::DictionaryFolders(), QString(), &error));
    EXPECT_TRUE(error.contains("xx_NONE"));
    EXPECT_TRUE(speller.Misspelled("brwon lazzy", ">").isEmpty());
}

TEST(Speller, OptionsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Spell.ini");
    EXPECT_EQ(TSpellOptions::Load(ini), TSpellOptions()) << "defaults without a file";
    // Saved options must load back equal, including the switches turned off.
    TSpellOptions o;
    o.Dictionary = "fr";
    o.IgnoreUpperCase = false;
    o.LiveSpelling = false;
    QString error;
    ASSERT_TRUE(o.Save(ini, &error));
    EXPECT_EQ(TSpellOptions::Load(ini), o);
}

TEST(Thesaurus, Lookup)
{
    if (TThesaurus::IndexFileFor("en_US", TThesaurus::ThesaurusFolders()).isEmpty())
        GTEST_SKIP() << "mythes-en-us is not installed";
    EXPECT_TRUE(TThesaurus::IndexFileFor("xx_NONE", TThesaurus::ThesaurusFolders()).isEmpty());
    TThesaurus thesaurus;
    ASSERT_TRUE(thesaurus.Open("en_US", TThesaurus::ThesaurusFolders()));
    QStringList synonyms;
    // Each meaning has its own synonyms, so they are gathered before the search. The capital in
    // "Happy" does not hinder the lookup.
    for (const TThesaurusMeaning& m : thesaurus.Lookup("Happy"))
        synonyms << m.Synonyms;
    EXPECT_TRUE(synonyms.contains("glad")) << synonyms.join(", ").toStdString();
    EXPECT_TRUE(thesaurus.Lookup("zzqxq").isEmpty());
}

} // namespace

// What goes into the text for a chosen synonym: the words, not the notes.
TEST(Thesaurus, SynonymWordsLeaveTheNotesOut)
{
    // A note in parentheses goes wherever it stands, along with its spare space: "give (similar
    // term) up" leaves one space between the words. An entry that is nothing but a note is kept
    // whole, so the result is not empty.
    const struct {
        const char* Entry;
        const char* Words;
    } cases[] = {
        {"promise (generic term)", "promise"},
        {"(informal) hand", "hand"},
        {"give (similar term) up", "give up"},
        {"word", "word"},
        {"(antonym)", "(antonym)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SynonymWords(QString::fromLatin1(c.Entry)), QString::fromLatin1(c.Words)) << c.Entry;
}

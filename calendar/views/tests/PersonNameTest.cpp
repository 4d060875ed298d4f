// Typed names and addresses split into their parts, and the "File as" choices.
#include "calendar/views/CvdPersonName.h"

#include <gtest/gtest.h>

namespace {

// Checks the splitting of typed names and addresses into fields, the joining of a name back into
// text, and the list of "File as" choices. The parsing tests run through tables whose last field
// says why a case is there and is printed on failure. Each case starts from a fresh result, so
// nothing carries over from the one before.
struct NameCase {
    const char* text;
    const char* title;
    const char* first;
    const char* middle;
    const char* last;
    const char* suffix;
    const char* why;
};

const NameCase kNames[] = {
    {"Mr. John Smith Jr.", "Mr.", "John", "", "Smith", "Jr.", "title and suffix taken off both ends"},
    {"John Paul Mark Smith", "", "John", "Paul", "Smith", "", "words between the second and the last dropped"},
    {"Prof", "Prof.", "", "", "", "", "a title alone, compared without dots, kept as listed"},
    {"Dr. Ann Lee Jr.", "", "Dr.", "Ann", "Lee", "Jr.", "Dr. is no listed prefix: it is the first name"},
    {"mrs ann", "Mrs.", "ann", "", "", "", "prefix compared in upper case"},
    {"", "", "", "", "", "", "nothing for an empty text"},
};

TEST(PersonName, Parse)
{
    for (const auto& c : kNames) {
        TvdPersonName name;
        // Titles and suffixes such as "Mr." and "Jr." are recognised with null for both middle
        // arguments.
        ParsePersonName(QString::fromUtf8(c.text), nullptr, nullptr, name);
        EXPECT_EQ(name.Title, c.title) << c.why;
        EXPECT_EQ(name.FirstName, c.first) << c.why;
        EXPECT_EQ(name.MiddleName, c.middle) << c.why;
        EXPECT_EQ(name.LastName, c.last) << c.why;
        EXPECT_EQ(name.Suffix, c.suffix) << c.why;
    }
}

TEST(PersonName, Format)
{
    const TvdPersonName name{"Mr.", "John", "Q", "Smith", "Jr."};
    // The flag adds the title and the suffix; without it the first, middle and last names remain.
    EXPECT_EQ(FormatPersonName(name, true), "Mr. John Q Smith, Jr.");
    EXPECT_EQ(FormatPersonName(name, false), "John Q Smith");
    EXPECT_EQ(FormatPersonName({"", "", "", "Lee, Ann", "III"}, true), "Lee, Ann III")
        << "a comma already in the name: the suffix follows a blank";
}

struct AddressCase {
    QStringList lines;
    const char* street;
    const char* city;
    const char* state;
    const char* code;
    const char* country;
    const char* why;
};

// The city line is read from its end: in "New York NY 10001" the last word is the code, the one
// before it the state, and the rest the city. Each line kept in the street ends with a line break.
// "USA" is expanded, while "france" stays as typed.
TEST(PersonName, ParseAddress)
{
    const AddressCase kCases[] = {
        {{"1 Main St", "Springfield IL 62704", "USA"}, "1 Main St\r\n", "Springfield", "IL", "62704",
         "United States of America", "alias, then city, state and code"},
        {{"10 High Street", "London", "UK"}, "10 High Street\r\nLondon\r\n", "", "", "", "United Kingdom",
         "a short city line stays in the street"},
        {{"Narnia"}, "Narnia\r\n", "", "", "", "", "a lone line is the street"},
        {{"5 Rue X", "Paris", "Tatooine"}, "5 Rue X\r\nParis\r\n", "", "", "", "Tatooine",
         "an unknown short last line becomes the country"},
        {{"2 Elm Road", "New York NY 10001", "france"}, "2 Elm Road\r\n", "New York", "NY", "10001", "france",
         "countries recognised in any case"},
    };
    for (const auto& c : kCases) {
        TvdAddress a;
        ParseAddress(c.lines, a);
        EXPECT_EQ(a.Street, c.street) << c.why;
        EXPECT_EQ(a.City, c.city) << c.why;
        EXPECT_EQ(a.State, c.state) << c.why;
        EXPECT_EQ(a.PostalCode, c.code) << c.why;
        EXPECT_EQ(a.Country, c.country) << c.why;
    }
}

TEST(PersonName, FileAsList)
{
    // The old entry shows that the list is emptied before it is filled.
    QStringList list{"stale"};
    BuildFileAsList({"", "Ann", "", "Lee", ""}, "Acme", list);
    EXPECT_EQ(list, QStringList({"Lee, Ann", "Ann Lee", "Acme", "Lee, Ann (Acme )", "Acme (Lee, Ann )"}));
    BuildFileAsList({"", "Ann", "", "", ""}, "", list);
    // Both name orders come out as "Ann" and the repeat is kept; the three company forms are left
    // out.
    EXPECT_EQ(list, QStringList({"Ann", "Ann"})) << "no last name, no company";
}

} // namespace

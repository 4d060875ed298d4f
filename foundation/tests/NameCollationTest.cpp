// The order of names in lists: the user's language, and the root order of
// Unicode when the locale is the bare C one.
#include "foundation/CNameCollation.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Makes a new collator on each call, so it follows the default locale of that moment. Names that
// compare equal keep their given order.
QStringList Sorted(QStringList names)
{
    const QCollator collator = NameCollator();
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace

TEST(NameCollation, NamesSortByTheLanguageAndByRootOrderUnderC)
{
    const QLocale before;
    // The default locale belongs to the whole process, so it is put back however the test ends.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // Plain code order would put "jónsson", Å and Ö behind all the capitals from A to Z, so it
    // can't pass for any of the expected orders.
    const QStringList names{QStringLiteral("Pierre Dubois"), QStringLiteral("Öztürk"), QStringLiteral("Hopper"),
                            QStringLiteral("Åsa Lindqvist"), QStringLiteral("jónsson"), QStringLiteral("Nunez, Zoe")};
    const struct {
        QLocale Locale;
        QStringList Expected;
        const char* Why;
    } cases[] = {
        {QLocale::c(),
         {QStringLiteral("Åsa Lindqvist"), QStringLiteral("Hopper"), QStringLiteral("jónsson"),
          QStringLiteral("Nunez, Zoe"), QStringLiteral("Öztürk"), QStringLiteral("Pierre Dubois")},
         "C: accents sort with their letters, case ignored"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         {QStringLiteral("Åsa Lindqvist"), QStringLiteral("Hopper"), QStringLiteral("jónsson"),
          QStringLiteral("Nunez, Zoe"), QStringLiteral("Öztürk"), QStringLiteral("Pierre Dubois")},
         "English"},
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         {QStringLiteral("Hopper"), QStringLiteral("jónsson"), QStringLiteral("Nunez, Zoe"),
          QStringLiteral("Pierre Dubois"), QStringLiteral("Åsa Lindqvist"), QStringLiteral("Öztürk")},
         "Swedish: Å and Ö after Z"},
    };
    for (const auto& c : cases) {
        // Must come before Sorted, which builds its collator inside. Going from English to Swedish
        // moves "Åsa Lindqvist" from first place to fifth and "Öztürk" from fifth to last.
        QLocale::setDefault(c.Locale);
        EXPECT_EQ(Sorted(names), c.Expected) << c.Why;
    }
}

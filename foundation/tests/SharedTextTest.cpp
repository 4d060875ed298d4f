#include "foundation/CSharedText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

bool SharesBuffer(const QString& piece, const QString& whole)
{
    return piece.constData() >= whole.constData() && piece.constData() < whole.constData() + whole.size();
}

} // namespace

TEST(SharedPart, SharesOnlyTheWholesOwnBufferAndKeepsNullness)
{
    const QString whole = QString::fromUtf8("Ann,Smith,ann@example.org"); // allocated, not a literal
    const QString literal = QStringLiteral("Ann,Smith");
    const QString elsewhere = QStringLiteral("Smith").repeated(2);
    struct {
        const QString& from;
        QStringView part;
        const char* text;
        bool shared;
        const char* why;
    } cases[] = {
        {whole, QStringView(whole).mid(4, 5), "Smith", true, "a piece inside the buffer"},
        {whole, QStringView(whole), "Ann,Smith,ann@example.org", true, "the whole text"},
        {whole, QStringView(whole).mid(10), "ann@example.org", true, "the last piece, up to the end"},
        {literal, QStringView(literal).left(3), "Ann", false, "a literal has no buffer to share"},
        {whole, QStringView(elsewhere), "SmithSmith", false, "text outside the whole is copied"},
    };
    for (const auto& c : cases) {
        const QString piece = SharedPart(c.from, c.part);
        EXPECT_EQ(piece, QString::fromUtf8(c.text)) << c.why;
        EXPECT_EQ(SharesBuffer(piece, c.from), c.shared) << c.why;
    }
    EXPECT_TRUE(SharedPart(whole, QStringView()).isNull()) << "a null view stays null";
    const QString empty = SharedPart(whole, QStringView(whole).mid(3, 0));
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull()) << "an empty piece stays empty, not null";
}

TEST(SharedPart, APieceLivesAndChangesApartFromItsWhole)
{
    auto whole = std::make_unique<QString>(QString::fromUtf8("first,second,third"));
    QString second = SharedPart(*whole, QStringView(*whole).mid(6, 6));
    QString third = SharedPart(*whole, QStringView(*whole).mid(13));
    QString copy = second;
    ASSERT_TRUE(SharesBuffer(third, *whole));

    second[0] = u'S';
    second += u'!';
    EXPECT_EQ(second, QStringLiteral("Second!"));
    EXPECT_EQ(copy, QStringLiteral("second")) << "a copy of the piece is not changed by the piece";
    EXPECT_EQ(*whole, QStringLiteral("first,second,third")) << "the whole is not changed by a piece";

    whole->replace(0, 5, QStringLiteral("FIRST"));
    EXPECT_EQ(third, QStringLiteral("third")) << "a piece is not changed by the whole";

    whole.reset();
    EXPECT_EQ(copy, QStringLiteral("second")) << "the buffer outlives the whole";
    // The last holder of the buffer may grow in place: it must not spill into its neighbour.
    copy.append(QStringLiteral("-and-more"));
    EXPECT_EQ(copy, QStringLiteral("second-and-more"));
    EXPECT_EQ(third, QStringLiteral("third"));
    third.prepend(QStringLiteral("a "));
    EXPECT_EQ(third, QStringLiteral("a third"));
    EXPECT_EQ(copy, QStringLiteral("second-and-more"));
}

/*
 * Checks text pieces that point into the buffer of the string they were cut from instead of
 * copying it. SharedPart cuts a single piece, TSharedParts cuts many from one whole and takes the
 * shares in batches, and TSharedRelease collects the shares of dropped pieces and gives them back
 * together. The tests watch two things: where a piece's characters lie, and whether the buffer's
 * count returns to a single holder, which isDetached reports. Scopes matter here, as the helper
 * objects settle their shares when they are destroyed.
 */
#include "foundation/CSharedText.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool SharesBuffer(const QString& piece, const QString& whole)
{
    // Compares addresses, not characters, so equal text in a copy does not count. constData is
    // used because it never detaches; data() on a shared string would move it to a new buffer.
    return piece.constData() >= whole.constData() && piece.constData() < whole.constData() + whole.size();
}

} // namespace

TEST(SharedPart, SharesOnlyTheWholesOwnBufferAndKeepsNullness)
{
    const QString whole = QString::fromUtf8("Ann,Smith,ann@example.org"); // allocated, not a literal
    const QString literal = QStringLiteral("Ann,Smith");
    const QString elsewhere = QStringLiteral("Smith").repeated(2);
    struct {
        // A reference, so the table takes no share of its own in the buffer under test.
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
        TSharedParts parts(c.from);
        // Both ways of cutting have to agree on text and sharing for each case.
        for (const QString& piece : {SharedPart(c.from, c.part), parts.Part(c.part)}) {
            EXPECT_EQ(piece, QString::fromUtf8(c.text)) << c.why;
            EXPECT_EQ(SharesBuffer(piece, c.from), c.shared) << c.why;
        }
    }
    TSharedParts parts(whole);
    for (const QString& piece : {SharedPart(whole, QStringView()), parts.Part(QStringView())})
        EXPECT_TRUE(piece.isNull()) << "a null view stays null";
    for (const QString& empty : {SharedPart(whole, QStringView(whole).mid(3, 0)), parts.Part(QStringView(whole).mid(3, 0))})
        EXPECT_TRUE(empty.isEmpty() && !empty.isNull()) << "an empty piece stays empty, not null";
}

namespace {

// More parts than one batch of shares holds.
QList<QString> ManyParts(TSharedParts& parts, int count)
{
    QList<QString> list;
    // Starts run from 0 to 6, so the 18 characters used by the callers always yield a full three.
    for (int i = 0; i < count; ++i)
        list.append(parts.Part(QStringView(parts.Whole()).mid(i % 7, 3)));
    return list;
}

} // namespace

// The count of a buffer's shares must end where it began: one too many keeps
// it for ever, one too few frees it under a part still reading it (which the
// address checker and valgrind report).
TEST(SharedParts, SharesTakenAndGivenBackInBatchesBalance)
{
    const QString whole = QString::fromUtf8("first,second,third");
    QList<QString> list;
    {
        TSharedParts parts(whole);
        list = ManyParts(parts, 3000);
    }
    // The scope above has ended, so shares taken in a batch but not handed out are back already.
    // What remains is one share for each part in the list, and clearing it must leave whole as the
    // only holder.
    EXPECT_FALSE(whole.isDetached()) << "the parts hold shares";
    list.clear();
    EXPECT_TRUE(whole.isDetached()) << "parts dropped one by one give back exactly theirs";

    {
        TSharedParts parts(whole);
        list = ManyParts(parts, 3000);
    }
    {
        // The inner scope makes the release end before the last check; Drop empties each part at
        // once but keeps its share back until then.
        TSharedRelease release;
        for (QString& part : list) {
            release.Drop(part);
            EXPECT_TRUE(part.isNull());
        }
        EXPECT_FALSE(whole.isDetached()) << "shares go back with the release, not before";
    }
    EXPECT_TRUE(whole.isDetached()) << "the release gives back exactly the parts' shares";
}

TEST(SharedParts, TheLastShareFreesTheBufferWhereverItGoesBack)
{
    auto first = std::make_unique<QString>(QString::fromUtf8("alpha,beta"));
    auto second = std::make_unique<QString>(QString::fromUtf8("gamma,delta"));
    QList<QString> list;
    {
        TSharedParts a(*first), b(*second);
        for (int i = 0; i < 5; ++i) {
            list.append(a.Part(QStringView(*first).mid(6)));
            list.append(b.Part(QStringView(*second).left(5)));
        }
    }
    // With both wholes gone, the ten parts alone hold the two buffers, and the last share given
    // back for each has to free it.
    first.reset();
    second.reset();
    EXPECT_EQ(list.first(), QStringLiteral("beta")) << "parts keep their buffer alive";
    EXPECT_EQ(list.last(), QStringLiteral("gamma"));
    TSharedRelease release;
    for (QString& part : list)
        release.Drop(part); // alternating buffers: each switch gives back a run
    // fromRawData wraps this array without allocating, so there is no count to lower. The array is
    // static because the string only points at it.
    static const QChar kRaw[] = {u'r', u'a', u'w'};
    QString raw = QString::fromRawData(kRaw, 3);
    release.Drop(raw);
    EXPECT_TRUE(raw.isNull()) << "a text without a buffer of its own is emptied too";
}

TEST(SharedParts, AWholeGivenANewBufferKeepsBothCountsRight)
{
    QString whole = QString::fromUtf8("one,two,three");
    const QString keep = whole;
    QList<QString> list;
    {
        TSharedParts parts(whole);
        list.append(parts.Part(QStringView(whole).left(3)));
        // From here whole has a buffer of its own while keep and the first part stay on the old
        // one. The next Part must take its share from the new buffer, and the shares left over
        // from the old one must go back to the old one; the two isDetached checks at the end cover
        // one buffer each.
        whole[0] = u'O'; // detaches from keep
        list.append(parts.Part(QStringView(whole).left(3)));
        EXPECT_TRUE(SharesBuffer(list.last(), whole));
    }
    EXPECT_EQ(list, (QList<QString>{QStringLiteral("one"), QStringLiteral("One")}));
    list.clear();
    EXPECT_TRUE(whole.isDetached());
    EXPECT_TRUE(keep.isDetached());
}

TEST(SharedPart, APieceLivesAndChangesApartFromItsWhole)
{
    auto whole = std::make_unique<QString>(QString::fromUtf8("first,second,third"));
    QString second = SharedPart(*whole, QStringView(*whole).mid(6, 6));
    QString third = SharedPart(*whole, QStringView(*whole).mid(13));
    QString copy = second;
    ASSERT_TRUE(SharesBuffer(third, *whole));

    // The buffer is shared, so this write must first move second to a copy; otherwise copy and
    // whole would change with it.
    second[0] = u'S';
    second += u'!';
    EXPECT_EQ(second, QStringLiteral("Second!"));
    EXPECT_EQ(copy, QStringLiteral("second")) << "a copy of the piece is not changed by the piece";
    EXPECT_EQ(*whole, QStringLiteral("first,second,third")) << "the whole is not changed by a piece";

    // The replacement is as long as the text it replaces and would fit in place, so only the share
    // count makes whole move away from the pieces.
    whole->replace(0, 5, QStringLiteral("FIRST"));
    EXPECT_EQ(third, QStringLiteral("third")) << "a piece is not changed by the whole";

    whole.reset();
    EXPECT_EQ(copy, QStringLiteral("second")) << "the buffer outlives the whole";
    // The last holder of the buffer may grow in place: it must not spill into its neighbour.
    copy.append(QStringLiteral("-and-more"));
    EXPECT_EQ(copy, QStringLiteral("second-and-more"));
    EXPECT_EQ(third, QStringLiteral("third"));
    // Growing at the front is the other way a piece could write over characters beside it, so copy
    // is read once more afterwards.
    third.prepend(QStringLiteral("a "));
    EXPECT_EQ(third, QStringLiteral("a third"));
    EXPECT_EQ(copy, QStringLiteral("second-and-more"));
}

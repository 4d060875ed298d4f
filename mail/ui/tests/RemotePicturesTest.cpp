// Remote pictures: which <img> sources become the window's own picture
// scheme, and the fetch queue's limits.
#include "mail/ui/CRemotePictures.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
    const char* html;
    const char* routed;
    const char* why;
};

// A routed source is the scheme, the page's key, a slash and the percent-encoded address, in
// double quotes whatever the message used. Entities are decoded before encoding, so &amp; ends as
// %26 and not as %26amp%3B. An address starting with // gets http: in front. In the rows that stay
// as they are, both strings are the same.
const RouteCase kRoutes[] = {
    {"<p>no pictures</p>", "<p>no pictures</p>", "nothing to do"},
    {"<img src=\"http://a.example/x.png\">", "<img src=\"remotepicture:KEY/http%3A%2F%2Fa.example%2Fx.png\">", "double quotes"},
    {"<IMG alt=x SRC='https://a.example/y.gif' width=4>",
     "<IMG alt=x SRC=\"remotepicture:KEY/https%3A%2F%2Fa.example%2Fy.gif\" width=4>", "single quotes, capitals, attributes around"},
    {"<img src=ftp://a.example/z.png>", "<img src=\"remotepicture:KEY/ftp%3A%2F%2Fa.example%2Fz.png\">", "unquoted"},
    {"<img\r\n  src=\"//cdn.example/p.png\">", "<img\r\n  src=\"remotepicture:KEY/http%3A%2F%2Fcdn.example%2Fp.png\">",
     "scheme-relative, across lines"},
    {"<img src=\"http://a.example/?a=1&amp;b=2\">", "<img src=\"remotepicture:KEY/http%3A%2F%2Fa.example%2F%3Fa%3D1%26b%3D2\">",
     "an escaped ampersand is the address's own"},
    {"<img src=\"cid:part1\"><img src=\"res://CS_REPLY_GIF\"><img src=\"file:///tmp/a.png\">",
     "<img src=\"cid:part1\"><img src=\"res://CS_REPLY_GIF\"><img src=\"file:///tmp/a.png\">", "local sources stay"},
    {"<img data-src=\"http://a.example/lazy.png\">", "<img data-src=\"http://a.example/lazy.png\">",
     "only src itself (the rest is refused by the viewer)"},
    {"<a href=\"http://a.example/\">link</a>", "<a href=\"http://a.example/\">link</a>", "links stay"},
    {"<img src=\"javascript:alert(1)\">", "<img src=\"javascript:alert(1)\">", "not a picture address"},
};

} // namespace

TEST(RemotePictures, RouteRemotePictures)
{
    for (const RouteCase& c : kRoutes)
        EXPECT_EQ(RouteRemotePictures(QString::fromLatin1(c.html), QStringLiteral("KEY")), QString::fromLatin1(c.routed))
            << c.why;
}

// Only an address written under the page's key stands for a picture: an
// address a message writes itself (in its style, to ask for a picture only
// when a selector matches) has no key, or a guessed one.
TEST(RemotePictures, TheAddressBehindAPictureUrl)
{
    const QString key = NewPictureKey();
    struct Case {
        QString Url;
        QString Address;
        const char* Why;
    };
    // An empty address means the URL stands for no picture. The scheme may be in any letter case,
    // but the key has to match exactly and be followed by a slash, and even then the decoded
    // address has to be a network one.
    const Case cases[] = {
        {"remotepicture:" + key + "/http%3A%2F%2Fa.example%2Fx.png", "http://a.example/x.png", "the page's own"},
        {"REMOTEPICTURE:" + key + "/http%3A%2F%2Fa.example%2Fx.png", "http://a.example/x.png", "the scheme in capitals"},
        {"remotepicture:" + key + "/file%3A%2F%2F%2Fetc%2Fpasswd", QString(), "only network addresses"},
        {"remotepicture:http%3A%2F%2Flogger.example%2F5a", QString(), "no key"},
        {"remotepicture:" + NewPictureKey() + "/http%3A%2F%2Flogger.example%2F5a", QString(), "another page's key"},
        {"remotepicture:" + key.toUpper() + "/http%3A%2F%2Flogger.example%2F5a", QString(), "the key in other letters"},
        {"remotepicture:" + key + "http%3A%2F%2Flogger.example%2F5a", QString(), "the key without its slash"},
        {"cid:x", QString(), "another scheme"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemotePictureAddress(c.Url, key), c.Address) << c.Why;
    // With an empty key, the nothing between the colon and the slash would match it, so this case
    // needs a refusal of its own.
    EXPECT_EQ(RemotePictureAddress("remotepicture:/http%3A%2F%2Fa.example%2Fx.png", QString()), QString()) << "no key at all";
    EXPECT_EQ(key.size(), 32);
    EXPECT_NE(NewPictureKey(), key) << "a new key for each page";
}

TEST(RemotePictures, TenPicturesStartThreeFetchesThenOneAsEachEnds)
{
    TRemotePictureQueue queue;
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/%1.png").arg(n)));
    // True says that the picture may be fetched, not that an entry was added, so a repeated
    // request gets it too.
    EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/0.png"))) << "asked twice, queued once";
    QStringList started;
    // NextFetch gives an empty string when all slots are taken as well as when nothing waits. The
    // loop therefore ends after three starts, with seven addresses still queued.
    for (QString next = queue.NextFetch(); !next.isEmpty(); next = queue.NextFetch())
        started << next;
    EXPECT_EQ(started.size(), TRemotePictureQueue::kMaxFetches);
    queue.FetchEnded();
    // Addresses leave in the order they were asked for: 0, 1 and 2 are running, so the freed slot
    // goes to 3. That fills it again, and the next call gives nothing.
    EXPECT_EQ(queue.NextFetch(), QStringLiteral("http://a.example/3.png"));
    EXPECT_TRUE(queue.NextFetch().isEmpty());
    // Six addresses still wait and three fetches count as running here; Reset has to clear both.
    queue.Reset();
    EXPECT_TRUE(queue.QueueEmpty());
    EXPECT_EQ(queue.Running(), 0);
}

TEST(RemotePictures, BlockedPicturesAreNeverQueued)
{
    TRemotePictureQueue queue;
    queue.DownloadImages = false;
    EXPECT_FALSE(queue.Request(QStringLiteral("http://a.example/x.png")));
    EXPECT_TRUE(queue.QueueEmpty());
    // DownloadOnce lets pictures through although DownloadImages is still off, so the same address
    // that was just refused is now accepted.
    queue.DownloadOnce = true;
    EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/x.png")));
}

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

const RouteCase kRoutes[] = {
    {"<p>no pictures</p>", "<p>no pictures</p>", "nothing to do"},
    {"<img src=\"http://a.example/x.png\">", "<img src=\"remotepicture:http%3A%2F%2Fa.example%2Fx.png\">", "double quotes"},
    {"<IMG alt=x SRC='https://a.example/y.gif' width=4>",
     "<IMG alt=x SRC=\"remotepicture:https%3A%2F%2Fa.example%2Fy.gif\" width=4>", "single quotes, capitals, attributes around"},
    {"<img src=ftp://a.example/z.png>", "<img src=\"remotepicture:ftp%3A%2F%2Fa.example%2Fz.png\">", "unquoted"},
    {"<img\r\n  src=\"//cdn.example/p.png\">", "<img\r\n  src=\"remotepicture:http%3A%2F%2Fcdn.example%2Fp.png\">",
     "scheme-relative, across lines"},
    {"<img src=\"http://a.example/?a=1&amp;b=2\">", "<img src=\"remotepicture:http%3A%2F%2Fa.example%2F%3Fa%3D1%26b%3D2\">",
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
        EXPECT_EQ(RouteRemotePictures(QString::fromLatin1(c.html)), QString::fromLatin1(c.routed)) << c.why;
}

TEST(RemotePictures, TheAddressBehindAPictureUrl)
{
    EXPECT_EQ(RemotePictureAddress(QStringLiteral("remotepicture:http%3A%2F%2Fa.example%2Fx.png")),
              QStringLiteral("http://a.example/x.png"));
    EXPECT_EQ(RemotePictureAddress(QStringLiteral("remotepicture:file%3A%2F%2F%2Fetc%2Fpasswd")), QString())
        << "only network addresses";
    EXPECT_EQ(RemotePictureAddress(QStringLiteral("cid:x")), QString());
}

TEST(RemotePictures, TenPicturesStartThreeFetchesThenOneAsEachEnds)
{
    TRemotePictureQueue queue;
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/%1.png").arg(n)));
    EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/0.png"))) << "asked twice, queued once";
    QStringList started;
    for (QString next = queue.NextFetch(); !next.isEmpty(); next = queue.NextFetch())
        started << next;
    EXPECT_EQ(started.size(), TRemotePictureQueue::kMaxFetches);
    queue.FetchEnded();
    EXPECT_EQ(queue.NextFetch(), QStringLiteral("http://a.example/3.png"));
    EXPECT_TRUE(queue.NextFetch().isEmpty());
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
    queue.DownloadOnce = true;
    EXPECT_TRUE(queue.Request(QStringLiteral("http://a.example/x.png")));
}

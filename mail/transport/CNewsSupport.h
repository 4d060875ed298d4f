// What the news workers share: the answers that say an article is gone, and
// the text stored in place of such an article.
#pragma once
#include <QByteArray>

class TIndexItem;

// 423 (no such number) and 430 (no such Message-ID).
inline bool ArticleGone(int code) { return code == 423 || code == 430; }

// The entry's own headers and one line saying the server no longer has it.
QByteArray PlaceholderArticle(const TIndexItem& entry);

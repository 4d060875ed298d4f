// A mail message turned into a news article to post.
#pragma once

class TmsArticle;
class TmsMessage;

// The article gets the message's content and a reduced header: Message-Id,
// Date, X-Newsreader, References and Reply-To (those present), and the
// Newsgroups of the message.
void MessageToArticle(TmsMessage& message, TmsArticle& article);

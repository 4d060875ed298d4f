// What the accounts side bar shows of an account: whether it has a row, the
// row's HTML summary, where a click lands and how a long name is cut.
#pragma once
#include <QString>
#include <functional>

class TtwAccount;

// Enabled POP3, APOP and IMAP4 accounts; news and feed accounts have none.
bool AccountHasBarRow(const TtwAccount& account);
// The row text: name, check settings and the server lines, always three lines.
QString AccountBarHtml(const TtwAccount& account);

enum class TAccountBarHit { Name, Alone, Check };
// x within a row last painted rowWidth wide, buttons buttonWidth wide.
TAccountBarHit AccountBarHitAt(int x, int rowWidth, int buttonWidth);

// text shortened character by character with ".." until fits says yes; empty
// when not even ".." fits.
QString CutToFit(const QString& text, const std::function<bool(const QString&)>& fits);

// RFC 2047 encoded words in header values.
#pragma once
#include <QByteArray>
#include <QString>

// Decodes every encoded word, each from its own charset; adjacent words of one
// charset are joined before conversion, the blank between two words is
// dropped. Bytes outside words read as UTF-8 when valid, else in the system
// code page.
QString DecodeHeaderWords(const QByteArray& text);
QString DecodeHeaderWords(const QString& text);

// Text without 8-bit characters comes back as it is. Otherwise Q-encoded words
// in the named charset (UTF-8 when a character does not fit it), each at most
// 75 characters, separated by CR LF and a blank so the header folds. The first
// word also leaves room for the firstLineUsed characters before it ("Subject: ")
// within a 78-character line.
QByteArray EncodeHeaderWord(const QString& charset, const QString& text, int firstLineUsed = 0);

// Text with characters outside ASCII (or ISO-2022-JP text that begins with
// ESC) as B-encoded ISO-2022-JP words, laid out as EncodeHeaderWord does
// (UTF-8 words when JIS cannot hold a character); other text as it is.
QByteArray EncodeIso2022JpHeader(const QString& text, int firstLineUsed = 0);

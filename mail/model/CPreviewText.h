// What the message list shows of a body's start: markup and line breaks
// gone, spaces collapsed, at most about 512 characters; none for a calendar.
#pragma once
#include "mail/model/CIndexText.h"

#include <QByteArrayView>
#include <QString>

QString PreviewOfText(const QString& text);
// The same of the body start as stored (UTF-8, else the system code page),
// as its index value: plain ASCII text is handled byte by byte, anything
// else is decoded first.
TIndexText PreviewOfBytes(QByteArrayView text);

// The entry's own setters, which only the store calls, for the tests of the
// setters themselves and of entries no mailbox holds.
#pragma once
#include "mail/model/CIndexItem.h"

class TIndexItemEdits {
public:
    static void SetPreview(TIndexItem& entry, const QString& text) { entry.SetPreview(text); }
    static void SetPreviewBytes(TIndexItem& entry, QByteArrayView text) { entry.SetPreviewBytes(text); }
    static void SetUnread(TIndexItem& entry, bool unread) { entry.SetUnread(unread); }
    static void SetMark(TIndexItem& entry, int mark) { entry.SetMark(mark); }
    static void SetAnnotation(TIndexItem& entry, const QString& text) { entry.SetAnnotation(text); }
};

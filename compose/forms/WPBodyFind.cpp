// Find and replace in the body, and links on the selection.
#include "compose/forms/WPBody.h"

#include "compose/forms/FBodyFind.h"
#include "foundation/IUiPrompts.h"

// Stores what BodyFindNext and ReplaceAll look for; clearing FFindPending lets BodyFindNext search
// at once instead of opening the dialog.
void TWPBody::SetFind(const QString& text, bool matchCase)
{
    FFindText = text;
    FFindCase = matchCase;
    FFindPending = false;
}

void TWPBody::BodyFind()
{
    FFindPending = false;
    (new TFrmBodyFind(this, false))->show();
}

void TWPBody::BodyReplace()
{
    (new TFrmBodyFind(this, true))->show();
}

void TWPBody::BodyFindNext()
{
    if (FFindPending || FFindText.isEmpty()) {
        BodyFind();
        return;
    }
    // The search runs from the caret to the end of the text and does not wrap round, so the
    // message can appear although the text occurs further up.
    if (!find(FFindText, FFindCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags()))
        UiPrompts().ShowMessage(QStringLiteral("Text not found"), TMessageKind::Information);
}

int TWPBody::ReplaceAll(const QString& with)
{
    if (FFindText.isEmpty())
        return 0;
    const QTextDocument::FindFlags flags = FFindCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    QTextCursor edit(document());
    // The edit block joins all replacements into one undo step; it is closed before the message is
    // shown.
    edit.beginEditBlock();
    int count = 0;
    // Starts at the top whatever the caret's place. After insertText the cursor stands behind the
    // new text and the search goes on from there, so replacing "a" by "aa" in "a a" gives "aa aa"
    // and a count of 2, not an endless loop.
    for (QTextCursor at = document()->find(FFindText, 0, flags); !at.isNull();
         at = document()->find(FFindText, at, flags)) {
        at.insertText(with);
        ++count;
    }
    edit.endEditBlock();
    if (count == 0)
        UiPrompts().ShowMessage(QStringLiteral("Text not found"), TMessageKind::Information);
    return count;
}

void TWPBody::BodySetHyperlink(const QString& url)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat link;
    link.setAnchor(!url.isEmpty());
    link.setAnchorHref(url);
    if (url.isEmpty()) {
        mergeCurrentCharFormat(link);
        return;
    }
    link.setFontUnderline(true);
    link.setForeground(QColor(Qt::blue));
    cursor.mergeCharFormat(link);
    // The selection is dropped before the format for further typing is set; with it still in
    // place, setCurrentCharFormat would strip the new link again.
    cursor.setPosition(cursor.selectionEnd());
    setTextCursor(cursor);
    // What is typed after the link is plain text again.
    QTextCharFormat after = cursor.charFormat();
    // The format is replaced as a whole rather than merged, since a merge can't remove a property.
    // Font and size carry over from the link's end.
    after.setAnchor(false);
    after.clearProperty(QTextFormat::AnchorHref);
    after.setFontUnderline(false);
    after.clearForeground();
    setCurrentCharFormat(after);
}

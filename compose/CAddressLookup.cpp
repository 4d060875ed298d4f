/*
 * Suggests recipients while an address is typed and puts the chosen one in place of the typed
 * text. LookupKeyUp cuts out the fragment with TypedFragment and fills the list through
 * LookupList; LookupKeyDown moves the selection, and Enter or LookupClick writes the entry into
 * the field. Text, caret and list live in the caller's TLookupField, so nothing is remembered here
 * between calls. ResolveFirstMatchingEmail uses the same search for an entry that was typed out.
 */
#include "compose/CAddressLookup.h"

#include "foundation/IAddressBooks.h"
#include "shell/IPimServices.h"

#include <qnamespace.h>
#include <algorithm>

namespace {

const QLatin1StringView kEntryEnd(", ");

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Keys that move the caret or the selection without changing the text.
bool LeavesListAlone(int key)
{
    // LookupKeyUp must skip the arrow and page keys: a recompute puts the selection back on row 0
    // and would undo the step LookupKeyDown has just made.
    switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Escape:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_Delete: case Qt::Key_F4:
        return true;
    default:
        return false;
    }
}

void SortWithoutDuplicates(QStringList& list)
{
    // std::unique drops only equal neighbours, so the sort and the comparison must both ignore
    // case. Which spelling of a duplicate survives is not fixed, because std::sort is not stable.
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
}

bool HasSelection(const TLookupListState& list)
{
    return list.Visible && list.Selected >= 0 && list.Selected < list.Items.size();
}

// The entry and ", " in place of the text from start to the end.
void TakeEntry(TLookupField& field, int start)
{
    // The caller must have checked the selection, as it is used as an index here. With "abc, de",
    // start 5 and the entry "def", the text becomes "abc, def, " and the caret goes to 10.
    field.Text = field.Text.left(start) + RemoveLookupComments(field.List.Items[field.List.Selected]) + kEntryEnd;
    field.Caret = int(field.Text.size());
}

void Recompute(TLookupField& field, const TTypedFragment& fragment, const TLookupSettings& settings,
               const TLookupSources& sources)
{
    TLookupListState& list = field.List;
    list.Items = LookupList(fragment.Text, true, settings, sources);
    list.Selected = list.Items.isEmpty() ? -1 : 0;
    // With the popup off, the items are still refreshed but the visibility stays as it was.
    if (settings.AutoCompletePopup)
        list.Visible = !list.Items.isEmpty();
}

} // namespace

TTypedFragment TypedFragment(const QString& fieldText, int caret)
{
    TTypedFragment fragment;
    const qsizetype comma = fieldText.lastIndexOf(u',');
    // In "abc, de" the comma is at 3. A caret at 7 gives start 4, and the blank skipped below
    // makes it 5 with the fragment "de". A caret at or before the comma gives the whole text from
    // 0.
    fragment.Start = comma >= 0 && caret > comma ? int(comma + 1) : 0;
    QString text = fieldText.mid(fragment.Start).toLower();
    qsizetype blanks = 0;
    // Line breaks do not count as leading blanks; those at the end are cut off below.
    while (blanks < text.size() && text[blanks].isSpace() && text[blanks] != u'\r' && text[blanks] != u'\n')
        ++blanks;
    fragment.Start += int(blanks);
    text.remove(0, blanks);
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    fragment.Text = text;
    return fragment;
}

QString RemoveLookupComments(const QString& entry)
{
    const qsizetype gt = entry.indexOf(u'>');
    if (gt >= 0) {
        // The search starts behind the '>', so brackets within the name are left alone. One of the
        // two blanks before the remark stays.
        const qsizetype remark = entry.indexOf(QLatin1StringView("  ("), gt + 1);
        if (remark >= 0)
            return entry.left(remark + 1);
    }
    if (entry.startsWith(u'[')) {
        // In "[Team]   a, b" the mark is found at 5 and is four characters long, so the text from
        // 9 on, "a, b", is returned.
        const qsizetype members = entry.indexOf(QLatin1StringView("]   "), 1);
        if (members >= 0)
            return entry.mid(members + 4);
    }
    return entry;
}

QStringList LookupList(const QString& fragment, bool beginning, const TLookupSettings& settings,
                       const TLookupSources& sources)
{
    QStringList list;
    if (sources.Books && settings.ContactLookupFields != 0)
        sources.Books->CollectMatches(fragment, list, settings.ContactLookupFields, beginning);
    SortWithoutDuplicates(list);
    // History is added after the sort, so its matches stay below the book entries and in their own
    // order.
    if (settings.HistoryLookup && sources.Lists)
        sources.Lists->ListMatchingHistory(fragment, list);
    return list;
}

QString ResolveFirstMatchingEmail(const QString& text, bool notLast, const TLookupListState& list,
                                  const TLookupSettings& settings, const TLookupSources& sources)
{
    if (HasSelection(list) && !notLast)
        return RemoveLookupComments(list.Items[list.Selected]);
    if (!settings.AutoCompletePopup)
        return text;
    // The search passes false for beginning, while the list shown during typing passes true.
    const QStringList matches = LookupList(text, false, settings, sources);
    // A remark or a group's name is no address: the entry is taken as the
    // list would insert it.
    return matches.isEmpty() ? text : RemoveLookupComments(matches.first());
}

TLookupKeyResult LookupKeyUp(TLookupField& field, int key, const TLookupSettings& settings,
                             const TLookupSources& sources)
{
    TLookupKeyResult result;
    TLookupListState& list = field.List;
    if (key == Qt::Key_Escape)
        list.Visible = false;
    if (!LeavesListAlone(key)) {
        const TTypedFragment fragment = TypedFragment(field.Text, field.Caret);
        // Enter must not recompute, or the selection the user moved to would be back on row 0
        // before it is taken.
        const bool recompute = !fragment.Text.isEmpty() && !IsEnter(key);
        if (recompute)
            Recompute(field, fragment, settings, sources);
        if (IsEnter(key) && HasSelection(list) && settings.AutoCompletePopup) {
            TakeEntry(field, fragment.Start);
            result.Consumed = true;
        }
        // This hides the list after Enter, and also when the fragment has become empty, for
        // instance right after a comma.
        if (!recompute)
            list.Visible = false;
    }
    result.Unsaved = key != Qt::Key_F4 && !field.Text.trimmed().isEmpty();
    return result;
}

TLookupKeyResult LookupKeyDown(TLookupField& field, int key, const TLookupSettings& settings)
{
    TLookupListState& list = field.List;
    int step = 0;
    switch (key) {
    case Qt::Key_PageUp: step = -5; break;
    case Qt::Key_PageDown: step = 5; break;
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Down: step = 1; break;
    default: return {};
    }
    if (!list.Visible || !settings.AutoCompletePopup)
        return {};
    const int last = int(list.Items.size()) - 1;
    // Without a selection, each of the four keys goes to row 0. With 4 items and row 2 selected, a
    // page down gives 7, which is clamped to 3. The inner max keeps the bounds in order for an
    // empty list, whose selection is then set back to -1.
    list.Selected = list.Selected < 0 ? 0 : std::clamp(list.Selected + step, 0, std::max(last, 0));
    if (last < 0)
        list.Selected = -1;
    return {true, false};
}

void LookupClick(TLookupField& field)
{
    if (field.List.Selected < 0 || field.List.Selected >= field.List.Items.size())
        return;
    // The end of the text is passed as the caret, so a click replaces the last fragment wherever
    // the real caret stands.
    TakeEntry(field, TypedFragment(field.Text, int(field.Text.size())).Start);
    field.List.Visible = false;
}

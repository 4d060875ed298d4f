/*
 * Turns an entry and the view options into the texts and numbers a row needs, without drawing
 * anything. The options come from the program settings and go back to them through a pair of
 * converters. GetItemLines resolves a link, picks the name line and adds the extra lines; its
 * count then feeds GetItemHeight. Sort keys, text fitting and type-ahead work apart from that
 * path, and text widths and row texts reach them through callbacks, so they need no window.
 */
#include "contacts/CAddressView.h"

#include "contacts/CAddressItem.h"
#include "contacts/CLinkTargets.h"
#include "shell/CSettingsSections.h"

namespace {

QString FirstOf(std::initializer_list<QString> texts)
{
    for (const QString& text : texts)
        if (!text.isEmpty())
            return text;
    return {};
}

// The name line for the chosen view. If the field asked for is empty, the first filled one of
// nick, name and e-mail stands in, so an entry without a nick still shows its name in the nick
// view. The company counts as the name when there is no display name.
QString FirstLine(const TAddressItem& entry, int nameView)
{
    const QString nick = entry.Nick.trimmed();
    QString name = entry.GetDisplayName().trimmed();
    if (name.isEmpty())
        name = entry.Company;
    const QString email = FirstOf({entry.Email.trimmed(), entry.Email2.trimmed(), entry.Email3.trimmed(),
                                   entry.Email4.trimmed()});
    QString chosen;
    switch (nameView) {
    case anvNick: chosen = nick; break;
    case anvFirstLast: chosen = name; break;
    case anvLastFirst: chosen = entry.GetFileAs().trimmed(); break;
    default: chosen = email; break;
    }
    return chosen.isEmpty() ? FirstOf({nick, name, email}) : chosen;
}

bool ShowsPhones(int extra) { return extra == aelNamePhone || extra == aelAll; }
bool ShowsEmails(int extra) { return extra == aelNameEmail || extra == aelAll; }

void AddExtraLines(const TAddressItem& entry, int extra, QStringList& lines)
{
    if (ShowsPhones(extra)) {
        // Pointers spare a copy of each number; they point into the entry and are used only within
        // this block.
        const std::pair<const QString*, const char*> phones[] = {
            {&entry.Tel, "tel"},       {&entry.Details().Tel2, "tel"},        {&entry.Details().Fax, "fax"},
            {&entry.Mobile, "mobile"}, {&entry.Details().Mobile2, "mobile"}, {&entry.Details().Pager, "pager"},
        };
        for (const auto& [value, label] : phones)
            if (!value->isEmpty())
                lines.append(*value + QStringLiteral(" (") + QLatin1String(label) + u')');
    }
    // The first two web addresses are listed with the e-mail addresses.
    if (ShowsEmails(extra))
        for (const QString* value : {&entry.Email, &entry.Email2, &entry.Email3, &entry.Email4, &entry.Details().Url1,
                                     &entry.Details().Url2})
            if (!value->isEmpty())
                lines.append(*value);
}

} // namespace

TAddressViewOptions AddressViewFromSettings(const TProgramSettings& program)
{
    TAddressViewOptions view;
    switch (program.AddressView) {
    case 0: view.NameView = anvNick; break;
    case 1: view.NameView = anvFirstLast; break;
    case 2: view.NameView = anvLastFirst; break;
    default: view.NameView = anvEmail; break;
    }
    // One radio group: the last flag that is set wins.
    view.ExtraLines = aelNone;
    const bool flags[] = {program.AddressViewName, program.AddressViewNamePhone, program.AddressViewNameEmail,
                          program.AddressViewAll};
    // The position in flags is the TAddressExtraLines number, so the order of the array must
    // follow that enum. With the first and third flags set the result is 2, aelNameEmail; with
    // none set it stays aelNone.
    for (int i = 0; i < 4; ++i)
        if (flags[i])
            view.ExtraLines = i;
    view.SortMode = ValidSortMode(program.SortAddress);
    view.ShadeCols = program.ShadeCols;
    return view;
}

// Writes the numbers AddressViewFromSettings reads. aelNone clears all four flags and so reads
// back as aelNone.
void AddressViewToSettings(const TAddressViewOptions& view, TProgramSettings& program)
{
    switch (view.NameView) {
    case anvNick: program.AddressView = 0; break;
    case anvFirstLast: program.AddressView = 1; break;
    case anvEmail: program.AddressView = 3; break;
    default: program.AddressView = 2; break;
    }
    program.AddressViewName = view.ExtraLines == aelJustName;
    program.AddressViewNamePhone = view.ExtraLines == aelNamePhone;
    program.AddressViewNameEmail = view.ExtraLines == aelNameEmail;
    program.AddressViewAll = view.ExtraLines == aelAll;
    program.SortAddress = view.SortMode;
}

int ValidSortMode(int mode) { return mode >= asmFirst && mode <= asmEmail ? mode : asmLast; }

// Returns the number of lines, so a caller that needs only the height may pass null for lines. A
// null entry or a dead link gives 0 and leaves lines untouched. A group has one line, its name;
// any other entry has at least the name line, even if that is empty.
int GetItemLines(const TAddressItem* entry, const TAddressViewOptions& view, QStringList* lines,
                 TLinkTargets* targets)
{
    if (entry && entry->IsLink)
        entry = targets ? targets->Resolve(entry) : entry->ResolveLink();
    if (!entry)
        return 0;
    QStringList own;
    if (entry->IsGroup())
        own.append(entry->Name);
    else {
        own.append(FirstLine(*entry, view.NameView));
        AddExtraLines(*entry, view.ExtraLines, own);
    }
    if (lines)
        *lines = own;
    return int(own.size());
}

// Font heights may be negative, hence the absolute value. The quarter is a whole-number division:
// -13 gives 13 + 3 = 16.
int GetTextHeight(int fontHeight)
{
    const int h = std::abs(fontHeight);
    return h + h / 4;
}

// The fixed 6 is added once per row, not per line: two lines of 16 give 38.
int GetItemHeight(int lines, int textHeight) { return lines * textHeight + 6; }

// The fields are joined without a separator: a favourite Ann Lee without a company sorts by last
// name as "0LeeAnn", any other as "1LeeAnn". asmFull takes the default branch, the display name.
QString AddressSortKey(const TAddressItem& e, int sortMode)
{
    const QChar prefix = e.Favourite ? u'0' : u'1';
    switch (sortMode) {
    case asmFirst: return prefix + e.First + e.Last + e.Company;
    case asmLast: return prefix + e.Last + e.First + e.Company;
    case asmCompany: return prefix + e.Company + e.Last + e.First;
    case asmDept: return prefix + e.Details().Department + e.Company + e.Last + e.First;
    case asmNick: return prefix + e.Nick + e.Last + e.First;
    case asmEmail: return prefix + e.Email + e.Last + e.First;
    default: return prefix + e.GetDisplayName() + e.Company;
    }
}

QString FitText(const QString& text, int available, const std::function<int(const QString&)>& width)
{
    QString result = text;
    QString working = text;
    const QString dots = QStringLiteral("..");
    // Characters are dropped from working, not from result, so the dots never pile up: "abcd"
    // becomes "abc..", then "ab..". Once working is empty the result is "..", which ends the loop
    // even if it is still too wide.
    while (result != dots && width(result) > available) {
        working.chop(1);
        result = working + dots;
    }
    return result;
}

QString ChangeBookCaption(const QString& name)
{
    // A shortened caption has 22 + 3 + 23 = 48 characters; one of exactly 50 stays whole.
    return name.size() > 50 ? name.left(22) + QStringLiteral("...") + name.right(23) : name;
}

int TypeAheadFind(QChar letter, int focused, int count, const std::function<QString(int)>& firstLine)
{
    if (letter < u'a' || letter > u'z')
        return -1;
    const auto matches = [&](int row) {
        QString text = firstLine(row).toLower();
        if (text.startsWith(QStringLiteral("<html>")))
            text.remove(0, 6);
        return text.startsWith(letter);
    };
    const bool afterFocus = focused >= 0 && focused + 1 < count;
    const int start = afterFocus ? focused + 1 : 0;
    for (int row = start; row < count; ++row)
        if (matches(row))
            return row;
    // The second pass ends with the focused row itself, so a sole match is found again. With 5
    // rows and focus on 2 the order is 3, 4, 0, 1, 2. With focus on the last row the first pass
    // already covers all rows.
    if (afterFocus)
        for (int row = 0; row < start; ++row)
            if (matches(row))
                return row;
    return -1;
}

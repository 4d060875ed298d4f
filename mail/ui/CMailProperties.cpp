/*
 * Moves a folder's view settings and protection password between the mailbox objects and a plain
 * value set that a dialog can edit. Load fills the set partly from the mailbox and partly from its
 * settings owner; Save passes it through Refusal and MergeColumns before writing it to the mailbox
 * itself and saving. Nothing is kept between the two calls, so the Locked flag that Load sets has
 * to travel inside the values.
 */
#include "mail/ui/CMailProperties.h"

#include "mail/model/CMailbox.h"

namespace {

bool HasCode(const QString& columns, QChar code)
{
    return columns.contains(code, Qt::CaseInsensitive);
}

} // namespace

// Notification, threading, preview and columns come from the folder whose
// settings this one follows; the rest is the folder's own.
TMailPropValues TMailProperties::Load(TtwMailbox& mailbox, const QString& defaultColOrder,
                                      const std::function<bool(const QString& caption)>& askPassword)
{
    TMailPropValues v;
    TtwMailbox& owner = *mailbox.GetSettingsOwner();
    v.CustomColumns = owner.Custom;
    const QString columns = owner.Custom ? owner.ColOrder : defaultColOrder;
    if (mailbox.Protected) {
        // An empty askPassword counts as a wrong answer, so the set then comes back locked.
        const bool right = askPassword && askPassword(QStringLiteral("Password for ") + mailbox.GetFolderCaption());
        if (right) {
            v.Protect = true;
            v.Password = v.Verify = mailbox.KnownPassword(TtwMailbox::TFolderSecret::Protection);
        } else {
            v.Locked = true;
            v.Password = v.Verify = QLatin1String(kLockedPassword);
            v.CustomColumns = false;
        }
    }
    v.CustomParent = mailbox.CustomParent;
    v.Favourite = mailbox.Favourite;
    v.DontNotify = !owner.Notify;
    v.CustomThreading = owner.CustomThreading;
    v.ThreadingOn = owner.CustomThreadingOn;
    v.PreviewCustom = owner.PreviewCustom;
    v.PreviewShow = owner.PreviewShow;
    v.IndexNarrowCustom = mailbox.IndexNarrowCustom;
    v.IndexNarrow = mailbox.IndexNarrow;
    // -1 in SortCol stands for no sort of its own, as Save writes it.
    v.CustomSort = mailbox.SortCol >= 0;
    // The array is a string literal, so its closing NUL is walked too and skipped. The codes come
    // out in table order: "1ad" gives "ad1".
    for (const char code : kColumnSaveOrder)
        if (code && HasCode(columns, QLatin1Char(code)))
            v.Columns += QLatin1Char(code);
    return v;
}

QString TMailProperties::Refusal(const TMailPropValues& values)
{
    // Load leaves Protect false in a locked set; without this stop Save would clear the folder's
    // protection.
    if (values.Locked)
        return QStringLiteral("Locked");
    if (values.Protect && values.Password.isEmpty())
        return QStringLiteral("Please enter a password to protect this folder.");
    return {};
}

QString TMailProperties::MergeColumns(const QString& start, const QString& checked)
{
    QString columns = start;
    // Start "1a2" with "2d" checked: d is appended, a and 1 are removed, giving "2d". Codes
    // outside the table stay as they are.
    for (const char c : kColumnSaveOrder) {
        if (!c)
            continue;
        const QChar code = QLatin1Char(c);
        if (HasCode(checked, code)) {
            if (!HasCode(columns, code))
                columns += code;
        } else {
            const qsizetype at = columns.indexOf(code, 0, Qt::CaseInsensitive);
            if (at >= 0)
                columns.remove(at, 1);
        }
    }
    return columns;
}

bool TMailProperties::Save(TtwMailbox& mailbox, TMailPropValues values, int sortCol, int sortCol2, QString* warning)
{
    if (!Refusal(values).isEmpty())
        return false;
    mailbox.ColOrder = MergeColumns(mailbox.GetSettingsOwner()->ColOrder, values.Columns);
    mailbox.CustomParent = values.CustomParent;
    mailbox.Favourite = values.Favourite;
    mailbox.Notify = !values.DontNotify;
    mailbox.Custom = values.CustomColumns;
    mailbox.CustomThreading = values.CustomThreading;
    mailbox.CustomThreadingOn = values.ThreadingOn;
    mailbox.PreviewCustom = values.PreviewCustom;
    mailbox.PreviewShow = values.PreviewShow;
    mailbox.IndexNarrowCustom = values.IndexNarrowCustom;
    mailbox.IndexNarrow = values.IndexNarrow;
    mailbox.SortCol = values.CustomSort ? sortCol : -1;
    mailbox.SortCol2 = values.CustomSort ? sortCol2 : -1;
    // A mismatch does not stop the save: the other settings are stored and only the protection is
    // dropped.
    if (values.Password != values.Verify) {
        if (warning)
            *warning = QStringLiteral("Entered passwords do not match, protection disabled!");
        values.Protect = false;
    }
    mailbox.Protected = values.Protect && !values.Password.isEmpty();
    mailbox.SetProtectionPassword(mailbox.Protected ? values.Password : QString());
    mailbox.SettingsChanged = true;
    return mailbox.SaveSettings();
}

// The insert-addresses pop-up's rules: node texts by naming mode, the
// selection as one address text, the insert into a field, and placement.
#pragma once
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class TAddressItem;

// A contact's node text in the naming mode (the address window's sort mode),
// falling back to its display name, Name, Nick and Email.
QString InsertNodeText(const TAddressItem& entry, int mode);

// One selected node in tree order: a group or contact (Entry), or one e-mail
// address of the contact Entry (Email set).
struct TInsertPick {
    const TAddressItem* Entry = nullptr;
    QString Email;
};

// GetSelected: the picks as address parts, one per line.
QString GetSelectedText(const QList<TInsertPick>& picks);

// "&Insert" steps 3 to 5 on the field's text: the new text, or none when the
// field already holds the selection (the pop-up stays open then). A composer
// field takes the lines sorted, without case-blind duplicates.
std::optional<QString> InsertIntoField(const QString& field, const QString& selection, bool composer);

// SetPosition: below the control (its screen rectangle), kept inside the
// work area.
QPoint InsertPopupPosition(const QSize& popup, const QRect& control, const QRect& workArea);

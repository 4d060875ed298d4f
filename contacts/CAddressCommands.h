// The address window's commands that need no window: deleting marked
// entries with their questions, the new-message template rule, the address a
// pop-up command works on, and the texts of its notices.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TAddressBook;
class TAddressItem;

// DeleteSelected: the marked entries of the list (and of its groups' member
// lists, with their own questions) deleted, links to them first; ids of
// device-synchronised entries appended to deletionLog. A book is saved.
void DeleteSelected(TAddressBook* list, bool ask, const QString& deletionLog);

// The question's text for one entry: its name (or nick, or e-mail) cut to 45
// characters; "link to " before a link's.
QString DeleteQuestionName(const TAddressItem& entry);

// StartNewMessage's template: the first selected contact's TemplateNew when
// that is a known template and no other contact is selected; else none.
QString NewMessageTemplate(const QList<TAddressItem*>& selected, const QStringList& templates);

// GetPassedAddress for a handed-over address: "tavoaddress:" or "mailto:"
// dropped, and a mailto's query ("?subject=..."), which is no address.
QString PassedAddressText(const QString& passed);

// RemoveFromList's notice address: over 50 characters, 50 and "...".
QString CutNoticeAddress(const QString& address);

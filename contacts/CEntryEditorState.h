// The contact editor's rules that need no window: notes as memo lines, the
// template choices, and the group's member list as the editor keeps it.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TAddressItem;

inline constexpr char kDefaultTemplate[] = "<default>";

// Notes (a comma text) as the memo's lines, and back.
QStringList NotesToLines(const QString& notes);
QString LinesToNotes(const QStringList& lines);

// The template combo's choice for a stored name: the name as listed when it
// is one of templates, else "<default>"; and the stored name of a choice.
QString TemplateChoice(const QString& stored, const QStringList& templates);
QString TemplateFromChoice(const QString& choice);

// One row of the member list: a member (or link) of the group, or an address
// added with "Add to Group" (no Member).
struct TEditorMember {
    QString Name, Email, Uid;
    TAddressItem* Member = nullptr;
    bool IsLink = false;
};

// The rows of a group's members; a link shows its target's name and address.
QList<TEditorMember> LoadMembers(const TAddressItem& group);
// Members without a row deleted (with notification), added rows stored as
// address members after the kept ones.
void SaveMembers(TAddressItem& group, const QList<TEditorMember>& rows);

// The http:// rule of the web buttons: a non-empty address without "http:"
// or "https:" gets "http://" in front.
QString WebAddress(const QString& text);
// Whether a link may be opened outside: its scheme exactly http, https, ftp or news.
bool IsOutsideLink(const QString& link);

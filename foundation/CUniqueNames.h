// File names made unique in one folder for a run of files written together
// (a message's attachments): the folder is listed once, and each name given
// is taken at once, so naming n files costs n look-ups, not n listings.
#pragma once
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

class TUniqueNames {
public:
    // A missing folder (or none) takes every name as it comes.
    explicit TUniqueNames(const QString& folder);

    // A cleaned name not yet in the folder nor given before: numbered, with
    // addDate first "-Mar05-1"-style. Names that differ only in case count as
    // taken.
    QString Take(const QString& name, bool addDate, const QDate& today = QDate::currentDate());
    // Each name given that differs from the cleaned name asked, to that name.
    const QHash<QString, QString>& Renamed() const { return FRenamed; }

private:
    bool FListed = false;
    QSet<QString> FTaken;             // lower-cased
    QHash<QString, QString> FLastBase; // numbering went this far for a base
    QHash<QString, QString> FRenamed;
};

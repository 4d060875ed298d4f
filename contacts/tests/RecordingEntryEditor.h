// The entry editor for the contacts tests: records what it was asked and
// answers OK or Cancel from a list.
#pragma once
#include "contacts/CAddressItem.h"
#include "contacts/IEntryEditor.h"

#include <QList>
#include <QStringList>

class TRecordingEntryEditor final : public IEntryEditor {
public:
    QList<bool> Answers; // taken in order; OK when empty
    QStringList Log;     // "edit <uid or email>", "view <uid>", "display <uid>"
    // Fills the entry while "editing", as the user would.
    QString NameTyped;

    bool EditEntry(TAddressItem& entry) override
    {
        Log.append(QStringLiteral("edit ") + entry.Email);
        if (!NameTyped.isEmpty())
            entry.Name = NameTyped;
        return Answers.isEmpty() || Answers.takeFirst();
    }
    void DisplayEntry(TAddressItem& entry, bool viewOnly) override
    {
        Log.append((viewOnly ? QStringLiteral("view ") : QStringLiteral("display ")) + entry.Uid);
    }
};

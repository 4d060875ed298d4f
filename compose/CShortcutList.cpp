/*
 * Fills the list of shortcut names and a preview of each text from the ini file.
 */
#include "compose/CShortcutList.h"

#include "foundation/CIniFile32.h"
#include "foundation/FShortcutText.h"

void TShortcutList::LoadShortcutsList(const QString& fileName)
{
    const TIniFile32 file(fileName);
    file.ReadSection(QStringLiteral("Shortcuts"), FNames);
    // Previews are rebuilt in name order, so both lists share their indexes.
    FPreviews.clear();
    for (const QString& name : FNames)
        FPreviews.append(ShortcutPreview(GetShortcutText(file, name, false)));
}

// The small pages of the items a search puts beside messages: a contact, a
// note, a diary entry, an appointment or a task. The display job renders them
// from a copy of the item taken on the main thread.
#pragma once
#include "foundation/FtwColors.h"
#include "shell/IPimSearch.h"

#include <QString>
#include <QStringList>

struct TPimPageSettings {
    QString IndexFont = QStringLiteral("Tahoma");
    int IndexFontSize = 8;
    TColor MessageBack = 0xFFFFFF;
};

QStringList RenderPimPage(const TPimPageItem& item, const TPimPageSettings& settings);

/*
 * Builds a case-insensitive collator from the default locale, with US English replacing C.
 */
#include "foundation/CNameCollation.h"

QCollator NameCollator()
{
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

/*
 * Looks texts up in the installed translators; unmatched ones return unchanged.
 */
#include "foundation/CTranslate.h"

#include <QCoreApplication>

QString SorlaTr(const char* text) { return QCoreApplication::translate(kSorlaTrContext, text); }

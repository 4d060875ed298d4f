/*
 * Keeps one settings value for the whole process, built on first use; readers get it by reference,
 * and scope objects overwrite and restore it, so nested scopes must end in reverse order of their
 * creation.
 */
#include "mail/model/CStoreSettings.h"

namespace {

TStoreSettings& Current()
{
    static TStoreSettings settings;
    return settings;
}

} // namespace

QString TStoreSettings::UserColumnName(int column) const { return UserColumnNames.value(column - 1); }

const TStoreSettings& StoreSettings() { return Current(); }

TScopedStoreSettings::TScopedStoreSettings(const TStoreSettings& settings) : FPrevious(Current())
{
    Current() = settings;
}

TScopedStoreSettings::~TScopedStoreSettings() { Current() = FPrevious; }

void TScopedStoreSettings::Set(const TStoreSettings& settings) { Current() = settings; }

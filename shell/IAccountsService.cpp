/*
 * Keeps the bound accounts service in one file-local slot, which the getter reads and the setter
 * fills.
 */
#include "shell/IAccountsService.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IAccountsService> GAccountsServiceSlot("IAccountsService");
}

IAccountsService* AccountsService() { return GAccountsServiceSlot.Get(); }

IAccountsService* SetAccountsService(IAccountsService* service) { return GAccountsServiceSlot.Set(service); }

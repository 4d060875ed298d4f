#include "shell/IAccountsService.h"

#include <utility>

namespace {
IAccountsService* GService = nullptr;
}

IAccountsService* AccountsService()
{
    return GService;
}

IAccountsService* SetAccountsService(IAccountsService* service)
{
    return std::exchange(GService, service);
}

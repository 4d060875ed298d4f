#include "mail/model/IEmailHistory.h"

namespace {
IEmailHistory* gHistory = nullptr;
}

IEmailHistory* EmailHistory() { return gHistory; }

void SetEmailHistory(IEmailHistory* history) { gHistory = history; }

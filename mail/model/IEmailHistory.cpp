#include "mail/model/IEmailHistory.h"

#include <utility>

namespace {
IEmailHistory* gHistory = nullptr;
}

IEmailHistory* EmailHistory() { return gHistory; }

IEmailHistory* SetEmailHistory(IEmailHistory* history) { return std::exchange(gHistory, history); }

// The e-mail address history of the controller, which remembers addresses
// typed for messages that no address book holds. The program binds it.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>

class IEmailHistory {
public:
    virtual ~IEmailHistory() = default;
    virtual bool AddToEmailHistory(const QString& name, const QString& address) = 0;
};

// The bound history, or null.
IEmailHistory* EmailHistory();
IEmailHistory* SetEmailHistory(IEmailHistory* history);

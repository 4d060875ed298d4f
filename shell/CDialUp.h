// The dial-up object of the controller. There is no dial-up networking here:
// the object keeps its settings and says so in plain words.
#pragma once
#include <QString>
#include <QStringList>

class TmsRas {
public:
    bool ForceService = false;
    bool MinimizeAtConnect = true;
    bool RemovePassword = true;

    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int seconds) { FTimeOut = seconds; }

    bool Available() const { return false; }
    // The phone-book entries: none.
    QStringList GetEntries() const { return {}; }
    // Why a dial-up attempt fails.
    static QString NotAvailableText()
    {
        return QStringLiteral("Dial-up networking is not available on this system.");
    }

private:
    int FTimeOut = 120;
};

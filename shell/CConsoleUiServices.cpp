/*
 * Stands in for windows by writing a line to standard error and returning at once, leaving the
 * caller's output arguments as they were.
 */
#include "shell/CConsoleUiServices.h"

#include <QTextStream>

namespace {

void Say(const QString& text)
{
    // Qt::endl flushes, so the line is out even if the program ends right after.
    QTextStream err(stderr);
    err << text << Qt::endl;
}

} // namespace

int TConsoleUiServices::Ask(const QString& text, TMessageKind, int buttons, int defaultButton, bool*)
{
    // No wins over Cancel when both are offered. With neither, the default button is the answer,
    // and the printed line calls it OK whichever button it is.
    const int answer = (buttons & pbNo) ? pbNo : (buttons & pbCancel) ? pbCancel : defaultButton;
    const QString name = answer == pbNo ? QStringLiteral("No") : answer == pbCancel ? QStringLiteral("Cancel")
                                                                                    : QStringLiteral("OK");
    Say(text + QStringLiteral(" [answered ") + name + QLatin1Char(']'));
    return answer;
}

// Nobody to ask: the wizard closes as it opened.
void TConsoleUiServices::RunSetupWizard(TSetupWizardModel&)
{
    Say(QStringLiteral("First run: the setup wizard needs a window; it closes untouched."));
}

void TConsoleUiServices::OpenMessageWindow(const QString& fileName)
{
    Say(QStringLiteral("No window to show the message ") + fileName + QStringLiteral(" in this headless run"));
}

void TConsoleUiServices::OpenComposeWindow(const TComposeRequest& request)
{
    QString what = QStringLiteral("No compose window in this headless run");
    if (!request.Address.isEmpty())
        what += QStringLiteral(" (to ") + request.Address + QLatin1Char(')');
    Say(what);
}

bool TConsoleUiServices::SelectUser(TUserProfiles&, QString&)
{
    Say(QStringLiteral("Choosing a user needs a window; start with /user and a name instead."));
    // Tells the caller that no user was chosen.
    return false;
}

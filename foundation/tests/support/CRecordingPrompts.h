// Prompts for tests: records everything said and answers from a script.
#pragma once
#include "foundation/IUiPrompts.h"

#include <QList>

class TRecordingPrompts : public IUiPrompts {
public:
    struct Entry {
        QString What; // "message", "ask", "password", "text", "notice", "status", "window"
        QString Text;
    };

    QList<Entry> Log;
    QList<int> Answers;          // taken in order by Ask; default button when empty
    QStringList Passwords;       // taken in order by AskPassword; cancel when empty
    QStringList Texts;           // taken in order by AskText; cancel when empty
    bool DontAskAgainAnswer = false;
    QList<TWindowRequest> Requests;

    void ShowMessage(const QString& text, TMessageKind) override { Log.append({QStringLiteral("message"), text}); }
    int Ask(const QString& text, TMessageKind, int, int defaultButton, bool* dontAskAgain) override
    {
        Log.append({QStringLiteral("ask"), text});
        if (dontAskAgain)
            *dontAskAgain = DontAskAgainAnswer;
        return Answers.isEmpty() ? defaultButton : Answers.takeFirst();
    }
    bool AskPassword(const QString&, const QString& prompt, QString& password) override
    {
        Log.append({QStringLiteral("password"), prompt});
        if (Passwords.isEmpty())
            return false;
        password = Passwords.takeFirst();
        return true;
    }
    bool AskText(const QString&, const QString& prompt, QString& value) override
    {
        Log.append({QStringLiteral("text"), prompt});
        if (Texts.isEmpty())
            return false;
        value = Texts.takeFirst();
        return true;
    }
    void ShowNotice(const QString& text) override { Log.append({QStringLiteral("notice"), text}); }
    void SetStatusText(int, const QString& text) override { Log.append({QStringLiteral("status"), text}); }
    void RequestWindow(const TWindowRequest& request) override
    {
        Requests.append(request);
        Log.append({QStringLiteral("window"), request.Argument});
    }

    QStringList TextsOf(const QString& what) const
    {
        QStringList texts;
        for (const Entry& e : Log)
            if (e.What == what)
                texts << e.Text;
        return texts;
    }
};

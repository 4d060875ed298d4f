// The variable and message stores of a run: names with their sigil, in order
// of declaration, found without regard to the case of ASCII letters.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <memory>
#include <vector>

class TmsMessage;

class TScriptVariables {
public:
    TScriptVariables();
    ~TScriptVariables();
    TScriptVariables(const TScriptVariables&) = delete;
    TScriptVariables& operator=(const TScriptVariables&) = delete;

    // Parallel: entry i of VarNames is a name with its sigil, of VarValues its text.
    QByteArrayList VarNames;
    QByteArrayList VarValues;
    // Parallel: "%" names and their messages (null once released).
    QByteArrayList MessageNames;
    std::vector<std::unique_ptr<TmsMessage>> Messages;

    // Declares the variable (its first spelling kept, the empty text) or finds it.
    int CreateVar(const QByteArray& name);
    // -1 when not declared.
    int FindVar(const QByteArray& name) const;
    void DirectSet(const QByteArray& name, const QByteArray& value);
    // Declares the message variable with a new message ("Date: " now and
    // "Status: U") or finds it.
    int CreateMsg(const QByteArray& name);
    int FindMsg(const QByteArray& name) const;

    // Forgets every variable and message variable.
    void Clear();
    // Frees the messages, latest first; the first one stays when it is %message.
    void ReleaseMessages();
    void ReleaseAllMessages();

private:
    QHash<QByteArray, int> FVarIndex;
    QHash<QByteArray, int> FMsgIndex;
};

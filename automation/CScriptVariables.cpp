/*
 * Stores a run's variables and messages in parallel lists, with a lowercase key leading to the
 * position in them. The methods only append until everything is cleared, so an index handed out
 * stays good; releasing a message empties its slot and leaves name and index in place.
 */
#include "automation/CScriptVariables.h"

#include "automation/CScriptText.h"
#include "foundation/CAsciiWords.h"
#include "foundation/CDateTime.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"

namespace {

// The lookup key: the name itself when it holds no capital (no copy made).
QByteArray KeyOf(const QByteArray& name)
{
    for (const char c : name)
        if (LowerAscii(c) != c)
            return name.toLower();
    return name;
}

} // namespace

TScriptVariables::TScriptVariables() = default;
TScriptVariables::~TScriptVariables() = default;

int TScriptVariables::CreateVar(const QByteArray& name)
{
    const QByteArray key = KeyOf(name);
    const auto found = FVarIndex.constFind(key);
    if (found != FVarIndex.constEnd())
        return *found;
    VarNames.append(name);
    VarValues.append(QByteArray());
    FVarIndex.insert(key, int(VarNames.size() - 1));
    return int(VarNames.size() - 1);
}

int TScriptVariables::FindVar(const QByteArray& name) const
{
    return FVarIndex.value(KeyOf(name), -1);
}

void TScriptVariables::DirectSet(const QByteArray& name, const QByteArray& value)
{
    // CreateVar may append to VarValues, and has done so before the element is picked.
    VarValues[CreateVar(name)] = value;
}

int TScriptVariables::CreateMsg(const QByteArray& name)
{
    const QByteArray key = KeyOf(name);
    const auto found = FMsgIndex.constFind(key);
    if (found != FMsgIndex.constEnd()) {
        // Declared but released: a new message takes the empty slot, so the index returned has a
        // message behind it.
        if (!Messages[size_t(*found)])
            Messages[size_t(*found)] = std::make_unique<TmsMessage>();
        return *found;
    }
    auto message = std::make_unique<TmsMessage>();
    message->Headers.append("Date: " + FormatMailDate(QString(), DateTimeUtil::Now()).toUtf8());
    message->Headers.append("Status: U");
    MessageNames.append(name);
    Messages.push_back(std::move(message));
    FMsgIndex.insert(key, int(MessageNames.size() - 1));
    return int(MessageNames.size() - 1);
}

int TScriptVariables::FindMsg(const QByteArray& name) const
{
    return FMsgIndex.value(KeyOf(name), -1);
}

void TScriptVariables::Clear()
{
    VarNames.clear();
    VarValues.clear();
    MessageNames.clear();
    Messages.clear();
    FVarIndex.clear();
    FMsgIndex.clear();
}

void TScriptVariables::ReleaseMessages()
{
    // The first message is kept only under the name %message, in capitals or not; the loop's lower
    // bound of 1 then leaves slot 0 alone.
    const bool keepFirst = !MessageNames.isEmpty() && ScriptText::SameText(MessageNames.first(), "%message");
    for (size_t i = Messages.size(); i > (keepFirst ? 1u : 0u); --i)
        Messages[i - 1].reset();
}

void TScriptVariables::ReleaseAllMessages()
{
    for (size_t i = Messages.size(); i > 0; --i)
        Messages[i - 1].reset();
}

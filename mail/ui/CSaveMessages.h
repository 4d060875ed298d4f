// File > Save Message: the given message, or the messages selected in the
// controller's list, saved to files the user chooses: each as a message file
// (only the body into a ".txt" name), or all together in one text file with
// the summary headers or every header line.
#pragma once
#include <QString>
#include <functional>

class TMailController;
class TmsMessage;
struct TCommandSender;

class TSaveMessages {
public:
    explicit TSaveMessages(TMailController& controller) : FController(controller) {}

    // The "Save Message" dialog opened in the folder with the proposed name
    // (its text type chosen when asText): the chosen file; empty on Cancel or unbound.
    std::function<QString(const QString& folder, const QString& proposedName, bool asText)> AskFileName;

    void SaveSelected(TmsMessage* message, bool asText, bool summaryHeaders);
    // The three items share one command and tell themselves apart by name:
    // "MenuSaveMessage", "SaveMessageShortHeaders", "SaveMessageFullHeaders".
    void SaveMessageToFile(const TCommandSender& sender);

private:
    TMailController& FController;
};

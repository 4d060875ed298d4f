/*
 * Prints or previews one message with the font from the program settings; both paths read that
 * font anew on each call, so a changed setting applies to the next print.
 */
#include "mail/ui/forms/FMessagePrinting.h"

#include "mail/model/CMessageTemplates.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"

namespace {

TPrintFonts MessageFonts(const IMailFrame& mail)
{
    return {mail.Settings().Program.MessageFont, mail.Settings().Program.MessageFontSize};
}

} // namespace

void PreviewMessagePrint(IMailFrame& mail, TmsMessage& message, QWidget* owner)
{
    QStringList lines;
    // Without a page built, no preview opens.
    if (BuildPrintPage(message, lines, mail.Variables()))
        ShowPrintPreview(lines, MessageFonts(mail), owner);
}

void PrintMessageOn(IMailFrame& mail, TmsMessage& message, QPrinter& printer, QWidget* owner)
{
    PrintMessage(message, mail.Variables(), MessageFonts(mail), printer, owner);
}

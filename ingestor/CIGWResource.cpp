/*
 * Assembles two fixed window texts, each from a list of strings joined with CR LF pairs. Neither
 * function keeps state, so they can be called at any time and in any order.
 */
#include "ingestor/CIGWResource.h"

#include <QStringList>

QString NameFormatHelpText()
{
    return QStringList{
        QStringLiteral("This option will be enabled if it is possible for more than one addressbook to be imported, "
                       "and indicates how the addresses will be imported into TavoMail."),
        QString(),
        QStringLiteral("The choices are:"),
        QStringLiteral("\u2022 Single Addressbook (the filename provided is used as-is)."),
        QStringLiteral("\u2022 One Addressbook per Folder (the filename is combined with the current folder name)."),
        QStringLiteral("\u2022 One Addressbook per Store (the filename is combined with the current Outlook message "
                       "store name). Only present if importing from All Folders and Stores."),
        QStringLiteral("\u2022 One Addressbook per Store and Folder (the filename is combined with the current Outlook "
                       "message store name and the current folder name). Only present if importing from All Folders "
                       "and Stores."),
    }
        .join(QStringLiteral("\r\n"));
}

QString CreditsText()
{
    // Here the separator is two line breaks, so each entry is a paragraph and a blank line parts
    // it from the next; no empty entries are needed.
    return QStringList{
        QStringLiteral("Ingestor reads Outlook data through a small interface of its own and writes the messages with "
                       "the mail library Sorla itself uses."),
        QStringLiteral("Our thanks go to the authors of the libraries and code snippets this tool has grown from, and "
                       "to the MIME encoding code that came before our own."),
        QStringLiteral("Thanks also to everyone who tried the early versions and reported what went wrong."),
        QStringLiteral("The data-file reader is a free library published under its own licence; see the package it "
                       "came with."),
        QStringLiteral("Earlier libraries this tool grew from were published under the Mozilla Public Licence 1.1."),
    }
        .join(QStringLiteral("\r\n\r\n"));
}

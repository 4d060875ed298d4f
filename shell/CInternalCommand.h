// The one dispatcher of the program's command texts ("menu/reply",
// "perform/openmailbox/Archive/2007", "address/add/Home/Friends/x@y", ...)
// and the one entry for links clicked in any of the program's viewers.
#pragma once
#include "shell/ICommandTargets.h"

#include <QString>

class TCommandRouter;

// Runs the command text (a link without "tavocommand:"): a menu command
// through the bound command router, the rest on the bound targets. Menus,
// toolbar buttons and scripts call this directly. A text that matches no
// command, or a sender the command does not serve, does nothing.
void ExecuteInternalCommand(const QString& text, const TCommandSender& sender = {});
void ExecuteInternalCommand(const QString& text, ICommandTargets& targets, const TCommandRouter& router,
                            const TCommandSender& sender);

// A link or form action clicked in a viewer. The program's own schemes run
// only when the link carries this run's token (see MakeCommandLink); the rest
// after the token is percent-decoded once: a command's arguments after the
// command is split, so an encoded "/" stays inside its argument. http, https,
// ftp and news links go to the desktop. False when the link was not taken.
bool HandleInternalLink(const QString& url, const TCommandSender& sender = {});
bool HandleInternalLink(const QString& url, ICommandTargets& targets, const TCommandRouter& router,
                        const TCommandSender& sender);

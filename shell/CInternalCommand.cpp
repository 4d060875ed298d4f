/*
 * Turns a command text such as "perform/reply/Formal/x@y" into calls on an ICommandTargets or a
 * TCommandRouter, and opens up the links that carry such texts. Dispatch matches a lowered copy of
 * the text against two tables of names, then runs a menu command on the router or hands a
 * TCommandCall to a small runner. The runner cuts its arguments from the text in its given case,
 * by segment number or by the length of the name. A link passes HandleLink first, which wants a
 * valid token for the program's own schemes and leaves a command still encoded, so that splitting
 * comes before decoding.
 */
#include "shell/CInternalCommand.h"

#include "shell/CCommandRouter.h"

#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "foundation/FtwCommon.h"
#include "foundation/IUiPrompts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

namespace {

// Carries the debug line HandleLink writes for a link it refuses.
Q_LOGGING_CATEGORY(lcLinks, "sorla.links")

QString PercentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Link texts arrive percent-encoded: an argument may hold an encoded "/" that
// must not split it. Quotes count whether encoded or not, since the engine
// encodes a written quote on its way.
QString QuotesDecoded(const QString& text)
{
    // Only %22 and %27 are turned into quotes here; other escapes stay for the one decoding after
    // the split. A written "%2522" is left alone, since its escape is %25, and so ends as the
    // plain text %22 and not as a quote.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bound makes sure two digits follow, so a "%" near the end is copied as it stands.
        if (text.at(i) == u'%' && i + 2 < text.size()) {
            const QStringView hex = QStringView(text).mid(i + 1, 2);
            if (hex.compare(u"22", Qt::CaseInsensitive) == 0 || hex.compare(u"27", Qt::CaseInsensitive) == 0) {
                result += QChar(hex.toUShort(nullptr, 16));
                // With the loop's own step this passes all three characters of the escape.
                i += 2;
                continue;
            }
        }
        result += text.at(i);
    }
    return result;
}

// One command on its way to its runner. It refers to the targets, router and sender of the caller,
// so a runner must not keep it after it returns.
struct TCommandCall {
    QString Text;  // as given, with its case (still encoded for a link)
    QString Lower; // what names are recognised on
    ICommandTargets& Targets;
    const TCommandRouter* Router; // none: the menu commands do nothing
    const TCommandSender& Sender;
    bool Encoded = false; // came from a link: arguments are decoded once, after splitting

    QString Decoded(const QString& raw) const { return Encoded ? PercentDecoded(raw) : raw; }
    // Segments count from 1 with the command's own words included: in "address/add/Home/x@y"
    // segment 3 is "Home" and segment 4 is "x@y". The split works on the encoded text and only the
    // piece found is decoded, so "a%2Fb" is one argument, "a/b".
    QString Segment(int n) const
    {
        QString result;
        bool quoted = false;
        DataPaths::GetPathElement(Encoded ? QuotesDecoded(Text) : Text, n, result, quoted);
        return Decoded(result);
    }
    // The text after the name, decoded; RawRest where the rest is split further.
    QString RawRest(qsizetype nameLength) const { return Text.mid(nameLength); }
    // nameLength is the length of the command's name as written in the table, so a runner's number
    // must change with its name. A rest normally still begins with "/", and it is empty when the
    // text ends with the name.
    QString Rest(qsizetype nameLength) const { return Decoded(RawRest(nameLength)); }
};

using TRunner = void (*)(const TCommandCall&);

struct TMenuRow {
    const char* Name;
    TMenuCommand Command;
};

// Names are in lower case because they are compared with the lowered text. What follows the name
// is ignored here, as the router gets only the command and the sender.
const TMenuRow kMenuRows[] = {
    {"menu/sendqueued", TMenuCommand::Sendqueuedmessages1Click},
    {"menu/viewserver", TMenuCommand::ViewMessagesonServer1Click},
    {"menu/print", TMenuCommand::PrintwithPreview1Click},
    {"menu/exit", TMenuCommand::Exit1Click},
    {"menu/newmessage", TMenuCommand::NewMessage},
    {"menu/reply", TMenuCommand::ReplyToMessage},
    {"menu/replytoall", TMenuCommand::ReplyToAll},
    {"menu/forward", TMenuCommand::ForwardMessage},
    {"menu/bounce", TMenuCommand::BounceMessage},
    {"menu/edit", TMenuCommand::EditMessage1Click},
    {"menu/delete", TMenuCommand::DeleteMessage1Click},
    {"menu/find", TMenuCommand::SearchMessages},
    {"menu/encrypt", TMenuCommand::EncryptMenuClick},
    {"menu/decrypt", TMenuCommand::DecryptPermMenuClick},
    {"menu/mailboxes", TMenuCommand::ToggleMailboxesPane},
    {"menu/newmailbox", TMenuCommand::NewMailbox1Click},
    {"menu/newfolder", TMenuCommand::NewFolder1Click},
    {"menu/compress", TMenuCommand::CompressMailbox1Click},
    {"menu/refreshmailboxes", TMenuCommand::RefreshListofMailboxes1Click},
    {"menu/mailboxproperties", TMenuCommand::Properties1Click},
    {"menu/fastread", TMenuCommand::EnableFastReading1Click},
    {"menu/previous", TMenuCommand::DisplayPreviousMessage},
    {"menu/next", TMenuCommand::DisplayNextMessage},
    {"menu/progress", TMenuCommand::ViewprogressmessagesClick},
    {"menu/zoom", TMenuCommand::ZoomMessageWindow1Click},
    {"menu/privacy", TMenuCommand::PnlPrivacyTitleClick},
    {"menu/openattachments", TMenuCommand::PnlAttachTitleClick},
    {"menu/toolbar", TMenuCommand::ShowToolbar1Click},
    {"menu/addressbook", TMenuCommand::OpenContacts},
    {"menu/addresslist", TMenuCommand::Miniaddresslist1Click},
    {"menu/scripts", TMenuCommand::Scripts1Click},
    {"menu/help", TMenuCommand::Contents1Click},
    {"menu/quickguide", TMenuCommand::ShowQuickGuide},
    {"menu/update", TMenuCommand::CheckforUpdate1Click},
    {"menu/website", TMenuCommand::WebSite1Click},
    {"menu/emailsupport", TMenuCommand::WebSite1Click},
    {"menu/about", TMenuCommand::BtnAlphaClick},
    {"menu/junkmail", TMenuCommand::MenuJunkMailClick},
    {"menu/options", TMenuCommand::Programpreferences1Click},
    {"menu/accounts", TMenuCommand::Accounts1Click},
    {"accounts", TMenuCommand::Accounts1Click},
};

// RunOptions compares these with the whole text, not with its beginning, and passes the caption on
// to ShowSettings. Several names may share one caption.
const char* const kOptionsPages[][2] = {
    {"options/settings", "General Options"},
    {"options/general", "General Options"},
    {"options/program", "General Options"},
    {"options/startup", "Startup Options"},
    {"options/network", "Network Settings"},
    {"options/directories", "Directories"},
    {"options/draganddrop", "Drag & Drop Settings"},
    {"options/encoding", "Encoding Options"},
    {"options/checking", "Checking Mail"},
    {"options/sending", "Sending Mail"},
    {"options/defaults", "Default Body Format"},
    {"options/reading", "Reading Mail"},
    {"options/marking", "Message Marking"},
    {"options/fonts", "Fonts"},
    {"options/quoting", "Message Text Quoting"},
    {"options/style", "Style Quoted Text"},
    {"options/index", "Index"},
    {"options/addressbooks", "Address Books"},
    {"options/addresslookup", "Address Lookup"},
    {"options/mailboxes", "Mailboxes Menus"},
    {"options/privacy", "Privacy And Security"},
    {"options/calendar", "Calendar Options"},
};

// --- argument forms shared by several commands ---

// After the name and one "/": "template/address"; neither without a "/".
void TemplateAndAddress(const TCommandCall& call, qsizetype nameLength, QString& templateName, QString& address)
{
    // For "perform/newmessage/Formal/x@y" and a length of 18 the rest is "/Formal/x@y", which
    // gives "Formal" and "x@y". With "perform/newmessage/x@y" no second "/" is left, so both
    // results keep the empty value the caller gave them.
    QString rest = call.RawRest(nameLength);
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return;
    // Decoded only now, so an encoded "/" in the template's name does not move the split.
    templateName = call.Decoded(rest.left(slash));
    address = call.Decoded(rest.mid(slash + 1));
}

QString Unquoted(const QString& text)
{
    // Two characters at least, or a lone quote would count as both its own opening and closing
    // one. Quotes that differ, as in "a', are left in place.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

void ShowNotice(const TCommandCall& call, const QString& text)
{
    // Other senders, such as a script, get no box; the command itself has run all the same.
    if (call.Sender.IsForm())
        UiPrompts().ShowNotice(text);
}

// --- the commands ---

void RunHeaders(const TCommandCall& call, int state)
{
    // From another sender there is no window whose headers could change, so nothing happens.
    if (call.Sender.IsMessageWindow())
        call.Targets.SetHeadersState(call.Sender, state);
}

void RunOnline(const TCommandCall& call, bool refresh)
{
    // A fourth segment makes the command void: "online/refresh/Work" acts on Work,
    // "online/refresh/Work/x" on nothing.
    if (!call.Segment(4).isEmpty())
        return;
    const QString account = call.Segment(3);
    if (refresh)
        call.Targets.RefreshOnlineFolder(account);
    else
        call.Targets.StopOnlineFolder(account);
}

void RunFocus(const TCommandCall& call)
{
    // Lowered here because segments keep the case of the text. Whatever is neither "next" nor
    // "previous", an empty segment included, brings the main window to the front.
    const QString where = call.Segment(3).toLower();
    if (where == u"next")
        call.Targets.NextWindow(call.Sender);
    else if (where == u"previous")
        call.Targets.PrevWindow(call.Sender);
    else
        call.Targets.BringMainToFront();
}

void RunOpenCalendar(const TCommandCall& call)
{
    // The rest is taken whole and not by segments, since a written date may itself hold "/". The
    // number is the length of "perform/opencalendar".
    QString rest = call.Rest(20);
    if (!rest.startsWith(u'/')) {
        call.Targets.DisplayCalendarOnDate(0);
        return;
    }
    rest.remove(0, 1);
    // "#" marks an event's id: "perform/opencalendar/#abc" opens the event "abc", while "#" alone
    // acts like the bare command and passes 0.
    if (rest.startsWith(u'#')) {
        const QString id = rest.mid(1);
        if (id.isEmpty())
            call.Targets.DisplayCalendarOnDate(0);
        else
            call.Targets.OpenEventByUID(id);
        return;
    }
    const QLocale locale = QLocale::system();
    // The text is read in the short format of the system's locale, so the same link may give
    // another day on another desktop. Date with time is tried first, then a date alone, which
    // stands for the start of that day; a text that is neither passes 0.
    QDateTime when = locale.toDateTime(rest, QLocale::ShortFormat);
    if (!when.isValid())
        when = locale.toDate(rest, QLocale::ShortFormat).startOfDay();
    call.Targets.DisplayCalendarOnDate(when.isValid() ? DateTimeUtil::FromQDateTime(when) : 0);
}

void RunNewMessage(const TCommandCall& call)
{
    QString templateName, address;
    TemplateAndAddress(call, 18, templateName, address);
    // Runs for every sender, with two empty texts when no template and address were given. Only a
    // message window is then asked about closing, after the new message was started from it.
    call.Targets.btnSendClick(templateName, address);
    if (call.Sender.IsMessageWindow())
        call.Targets.DoCloseOnReply(call.Sender);
}

// reply, reply to all, forward and redirect of the message a window shows.
void RunResend(const TCommandCall& call, qsizetype nameLength, int kind, bool toAll)
{
    QString templateName, address;
    TemplateAndAddress(call, nameLength, templateName, address);
    // Without a message window there is no shown message to act on, so reply to all, forward and
    // redirect end here.
    if (!call.Sender.IsMessageWindow()) {
        // Only a plain reply also serves other senders: the list's selection.
        if (kind == rkReply && !toAll)
            call.Targets.ResendWithTemplate(kind, templateName, address);
        return;
    }
    // Comes before Resend and for replies only; forward and redirect skip it.
    if (kind == rkReply)
        call.Targets.MarkReadBeforeReply(call.Sender);
    call.Targets.Resend(call.Sender, kind, toAll, templateName, address);
    // Last, because the calls above still work with the window that sent the command.
    call.Targets.DoCloseOnReply(call.Sender);
}

void RunAnnotate(const TCommandCall& call)
{
    if (!call.Sender.IsMessageWindow())
        return;
    // A bare command means the current message, the same as "/current". A rest other than the two
    // known ones does nothing.
    const QString rest = call.Rest(16);
    if (rest.isEmpty() || rest == u"/current")
        call.Targets.AnnotateCurrentMessage(call.Sender);
    else if (rest == u"/selected")
        call.Targets.AnnotateSelectedMessages();
}

void RunExternalHelp(const TCommandCall& call)
{
    // The help lies in a folder beside the program's executable, so it is found whatever the
    // working directory is.
    call.Targets.ShellOpen(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/index.html"));
}

// The whole rest is the file: Linux paths hold "/", and their case matters.
void RunFileOpen(const TCommandCall& call)
{
    // Skips the nine characters of "file/open" and the "/" after them: "file/open//home/a.txt"
    // gives "/home/a.txt". The path may be quoted.
    const QString name = Unquoted(call.Rest(10));
    // The table matches beginnings only, so "file/opened" would get here too; this drops it. The
    // bare name passes and ends at the empty test below.
    if (call.Lower.size() > 9 && call.Lower.at(9) != u'/')
        return;
    if (!name.isEmpty())
        call.Targets.OpenFileWithShell(name);
}

void RunServerMark(const TCommandCall& call)
{
    if (!call.Sender.IsMessageWindow())
        return;
    const QString action = call.Segment(3).toLower();
    // "get" and "save" mean the same, and a word not listed falls back to leaving the message on
    // the server.
    const int mark = (action == u"get" || action == u"save") ? smDownload : action == u"delete" ? smDelete : smLeave;
    // When the mark could not be set, the window is not written again and no notice promises
    // something that will not happen.
    if (!call.Targets.MarkServerMessage(call.Segment(4), call.Segment(5), mark))
        return;
    call.Targets.WriteMessage(call.Sender);
    // Indexed by mark, so the order must follow the values of smLeave, smDelete and smDownload,
    // and a new mark needs its text here.
    static const char* const kWhat[] = {"left on server", "deleted", "downloaded"};
    ShowNotice(call, QStringLiteral("%1 will be %2\r\nnext time you check mail")
                         .arg(QStringLiteral("message"), QString::fromLatin1(kWhat[mark])));
}

void RunFilterAdd(const TCommandCall& call)
{
    QString rest = call.RawRest(10);
    if (rest.contains(u'/'))
        rest.remove(0, 1);
    // "filter/add/From/x@y" gives the header "From" and the search text "x@y". The second "/"
    // splits and later ones stay in the search text; a single argument is used for both.
    const qsizetype slash = rest.indexOf(u'/');
    const QString header = call.Decoded(slash < 0 ? rest : rest.left(slash));
    const QString search = call.Decoded(slash < 0 ? rest : rest.mid(slash + 1));
    const int type = call.Targets.CurrentFolderType();
    // Tells NewFilter whether the filter is for outgoing mail, taken from the type of the folder
    // now open: 2, 3 and 4 count as outgoing.
    const bool outgoing = type >= 2 && type <= 4;
    // The filters are saved only when NewFilter reports that one was made.
    if (call.Targets.NewFilter(header, search, outgoing))
        call.Targets.SaveFilters();
}

// book/group/address, where a missing address takes the group's place and
// then the book's, so "address/add/x@y" and "address/add/Home/x@y" work.
void RunAddressChange(const TCommandCall& call, bool add)
{
    // Read as if all three were given, then shifted. "address/add/Home/x@y" first puts "x@y" in
    // group and moves it to address; "address/add/x@y" first puts it in book and needs both steps,
    // which is why their order matters.
    QString book = call.Segment(3), group = call.Segment(4), address = call.Segment(5);
    if (address.isEmpty()) {
        address = group;
        group.clear();
    }
    if (address.isEmpty()) {
        address = book;
        book.clear();
    }
    // A book that is not found is passed on as an empty name in the calls that work on a book, so
    // an unknown name is never handed to them.
    const bool bookFound = !book.isEmpty() && call.Targets.FindAddressBook(book);
    const bool groupFound = !group.isEmpty() && call.Targets.FindAddressGroup(book, group);
    const QString email = u'"' + GetEmailAddress(address) + u'"';
    // A group that is missing or unknown does not lose the address: it is added as a contact
    // instead, and no notice is shown from here.
    if (add && !groupFound) {
        call.Targets.AddContactFromAddress(bookFound ? book : QString(), address);
    } else if (add) {
        call.Targets.AddAddressToGroup(book, group, address);
        ShowNotice(call, QStringLiteral("Added ") + email + QStringLiteral("\r\nto ") + group);
    } else if (!groupFound) {
        call.Targets.RemoveAddressFromBook(bookFound ? book : QString(), address);
        ShowNotice(call, QStringLiteral("Deleted ") + email + QStringLiteral("\r\nfrom ") + book);
    } else {
        call.Targets.RemoveAddressFromGroup(book, group, address);
        ShowNotice(call, QStringLiteral("Deleted ") + email + QStringLiteral("\r\nfrom ") + group);
    }
}

void RunAddressReport(const TCommandCall& call)
{
    QString rest = call.RawRest(14);
    if (rest.contains(u'/'))
        rest.remove(0, 1);
    call.Targets.ShowAddressReport(call.Decoded(rest));
}

void RunAddressEdit(const TCommandCall& call, bool readOnly)
{
    QString rest = call.Rest(12);
    // "address/edit/#12" and "address/edit/12" both pass on "12": one "/" and then one "#" are
    // dropped, each only if it is there.
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    if (rest.startsWith(u'#'))
        rest.remove(0, 1);
    call.Targets.EditContact(rest, readOnly);
}

void RunOptions(const TCommandCall& call)
{
    // These two and the layout open the customize window instead of the settings, so they are
    // sorted out before the table of pages.
    if (call.Lower == u"options/colours" || call.Lower == u"options/appearance") {
        call.Targets.CustomizeClick(1);
        return;
    }
    if (call.Lower == u"options/layout") {
        call.Targets.CustomizeClick(2);
        return;
    }
    // Stays empty for "options" alone or a page not in the table; ShowSettings is called in either
    // case.
    QString caption;
    for (const auto& page : kOptionsPages)
        if (call.Lower == QLatin1String(page[0]))
            caption = QString::fromLatin1(page[1]);
    call.Targets.ShowSettings(caption);
}

void RunEditAccount(const TCommandCall& call)
{
    const QString name = call.Segment(3);
    // Without a name this is the same as the menu's Accounts command, which needs the router; with
    // a name the targets do the work.
    if (name.isEmpty()) {
        if (call.Router)
            call.Router->Run(TMenuCommand::Accounts1Click, call.Sender);
    } else
        call.Targets.EditAccountName(name);
}

void RunInvitation(const TCommandCall& call)
{
    if (!call.Sender.IsMessageWindow())
        return;
    // The text has the form "vcal/accept/2": the action, then the number of the calendar part.
    const QString action = call.Segment(2).toLower();
    bool isNumber = false;
    int part = call.Segment(3).toLower().toInt(&isNumber);
    // A missing or unreadable number means part 0. A negative one passes as a number, but the next
    // line then gives an empty list instead of asking for the part.
    if (!isNumber)
        part = 0;
    const QStringList lines = part >= 0 ? call.Targets.CalendarPart(call.Sender, part) : QStringList();
    const QString address = call.Targets.MessageAccountEmail(call.Sender, lines);
    ICommandTargets& t = call.Targets;
    const QString rsvp = QStringLiteral("You are asked to RSVP, do you want to send it now?");
    if (action == u"accept" || action == u"tentative") {
        QString eventCode;
        // With no calendar text or a failed import it stops here, before the message window is
        // told to delete, so the user still has the invitation.
        if (lines.isEmpty() || !t.ImportCalendarText(lines, address, &eventCode))
            return;
        // The import reports through eventCode whether a reply is asked for. Only then is the
        // question put, and a reply goes out only on Yes.
        if (eventCode.toLower() == u"rsvp"
            && UiPrompts().Ask(QStringLiteral("The entry has been added to your calendar.") + u'\r' + rsvp,
                               TMessageKind::Confirmation, pbYes | pbNo, pbYes)
                   == pbYes) {
            if (action == u"accept")
                t.AcceptInvitation(lines, address);
            else
                t.TentativeInvitation(lines, address);
        }
        // Reached after a successful import whatever the answer about the reply was.
        t.BtnDelClick(call.Sender);
    } else if (action == u"decline") {
        // Declining imports nothing, so the invitation itself is asked whether it wants a reply.
        // The delete below follows in every case.
        if (t.InvitationAsksReply(lines, address)
            && UiPrompts().Ask(rsvp, TMessageKind::Confirmation, pbYes | pbNo, pbYes) == pbYes)
            t.DeclineInvitation(lines, address);
        t.BtnDelClick(call.Sender);
    }
}

// Names with their runners; the longest name the text begins with wins.
struct TCommandRow {
    const char* Name;
    TRunner Run;
};

// Order does not matter, as the longest name wins: "perform/replyall" is found before
// "perform/reply" wherever they stand. Names must be in lower case. The lambdas capture nothing,
// which lets them turn into a plain TRunner. "perform/openmailbox/" holds its last "/", so without
// a mailbox the command matches nothing; its path separators become "\" before decoding, which
// keeps an encoded "/" inside a name.
const TCommandRow kCommandRows[] = {
    {"menu/shortheaders", [](const TCommandCall& c) { RunHeaders(c, 1); }},
    {"menu/fullheaders", [](const TCommandCall& c) { RunHeaders(c, 2); }},
    {"menu/toggleheaders",
     [](const TCommandCall& c) {
         // Like the other header commands this needs a window that shows a message.
         if (c.Sender.IsMessageWindow())
             c.Targets.ToggleHeaders(c.Sender);
     }},
    {"online/refresh", [](const TCommandCall& c) { RunOnline(c, true); }},
    {"online/stop", [](const TCommandCall& c) { RunOnline(c, false); }},
    {"perform/focus", RunFocus},
    {"perform/showguideonstartup", [](const TCommandCall& c) { c.Targets.ToggleGuideOnStartUp(true); }},
    {"perform/hideguideonstartup", [](const TCommandCall& c) { c.Targets.ToggleGuideOnStartUp(false); }},
    {"perform/openmailbox/",
     [](const TCommandCall& c) { c.Targets.OpenMailboxByName(c.Decoded(c.RawRest(20).replace(u'/', u'\\'))); }},
    {"perform/opentoday", [](const TCommandCall& c) { c.Targets.OpenViewFolder(TViewFolder::Today); }},
    {"perform/opencalendar", RunOpenCalendar},
    {"perform/opentasks", [](const TCommandCall& c) { c.Targets.OpenViewFolder(TViewFolder::Tasks); }},
    {"perform/openplanner", [](const TCommandCall& c) { c.Targets.OpenViewFolder(TViewFolder::Planner); }},
    {"perform/newnote", [](const TCommandCall& c) { c.Targets.NewNote(); }},
    {"perform/newmessage", RunNewMessage},
    {"perform/editmessage", [](const TCommandCall& c) { c.Targets.EditMessageByKey(c.Segment(3), c.Segment(4)); }},
    {"edit/note", [](const TCommandCall& c) { c.Targets.EditNote(c.Segment(3)); }},
    {"edit/diary", [](const TCommandCall& c) { c.Targets.EditDiary(c.Segment(3)); }},
    {"perform/openmessage",
     [](const TCommandCall& c) { c.Targets.DisplayMessageByKey(c.Segment(3), c.Segment(4)); }},
    {"perform/replyall", [](const TCommandCall& c) { RunResend(c, 16, rkReply, true); }},
    {"perform/reply", [](const TCommandCall& c) { RunResend(c, 13, rkReply, false); }},
    {"perform/forward", [](const TCommandCall& c) { RunResend(c, 15, rkForward, false); }},
    {"perform/bounce", [](const TCommandCall& c) { RunResend(c, 14, rkRedirect, false); }},
    {"perform/annotate", RunAnnotate},
    {"perform/print",
     [](const TCommandCall& c) {
         if (c.Sender.IsMessageWindow())
             c.Targets.PrintPreviewMsg(c.Sender);
     }},
    {"perform/externalhelp", RunExternalHelp},
    {"file/open", RunFileOpen},
    {"server/mark", RunServerMark},
    {"filter/add", RunFilterAdd},
    {"address/add", [](const TCommandCall& c) { RunAddressChange(c, true); }},
    {"address/remove", [](const TCommandCall& c) { RunAddressChange(c, false); }},
    {"address/report", RunAddressReport},
    {"address/edit", [](const TCommandCall& c) { RunAddressEdit(c, false); }},
    {"address/view", [](const TCommandCall& c) { RunAddressEdit(c, true); }},
    {"helpon", [](const TCommandCall& c) { c.Targets.HelpOnPath(c.Segment(2)); }},
    {"options", RunOptions},
    {"edit/account", RunEditAccount},
    {"vcal", RunInvitation},
};

// "menu/checkmail/Work" checks the account "work", in lower case, and no name or a lone "/" passes
// an empty one. Text that follows without a "/", as in "menu/checkmails", does nothing.
void RunCheckMail(const TCommandCall& call)
{
    const QString rest = call.Decoded(call.RawRest(14)).toLower();
    if (rest.isEmpty() || rest == u"/")
        call.Targets.CheckMail(QString());
    else if (rest.startsWith(u'/'))
        call.Targets.CheckMail(rest.mid(1));
}

// The row of the longest name the text begins with, from either table.
struct TMatch {
    // At most one of the two pointers is set, and both are null when no name fits. They point into
    // the constant tables, so they stay valid.
    const TCommandRow* Command = nullptr;
    const TMenuRow* Menu = nullptr;
    qsizetype Length = 0;
};

TMatch FindCommand(const QString& lower)
{
    TMatch match;
    for (const TCommandRow& row : kCommandRows) {
        const QLatin1String name(row.Name);
        // Must be longer than the best so far, so Length carries over from the first table to the
        // second and a command row would win over a menu row of the same name.
        if (name.size() > match.Length && lower.startsWith(name))
            match = {&row, nullptr, name.size()};
    }
    for (const TMenuRow& row : kMenuRows) {
        const QLatin1String name(row.Name);
        if (name.size() > match.Length && lower.startsWith(name))
            match = {nullptr, &row, name.size()};
    }
    return match;
}

// The menu commands go to the router, the rest to the targets; either may
// be missing, and then what it would run does nothing.
void Dispatch(const QString& text, bool encoded, ICommandTargets* targets, const TCommandRouter* router,
              const TCommandSender& sender)
{
    QString command = text;
    const QString lower = command.toLower();
    // The short forms are completed first: "checkmail/Work" and "/checkmail/Work" both become
    // "menu/checkmail/Work", so the offset in RunCheckMail fits them all.
    if (lower.startsWith(u"checkmail"))
        command.prepend(QStringLiteral("menu/"));
    else if (lower.startsWith(u"/checkmail"))
        command.prepend(QStringLiteral("menu"));
    const QString commandLower = command.toLower();
    // Checking mail is named like a menu command but takes an account and runs on the targets, so
    // it is kept out of the tables' search.
    const bool checkMail = commandLower.startsWith(u"menu/checkmail");
    const TMatch match = checkMail ? TMatch{} : FindCommand(commandLower);
    // Decided before the test for targets, so menu commands work with a router alone.
    if (match.Menu) {
        if (router)
            router->Run(match.Menu->Command, sender);
        return;
    }
    if (!targets)
        return;
    const TCommandCall call {command, commandLower, *targets, router, sender, encoded};
    if (checkMail)
        RunCheckMail(call);
    else if (match.Command)
        match.Command->Run(call);
}

// Returns true when the link was taken, which includes links that were refused or had no targets
// to run on.
bool HandleLink(const QString& url, ICommandTargets* targets, const TCommandRouter* router,
                const TCommandSender& sender)
{
    // Bundles what a handler needs, since a lambda that captures could not be stored as a plain
    // function pointer.
    struct TLinkCall {
        ICommandTargets* Targets;
        const TCommandRouter* Router;
        const TCommandSender& Sender;
    };
    // Each gets the text after the token still encoded; the command splits it
    // first, so an encoded "/" stays inside its argument.
    using THandler = void (*)(const TLinkCall&, const QString&);
    // Only a command goes on encoded, because it still has to be split; the other three hold one
    // argument and are decoded whole.
    static const std::pair<const char*, THandler> kSchemes[] = {
        {"tavocommand:", [](const TLinkCall& c, const QString& s) { Dispatch(s, true, c.Targets, c.Router, c.Sender); }},
        {"tavoaddress:", [](const TLinkCall& c, const QString& s) {
             if (c.Targets)
                 c.Targets->HandleAddressLink(PercentDecoded(s), c.Sender);
         }},
        {"tavodecrypt:", [](const TLinkCall& c, const QString& s) {
             if (c.Targets)
                 c.Targets->HandleDecryptLink(PercentDecoded(s), c.Sender);
         }},
        {"tavomessagepart:", [](const TLinkCall& c, const QString& s) {
             if (c.Targets)
                 c.Targets->HandleMessagePartLink(PercentDecoded(s), c.Sender);
         }},
    };
    for (const auto& [name, handle] : kSchemes) {
        const QString scheme = QString::fromLatin1(name);
        if (!url.startsWith(scheme, Qt::CaseInsensitive))
            continue;
        QString text;
        if (!ParseCommandLink(url, scheme, &text)) {
            // Written by a page we did not make (a received message): refused.
            qCDebug(lcLinks) << "refused a link without this run's token:" << url.left(200);
            // True keeps the caller from treating the refused link as one it should open by some
            // other way.
            return true;
        }
        handle(TLinkCall{targets, router, sender}, text);
        return true;
    }
    static const char* const kShellSchemes[] = {"http:", "https:", "ftp:", "news:"};
    for (const char* scheme : kShellSchemes)
        if (targets && url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            // The address is passed on unchanged. Without targets these links are not taken and
            // the caller gets false.
            targets->ShellOpen(url);
            return true;
        }
    return false;
}

} // namespace

void ExecuteInternalCommand(const QString& text, ICommandTargets& targets, const TCommandRouter& router,
                            const TCommandSender& sender)
{
    // Not encoded: a "%2F" in a text from a menu or a script means just those three characters.
    Dispatch(text, false, &targets, &router, sender);
}

void ExecuteInternalCommand(const QString& text, const TCommandSender& sender)
{
    // Uses the targets and router bound at this moment; Dispatch copes with either being null.
    Dispatch(text, false, CommandTargets(), CommandRouter(), sender);
}

bool HandleInternalLink(const QString& url, ICommandTargets& targets, const TCommandRouter& router,
                        const TCommandSender& sender)
{
    return HandleLink(url, &targets, &router, sender);
}

bool HandleInternalLink(const QString& url, const TCommandSender& sender)
{
    ICommandTargets* targets = CommandTargets();
    const TCommandRouter* router = CommandRouter();
    // With nothing bound no link is taken, not even one of the program's own. One of the two is
    // enough to go on, and HandleLink checks for the other.
    return (targets || router) && HandleLink(url, targets, router, sender);
}

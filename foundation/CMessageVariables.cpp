/*
 * Replaces "%name%" placeholders in a list of template lines. ExpandVariables gives each line to
 * one TExpander, whose Scan copies plain text and asks TokenAt at each "%" whether a known
 * variable starts there. Apply then either adds a single value, escaped in HTML mode, or pulls in
 * a file, a random line or the message body. Text from files goes back through Scan one level
 * deeper, while message values go straight to the output and are not scanned. The line being built
 * and the flags that end a line or stop the run are members, so a nested Scan also stops the ones
 * around it.
 */
#include "foundation/CMessageVariables.h"

#include "foundation/CCodePages.h"
#include "foundation/CDataPaths.h"
#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"
#include "foundation/CTextLines.h"
#include "foundation/CVariableSources.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace {

// A new variable also needs an entry in VariableNames and a case in Value or Apply, plus one in
// IsParameterised when it takes an argument. Without a case it expands to an empty text.
enum class TVar {
    Random, File, Header, FromField, ToField, CcField, BccField,
    FullName, Email, Tag, XUrl, InMailbox, SentMailbox, Account,
    UserMailbox1, UserMailbox2, UserMailbox3, UserMailbox4, UserMailbox5,
    AppPath, MailPath, AttachPath, AddressPath, ScriptPath, SigPath, TemplatePath,
    IconPath, UsersPath, HelpPath, SkinPath, TempPath,
    CountUnread, CountTotal, CountSelected,
    Time, Date, DateAndTime, From, Sender, SenderFirst, SenderLast, Sent, Subject,
    To, Cc, Bcc, ToName, CcName, BccName, ToEmail, CcEmail, BccEmail,
    ToFirst, CcFirst, BccFirst, ToLast, CcLast, BccLast,
    Attachments, Headers, ProgramName, Day, Month, DayOfMonth, Year,
    NextAppointments, NextTasks, Body, QBody,
};

// Keys must be lower case because TokenAt lowers the name before the lookup. Each variable may
// appear under one name only, since ParameterisedVariables turns a variable back into its name
// with key().
const QHash<QString, TVar>& VariableNames() {
    static const QHash<QString, TVar> names = {
        {"random", TVar::Random}, {"file", TVar::File}, {"header", TVar::Header},
        {"from_field", TVar::FromField}, {"to_field", TVar::ToField}, {"cc_field", TVar::CcField},
        {"bcc_field", TVar::BccField}, {"fullname", TVar::FullName}, {"email", TVar::Email},
        {"tag", TVar::Tag}, {"xurl", TVar::XUrl}, {"inmailbox", TVar::InMailbox},
        {"sentmailbox", TVar::SentMailbox}, {"account", TVar::Account},
        {"usermailbox1", TVar::UserMailbox1}, {"usermailbox2", TVar::UserMailbox2},
        {"usermailbox3", TVar::UserMailbox3}, {"usermailbox4", TVar::UserMailbox4},
        {"usermailbox5", TVar::UserMailbox5}, {"apppath", TVar::AppPath}, {"mailpath", TVar::MailPath},
        {"attachpath", TVar::AttachPath}, {"addresspath", TVar::AddressPath},
        {"scriptpath", TVar::ScriptPath}, {"sigpath", TVar::SigPath},
        {"templatepath", TVar::TemplatePath}, {"iconpath", TVar::IconPath},
        {"userspath", TVar::UsersPath}, {"helppath", TVar::HelpPath}, {"skinpath", TVar::SkinPath},
        {"temppath", TVar::TempPath}, {"countunread", TVar::CountUnread},
        {"counttotal", TVar::CountTotal}, {"countselected", TVar::CountSelected},
        {"time", TVar::Time}, {"date", TVar::Date}, {"dateandtime", TVar::DateAndTime},
        {"from", TVar::From}, {"sender", TVar::Sender}, {"senderfirst", TVar::SenderFirst},
        {"senderlast", TVar::SenderLast}, {"sent", TVar::Sent}, {"subject", TVar::Subject},
        {"to", TVar::To}, {"cc", TVar::Cc}, {"bcc", TVar::Bcc}, {"toname", TVar::ToName},
        {"ccname", TVar::CcName}, {"bccname", TVar::BccName}, {"toemail", TVar::ToEmail},
        {"ccemail", TVar::CcEmail}, {"bccemail", TVar::BccEmail}, {"tofirst", TVar::ToFirst},
        {"ccfirst", TVar::CcFirst}, {"bccfirst", TVar::BccFirst}, {"tolast", TVar::ToLast},
        {"cclast", TVar::CcLast}, {"bcclast", TVar::BccLast}, {"attachments", TVar::Attachments},
        {"headers", TVar::Headers}, {"programname", TVar::ProgramName}, {"day", TVar::Day},
        {"month", TVar::Month}, {"dayofmonth", TVar::DayOfMonth}, {"year", TVar::Year},
        {"nextappointments", TVar::NextAppointments}, {"nexttasks", TVar::NextTasks},
        {"body", TVar::Body}, {"qbody", TVar::QBody},
    };
    return names;
}

// Decides whether TokenAt looks for an argument at all. For a variable not listed here, a
// following colon and quoted text stay in the output as ordinary text.
bool IsParameterised(TVar v) {
    switch (v) {
    case TVar::Random: case TVar::File: case TVar::Header: case TVar::FromField:
    case TVar::ToField: case TVar::CcField: case TVar::BccField: case TVar::CountUnread:
    case TVar::CountTotal: case TVar::CountSelected: case TVar::NextAppointments:
    case TVar::NextTasks:
        return true;
    default:
        return false;
    }
}

// Longest token name, so that a lone "%" costs a bounded look-ahead.
constexpr qsizetype kMaxNameLength = 20;

// A token found at a "%": its variable, where its text ends and its argument.
struct TToken {
    TVar var;
    qsizetype end = 0;      // after the token (and its argument)
    bool hasArgument = false;
    bool closed = false;    // the argument's closing quote was found
    // Stays empty unless closed is true, so check closed first: an empty argument between two
    // quotes is valid too.
    QString argument;
};

// Reads a token that starts at the "%" at pct, without changing any state. No value means that the
// text up to the next "%" is no known name. A parameterised variable without a complete argument
// is still returned, with closed false, and the caller decides what that means.
std::optional<TToken> TokenAt(QStringView text, qsizetype pct) {
    // Leaves room for the name and its closing "%": with pct 0 the last index tried is 21, which
    // allows a name of 20 characters.
    const qsizetype limit = std::min(text.size(), pct + 2 + kMaxNameLength);
    qsizetype close = -1;
    for (qsizetype i = pct + 1; i < limit; ++i)
        if (text[i] == u'%') { close = i; break; }
    if (close < 0)
        return std::nullopt;
    const auto it = VariableNames().constFind(text.sliced(pct + 1, close - pct - 1).toString().toLower());
    if (it == VariableNames().constEnd())
        return std::nullopt;
    TToken token{*it, close + 1, false, false, QString()};
    if (!IsParameterised(token.var))
        return token;
    // The argument must follow at once; a blank before the colon or the quote leaves the token
    // without one.
    if (!text.sliced(close + 1).startsWith(u":\""))
        return token;
    token.hasArgument = true;
    // Skips the closing "%", the colon and the opening quote. In %file%:"a.txt" close is 5, so the
    // argument starts at 8, its end quote is at 13 and the token ends at 14.
    const qsizetype argStart = close + 3;
    const qsizetype argEnd = text.indexOf(u'"', argStart);
    // An opening quote without an end is reported as hasArgument without closed, which Scan needs
    // to tell it from a missing argument.
    if (argEnd < 0)
        return token;
    token.closed = true;
    token.argument = text.sliced(argStart, argEnd - argStart).toString();
    token.end = argEnd + 1;
    return token;
}

// The addresses set the number of entries. A names list that is shorter does no harm, as value()
// gives an empty text past its end.
QString JoinedEntries(const QStringList& names, const QStringList& addresses) {
    QStringList entries;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        entries.append(names.value(i) + QStringLiteral(" <") + addresses[i] + u'>');
    return entries.join(QStringLiteral("\r\n")).trimmed();
}

QString JoinedMapped(const QStringList& names, QString (*map)(const QString&)) {
    QStringList out;
    for (const auto& name : names)
        out.append(map(name));
    return out.join(QStringLiteral(", "));
}

// Lets JoinedMapped list names or addresses unchanged through the same function pointer as
// GetFirstName and GetLastName.
QString Same(const QString& text) { return text; }

// The "\n" escape of random lines.
QString ExpandLineBreakEscapes(QString line) {
    // The CR LF goes into the text of the current line, so one entry of the destination can hold
    // several lines.
    line.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return line;
}

// One expansion: the destination, the line being built and what the
// variables read, gathered once.
class TExpander {
public:
    // Account, folders and clock are read once here, so all lines of one run show the same moment
    // even if it takes a while. The message, the sources and the destination are kept as
    // references and must outlive the expander.
    TExpander(const TVariableMessage& message, const TVariableSources& sources, QStringList& destination,
              bool asHtml)
        : m_message(message), m_sources(sources), m_destination(destination), m_asHtml(asHtml),
          m_account(sources.AccountFor(message.accountName)), m_folders(sources.Folders()),
          m_now(sources.Now()) {}

    // Adds at least one entry for each line that succeeds, also for an empty one. After a failure
    // the unfinished line is dropped, but entries that InsertBody already added for it remain.
    bool ExpandLine(const QString& line) {
        m_current.clear();
        m_lineEnded = false;
        Scan(line, 0);
        if (m_failed)
            return false;
        m_destination.append(m_current);
        return true;
    }

    QString Error() const { return m_error; }

private:
    // Appends to m_current and can call itself through Apply and ScanUserText. Both flags are
    // tested on each turn, so that an end of line or a failure inside an included file also ends
    // the scan of the text that included it.
    void Scan(QStringView text, int depth) {
        qsizetype i = 0;
        while (i < text.size() && !m_lineEnded && !m_failed) {
            const qsizetype pct = text.indexOf(u'%', i);
            if (pct < 0) {
                m_current += text.sliced(i);
                return;
            }
            m_current += text.sliced(i, pct - i);
            const std::optional<TToken> token = TokenAt(text, pct);
            // Only "%random%" treats an open quote this way: the text before it is kept and the
            // rest of the line is dropped. Other variables with an open quote fall to the next
            // test and stay as text.
            if (token && IsParameterised(token->var) && !token->closed
                && token->var == TVar::Random && token->hasArgument) {
                m_lineEnded = true; // an open quote after "%random%" ends the line
                return;
            }
            if (!token || (IsParameterised(token->var) && !token->closed)) {
                // Consumes just the "%", not the whole candidate, because its closing "%" may open
                // a real token. In "50%off%date%" the name "off" is unknown, so "%off" is copied
                // and "%date%" is then found.
                m_current += u'%';
                i = pct + 1;
                continue;
            }
            // Moves past the token before its value is added. The value lands in m_current, not in
            // text, so a "%" inside it is not seen by this loop.
            i = token->end;
            Apply(*token, depth);
        }
    }

    // Handles the variables that do more than yield one text to escape; all others go through
    // Value and InsertValue.
    void Apply(const TToken& token, int depth) {
        switch (token.var) {
        case TVar::Random: return InsertRandomLine(token.argument, depth);
        case TVar::File: return InsertFile(token.argument, depth);
        case TVar::Body: return InsertBody(false);
        case TVar::QBody: return InsertBody(true);
        case TVar::Account: m_current += m_account ? m_account->name : QString(); return;
        // Bypasses InsertValue, so markup in this text stays markup in HTML mode instead of being
        // shown as characters.
        case TVar::NextAppointments: m_current += m_sources.NextAppointmentsHtml(NextItemsCount(token.argument)); return;
        case TVar::NextTasks: m_current += m_sources.NextTasksHtml(NextItemsCount(token.argument)); return;
        default: InsertValue(Value(token));
        }
    }

    void InsertValue(const QString& value) {
        m_current += m_asHtml ? HtmlVariableValue(value) : value;
    }

    // Computes the plain, unescaped text of a variable and changes nothing in the expander. Data
    // that is not there gives an empty text, not an error.
    QString Value(const TToken& token) const {
        const TVariableMessage& m = m_message;
        // Without a display name the address stands in, so the first and last name variables are
        // then derived from the address.
        const QString sender = m.senderName.isEmpty() ? m.senderAddress : m.senderName;
        const QLocale locale;
        auto account = [&](QString TVariableAccount::*field) {
            return m_account ? (*m_account).*field : QString();
        };
        // Unknown counts give an empty text, which keeps them apart from a mailbox whose count is
        // really 0.
        auto counts = [&](int TMailboxCounts::*field) {
            const auto c = m_sources.MailboxCounts(token.argument);
            return c ? QString::number((*c).*field) : QString();
        };
        // The lookup is skipped when there is no address. For the recipient variables only the
        // first address counts, and value(0) makes an empty list end up here as an empty text.
        auto contact = [&](const QString& email) {
            return email.isEmpty() ? QString() : m_sources.ContactField(email, token.argument);
        };
        switch (token.var) {
        case TVar::Header: return m.field ? m.field(token.argument) : QString();
        case TVar::FromField: return contact(m.senderAddress);
        case TVar::ToField: return contact(m.toAddresses.value(0));
        case TVar::CcField: return contact(m.ccAddresses.value(0));
        case TVar::BccField: return contact(m.bccAddresses.value(0));
        case TVar::FullName: return account(&TVariableAccount::fullName);
        case TVar::Email: return account(&TVariableAccount::email);
        case TVar::Tag: return account(&TVariableAccount::tag);
        case TVar::XUrl: return account(&TVariableAccount::url);
        case TVar::InMailbox: return account(&TVariableAccount::inMailbox);
        case TVar::SentMailbox: return account(&TVariableAccount::sentMailbox);
        // The indexes 0 to 4 are used without a check, so userMailboxes must have at least five
        // elements.
        case TVar::UserMailbox1: return m_folders.userMailboxes[0];
        case TVar::UserMailbox2: return m_folders.userMailboxes[1];
        case TVar::UserMailbox3: return m_folders.userMailboxes[2];
        case TVar::UserMailbox4: return m_folders.userMailboxes[3];
        case TVar::UserMailbox5: return m_folders.userMailboxes[4];
        case TVar::AppPath: return m_folders.appPath;
        case TVar::MailPath: return m_folders.mailPath;
        case TVar::AttachPath: return m_folders.attachPath;
        case TVar::AddressPath: return m_folders.addressPath;
        case TVar::ScriptPath: return m_folders.scriptPath;
        case TVar::SigPath: return m_folders.sigPath;
        case TVar::TemplatePath: return m_folders.templatePath;
        case TVar::IconPath: return m_folders.iconPath;
        case TVar::UsersPath: return m_folders.usersPath;
        case TVar::HelpPath: return m_folders.helpPath;
        case TVar::SkinPath: return m_folders.skinPath;
        case TVar::TempPath: return m_folders.tempPath;
        case TVar::CountUnread: return counts(&TMailboxCounts::unread);
        case TVar::CountTotal: return counts(&TMailboxCounts::total);
        case TVar::CountSelected: return counts(&TMailboxCounts::selected);
        case TVar::Time: return locale.toString(m_now.time(), QLocale::LongFormat);
        case TVar::Date: return locale.toString(m_now.date(), QLocale::ShortFormat);
        case TVar::DateAndTime:
            return locale.toString(m_now.date(), QLocale::ShortFormat) + u' '
                 + locale.toString(m_now.time(), QLocale::LongFormat);
        case TVar::From: return m.senderAddress;
        case TVar::Sender: return sender;
        case TVar::SenderFirst: return GetFirstName(sender);
        case TVar::SenderLast: return GetLastName(sender);
        case TVar::Sent: return m.sent;
        case TVar::Subject: return m.subject;
        case TVar::To: return JoinedEntries(m.toNames, m.toAddresses);
        case TVar::Cc: return JoinedEntries(m.ccNames, m.ccAddresses);
        case TVar::Bcc: return JoinedEntries(m.bccNames, m.bccAddresses);
        case TVar::ToName: return JoinedMapped(m.toNames, Same);
        case TVar::CcName: return JoinedMapped(m.ccNames, Same);
        case TVar::BccName: return JoinedMapped(m.bccNames, Same);
        case TVar::ToEmail: return JoinedMapped(m.toAddresses, Same);
        case TVar::CcEmail: return JoinedMapped(m.ccAddresses, Same);
        case TVar::BccEmail: return JoinedMapped(m.bccAddresses, Same);
        case TVar::ToFirst: return JoinedMapped(m.toNames, GetFirstName);
        case TVar::CcFirst: return JoinedMapped(m.ccNames, GetFirstName);
        case TVar::BccFirst: return JoinedMapped(m.bccNames, GetFirstName);
        case TVar::ToLast: return JoinedMapped(m.toNames, GetLastName);
        case TVar::CcLast: return JoinedMapped(m.ccNames, GetLastName);
        case TVar::BccLast: return JoinedMapped(m.bccNames, GetLastName);
        case TVar::Attachments: return m.attachments.join(QStringLiteral("\r\n")).trimmed();
        case TVar::Headers: return m.headerLines.join(QStringLiteral("\r\n")).trimmed();
        case TVar::ProgramName: return m_folders.programName;
        case TVar::Day: return GetDayName(DateTimeUtil::FromQDateTime(m_now));
        case TVar::Month: return locale.monthName(m_now.date().month(), QLocale::LongFormat);
        case TVar::DayOfMonth: return QString::number(m_now.date().day());
        // Pads with zeros to four digits, so the year 987 becomes "0987".
        case TVar::Year: return QStringLiteral("%1").arg(m_now.date().year(), 4, 10, QLatin1Char('0'));
        // Reached by no variable in normal use: those without a case above are handled by Apply
        // before it calls Value.
        default: return QString();
        }
    }

    // The whole text of one of the user's files; an empty text when it does
    // not exist. Only regular files of a sane size are read.
    QString UserPath(const QString& name) const {
        // The folder and the name are joined without a separator, so appPath has to end with one.
        // When appPath is empty, a relative name is left to the working directory.
        if (QFileInfo(name).isRelative() && !m_folders.appPath.isEmpty())
            return m_folders.appPath + name;
        return name;
    }

    // Has two kinds of empty result: an empty text for a file that does not exist, which lets the
    // expansion go on, and no value after Fail has been called, where the caller must return at
    // once.
    std::optional<QString> ReadUserFile(const QString& name) {
        const QString path = UserPath(name);
        const QFileInfo info(path);
        if (!info.exists())
            return QString();
        QFile file(path);
        // Refuses folders and other things that are not files, and sizes above the limit. A file
        // of exactly 16777216 bytes is still read.
        if (!info.isFile() || info.size() > MessageVariables::kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
            Fail(QStringLiteral("Could not read the file \"%1\".").arg(name));
            return std::nullopt;
        }
        // The read has the same limit as the size check, so a file that grows in between cannot
        // bring in more.
        return CodePages::DecodeUtf8OrSystem(file.read(MessageVariables::kMaxFileSize));
    }

    // Only records the failure. The loops in Scan see the flag and unwind, and ExpandLine turns it
    // into its result; nothing resets it, so an expander is finished after its first failure.
    void Fail(const QString& error) {
        m_failed = true;
        m_error = error;
    }

    // Text of the user's own files is expanded again, down to a fixed depth.
    void ScanUserText(const QString& text, int depth) {
        // Template lines have depth 0, and text included from depths 0 to 3 is scanned at 1 to 4.
        // Text included from depth 4 would get 5 and is added with its tokens unexpanded, which
        // ends the recursion of a file that includes itself.
        if (depth + 1 > MessageVariables::kMaxFileDepth)
            m_current += text;
        else
            Scan(text, depth + 1);
    }

    void InsertFile(const QString& name, int depth) {
        const std::optional<QString> content = ReadUserFile(name);
        if (!content)
            return;
        QString value = content->trimmed();
        // Escaping has to come before the scan. Values that tokens in this text bring in are
        // escaped by InsertValue, and escaping the finished text would do it to them twice.
        if (m_asHtml)
            value = HtmlVariableValue(value);
        ScanUserText(value, depth);
    }

    void InsertRandomLine(const QString& name, int depth) {
        // Checked before reading because ReadUserFile reports a missing file as an empty text.
        // Here the argument itself is inserted instead, and the rest of the line is dropped.
        if (!QFileInfo::exists(UserPath(name))) {
            m_current += name;
            m_lineEnded = true;
            return;
        }
        const std::optional<QString> content = ReadUserFile(name);
        if (!content)
            return;
        const QStringList lines = TextLines::SplitLines(*content);
        // Without lines there is no valid index to draw. Nothing is inserted, but unlike for a
        // missing file the rest of the line is still expanded.
        if (lines.isEmpty())
            return;
        // The bound is exclusive: three lines give an index of 0, 1 or 2.
        const QString chosen = lines[QRandomGenerator::global()->bounded(int(lines.size()))];
        ScanUserText(ExpandLineBreakEscapes(chosen), depth);
    }

    // Writes the body as separate entries instead of into the current line. The text before the
    // token is flushed first to keep the order, and the text after it starts a new line. A token
    // alone on its line therefore leaves an empty entry before and after the body.
    void InsertBody(bool quoted) {
        m_destination.append(m_current);
        m_current.clear();
        const TVariableMessage& m = m_message;
        QStringList body;
        for (const auto& line : m.bodyLines)
            body.append(CodePages::DecodeCodePageText(line, m.codePage));
        bool isHtml = m.bodyContentType.contains(QLatin1StringView("text/html"), Qt::CaseInsensitive);
        const TQuoteSettings quote = m_sources.QuoteSettings();
        // An HTML body stays as it is only when it goes unquoted into HTML output. Quoting works
        // on plain lines, and plain output cannot show tags, so in both cases the body is
        // converted first.
        if (isHtml && (quoted || !m_asHtml)) {
            HtmlToPlainLines(body, quote.quoteChar);
            isHtml = false;
        }
        if (quoted) {
            QuoteLines(body, quote.quoteChar, quote.reflow, quote.quoteWrap, quote.wrapAt, 1);
            for (const auto& line : body)
                m_destination.append(m_asHtml ? HtmlEscaped(line) + QStringLiteral("<br>")
                                              : DefuseHtmlDocumentTags(line));
            return;
        }
        for (qsizetype i = 0; i < body.size(); ++i) {
            // Starts again from the raw bytes, because HtmlEscapeToWide takes the code page
            // itself. The index fits both lists: the conversion that could change the number of
            // lines does not run for an unquoted body in HTML mode.
            if (m_asHtml && !isHtml)
                m_destination.append(HtmlEscapeToWide(m.bodyLines[i], m.codePage, true) + QStringLiteral("<br>"));
            else
                m_destination.append(DefuseHtmlDocumentTags(body[i]));
        }
    }

    const TVariableMessage& m_message;
    const TVariableSources& m_sources;
    QStringList& m_destination;
    bool m_asHtml;
    // Empty when the sources find no account for the message; the account variables then give
    // empty texts.
    std::optional<TVariableAccount> m_account;
    TVariableFolders m_folders;
    QDateTime m_now;
    QString m_current;
    // Applies to the current line only; ExpandLine clears it, whereas m_failed lasts.
    bool m_lineEnded = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace

bool ExpandVariables(const TVariableMessage& message, const TVariableSources& sources,
                     QStringList& destination, const QStringList& source, bool asHtml, QString* error) {
    // Keeps the input in a list of its own, since clearing the destination would otherwise empty
    // the source when both are the same list. If that call fails, the caller's list holds only
    // what was expanded so far.
    const QStringList lines = source;
    if (&destination == &source)
        destination.clear();
    TExpander expander(message, sources, destination, asHtml);
    for (const auto& line : lines) {
        if (!expander.ExpandLine(line)) {
            if (error)
                *error = expander.Error();
            return false;
        }
    }
    return true;
}

QString HtmlVariableValue(const QString& value) {
    // Without a CR the value is escaped as one piece, so a lone LF does not become a line break
    // tag.
    if (!value.contains(u'\r'))
        return HtmlEscaped(value);
    QStringList lines = TextLines::SplitLines(value);
    // The last line gets no break tag: two lines "a" and "b" become "a<br>", CR LF and "b", so
    // text after the variable stays on the line of "b".
    for (qsizetype i = 0; i < lines.size(); ++i) {
        HtmlEscapeText(lines[i]);
        if (i + 1 < lines.size())
            lines[i] += QStringLiteral("<br>");
    }
    return lines.join(QStringLiteral("\r\n"));
}

void ReplaceVariable(const QString& variable, const QString& value, QString& text, bool asHtml) {
    // An empty variable would match at every position without moving from forward, and the loop
    // would not end. A value equal to the variable apart from case leaves the text and its
    // spelling alone.
    if (variable.isEmpty() || value.compare(variable, Qt::CaseInsensitive) == 0)
        return;
    const QString inserted = asHtml ? HtmlVariableValue(value) : value;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(variable, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(variable, from, Qt::CaseInsensitive)) {
        out += QStringView(text).sliced(from, at - from);
        out += inserted;
        // Searching goes on in the original text behind the match, while the result grows in out.
        // A value that contains the variable can therefore not cause an endless loop.
        from = at + variable.size();
    }
    // A match of a non-empty variable moves from to 1 or more, so 0 means that nothing was found
    // and text stays untouched.
    if (from == 0)
        return;
    out += QStringView(text).sliced(from);
    text = out;
}

int NextItemsCount(const QString& argument) {
    bool ok = false;
    const int n = argument.trimmed().toInt(&ok);
    // " 3 " gives 3, while an empty text, a word or a number too large for int gives 5. Zero and
    // negative numbers are passed on as they are.
    return ok ? n : 5;
}

QString GetDayName(TDateTime date) {
    return GetLongDayName(date);
}

QList<std::pair<QString, QString>> ParameterisedVariables(const QStringList& texts) {
    QList<std::pair<QString, QString>> found;
    for (const auto& text : texts) {
        // Tries each "%", also a closing one or one inside an argument. The result can thus hold
        // pairs that the expander, which skips whole tokens, would not read. Duplicates are kept,
        // and tokens inside included files are not looked up.
        for (qsizetype pct = text.indexOf(u'%'); pct >= 0; pct = text.indexOf(u'%', pct + 1)) {
            const auto token = TokenAt(text, pct);
            // Only a parameterised variable with a complete argument has closed set, so this also
            // drops the plain variables.
            if (!token || !token->closed)
                continue;
            const QString name = VariableNames().key(token->var);
            found.append({name, token->argument});
        }
    }
    return found;
}

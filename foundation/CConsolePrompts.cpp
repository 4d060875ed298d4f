/*
 * Writes messages and questions to standard error and reads answers from standard input, leaving
 * standard output untouched. A line is read only when standard input is a terminal; otherwise Ask
 * gives its default button, and the password and text prompts return false without changing the
 * caller's string. All output goes through the one stream of Err, which is flushed before each
 * read so that the prompt is visible while the program waits.
 */
#include "foundation/CConsolePrompts.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool Interactive() { return ::isatty(STDIN_FILENO) == 1; }

QString ReadLine(bool echo)
{
    termios saved {};
    // True only when saved really holds the terminal's settings; if they cannot be read, nothing
    // is switched off and nothing restored.
    bool hidden = !echo && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    QString line = in.readLine();
    if (hidden) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed either, so the line is ended here.
        Err() << Qt::endl;
    }
    return line;
}

const char* KindLabel(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Warning: return "Warning";
    case TMessageKind::Error: return "Error";
    case TMessageKind::Confirmation: return "Question";
    case TMessageKind::Information: break;
    }
    return "Information";
}

struct ButtonName {
    int Button;
    const char* Name;
};
// The order here is the order in which Ask lists the names.
constexpr ButtonName kButtonNames[] = {
    {pbYes, "yes"}, {pbNo, "no"}, {pbOK, "ok"}, {pbCancel, "cancel"}, {pbAbort, "abort"},
    {pbRetry, "retry"}, {pbIgnore, "ignore"}, {pbAll, "all"}, {pbNoToAll, "none"},
};

} // namespace

void TConsolePrompts::ShowMessage(const QString& text, TMessageKind kind)
{
    Err() << KindLabel(kind) << ": " << text << Qt::endl;
}

int TConsolePrompts::Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain)
{
    Err() << KindLabel(kind) << ": " << text;
    QStringList names;
    for (const auto& b : kButtonNames)
        if (buttons & b.Button)
            names << QString::fromLatin1(b.Name);
    Err() << " [" << names.join(QLatin1Char('/')) << "] " << Qt::flush;
    if (!Interactive()) {
        Err() << Qt::endl;
        return defaultButton;
    }
    QString answer = ReadLine(true).trimmed().toLower();
    // The full name of an offered button is needed, in either case: "Yes" matches yes, while "y"
    // or an empty line gives the default.
    for (const auto& b : kButtonNames)
        if ((buttons & b.Button) && answer == QLatin1String(b.Name))
            return b.Button;
    Q_UNUSED(dontAskAgain);
    return defaultButton;
}

bool TConsolePrompts::AskPassword(const QString& caption, const QString& prompt, QString& password)
{
    if (!Interactive())
        return false;
    Err() << caption << " - " << prompt << ": " << Qt::flush;
    // An empty line counts as an answer: the password becomes empty and the result is still true.
    password = ReadLine(false);
    return true;
}

bool TConsolePrompts::AskText(const QString& caption, const QString& prompt, QString& value)
{
    if (!Interactive())
        return false;
    Err() << caption << " - " << prompt << " [" << value << "]: " << Qt::flush;
    QString line = ReadLine(true);
    // An empty line keeps the value shown in the brackets, so a value cannot be cleared here.
    if (!line.isEmpty())
        value = line;
    return true;
}

void TConsolePrompts::ShowNotice(const QString& text) { Err() << text << Qt::endl; }

void TConsolePrompts::SetStatusText(int kind, const QString& text)
{
    if (!text.isEmpty())
        Err() << text << Qt::endl;
    Q_UNUSED(kind);
}

void TConsolePrompts::RequestWindow(const TWindowRequest& request)
{
    Err() << "No window to show " << request.Argument << " in this headless run" << Qt::endl;
}

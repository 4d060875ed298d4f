/*
 * Reduces the program's arguments to one letter per position, with a few switches replacing the
 * result altogether. CompileCommandLine fills Letters, and Value later uses a letter's position to
 * fetch the argument that follows it, so both must be given the same argument list.
 */
#include "shell/CCommandLine.h"

namespace {

struct TLetterSwitch {
    // Lower case, since SwitchName lower-cases what it is compared with.
    const char* Name;
    char Letter;
};
constexpr TLetterSwitch kLetterSwitches[] = {
    {"s", 's'}, {"c", 'c'}, {"m", 'm'}, {"q", 'q'}, {"r", 'r'}, {"eml", 'e'}, {"edit", 'd'},
};
// Switches read elsewhere (creation, profiles, the instance test): never files.
constexpr const char* kOtherSwitches[] = {"debug", "nosplash", "forcestart", "user", "startin", "nntp"};

// The switch's name without its "/" or "-", lower-cased; empty when no switch form.
QString SwitchName(const QString& argument)
{
    if (argument.size() < 2 || (argument[0] != QLatin1Char('/') && argument[0] != QLatin1Char('-')))
        return {};
    return argument.mid(1).toLower();
}

bool IsOtherSwitch(const QString& name)
{
    for (const char* other : kOtherSwitches)
        if (name == QLatin1String(other))
            return true;
    return false;
}

} // namespace

// For "/c" followed by "abc", the letter c stands at 0 and the value is "abc". It fails when the
// letter is absent or its switch comes last.
bool TCommandLine::Value(const QStringList& arguments, QChar letter, QString& value) const
{
    const int p = int(Letters.indexOf(letter));
    if (p < 0 || p + 1 >= arguments.size())
        return false;
    value = arguments[p + 1];
    return true;
}

TCommandLine CompileCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& isFile)
{
    TCommandLine result;
    const int count = std::min<int>(int(arguments.size()), kCommandLetters);
    for (int n = 0; n < count; ++n) {
        const QString name = SwitchName(arguments[n]);
        if (name == QLatin1String("reinstallmailer")) {
            result.ReinstallMailer = true;
            // Overwrites the first two positions wherever the switch stood, and returns so that
            // later arguments cannot change them.
            result.Letters.replace(0, 2, QStringLiteral("qe"));
            return result;
        }
        if (name == QLatin1String("hideiconscommand") || name == QLatin1String("showiconscommand")) {
            result.Letters.replace(0, 2, QStringLiteral("qe"));
            return result;
        }
        bool known = false;
        for (const TLetterSwitch& s : kLetterSwitches)
            if (name == QLatin1String(s.Name)) {
                result.Letters[n] = QLatin1Char(s.Letter);
                known = true;
            }
        // Only the first argument may be taken as a file.
        if (known || IsOtherSwitch(name) || n > 0)
            continue;
        const QString& first = arguments[0];
        // Without a "/", as in "mail.eml", it counts as a file unchecked; with one it could be a
        // switch or a path, so isFile decides, and without isFile it is not taken.
        if (!first.contains(QLatin1Char('/')) || (isFile && isFile(first))) {
            result.Letters[0] = QLatin1Char('x');
            return result;
        }
    }
    return result;
}

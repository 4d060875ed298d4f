/*
 * Builds a script's setup page from the script's own lines and takes its forms back in. Load
 * collects the declared settings and offers, decides which settings file applies and overlays the
 * stored values; Html shows that state, and Submit updates it and writes it out. Form fields and
 * file keys share one naming, so a field leads back to its setting. The offer buttons carry action
 * names that ParseSuggestAction decodes.
 */
#include "automation/CScriptSettingsPage.h"

#include "automation/CScriptKeywords.h"
#include "automation/CScriptSettings.h"
#include "automation/CScriptText.h"
#include "foundation/CCommandLink.h"
#include "foundation/CIniFile32.h"
#include "foundation/CTranslate.h"

#include <QFileInfo>

namespace {

// Indexed by offer number minus one, as is kStopCaptions, so both must keep the same order.
const char* const kRunCaptions[kScriptOffers] = {"Run on all incoming mail", "Run on all outgoing mail",
                                                 "Run before fetching mail", "Run after sending mail"};
const char* const kStopCaptions[kScriptOffers] = {"Do not run on all incoming mail", "Do not run on all outgoing mail",
                                                  "Do not run before fetching mail", "Do not run after sending mail"};

QByteArrayList ProcessedTokens(const QByteArray& line)
{
    QByteArrayList tokens;
    GetTokens(line, tokens);
    for (QByteArray& token : tokens)
        ProcessString(token);
    return tokens;
}

void AddSetting(QList<TtwScriptSetting>& settings, const QByteArrayList& tokens)
{
    // The line reads keyword, name, description, value, while the struct wants the value before
    // the description; hence 1, 3, 2. The caller has made sure of four tokens.
    const TtwScriptSetting setting{QString::fromUtf8(tokens.at(1)).toLower(), QString::fromUtf8(tokens.at(3)),
                                   QString::fromUtf8(tokens.at(2))};
    for (TtwScriptSetting& known : settings)
        if (known.Name == setting.Name) {
            // A repeated declaration replaces the earlier one but keeps its place on the page, so
            // names stay unique.
            known = setting;
            return;
        }
    settings.append(setting);
}

QString IniKey(const QString& name)
{
    return QString::fromUtf8(ScriptSettings::GetVarIniName(name.toUtf8()));
}

QStringList CentredCell(const QString& inner)
{
    return {QStringLiteral("<table width=\"100%\"><tr><td align=\"center\">"), inner,
            QStringLiteral("</td></tr></table>")};
}

QStringList SuggestButton(int offer, bool running)
{
    // The name serves both as the form's name and as the command in its link: offer 2 gives
    // "Suggest2", or "RemoveSuggest2" when a filter already runs the script.
    const QString name = (running ? QStringLiteral("RemoveSuggest") : QStringLiteral("Suggest")) + QString::number(offer);
    const char* caption = (running ? kStopCaptions : kRunCaptions)[offer - 1];
    return CentredCell(QStringLiteral("<form name=\"%1\" action=\"%2\" method=\"POST\">"
                                      "<input type=\"submit\" value=\"%3\"></form>")
                           .arg(name, MakeCommandLink(QStringLiteral("tavocommand:"), name),
                                SorlaTr(caption)));
}

} // namespace

void TScriptSettingsPage::Load(const QByteArrayList& lines, const QString& scriptName, const QString& scriptsFolder)
{
    // Cleared before the name is checked, so an empty name also drops what an earlier Load left.
    ScriptSettings.clear();
    Offers.clear();
    SettingsBase.clear();
    if (scriptName.isEmpty())
        return;
    bool imports = false;
    for (const QByteArray& line : lines) {
        const QByteArrayList tokens = ProcessedTokens(line);
        if (tokens.isEmpty())
            continue;
        switch (GetKeyword(tokens.first())) {
        case kwExternal:
            if (tokens.size() == 4)
                AddSetting(ScriptSettings, tokens);
            break;
        case kwImportSettings:
            // Without an argument the script's own name is the base. A line with more than one
            // argument is ignored, and of several valid lines the last one counts.
            if (tokens.size() <= 2) {
                imports = true;
                SettingsBase = tokens.size() == 2 ? QString::fromUtf8(tokens.at(1)) : scriptName;
            }
            break;
        case kwSuggestUsage:
            for (qsizetype i = 1; i < tokens.size(); ++i) {
                // Only a token of one character can be an offer; "12" becomes 0 and is skipped.
                // Repeats are dropped and the order kept, so "suggestusage 3 1 3" gives 3, 1.
                const int offer = tokens.at(i).size() == 1 ? tokens.at(i).at(0) - '0' : 0;
                if (offer >= 1 && offer <= kScriptOffers && !Offers.contains(offer))
                    Offers.append(offer);
            }
            break;
        default:
            break;
        }
    }
    // Without an importsettings line the script's own settings file is used, but only if it
    // already exists.
    if (!imports && QFileInfo(ScriptSettings::GetIniFilename(QString(), scriptName, scriptsFolder)).isFile())
        SettingsBase = scriptName;
    if (SettingsBase.isEmpty())
        return;
    const TIniFile32 ini(SettingsFile(scriptName, scriptsFolder));
    // The value declared in the script is the default, so it stays when the file has no such key.
    for (TtwScriptSetting& setting : ScriptSettings)
        setting.Value = ini.ReadString(ScriptSettings::kUserVars, IniKey(setting.Name), setting.Value);
}

QString TScriptSettingsPage::SettingsFile(const QString& currentScript, const QString& scriptsFolder) const
{
    // GetIniFilename turns to currentScript when SettingsBase is empty.
    return ScriptSettings::GetIniFilename(SettingsBase, currentScript, scriptsFolder);
}

QString TScriptSettingsPage::Html(const std::function<bool(int)>& running, const TScriptChoiceLists& choices) const
{
    QStringList lines{QStringLiteral("<html><style> body { Font-family: Tahoma; Font-size: 8pt } </style><body>")};
    if (ScriptSettings.isEmpty() && Offers.isEmpty()) {
        lines << CentredCell(SorlaTr("The script has no adjustable user settings"));
    } else {
        QList<TScriptSetting> rows;
        for (const TtwScriptSetting& setting : ScriptSettings)
            rows.append({setting.Name, setting.Value, setting.Description, IniKey(setting.Name)});
        ScriptSettingsForm(rows, lines, choices);
        lines << QStringLiteral("<p>");
        // The test of running itself allows an empty function, which would throw if called; the
        // offers then show as not running.
        for (int offer : Offers)
            lines << SuggestButton(offer, running && running(offer));
    }
    lines << QStringLiteral("</body></html>");
    return lines.join(u'\n');
}

bool TScriptSettingsPage::Submit(const TFormPairs& fields, const QString& currentScript, const QString& scriptsFolder,
                                 QString* error)
{
    for (const auto& [field, value] : fields) {
        // Reverses IniKey: the field "str_server" becomes "$server", in lower case like the stored
        // names. A field that matches no setting is ignored.
        const QString name = QString::fromUtf8(ScriptSettings::GetVarRealName(field.toUtf8())).toLower();
        for (TtwScriptSetting& setting : ScriptSettings)
            if (setting.Name == name)
                setting.Value = value;
    }
    // The new values are already held in memory at this point; only the writing is skipped.
    if (SettingsBase.isEmpty() && currentScript.isEmpty())
        return true;
    TIniFile32 ini(SettingsFile(currentScript, scriptsFolder));
    // Settings absent from the fields are written too, with the values they had.
    for (const TtwScriptSetting& setting : std::as_const(ScriptSettings))
        ini.WriteString(ScriptSettings::kUserVars, IniKey(setting.Name), setting.Value);
    return ini.UpdateFile(error);
}

bool ParseSuggestAction(const QString& action, int* offer, bool* remove)
{
    QString rest = action;
    *remove = rest.startsWith(QLatin1String("remove"), Qt::CaseInsensitive);
    if (*remove)
        rest.remove(0, 6);
    // The exact length is checked first, so at(7) below exists. "RemoveSuggest3" loses its first 6
    // characters, and "Suggest3" then gives offer 3 with remove set.
    if (rest.size() != 8 || !rest.startsWith(QLatin1String("suggest"), Qt::CaseInsensitive))
        return false;
    *offer = rest.at(7).unicode() - u'0';
    // Both outputs may have been changed even when the result is false ("suggest9" leaves 9), so
    // callers should use them only on true.
    return *offer >= 1 && *offer <= kScriptOffers;
}

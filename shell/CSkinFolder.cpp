/*
 * Fills a TSkin from a folder on disk. LoadSkinFolder resolves the folder and its "default.ini"
 * without regard to case, takes pictures, control strip and style sheet from the files there, and
 * leaves the colours to LoadSkinFromINI. ReadButtons runs last and its result becomes the return
 * value. When the name or the ini file is refused, the return comes before anything but the skin's
 * name has changed.
 */
#include "shell/CSkinFolder.h"

#include "shell/CSkin.h"
#include "shell/CSkinIni.h"

#include "foundation/CCodePages.h"
#include "foundation/CDataPaths.h"
#include "foundation/CHtmlText.h"
#include "foundation/CIniFile32.h"
#include "foundation/CMessageVariables.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kSkinPathVariable = QStringLiteral("%skinpath%");
constexpr int kMaxSkinPathReplacements = 10;
constexpr int kNotPlaced = -999;
constexpr int kUnusedButton = 40;

QString FindPicture(const QString& skinFolder, const QString& name, const TSkinFolders& folders)
{
    // The order decides when a folder holds several: "plus.gif" wins over "plus.jpg". A directory
    // of that name is passed over by the isFile test.
    for (const char* ext : {".gif", ".jpg", ".bmp"}) {
        const QString file = DataPaths::FindEntryIgnoringCase(skinFolder, name + QLatin1StringView(ext));
        if (!file.isEmpty() && QFileInfo(skinFolder + file).isFile())
            return skinFolder + file;
    }
    // This path is returned without a test, so the file need not exist.
    return folders.IconsPath + name + QStringLiteral(".gif");
}

QString ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return CodePages::DecodeUtf8OrSystem(file.readAll());
}

QString ControlStripOf(const QString& skinFolder)
{
    QString html = ReadTextFile(skinFolder + QStringLiteral("ControlStrip.htm"));
    if (html.isEmpty())
        return html;
    // Only the first line is tested: a strip that opens with its own cell stays as it is, any
    // other is wrapped whole into one cell.
    const QString firstLine = html.section(QLatin1Char('\n'), 0, 0);
    if (!firstLine.contains(QLatin1StringView("<td"), Qt::CaseInsensitive))
        html = QStringLiteral("<td>") + html + QStringLiteral("</td>");
    if (html.contains(QLatin1StringView("<html"), Qt::CaseInsensitive))
        html = DefuseHtmlDocumentTags(html);
    // The limit ends the loop even when the folder's own path contains the variable and each
    // replacement brings it back.
    for (int i = 0; i < kMaxSkinPathReplacements && html.contains(kSkinPathVariable, Qt::CaseInsensitive); ++i)
        ReplaceVariable(kSkinPathVariable, skinFolder, html, false);
    return html;
}

// Button number of a section "ButtonNN": the 7th and 8th characters.
int ButtonNumberOf(const QString& section)
{
    if (!section.startsWith(QLatin1StringView("BUTTON"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int number = section.mid(6, 2).toInt(&ok);
    // "Button07" gives 7 and "Button123" gives 12; "Button", "Button40" and "Button43" give 0,
    // which callers take as no button.
    return ok && number >= 1 && number <= TSkin::kButtonCount && number != kUnusedButton ? number : 0;
}

bool ReadButtons(TSkin& skin, TIniFile32& ini)
{
    // Buttons placed by the skin loaded before must not stay on show, so all are withdrawn first;
    // their old Top and Left remain.
    for (TSkinButton& button : skin.Buttons) {
        button.Visible = false;
        button.Action = 0;
    }
    QStringList sections;
    ini.ReadSections(sections);
    bool found = false;
    for (const QString& section : sections) {
        const int number = ButtonNumberOf(section);
        if (number == 0)
            continue;
        // Set before Left is looked at: a section that places nothing still counts as a button
        // section for the result.
        found = true;
        TSkinButton& button = skin.Buttons[size_t(number - 1)];
        const int left = ini.ReadInteger(section, QStringLiteral("Left"), kNotPlaced);
        if (left == kNotPlaced)
            continue;
        button.Left = left;
        // A missing Top keeps the button's present one, while a missing picture key clears that
        // picture.
        button.Top = ini.ReadInteger(section, QStringLiteral("Top"), button.Top);
        button.Image = ini.ReadString(section, QStringLiteral("Image"), QString());
        button.ImageOver = ini.ReadString(section, QStringLiteral("ImageOver"), QString());
        button.ImageDown = ini.ReadString(section, QStringLiteral("ImageDown"), QString());
        button.Action = number;
        button.Visible = true;
    }
    return found;
}

} // namespace

void SetDefaultSkinPictures(TSkin& skin, const TSkinFolders& folders)
{
    const auto picture = [&](const QString& name) {
        const QString icon = folders.IconsPath + name + QStringLiteral(".gif");
        return QFileInfo(icon).isFile() ? icon : folders.HelpPath + name + QStringLiteral(".gif");
    };
    skin.PlusPicture = picture(QStringLiteral("plus"));
    skin.MinusPicture = picture(QStringLiteral("minus"));
    skin.ReportPicture = picture(QStringLiteral("report"));
}

bool LoadSkinFolder(TSkin& skin, const QString& name, bool toolbarOnly, const TSkinFolders& folders)
{
    if (!toolbarOnly)
        skin.Name = name;
    if ((name.isEmpty() && !toolbarOnly) || name.contains(QLatin1Char('?')))
        return false;
    // An unmatched name is used as given. With toolbarOnly the load then goes on without an ini
    // file, and the defaults below apply.
    const QString folderName = DataPaths::FindEntryIgnoringCase(folders.SkinPath, name);
    const QString skinFolder = folders.SkinPath + (folderName.isEmpty() ? name : folderName) + QLatin1Char('/');
    const QString iniName = DataPaths::FindEntryIgnoringCase(skinFolder, QStringLiteral("default.ini"));
    if (iniName.isEmpty() && !toolbarOnly)
        return false;

    TIniFile32 ini(skinFolder + (iniName.isEmpty() ? QStringLiteral("default.ini") : iniName));
    skin.PlusPicture = FindPicture(skinFolder, QStringLiteral("plus"), folders);
    skin.MinusPicture = FindPicture(skinFolder, QStringLiteral("minus"), folders);
    skin.ReportPicture = FindPicture(skinFolder, QStringLiteral("report"), folders);
    skin.ControlStrip = ControlStripOf(skinFolder);
    skin.StyleSheet = ReadTextFile(skinFolder + QStringLiteral("default.css"));
    if (!toolbarOnly)
        LoadSkinFromINI(skin, ini, true);
    // Read with toolbarOnly too; a missing key resets the value, so nothing of the previous skin's
    // toolbar lingers.
    skin.ToolbarHeight = ini.ReadInteger(kMain, QStringLiteral("ToolbarHeight"), -1);
    skin.ToolbarImage = ini.ReadString(kMain, QStringLiteral("ToolbarImage"), QStringLiteral("sYs"));
    return ReadButtons(skin, ini);
}

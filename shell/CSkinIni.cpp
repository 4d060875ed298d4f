/*
 * Moves a skin's colours between a TSkin and an ini file. SkinFormat decides the way in: format 3
 * is read by colour name from one section, and anything else goes through ReadLegacyColours if the
 * caller allows it. Both ways pass each value through ConvertCol and offer the skin's present
 * colours as defaults, so the skin must hold sensible colours before loading.
 */
#include "shell/CSkinIni.h"

#include "foundation/CHtmlBody.h"
#include "foundation/CIniFile32.h"

namespace {

const QString kSkin = QStringLiteral("Skin");
const QString kMain = QStringLiteral("Main");
const QString kIndex = QStringLiteral("Index");
const QString kViewMessage = QStringLiteral("ViewMessage");
constexpr int kSkinFormat = 3;

TColor ReadColour(TIniFile32& ini, const QString& section, const QString& key, TColor current)
{
    // The default travels as decimal text and comes back unchanged through ConvertCol, negative
    // system colours included. A key whose text is no number gives 0, not the current colour.
    return ConvertCol(ini.ReadString(section, key, QString::number(current)));
}

void ReadLegacyColours(TSkin& skin, TIniFile32& ini)
{
    const auto read = [&](const QString& section, const char* key, TColor& colour, TColor fallback) {
        colour = ReadColour(ini, section, QLatin1StringView(key), fallback);
    };
    // One old key fills both ends of the gradient. Each end has its own fallback, so without the
    // key two different ends stay different.
    read(kMain, "ToolbarBackground", skin.MainToolbarBack1, skin.MainToolbarBack1);
    read(kMain, "ToolbarBackground", skin.MainToolbarBack2, skin.MainToolbarBack2);
    read(kMain, "SmallToolbarBackground", skin.SmallToolbarBack1, skin.SmallToolbarBack1);
    read(kMain, "SmallToolbarBackground", skin.SmallToolbarBack2, skin.SmallToolbarBack2);
    read(kMain, "MainToolbarText", skin.MainToolbarText, skin.MainToolbarText);
    // Falls back on the main toolbar's text colour, which must therefore be read first.
    read(kMain, "ToolbarText", skin.SmallToolbarText, skin.MainToolbarText);
    read(kMain, "ToolbarHighlight", skin.ToolbarHigh, skin.ToolbarHigh);
    read(kMain, "WindowBackground", skin.WndBack, skin.WndBack);
    read(kMain, "WindowText", skin.WndText, skin.WndText);
    read(kMain, "WindowHigh", skin.WndHigh, skin.WndHigh);
    read(kIndex, "TagBackground", skin.TagBack, skin.TagBack);
    read(kIndex, "TagText", skin.TagText, skin.TagText);
    read(kIndex, "Shading", skin.IndexShade, skin.IndexShade);
    read(kViewMessage, "Background", skin.MessageBack, skin.MessageBack);
    read(kViewMessage, "Text", skin.MessageText, skin.MessageText);
    read(kViewMessage, "Hyperlink", skin.MessageLink, skin.MessageLink);
    // The message colours, read just above, become the defaults for index and dialogs.
    // "Background" then overrides the backs; without it IndexBack, DialogBack1 and DialogBack2 all
    // end up equal to MessageBack.
    skin.IndexBack = skin.MessageBack;
    skin.DialogBack1 = skin.MessageBack;
    skin.IndexText = skin.MessageText;
    skin.DialogText = skin.MessageText;
    read(kMain, "Background", skin.IndexBack, skin.MessageBack);
    read(kMain, "Background", skin.DialogBack1, skin.DialogBack1);
    read(kMain, "Background", skin.DialogBack2, skin.DialogBack1);
}

} // namespace

TColor ConvertCol(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.startsWith(QLatin1Char('#')))
        return HtmlColorToColor(text.mid(1));
    QString number = text.trimmed();
    int base = 10;
    if (number.startsWith(QLatin1Char('$'))) {
        number.remove(0, 1);
        base = 16;
    } else if (number.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        number.remove(0, 2);
        base = 16;
    }
    bool ok = false;
    // Hex goes through toUInt because system colours exceed the int range: "$80000005" becomes
    // -2147483643, the same value its decimal form gives.
    const int value = base == 16 ? int(number.toUInt(&ok, 16)) : number.toInt(&ok, 10);
    return ok ? value : 0;
}

void SaveSkinToINI(const TSkin& skin, TIniFile32& ini)
{
    ini.WriteInteger(kSkin, QStringLiteral("SkinFormat"), kSkinFormat);
    for (int i = 0; i < TSkin::kNamedColourCount; ++i)
        ini.WriteInteger(kSkin, QLatin1StringView(TSkin::NamedColourNames()[size_t(i)]), skin.NamedColour(i));
}

void LoadSkinFromINI(TSkin& skin, TIniFile32& ini, bool allowLegacy)
{
    // A missing SkinFormat reads as 0. Without allowLegacy the named colours are read whatever the
    // format says.
    if (ini.ReadInteger(kSkin, QStringLiteral("SkinFormat"), 0) != kSkinFormat && allowLegacy) {
        ReadLegacyColours(skin, ini);
        return;
    }
    for (int i = 0; i < TSkin::kNamedColourCount; ++i)
        skin.NamedColour(i) = ReadColour(ini, kSkin, QLatin1StringView(TSkin::NamedColourNames()[size_t(i)]),
                                         skin.NamedColour(i));
}

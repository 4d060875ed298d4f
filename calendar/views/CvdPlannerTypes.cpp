/*
 * Keeps the legend's event types, with their colours and captions, and moves them to and from an
 * ini section. Each type points back at its owning list, and a setter that really changes a value
 * calls the list's OnChanged through that pointer. Copying a list and loading settings therefore
 * raise OnChanged, while SetDefaults, Add and ToggleSelection do not, so their callers see to any
 * repaint. The number of an entry in the file is its index in the list.
 */
#include "calendar/views/CvdPlannerTypes.h"

#include "foundation/CIniFile32.h"

namespace {

const QString kSection = QStringLiteral("vdPlanner");

QString Key(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

} // namespace

TEventType::TEventType(TEventTypes* owner, TColor color, TColor fontColor, const QString& caption)
    : FOwner(owner), FColor(color), FFontColor(fontColor), FCaption(caption)
{
}

void TEventType::Changed()
{
    if (FOwner && FOwner->OnChanged)
        FOwner->OnChanged();
}

void TEventType::SetColor(TColor value)
{
    if (value != FColor) {
        FColor = value;
        Changed();
    }
}

void TEventType::SetFontColor(TColor value)
{
    if (value != FFontColor) {
        FFontColor = value;
        Changed();
    }
}

void TEventType::SetCaption(const QString& value)
{
    if (value != FCaption) {
        FCaption = value;
        Changed();
    }
}

// The types are rebuilt rather than copied, so that each one's owner is this list and not the
// source. OnChanged, Rows, Cols and the button rectangles are not taken over, so the legend needs
// a new layout before ButtonAt can find anything.
TEventTypes& TEventTypes::operator=(const TEventTypes& other)
{
    // Without this test the clear below would empty the source as well.
    if (this == &other)
        return *this;
    FItems.clear();
    for (const TEventType& t : other.FItems)
        FItems.emplace_back(this, t.Color(), t.FontColor(), t.Caption());
    SelectedEventType = other.SelectedEventType;
    if (OnChanged)
        OnChanged();
    return *this;
}

void TEventTypes::SetDefaults()
{
    static const struct {
        TColor color, font;
        const char* caption;
    } kTypes[] = {
        {clRed, clWhite, "Vacation"},       {clLime, clBlack, "Public Holiday"}, {clBlue, clWhite, "Meeting"},
        {clYellow, clBlack, "Training"},    {clFuchsia, clWhite, "Conference"},  {clAqua, clBlack, "Trade Show"},
        {clMaroon, clWhite, "Project 1"},   {clGreen, clWhite, "Project 2"},     {clNavy, clWhite, "Project 3"},
        {clOlive, clWhite, "Unused 1"},     {clPurple, clWhite, "Unused 2"},     {clTeal, clWhite, "Unused 3"},
        {clBtnShadow, clWhite, "Unused 4"}, {clSilver, clBlack, "Unused 5"},     {clWhite, clBlack, "Unused 6"},
    };
    Clear();
    for (const auto& t : kTypes)
        Add(t.color, t.font, QString::fromLatin1(t.caption));
}

// The reference points into a vector, so the next Add may invalidate it.
TEventType& TEventTypes::Add(TColor color, TColor fontColor, const QString& caption)
{
    FItems.emplace_back(this, color, fontColor, caption);
    return FItems.back();
}

// With 3 selected, 3 gives -1 and 5 gives 5. The index is stored without a range check.
void TEventTypes::ToggleSelection(int index)
{
    SelectedEventType = index == SelectedEventType ? -1 : index;
}

// A type that was never laid out has a null rectangle, which contains no point.
int TEventTypes::ButtonAt(const QPoint& point) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].EventTypeButtonRect.contains(point))
            return i;
    return -1;
}

std::vector<TEventCategory> DefaultEventCategories()
{
    static const char* const kCaptions[] = {"Birthday", "Calls",   "Clients",  "Expenses", "Follow up",
                                            "Ideas",    "Issues",  "Meetings", "People",   "Personal",
                                            "Projects", "Public Holiday", "Travel", "Vacation"};
    std::vector<TEventCategory> categories;
    // The size before each push is the image index, so Birthday gets 0 and Vacation 13.
    for (const char* caption : kCaptions)
        categories.push_back({int(categories.size()), QString::fromLatin1(caption)});
    return categories;
}

void LoadEventTypeSettings(const QString& fileName, TEventTypes& types)
{
    const TIniFile32 ini(fileName);
    // The list decides how many entries are read: with 15 types, Color0 to Color14. Each value
    // that differs from the current one raises OnChanged on its own, up to three times per type.
    for (int n = 0; n < types.Count(); ++n) {
        TEventType& t = types.Items(n);
        t.SetColor(ini.ReadInteger(kSection, Key("Color", n), t.Color()));
        t.SetFontColor(ini.ReadInteger(kSection, Key("FontColor", n), t.FontColor()));
        t.SetCaption(ini.ReadString(kSection, Key("Caption", n), t.Caption()));
    }
}

bool SaveEventTypeSettings(const QString& fileName, const TEventTypes& types, QString* error)
{
    TIniFile32 ini(fileName);
    for (int n = 0; n < types.Count(); ++n) {
        const TEventType& t = types.Items(n);
        ini.WriteInteger(kSection, Key("Color", n), t.Color());
        ini.WriteInteger(kSection, Key("FontColor", n), t.FontColor());
        ini.WriteString(kSection, Key("Caption", n), t.Caption());
    }
    return ini.UpdateFile(error);
}

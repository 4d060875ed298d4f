// The year planner's event types (the legend), categories and the texts of
// its editor, with the event-type settings file.
#pragma once
#include "calendar/model/CvdColors.h"

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class TEventTypes;

class TEventType {
public:
    TEventType(TEventTypes* owner, TColor color, TColor fontColor, const QString& caption);
    TColor Color() const { return FColor; }
    TColor FontColor() const { return FFontColor; }
    const QString& Caption() const { return FCaption; }
    // Each setter repaints the planner when the value changes.
    void SetColor(TColor value);
    void SetFontColor(TColor value);
    void SetCaption(const QString& value);
    // Where the legend drew it.
    QRect EventTypeButtonRect;

private:
    void Changed();
    TEventTypes* FOwner;
    TColor FColor;
    TColor FFontColor;
    QString FCaption;
};

class TEventTypes {
public:
    TEventTypes() = default;
    TEventTypes(const TEventTypes& other) { *this = other; }
    // Copies the types and the selection; the repaint link stays.
    TEventTypes& operator=(const TEventTypes& other);

    // The fifteen types a new planner shows.
    void SetDefaults();
    void Clear() { FItems.clear(); SelectedEventType = -1; }
    TEventType& Add(TColor color, TColor fontColor, const QString& caption);
    int Count() const { return int(FItems.size()); }
    TEventType& Items(int index) { return FItems.at(size_t(index)); }
    const TEventType& Items(int index) const { return FItems.at(size_t(index)); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // The selected type deselects; another becomes the selected one.
    void ToggleSelection(int index);
    // The legend button at the point, or -1.
    int ButtonAt(const QPoint& point) const;

    int SelectedEventType = -1;
    // The legend's rows and columns, set by its layout.
    int Rows = 0;
    int Cols = 0;
    std::function<void()> OnChanged;

private:
    friend class TEventType;
    std::vector<TEventType> FItems;
};

struct TEventCategory {
    int ImageIndex = 0;
    QString Caption;
};

// The fourteen categories of a new planner, image 0 to 13.
std::vector<TEventCategory> DefaultEventCategories();

struct TEventCaptions {
    QString EditorCaption = QStringLiteral("Event Editor");
    QString SelectEventPrompt = QStringLiteral("Select an event type from below:");
    QString Description = QStringLiteral("Description");
    QString EventType = QStringLiteral("Event type");
    QString Notes = QStringLiteral("Notes");
    QString StartDate = QStringLiteral("From");
    QString EndDate = QStringLiteral("Until");
    QString DayCount = QStringLiteral("Days");
    QString Category = QStringLiteral("Category");
    QString Confidential = QStringLiteral("Confidential");
    QString ButtonOK = QStringLiteral("&OK");
    QString ButtonCancel = QStringLiteral("&Cancel");
};

// Section "vdPlanner": Color<n>, FontColor<n>, Caption<n>; loading takes the
// current values as defaults. False with error when the file was not written.
void LoadEventTypeSettings(const QString& fileName, TEventTypes& types);
bool SaveEventTypeSettings(const QString& fileName, const TEventTypes& types, QString* error);

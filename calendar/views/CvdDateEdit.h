// The date edit without its window: the current date ("None" for none),
// the display and edit formats, committing typed text, the data-field link
// and where the drop-down calendar goes.
#pragma once
#include "foundation/CDateTime.h"

#include <QRect>
#include <QString>
#include <functional>

// A dataset field the date edit is bound to.
class IvdDateFieldLink {
public:
    virtual ~IvdDateFieldLink() = default;
    virtual bool IsNull() const = 0;
    virtual TDateTime Read() const = 0;
    virtual bool Editing() const = 0;
    // Puts the dataset into edit mode.
    virtual void Edit() = 0;
    virtual void Write(TDateTime value) = 0;
    virtual QString DisplayText() const = 0;
};

class TvdDateEditModel {
public:
    TvdDateEditModel();
    TDateTime CurDate() const { return FCurDate; }
    // typedTwoDigitYear: the date came from a typed text whose year had two
    // digits; only then does a year before 1950 move a century on.
    void SetCurDate(TDateTime value, bool typedTwoDigitYear = false);
    QString DisplayFormat;
    QString EditFormat;
    bool UseRegistryFormat() const { return FUseRegistryFormat; }
    // True takes the formats of the format profile; False clears both.
    void SetUseRegistryFormat(bool value);
    bool ReadOnly = false;
    // A date was just picked from the pop-up.
    bool Picked = false;
    IvdDateFieldLink* FieldLink = nullptr;

    static QString FormatDate(const QString& format, TDateTime date);
    QString DisplayText() const;
    QString EditText() const;
    // The text a committed field shows, after reading text as a date: an
    // empty text or "None" is no date; force commits even a just-picked date.
    QString CommitText(const QString& text, bool force);
    // Up and Down: the date a number of days on (from today when there is none).
    void StepDays(int days);
    // The field's value changed in the dataset.
    void DataChanged();

    std::function<void(TDateTime oldDate, TDateTime newDate)> OnDateChanged;
    // The text shows the date again (the window's edit box).
    std::function<void(const QString&)> ShowText;

    // The pop-up's top-left for a field (screen coordinates) and a pop-up size.
    static QPoint PopupPlacement(const QRect& field, QSize popup, bool alignRight, int topOffset, const QRect& screen);
    // Whether the year typed in text has at most two digits.
    static bool TypedTwoDigitYear(const QString& text);

private:
    void ReadTypedText(const QString& text);

    TDateTime FCurDate = 0;
    bool FUseRegistryFormat = true;
};

// The special-days component: the special days of the active group, and the
// groups of "SpecialDays.spd", one section each holding the component's
// object text over several raw lines. It reads the file and never writes it:
// no window of the program makes the component or edits its days.
#pragma once
#include "calendar/model/CvdSpecialDay.h"

#include <QStringList>

// The group names of the file, sorted.
class TvdSpecialDayGroups : public QStringList {
public:
    // Index -1 is ignored.
    void Delete(int index);
};

class TvdSpecialDays {
public:
    TvdSpecialDays();
    virtual ~TvdSpecialDays() = default;

    QString Name;
    bool AutoLoad() const { return FAutoLoad; }
    void SetAutoLoad(bool value);
    QString ActiveGroup;
    TSpecialDays& SpecialDays() { return FSpecialDays; }
    const TSpecialDays& SpecialDays() const { return FSpecialDays; }
    QString FileName;
    TvdSpecialDayGroups& SpecialDayGroups() { return FGroups; }
    void SetSpecialDayGroups(const QStringList& names);

    // After the component is set up: loads when AutoLoad is on.
    void Loaded();
    // Empty arguments take FileName and the file's active group. False with a
    // reason when the file or the group's text could not be read.
    virtual bool LoadSpecialDays(const QString& fileName = QString(), const QString& group = QString(),
                                 QString* error = nullptr);

private:
    bool FAutoLoad = true;
    TSpecialDays FSpecialDays;
    TvdSpecialDayGroups FGroups;
};

// The component in the textual object form: "object", its properties and
// the special days as a collection of items, "end".
QString ComponentToText(const TvdSpecialDays& component);
// The reverse; only a TvdSpecialDays with its special days reads. None, with
// the reason, for anything else.
std::unique_ptr<TvdSpecialDays> TextToComponent(const QString& text, QString* error = nullptr);

// The Pocket PC sync's passes without their window: appointments of the
// first calendar and contacts of the shown book both ways with the device's
// databases, one log line per action through OnLog. A pass never deletes a
// desktop item and never writes back what the device deleted.
#pragma once
#include "calendar/model/CvdDataAction.h"
#include "exchange/CETools.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

class TAddressBook;
class TAddressItem;
class TFrmCalendarDB;
class TvdAppointment;
class TvdAppointments;

class TPocketPcSync {
public:
    explicit TPocketPcSync(TCeApi& api);

    TCEDeviceInfo CEDeviceInfo;
    TCERegistry CERegistry;
    TCEAppointments CEAppointments;
    TCEContacts CEContacts;
    TCETasks CETasks;
    TCECategories CECategories;

    // The log memo's lines; the window shown while a pass runs; the hourglass.
    std::function<void(const QString&)> OnLog;
    std::function<void(bool)> OnShow;
    std::function<void(bool)> OnBusy;
    // Adds a device contact to the book the way the address window does; unset: the book's AddItem.
    std::function<void(TAddressBook&, TAddressItem*)> AddContact;

    bool ConnectDevice(const QString& deviceName);
    QString GetDeviceName();
    // The first calendar's appointments; "CalendarDel.dat" in calendarFolder.
    void SyncCalendarPPC(TFrmCalendarDB& calendar, const QString& calendarFolder);
    void SyncContactsPPC(TAddressBook& book);

    bool WriteAppointmentToPPC(TvdAppointment& item, bool isNew);
    bool WriteContactToPPC(TAddressItem& item, bool isNew);
    void AddNewAppointmentsToPPC(TvdAppointments& appointments);
    void AddNewContactsToPPC(TAddressBook& book);

    // The record a contact is written as, and a record's fields taken by a contact.
    static TCEContactRecord ContactToRecord(const TAddressItem& item);
    static void RecordToContact(const TCEContactRecord& record, TAddressItem& item);
    static bool SameContactFields(const TCEContactRecord& a, const TCEContactRecord& b);

private:
    void Log(const QString& line) const;
    void Show(bool shown) const;
    // Visits every device record once; visit answers whether it deleted the record.
    bool VisitRecords(TCECustomDatabase& db, const std::function<bool()>& visit);
    bool SyncAppointmentRecord(TvdAppointments& appointments);
    void SyncContactRecord(TAddressBook& book);
    void LoadDeletedList(const QString& path);
    void SaveDeletedList(const QString& path);
    bool AppointmentEqualsRecord(const TvdAppointment& item) const;
    void TakeAppointmentRecord(TvdAppointment& item, const QString& id);
    void AddAppointmentFromRecord(TvdAppointments& appointments, const QString& id);
    bool SaveAppointment(TvdAppointment& item, TvdDataActionVerb verb);

    TFrmCalendarDB* FCalendar = nullptr;
    // The deleted list in its file's order, and the ids of it still to be done with.
    QStringList FDeleted;
    QSet<QString> FDeletedIds;
    bool FDeletedChanged = false;
    QSet<QString> FSeen;
    QHash<QString, TvdAppointment*> FAppointmentById;
    // A series' occurrences by subject, start and length: rebuilt at each
    // load, they find the device records written for them by these.
    QHash<QString, TvdAppointment*> FOccurrenceByContent;
    QHash<QString, TAddressItem*> FContactById;
};

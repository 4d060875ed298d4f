/*
 * Takes a snapshot of mains and battery state from small sysfs text files and relays logind's
 * sleep signal to two callbacks. Creating a TAPM reads the status, copies it into the public
 * fields and then subscribes on the bus; nothing here refreshes those fields later. Inside the
 * helpers a value that cannot be read travels as -1, and it ends up as the 255 or 0xFFFFFFFF
 * "unknown" marks of TPowerStatus.
 */
#include "platform/CAPM.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>

namespace {

const char* const kLogindService = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kLogindManager = "org.freedesktop.login1.Manager";

// Trimming matters because sysfs values end in a newline, which would break the exact comparisons
// with "Charging" or "Battery". A file that cannot be opened reads as an empty string.
QString ReadValue(const QString& folder, const char* name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

qint64 ReadNumber(const QString& folder, const char* name)
{
    bool ok = false;
    const qint64 value = ReadValue(folder, name).toLongLong(&ok);
    return ok ? value : -1;
}

// Charging wins over the level, so 3 percent on the charger gives 8, not 4. Otherwise 4 gives 4, 5
// to 32 give 2, and 33 upwards gives 1.
quint8 BatteryFlagOf(int percent, const QString& status)
{
    if (status == QLatin1String("Charging"))
        return 8;
    if (percent < 0)
        return 255;
    if (percent < 5)
        return 4;
    if (percent < 33)
        return 2;
    return 1;
}

// Seconds of charge left (or of a full charge) from energy or charge counters,
// which the kernel gives in µWh/µW or µAh/µA.
quint32 SecondsOf(qint64 amount, qint64 rate)
{
    // A zero rate must be caught here, before the division below.
    if (amount < 0 || rate <= 0)
        return 0xFFFFFFFFu;
    // 30000000 µWh at 10000000 µW gives 10800 seconds. The cap is one below the unknown mark, so a
    // huge result is not taken for unknown.
    return quint32(qMin<qint64>(amount * 3600 / rate, 0xFFFFFFFEu));
}

void ReadBattery(const QString& folder, TPowerStatus& status)
{
    const QString state = ReadValue(folder, "status");
    const qint64 percent = ReadNumber(folder, "capacity");
    status.BatteryLifePercent = percent >= 0 && percent <= 100 ? quint8(percent) : 255;
    status.BatteryFlag = BatteryFlagOf(int(percent), state);
    // One family of counters is chosen for all three reads, so that amount and rate have matching
    // units.
    const bool energy = ReadNumber(folder, "energy_now") >= 0;
    const qint64 now = ReadNumber(folder, energy ? "energy_now" : "charge_now");
    const qint64 full = ReadNumber(folder, energy ? "energy_full" : "charge_full");
    const qint64 rate = ReadNumber(folder, energy ? "power_now" : "current_now");
    // In any other state the time left keeps its unknown default.
    if (state == QLatin1String("Discharging"))
        status.BatteryLifeTime = SecondsOf(now, rate);
    status.BatteryFullLifeTime = SecondsOf(full, rate);
}

} // namespace

TPowerStatus TPowerStatus::Read(const QString& powerSupplyFolder)
{
    TPowerStatus status;
    const QDir dir(powerSupplyFolder);
    if (!dir.exists())
        return status;
    bool batteryFound = false;
    // Sorting by name settles which battery is reported when there are several: the first one, so
    // BAT0 before BAT1.
    const QStringList supplies = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : supplies) {
        const QString folder = dir.filePath(name);
        const QString type = ReadValue(folder, "type");
        if (type == QLatin1String("Mains")) {
            const qint64 online = ReadNumber(folder, "online");
            if (online == 0 || online == 1)
                status.ACLineStatus = quint8(online);
        } else if (type == QLatin1String("Battery") && !batteryFound) {
            batteryFound = true;
            ReadBattery(folder, status);
        }
    }
    // Reached only when the folder exists; a missing folder returns earlier with the flag still at
    // 255, unknown rather than no battery.
    if (!batteryFound)
        status.BatteryFlag = 128;
    return status;
}

TAPM::TAPM(QObject* owner) : TAPM(QDBusConnection::systemBus(), owner) {}

TAPM::TAPM(const QDBusConnection& bus, QObject* owner, const QString& powerSupplyFolder) : QObject(owner)
{
    ReadPowerStatus(powerSupplyFolder);
    Subscribe(bus);
}

TAPM::~TAPM() = default;

QString TAPM::ACPowerStatusText(quint8 flag)
{
    switch (flag) {
    case 0: return QStringLiteral("OffLine");
    case 1: return QStringLiteral("OnLine");
    default: return QStringLiteral("Unknown");
    }
}

QString TAPM::BatteryChargeStatusText(quint8 flag)
{
    switch (flag) {
    case 0:
    case 1: return QStringLiteral("High");
    case 2: return QStringLiteral("Low");
    case 4: return QStringLiteral("Critical");
    case 8: return QStringLiteral("Charging");
    case 128: return QStringLiteral("No Battery");
    default: return QStringLiteral("Unknown");
    }
}

void TAPM::ReadPowerStatus(const QString& powerSupplyFolder)
{
    const TPowerStatus status = TPowerStatus::Read(powerSupplyFolder);
    ACPowerStatusFlag = status.ACLineStatus;
    ACPowerStatus = ACPowerStatusText(status.ACLineStatus);
    BatteryChargeStatusFlag = status.BatteryFlag;
    BatteryChargeStatus = BatteryChargeStatusText(status.BatteryFlag);
    BatteryLifePercent = status.BatteryLifePercent;
    BatteryLifeTime = status.BatteryLifeTime;
    BatteryLifeFullTime = status.BatteryFullLifeTime;
}

void TAPM::Subscribe(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    // Connecting needs a non-const object; the copy refers to the same underlying bus connection.
    QDBusConnection connection(bus);
    FListening = connection.connect(QLatin1String(kLogindService), QLatin1String(kLogindPath),
                                    QLatin1String(kLogindManager), QStringLiteral("PrepareForSleep"), this,
                                    SLOT(PrepareForSleep(bool)));
}

void TAPM::PrepareForSleep(bool start)
{
    if (!Enabled)
        return;
    // Calling an empty std::function throws, so an unset callback is skipped below.
    const std::function<void()>& event = start ? OnSuspend : OnResumeAfterSuspend;
    if (event)
        event();
}

// Power events of the machine. logind announces a coming suspend and the
// resume after it with its PrepareForSleep signal on the system bus; without a
// bus (or without logind) the program simply gets no events.
#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QDBusConnection;

// The power status as the program reports it: the AC line and battery flags
// keep the values the program's settings and scripts know (AC 0 off, 1 on,
// 255 unknown; battery 1 high, 2 low, 4 critical, 8 charging, 128 none,
// 255 unknown).
struct TPowerStatus {
    quint8 ACLineStatus = 255;
    quint8 BatteryFlag = 255;
    quint8 BatteryLifePercent = 255;
    quint32 BatteryLifeTime = 0xFFFFFFFFu;
    quint32 BatteryFullLifeTime = 0xFFFFFFFFu;

    // Read from the kernel's power-supply folder (/sys/class/power_supply).
    static TPowerStatus Read(const QString& powerSupplyFolder = QStringLiteral("/sys/class/power_supply"));
};

class TAPM : public QObject {
    Q_OBJECT
public:
    // Listens on the system bus.
    explicit TAPM(QObject* owner = nullptr);
    // Listens on the given bus (tests run their own).
    TAPM(const QDBusConnection& bus, QObject* owner = nullptr,
         const QString& powerSupplyFolder = QStringLiteral("/sys/class/power_supply"));
    ~TAPM() override;

    std::function<void()> OnSuspend;
    std::function<void()> OnResumeAfterSuspend;
    // Only gates the events; the subscription stays.
    bool Enabled = true;

    // Read once at creation.
    QString ACPowerStatus;
    quint8 ACPowerStatusFlag = 255;
    QString BatteryChargeStatus;
    quint8 BatteryChargeStatusFlag = 255;
    quint8 BatteryLifePercent = 255;
    quint32 BatteryLifeTime = 0xFFFFFFFFu;
    quint32 BatteryLifeFullTime = 0xFFFFFFFFu;

    // True when the signal subscription was accepted by a bus.
    bool Listening() const { return FListening; }

    static QString ACPowerStatusText(quint8 flag);
    static QString BatteryChargeStatusText(quint8 flag);

private Q_SLOTS:
    void PrepareForSleep(bool start);

private:
    void ReadPowerStatus(const QString& powerSupplyFolder);
    void Subscribe(const QDBusConnection& bus);

    bool FListening = false;
};

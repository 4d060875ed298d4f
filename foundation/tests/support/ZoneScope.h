// The local time-zone rules of one zone for the length of a test.
#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class TZoneScope {
public:
    explicit TZoneScope(const char* zone) : Saved(qgetenv("TZ")), HadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TZoneScope()
    {
        if (HadZone)
            qputenv("TZ", Saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    TZoneScope(const TZoneScope&) = delete;
    TZoneScope& operator=(const TZoneScope&) = delete;

private:
    QByteArray Saved;
    bool HadZone;
};

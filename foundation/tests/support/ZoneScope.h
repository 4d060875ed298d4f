// The local time-zone rules of one zone for the length of a test.
#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : Saved(qgetenv("TZ")), HadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (HadZone)
            qputenv("TZ", Saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray Saved;
    bool HadZone;
};

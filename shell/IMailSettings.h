// The program settings as the mail windows hold them: one value they read,
// and one way back for what they change (message options, junk counts,
// online mode, pane totals, sorting, columns, fast reading). The frame keeps
// the changes and saves them with the rest.
#pragma once
#include <functional>

class TMainSettings;

class IMailSettings {
public:
    virtual ~IMailSettings() = default;
    virtual const TMainSettings& Settings() const = 0;
    virtual void ChangeSettings(const std::function<void(TMainSettings&)>& change) = 0;
};

// Over settings the caller owns.
class TMailSettingsOver final : public IMailSettings {
public:
    explicit TMailSettingsOver(TMainSettings& settings) : FSettings(settings) {}
    const TMainSettings& Settings() const override { return FSettings; }
    void ChangeSettings(const std::function<void(TMainSettings&)>& change) override { change(FSettings); }

private:
    TMainSettings& FSettings;
};

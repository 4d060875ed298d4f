// The "Advanced" page of the options dialog as data: groups of option rows,
// each with a fixed id, a caption, a kind and the setting it edits.
#pragma once
#include <QList>
#include <QString>

class TMainSettings;

enum class TAdvancedKind { Group, Switch, Number };

struct TAdvancedRow {
    int Id = 0; // 0 for a group row
    TAdvancedKind Kind = TAdvancedKind::Group;
    QString Caption; // plain caption; "\r" breaks a caption into two lines
    bool Checked = false; // a switch's state
    QString Text;         // a number row's text
    int Level = 0;        // 0 group, 1 option
};

// The number editor's range.
constexpr int kAdvancedNumberMin = 1;
constexpr int kAdvancedNumberMax = 999;

// TfrmSettingsPIM.LoadAdvanced: the rows in display order, filled from the settings.
QList<TAdvancedRow> LoadAdvanced(const TMainSettings& settings);
// TfrmSettingsPIM.SaveAdvanced: writes the rows back by id. A missing row
// leaves its setting alone; a number row whose text is no number keeps its value.
void SaveAdvanced(const QList<TAdvancedRow>& rows, TMainSettings& settings);

// Caption of a group row: bold name, and when collapsed its row count.
QString AdvancedGroupCaption(const QString& name, bool collapsed, int count);

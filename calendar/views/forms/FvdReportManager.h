// Calendar printing's report manager and engines: the manager asks its host
// for the view images of a definition and drives an engine, which lays out
// headings, images and footers on a page and previews or prints it.
#pragma once
#include "calendar/views/CvdCustomControl.h"
#include "calendar/views/CvdReportDefs.h"

#include <QImage>
#include <array>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class TReportLayout;

// "Report engine missing or invalid!"
extern const char* const kReportEngineMissing;

class TvdCustomReportEngine {
public:
    virtual ~TvdCustomReportEngine() = default;
    QString ReportClassName;
    virtual void SetHeading(int index, const QString& text, const TvdReportFont& font) = 0;
    virtual void SetFooter(int index, const QString& text, const TvdReportFont& font) = 0;
    virtual void SetSectionImage(int index, const QRect& rect, const QImage& bitmap) = 0;
    virtual void BeginReport() = 0;
    virtual void EndReport() = 0;
    // False with error when nothing was shown or printed.
    virtual bool PreviewReport(QString* error) = 0;
    virtual bool PrintReport(QString* error) = 0;
};

class TvdReportManager : public IvdReportManager {
public:
    TvdReportManager();
    QString Name = QStringLiteral("ReportManager");
    // The data folder's file; DefaultsFileName is read when it does not exist.
    QString FileName;
    QString DefaultsFileName;
    TvdReportDefs ReportDefs;
    TvdCustomReportEngine* ReportEngine = nullptr;
    TvdReportDef* CurrentReportDef = nullptr;
    // Day view, task grid, multi-month and planner images of the current definition.
    std::array<QImage, 4> SectionBitmaps;

    std::function<void(const QString& className)> OnWantReportClass;
    std::function<void(TvdReportDef&)> OnNeedData;

    // A refused file leaves the definitions and is never written over.
    void LoadReportDefs();
    bool SaveReportDefs(QString* error);
    QString LoadError() const { return FLoadError; }
    void DoWantReportClass(const QString& className);
    void PrepareSectionBitmaps(const TvdReportDef& def);
    void DoNeedData(TvdReportDef& def);
    // False with error when the engine is missing or the page was not made.
    bool PrintReportDef(TvdReportDef& def, bool preview, QString* error);

private:
    QString FLoadError;
    bool FRefused = false;
};

// The engine that draws both layouts with QPainter in report pixels (1/96 inch).
class TvdQRReportEngine : public TvdCustomReportEngine {
public:
    TvdQRReportEngine();
    ~TvdQRReportEngine() override;
    // A PDF to print to without asking; empty prints through the print dialog.
    QString OutputFileName;
    // The layout form created by BeginReport, or none.
    TReportLayout* Report() const { return FReport.get(); }

    void SetHeading(int index, const QString& text, const TvdReportFont& font) override;
    void SetFooter(int index, const QString& text, const TvdReportFont& font) override;
    void SetSectionImage(int index, const QRect& rect, const QImage& bitmap) override;
    void BeginReport() override;
    void EndReport() override;
    bool PreviewReport(QString* error) override;
    bool PrintReport(QString* error) override;
    // Sets up the printer for the layout and paints the page.
    bool PrintTo(QPrinter& printer, QString* error);

private:
    bool NoLayout(QString* error) const;
    std::unique_ptr<TReportLayout> FReport;
};

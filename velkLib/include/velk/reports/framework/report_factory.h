#pragma once
// The report factory: turns a report identifier of the analysis script into
// a new report over the catalogue and the analysis script. Identifiers are
// matched ignoring ASCII letter case. Several identifiers may name the same
// report class; each class has one canonical name (its report name) under
// which its catalogue entry is found.

#include <string>
#include <vector>

#include "kelvra/file_types.h"

class CMeasureScript;
class CVelkScript;
class CReport;

namespace velk {

class IReportFactory {
public:
    virtual void setMeasureScript(const CMeasureScript& measureScript) = 0;
    virtual void setVelkScript(const CVelkScript& velkScript) = 0;
    // A new report owned by the caller, or a kvr_exception.
    virtual CReport* create(const std::string& id) = 0;

protected:
    ~IReportFactory() = default;
};

class ReportFactory : public IReportFactory {
public:
    // A format a report writes only where a condition holds, with what a
    // run that asked for it and got none says of it.
    struct FormatCondition {
        kvr::EFileType format;
        const char* unlessWritten;
    };
    // The formats the reports of one class write, by its report name: those
    // of every run (their pages, tables and networks of a run on inputs that
    // suit it), and those of some runs.
    struct Formats {
        const char* reportName;
        std::vector<kvr::EFileType> written;
        std::vector<FormatCondition> conditional;

        bool writes(kvr::EFileType format) const;
        // The condition of a format written only where it holds, or null.
        const FormatCondition* condition(kvr::EFileType format) const;
        // "html, text and csv": the formats every run writes.
        std::string writtenText() const;
        // What a run that asked for the format and got no file of it says:
        // the condition's sentence, "this report writes no <format> file;
        // it writes <writtenText>", or empty for a format of every run.
        std::string unwrittenText(kvr::EFileType format) const;
    };

    // One identifier of the table.
    struct Entry {
        const char* id;
        const char* reportName;  // canonical name of the class it creates
        const char* className;
        // Null while the report class is not part of the library.
        CReport* (*make)(const CMeasureScript&, const CVelkScript&);
    };

    ReportFactory() = default;
    virtual ~ReportFactory() = default;

    void setMeasureScript(const CMeasureScript& measureScript_) override { measureScript = &measureScript_; }
    void setVelkScript(const CVelkScript& velkScript_) override { velkScript = &velkScript_; }

    // Throws "Measure script is null.", "Velk script is null.", "Unrecognized
    // report type: <id>" for an identifier of no row, and "Report not
    // available in this build: <id> (<class>)" for a row whose class does not
    // exist yet. The created report remembers `id` (setReportId).
    CReport* create(const std::string& id) override;

    // The asset folder every created report copies beside its HTML pages
    // (CReport::reportAssetFolder); empty by default.
    std::string reportAssetFolder;

    // Equal ignoring ASCII letter case; the table identifier comes first.
    virtual bool matches(const std::string& tableId, const std::string& id) const;

    // The row whose identifier matches, or null.
    static const Entry* findEntry(const std::string& id);
    // The canonical report name of the identifier's class (the key of its
    // catalogue entry); the identifier unchanged when no row matches, so an
    // unknown id still fails the catalogue lookup under its own name.
    static std::string canonicalReportName(const std::string& id);
    // The whole table, in test order.
    static const Entry* entriesBegin();
    static const Entry* entriesEnd();
    // The formats of the identifier's class, or null for an unknown one.
    static const Formats* findFormats(const std::string& id);
    // The formats table, in the order of the entries' first identifiers.
    static const std::vector<Formats>& formatsTable();
    // The formats a report can write, in the order the table speaks of
    // them: html, text, csv, json, dynetml, xml.
    static const std::vector<kvr::EFileType>& reportFormats();

protected:
    const CMeasureScript* measureScript = nullptr;
    const CVelkScript* velkScript = nullptr;
};

}  // namespace velk

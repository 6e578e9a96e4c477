#pragma once
// A report's script over the shipped measure catalogue, for the benchmarks
// that run one report in-process: the catalogue, the parsed script (its
// console output kept aside) and the log and stream manager a report needs.

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include <tinyxml.h>

#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/measures/measure_script.h"
#include "velk/script/velk_script.h"

struct BenchReportScript {
    explicit BenchReportScript(const std::string& report, const std::string& measures = "<measures/>")
        : log(logText), script(log)
    {
        TiXmlDocument catalogueFile(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!catalogueFile.LoadFile()) {
            std::cerr << "cannot read the measure catalogue\n";
            std::abort();
        }
        catalogue.parse(catalogueFile, CMeasureScript::ParseMask());
        const std::string xml = "<script><input/><output>" + measures + "<reports>" + report + "</reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        if (document.Error()) std::abort();
        script.setMeasures(catalogue.measures);
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        script.parse(document);
        std::cout.rdbuf(old);
    }

    CMeasureScript catalogue;
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log;
    CVelkScript script;
    velk::StreamManager manager;
};
